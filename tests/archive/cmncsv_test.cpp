// The CSV import entry: the active store's definitions and MAINTE folder go to
// the archive object that checks the import. With the real converter an
// exported file imports unchanged; a conversion that fails rolls the import
// back.

#include "QV700crp/CmnCsv.h"
#include "ArchiveFixture.h"
#include "QV700csv/CsvExport.h"
#include "QV700ini/FileSections.h"

using namespace archivetest;

namespace {

bool RealConverter()
{
#if defined(_WIN32)
    return fs::exists(fs::path(ARCHIVE_BIN_DIR) / "P_LINKW.dll");
#else
    return fs::exists(fs::path(ARCHIVE_BIN_DIR) / "libP_LINKW.so");
#endif
}

fs::path PgmFile(int fileNo, bool oes = false)
{
    return Mainte(1, oes) / PgmName(fileNo);
}

// Exports the file to `csv` and changes the store's copy, so that only the
// import brings the old bytes back.
void ExportAndChange(int fileNo, bool oes, const fs::path& csv, qv700test::ScriptedInteraction& ui)
{
    ui.choose(csv.string());
    ASSERT_EQ(CQV700csvExport(fileNo, oes ? 1 : 0).ExportExecute(), 1);
    std::string changed = readFile(PgmFile(fileNo, oes));
    changed[changed.size() - 4] = changed[changed.size() - 4] == 'Z' ? 'Y' : 'Z';
    writeFile(PgmFile(fileNo, oes), changed);
}

class CmnCsvRealTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RealConverter()) << "the converter is missing beside the tests";
        AddStore(1, 301, "QV710", 501, "OES70");
    }

private:
    qv700test::ScopedEnv m_realModules{"QV700_MODULE_DIR"};  // the converter beside the tests
};

class CmnCsvTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        AddStore(1, 301, "QV710", 501, "OES70");
    }
};

}  // namespace

// Register file 4 (PLUs), a register data file and OES file 1, exported and
// imported through the entry with the real converter's check: the same bytes.
TEST_F(CmnCsvRealTest, ExportedFilesImportUnchanged)
{
    struct Case {
        int fileNo;
        bool oes;
    } cases[] = {{4, false}, {1, false}, {80, false}, {1, true}, {80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileNo) + (c.oes ? " OES" : ""));
        qv700test::ScriptedInteraction ui;
        const std::string before = readFile(PgmFile(c.fileNo, c.oes));
        const fs::path csv = dataRoot() / "file.csv";
        ExportAndChange(c.fileNo, c.oes, csv, ui);
        ui.chooseOpen(csv.string());
        ui.chooseRange(1);
        EXPECT_EQ(CQV700cmnCsv(c.fileNo, c.oes ? 1 : 0).ImportExecute(), 1);
        EXPECT_EQ(readFile(PgmFile(c.fileNo, c.oes)), before);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_FALSE(fs::exists(PgmFile(c.fileNo, c.oes).string() + ".BAK"));
        ExpectNoLeftoversIn(dataRoot());
        EXPECT_TRUE(FilesBelow(TempPath()).empty());
    }
}

// The converter refuses the file: its message, then the import's, and the
// program file holds its old bytes.
TEST_F(CmnCsvTest, FailedCheckRollsBack)
{
    for (bool oes : {false, true}) {
        SCOPED_TRACE(oes ? "OES" : "register");
        qv700test::ScriptedInteraction ui;
        const std::string before = readFile(PgmFile(1, oes));
        const fs::path csv = dataRoot() / "file.csv";
        ui.choose(csv.string());
        ASSERT_EQ(CQV700csvExport(1, oes ? 1 : 0).ExportExecute(), 1);
        // A changed name, so that a wrong success would show.
        std::string edited = readFile(csv);
        const size_t name = edited.find(",\"", edited.find("\r\n0001,")) + 2;
        edited[name] = edited[name] == 'Q' ? 'R' : 'Q';
        writeFile(csv, edited);

        ClearFakeLog();
        {
            qv700test::ScopedEnv fails("QV700_FAKE_RESULT", "9");
            ui.chooseOpen(csv.string());
            ui.chooseRange(1);
            CQV700cmnCsv entry(1, oes ? 1 : 0);
            EXPECT_STREQ(entry.GetModel().ModelIndentName, oes ? "OES70" : "QV710");
            EXPECT_EQ(entry.ImportExecute(), 0);
        }
        EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_ERR_CONVPGMFILE", "CRDS_ERR_READDATAERR"}));
        EXPECT_EQ(readFile(PgmFile(1, oes)), before);
        // The store's definitions copy of the terminal kind went to the
        // converter (as a copy of its own).
        const auto commands = FakeLog("cmd");
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_NE(commands[0].find("-" + Definitions(1, oes ? "OES70" : "QV710", oes).filename().string() + "\""),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(PgmFile(1, oes).string() + ".BAK"));
        ExpectNoLeftovers();
    }
}

// With the stand-in converter succeeding, the import is kept.
TEST_F(CmnCsvTest, PassedCheckKeepsTheImport)
{
    qv700test::ScriptedInteraction ui;
    const fs::path csv = dataRoot() / "file.csv";
    ui.choose(csv.string());
    ASSERT_EQ(CQV700csvExport(4, 0).ExportExecute(), 1);
    std::string edited = readFile(csv);
    const size_t name = edited.find("Whole Milk");
    ASSERT_NE(name, std::string::npos);
    edited.replace(name, 10, "Fresh Milk");
    writeFile(csv, edited);
    ui.chooseOpen(csv.string());
    ui.chooseRange(1);
    EXPECT_EQ(CQV700cmnCsv(4, 0).ImportExecute(), 1);
    EXPECT_NE(readFile(PgmFile(4)).find("Fresh Milk"), std::string::npos);
    EXPECT_EQ(FakeLog("cmd").size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
    ExpectNoLeftovers();
}

// Without an active store the entry still runs: the CSV import asks for the
// file and nothing is changed when it is cancelled.
TEST_F(CmnCsvTest, NoActiveStore)
{
    ASSERT_EQ(CUserNo::SetActiveUser(999, 999, QV700_NO_USER), 1);
    qv700test::ScriptedInteraction ui;
    const auto before = FolderContent(Mainte(1));
    CQV700cmnCsv entry(4, 0);
    EXPECT_EQ(entry.GetStoreNo(), 999);
    EXPECT_STREQ(entry.GetModel().ModelIndentName, "");
    ui.chooseOpen("");
    EXPECT_EQ(entry.ImportExecute(), 0);
    EXPECT_TRUE(ui.shown.empty());
    ExpectSameFiles(FolderContent(Mainte(1)), before);
}

// The four-argument form imports into the given store.
TEST_F(CmnCsvTest, GivenStore)
{
    AddStore(2, 301, "QV710");
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    qv700test::ScriptedInteraction ui;
    const fs::path csv = dataRoot() / "file.csv";
    ui.choose(csv.string());
    ASSERT_EQ(CQV700csvExport(4, 0).ExportExecute(), 1);
    std::string edited = readFile(csv);
    edited.replace(edited.find("Whole Milk"), 10, "Fresh Milk");
    writeFile(csv, edited);
    const std::string store1 = readFile(PgmFile(4));
    ui.chooseOpen(csv.string());
    ui.chooseRange(1);
    EXPECT_EQ(CQV700cmnCsv(4, 2, "", 0).ImportExecute(), 1);
    EXPECT_NE(readFile(Mainte(2) / PgmName(4)).find("Fresh Milk"), std::string::npos);
    EXPECT_EQ(readFile(PgmFile(4)), store1);
}
