// The detail setting tool's rules on store 1 (register model QV710): the
// listed files and their titles, the context menu of a file, what Open does,
// and the detail editor's command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "DetailFiles.h"
#include "QV700ini/ModelSections.h"
#include "support/OneStoreFixture.h"

using namespace qv700test;

namespace {

class DetailFilesTest : public OneStoreTest {
protected:
    CDetailFiles Files() const { return CDetailFiles(m_model, 1); }
    void SetKey(const char* section, const char* key, const char* value) const
    {
        ASSERT_EQ(CQV700iniReg(m_model.c_str(), 1, 0).SetKeyValueString(section, key, value), 1);
    }
};

}  // namespace

TEST_F(DetailFilesTest, ListsTheIconFilesWithAWorkingCopy)
{
    // File 4 without a title shows its file name; file 14 has no working copy;
    // a title in the model's code page arrives as UTF-8.
    CQV700iniPGMICONTITLE titles(m_model.c_str(), 1);
    titles.SetValue(4, "");
    titles.SetValue(15, "Caf\xE9 groups");
    std::filesystem::remove(Mainte(14));

    const std::vector<DetailFileRow> rows = Files().LoadRows();
    std::vector<int> numbers;
    for (const DetailFileRow& row : rows)
        numbers.push_back(row.fileNo);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 11, 12, 15, 17, 20, 21, 22, 23, 36, 39, 70, 71, 80}));
    EXPECT_EQ(rows[0].title, "Departments");
    const DetailFileRow& four = rows[3];
    EXPECT_EQ(four.title, "FILE004P.TXT");
    EXPECT_EQ(four.number, "004");
    EXPECT_EQ(four.name, "FILE004P.TXT");
    EXPECT_EQ(std::filesystem::path(four.path), Mainte(4));
    EXPECT_EQ(rows[6].title, "Caf\xC3\xA9 groups");
    EXPECT_EQ(rows.back().number, "080");
}

TEST_F(DetailFilesTest, NoIconFilesNoRows)
{
    SetKey("FILE_INF", "PGMICONS", "");
    EXPECT_TRUE(Files().LoadRows().empty());
}

TEST_F(DetailFilesTest, ContextMenuFollowsTheDefinitions)
{
    SetKey("FILE_EXPORT", "FILES", "1,80");
    SetKey("FILE_IMPORT", "FILES", "2,80");
    constexpr int SEP = DTCMD_SEPARATOR;
    const struct {
        int fileNo;
        std::vector<int> menu;
    } cases[] = {
        {36, {}},                                                  // MENUOFFFILES
        {80, {DTCMD_CREATE, SEP, DTCMD_WRITECSV, DTCMD_READCSV}},  // data file, both ways
        {1, {DTCMD_OPEN, SEP, DTCMD_WRITECSV}},
        {2, {DTCMD_OPEN, SEP, DTCMD_READCSV}},
        {3, {DTCMD_OPEN}},
        {70, {DTCMD_CREATE}},
    };
    const CDetailFiles files = Files();
    for (const auto& c : cases)
        EXPECT_EQ(files.MenuCommands(c.fileNo), c.menu) << "file " << c.fileNo;
}

TEST_F(DetailFilesTest, OpenStartsTheEditorOnlyOnAnExistingNonDataFile)
{
    std::filesystem::remove(Mainte(3));
    const CDetailFiles files = Files();
    EXPECT_EQ(files.CheckOpen(36, Mainte(36).string()), DetailOpen::Start);  // no menu, still opens
    EXPECT_EQ(files.CheckOpen(80, Mainte(80).string()), DetailOpen::DataFile);
    EXPECT_EQ(files.CheckOpen(3, Mainte(3).string()), DetailOpen::Missing);
    EXPECT_EQ(files.CheckOpen(1, Mainte(1).parent_path().string()), DetailOpen::Missing);  // a folder
}

TEST(DetailCommandLine, QuotesThePathBeforeTheSwitch)
{
    EXPECT_EQ(CDetailFiles::EditorCommandLine("/data/My Shop/FILE001P.TXT"),
              "\"/data/My Shop/FILE001P.TXT\" /LAUNCHREG");
    EXPECT_EQ(CDetailFiles::EditorCommandLine("/a\"b/F.TXT"), "\"/a\"\"\"b/F.TXT\" /LAUNCHREG");
}
