#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/IniReg.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// A small installation of its own: one register model with three listed
// program files, of which file 7 has no default, and file 2 is a data file.
class PgmFileTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        m_install = dataRoot() / "install";
        const fs::path models = m_install / "resources" / "models";
        writeFile(models / "MODELS.INI",
                  "[CATALOG]\r\nECR_MODELS=301\r\nOES_MODELS=501\r\nDEFAULT_ECR=301\r\n"
                  "[MODEL301]\r\nINDENT_NAME=QV710\r\n[MODEL501]\r\nINDENT_NAME=OES70\r\n");
        // DATAFILES=2 is what makes file 2 a data file, which matters to DiffPgmFile. File 7 is
        // listed here but gets no default below, so copying all files meets a gap.
        writeFile(models / "ECR" / "QV710" / "QV710.INI",
                  "[PGMFILES]\r\n001=\"Departments\"\r\n002=\"Logo data\"\r\n007=\"Clerks\"\r\n"
                  "[FILE_INF]\r\nDATAFILES=2\r\n");
        m_default = models / "ECR" / "QV710" / "DEFAULT";
        writeFile(m_default / "FILE001P.TXT", "\"C\",\"n:P0001:\"\r\n0001,\"DEPT\"\r\n");
        writeFile(m_default / "FILE002P.TXT", "\"C\",\"n:P0002:\"\r\n0001,\"DATA\"\r\n");
        // Set before the definitions are copied below, because their source lies in this install
        // folder.
        m_installEnv.emplace("QV700_INSTALL_DIR", m_install.c_str());

        STORE_EDB store{};
        store.StoreNo = 1;
        std::strcpy(store.StoreName, "Shop");
        store.RegModelNo = 301;
        CQV700edbStore stores;
        ASSERT_EQ(stores.AddStore(store), 1);
        // Leaves the store's own QV710.INI in STORE001/ECR; copying all defaults fails without it.
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    }

    fs::path mainte() const { return databasePath() / "STORE001" / "ECR" / "MAINTE"; }

    fs::path m_install;
    fs::path m_default;
    std::optional<qv700test::ScopedEnv> m_installEnv;
};

}  // namespace

TEST_F(PgmFileTest, FoldersOfBothTerminalKinds)
{
    CQV700txtPgmFile reg(1);
    char path[QV700_PATH_BUF] = {};
    ASSERT_EQ(reg.GetMaintePath(path, 0), 1);
    EXPECT_EQ(fs::path(path), mainte());
    EXPECT_FALSE(fs::exists(mainte()));  // not made unless asked
    ASSERT_EQ(reg.GetMaintePath(path, 1), 1);
    EXPECT_TRUE(fs::is_directory(mainte()));
    reg.GetDefaultPath(path);
    EXPECT_EQ(fs::path(path), m_default);

    // Store 1 has OesModelNo 0, yet the path of its OES folder can still be formed.
    CQV700txtOesPgmFile oes(1);
    ASSERT_EQ(oes.GetMaintePath(path, 0), 1);
    EXPECT_EQ(fs::path(path), databasePath() / "STORE001" / "OES" / "MAINTE");
}

TEST_F(PgmFileTest, NamesAndNumbers)
{
    CQV700txtPgmFile reg(1);
    struct Case {
        int withExt, datExt, withFolder;
        std::string expected;
    } cases[] = {
        {1, 1, 0, "FILE007P.DAT"},
        {1, 0, 0, "FILE007P.TXT"},
        {0, 1, 0, "FILE007P"},
        {1, 0, 1, (mainte() / "FILE007P.TXT").string()},
    };
    // The third row shows that datExt has no effect when withExt is 0: the name ends without an
    // extension.
    for (const Case& c : cases) {
        char out[QV700_PATH_BUF] = {};
        reg.CreatePgmFileName(7, out, c.withExt, c.datExt, c.withFolder);
        EXPECT_EQ(out, c.expected);
    }
    char out[QV700_PATH_BUF] = {};
    CQV700txtRegOesPgmFile::ConvFileNoToString(5, out, 4);
    EXPECT_STREQ(out, "0005");
    CQV700txtRegOesPgmFile::ConvFieldNoToString(17, out);
    EXPECT_STREQ(out, "017");
    // The digits must come from the file name: the 9 in the folder FILE9 is passed over and 012
    // gives 12. A name without digits gives 0.
    EXPECT_EQ(CQV700txtRegOesPgmFile::GetFileNoFromFileName("/data/FILE9/FILE012P.TXT"), 12);
    EXPECT_EQ(CQV700txtRegOesPgmFile::GetFileNoFromFileName("FILE"), 0);
    // Either separator on every system.
    EXPECT_EQ(CQV700txtRegOesPgmFile::GetFileNoFromFileName("C:\\QV700\\FILE9\\FILE039P.TXT"), 39);
    EXPECT_EQ(CQV700txtRegOesPgmFile::GetFileNoFromFileName("D:\\AUTOPGM/FILE021P.TXT"), 21);

    // Without a store nothing is written.
    CQV700txtPgmFile none;
    // A marker text, so that a call which writes to the buffer is noticed.
    std::strcpy(out, "untouched");
    EXPECT_EQ(none.GetMaintePath(out, 0), 0);
    none.CreatePgmFileName(7, out, 1);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(none.CopyPgmFileDefaultToMainte(-1, 1), 0);
}

TEST_F(PgmFileTest, FullPathsAreFilledEvenForMissingFiles)
{
    CQV700txtPgmFile reg(1);
    char path[QV700_PATH_BUF] = {};
    // The result tells whether the file exists, while the path is filled in either way. MAINTE is
    // still empty here, so file 1 gives 0 there and 1 among the defaults.
    EXPECT_EQ(reg.CreateMainteFullPath(1, path), 0);
    EXPECT_EQ(fs::path(path), mainte() / "FILE001P.TXT");
    EXPECT_EQ(reg.CreateDefaultFullPath(1, path), 1);
    EXPECT_EQ(reg.CreateDefaultFullPath(7, path), 0);
}

TEST_F(PgmFileTest, DefaultsAreCopiedWithoutAndWithOverwrite)
{
    CQV700txtPgmFile reg(1);
    ASSERT_EQ(reg.CopyPgmFileDefaultToMainte(1, 0), 1);
    // Marks the store's copy, so that keeping it and overwriting it can be told apart.
    writeFile(mainte() / "FILE001P.TXT", "edited");

    // Only what the store lacks; file 7 has no default and is skipped.
    ASSERT_EQ(reg.CopyPgmFileDefaultToMainte(-1, 0), 1);
    EXPECT_EQ(readFile(mainte() / "FILE001P.TXT"), "edited");
    EXPECT_EQ(readFile(mainte() / "FILE002P.TXT"), readFile(m_default / "FILE002P.TXT"));
    EXPECT_FALSE(fs::exists(mainte() / "FILE007P.TXT"));

    // Overwriting brings back the default text of file 1; the missing default of file 7 still does
    // not turn the result into a failure.
    ASSERT_EQ(reg.CopyPgmFileDefaultToMainte(-1, 1), 1);
    EXPECT_EQ(readFile(mainte() / "FILE001P.TXT"), readFile(m_default / "FILE001P.TXT"));

    // A MAINTE folder that cannot be made is a failure.
    fs::remove_all(mainte());
    // A plain file under the folder's name keeps the folder from being created.
    writeFile(mainte(), "a file where the folder belongs");
    EXPECT_EQ(reg.CopyPgmFileDefaultToMainte(-1, 1), 0);
}

TEST_F(PgmFileTest, AllDefaultsNeedTheStoresDefinitionsCopy)
{
    fs::remove(databasePath() / "STORE001" / "ECR" / "QV710.INI");
    // The number -1 asks for all files, and the list comes from the store's definitions. The
    // install folder still has its own QV710.INI, but that does not replace the lost copy.
    EXPECT_EQ(CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1), 0);
    EXPECT_FALSE(fs::exists(mainte() / "FILE001P.TXT"));
}

TEST_F(PgmFileTest, NoFolderGivesNoPathRatherThanABareName)
{
    // A data folder so deep that the MAINTE folder's path cannot be formed.
    const std::string deep = (dataRoot() / std::string(240, 'd')).string();
    qv700test::ScopedEnv data("QV700_DATA_DIR", deep);
    CQV700txtPgmFile reg(1);
    char path[QV700_PATH_BUF] = "untouched";
    EXPECT_EQ(reg.CreateMainteFullPath(1, path), 0);
    // The buffer is emptied here, whereas an object without a store leaves it untouched. A bare
    // FILE001P.TXT would be taken relative to the current folder.
    EXPECT_STREQ(path, "");
    reg.CreatePgmFileName(1, path, 1, 0, 1);
    EXPECT_STREQ(path, "");
}

TEST_F(PgmFileTest, DiffTellsAboutOtherKindsAndSmallerDataFiles)
{
    CQV700txtPgmFile reg(1);
    const fs::path a = dataRoot() / "a.txt", b = dataRoot() / "b.txt";
    // Held as non-const strings because data() then gives the writable char pointers that are
    // passed to DiffPgmFile.
    std::string pa = a.string(), pb = b.string();
    {
        // Each block has its own recorder, so messages of one comparison do not show up in the
        // next.
        qv700test::ScriptedInteraction ui;
        writeFile(a, "\"c\",\"n:p0001:\"\r\nshort");
        writeFile(b, "\"C\",\"n:P0001:\"\r\nlonger text");
        EXPECT_EQ(reg.DiffPgmFile(1, pa.data(), pb.data(), "Import"), 1);  // same kind, any letter case
        EXPECT_TRUE(ui.shown.empty());
    }
    {
        qv700test::ScriptedInteraction ui;
        writeFile(a, "\"C\",\"n:P0002:\"\r\nshort");
        writeFile(b, "\"C\",\"n:P0001:\"\r\nlonger text");
        // Here the headers name different kinds, and the shorter first file is compared as data
        // file 2. The same difference in length raised no message for file 1 above.
        EXPECT_EQ(reg.DiffPgmFile(2, pa.data(), pb.data(), "Import"), 0);
        ASSERT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_ERR_READDATA_TYPE", "CRDS_ERR_READDATA"}));
        EXPECT_EQ(ui.shown[0].caption, "Import");
        EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    }
    std::string missing = (dataRoot() / "missing.txt").string();
    // The first file still exists from the block above; the second path is the missing one.
    EXPECT_EQ(reg.DiffPgmFile(1, pa.data(), missing.data(), "Import"), 0);
}
