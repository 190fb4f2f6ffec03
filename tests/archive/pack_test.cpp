// Packing a store's program text files: the pack text file as the converter
// receives it (the stand-in converter passes it through as the archive).

#include <memory>

#include "ArchiveFixture.h"
#include "QV700crp/Archive.h"
#include "QV700ini/ModelSections.h"

using namespace archivetest;

namespace {

std::vector<int> ArchiveList(int storeNo, const char* model)
{
    CQV700iniOesCRPFILES list(Definitions(storeNo, model).c_str());
    std::vector<int> files;
    for (int i = 0; i < list.GetValueCount(); ++i) {
        int no = 0;
        list.GetValueFromIndex(i, &no);
        files.push_back(no);
    }
    return files;
}

// Lines 2 on of a program file; with a range, only records first..last.
std::vector<std::string> PackPart(const fs::path& file, int first = -1, int last = -1)
{
    std::vector<std::string> lines = Lines(readFile(file));
    std::vector<std::string> part(lines.begin() + 1, lines.begin() + 3);
    for (size_t k = 1; k + 2 < lines.size(); ++k)
        if (first < 0 || (first > 0 && last > 0 && static_cast<int>(k) >= first && static_cast<int>(k) <= last))
            part.push_back(lines[k + 2]);
    return part;
}

class PackTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        AddStore(1, 301, "QV710");
    }
    CQV700crpArchive Archive() const { return CQV700crpArchive(Definitions(1, "QV710").c_str(), Mainte(1).c_str(), 0); }
    std::string Expected(int id, const std::vector<int>& files, int rangeFile = -1, int first = -1, int last = -1)
    {
        char line[32];
        std::snprintf(line, sizeof line, "\"C\",\"n:P0%03d:\"", id);
        std::vector<std::string> lines{line};
        for (int no : files) {
            auto part =
                no == rangeFile ? PackPart(Mainte(1) / PgmName(no), first, last) : PackPart(Mainte(1) / PgmName(no));
            lines.insert(lines.end(), part.begin(), part.end());
        }
        return Join(lines);
    }
    fs::path Out() const { return dataRoot() / "out" / "shop.crp"; }
};

}  // namespace

TEST_F(PackTest, EveryListedFileGoesIntoThePackUnder092)
{
    const auto files = ArchiveList(1, "QV710");
    ASSERT_EQ(files.size(), 18u);
    ASSERT_EQ(Archive().PackCrpFile(Out().c_str(), "QV710", -1), 1);
    EXPECT_EQ(readFile(Out()), Expected(92, files));
    ASSERT_EQ(FakeLog("cmd").size(), 1u);
    EXPECT_EQ(FakeLog("cmd")[0][0], 'S');
    ExpectNoLeftovers();
}

TEST_F(PackTest, OneFileAloneCarriesItsOwnNumber)
{
    ASSERT_EQ(Archive().PackCrpFile(Out().c_str(), "QV710", 12), 1);
    EXPECT_EQ(readFile(Out()), Expected(12, {12}));
}

TEST_F(PackTest, CompactArchiveLimitsFile4ToItsRecordRange)
{
    struct Case {
        int first, last;
    } cases[] = {{1, 50}, {0, 50}, {1, 0}, {490, 600}, {7, 7}, {60, 10}};
    const auto files = ArchiveList(1, "QV710");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        ASSERT_EQ(Archive().PackCrzFile(Out().c_str(), "QV710", c.first, c.last), 1);
        EXPECT_EQ(readFile(Out()), Expected(92, files, 4, c.first, c.last));
    }
    // 1 to 50 really is 50 records of 500.
    ASSERT_EQ(Archive().PackCrzFile(Out().c_str(), "QV710", 1, 50), 1);
    EXPECT_EQ(Lines(readFile(Out())).size(), Lines(Expected(92, files)).size() - 450);
}

TEST_F(PackTest, AMissingOrBrokenProgramFileFailsAndKeepsTheOldArchive)
{
    struct Case {
        const char* what;
        std::string content;  // "" removes the file
        bool remove;
    } cases[] = {
        {"missing", "", true},
        {"empty", "", false},
        {"identification only", "\"C\",\"n:P0012:\"\r\n", false},
    };
    writeFile(Out(), "old archive");
    const std::string original = readFile(Mainte(1) / PgmName(12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove)
            fs::remove(Mainte(1) / PgmName(12));
        else
            writeFile(Mainte(1) / PgmName(12), c.content);
        EXPECT_EQ(Archive().PackCrpFile(Out().c_str(), "QV710", -1), 0);
        EXPECT_EQ(readFile(Out()), "old archive");
        EXPECT_TRUE(FakeLog("cmd").empty());  // the converter is not asked
        ExpectNoLeftovers();
    }
    writeFile(Mainte(1) / PgmName(12), original);
}

// A save that fails after the pack and the binary were written (the
// converter refuses, or the archive's replacement fails at its fault point)
// leaves the old archive byte for byte, and no temporary file beside it.
TEST_F(PackTest, ASaveFailingLateKeepsTheOldArchiveByteForByte)
{
    const std::string old("old\0archive\r\n\xff\x01", 15);
    struct Case {
        const char* what;
        const char* variable;
        const char* value;
    } cases[] = {
        {"the converter fails", "QV700_FAKE_RESULT", "9"},
        {"the archive is not replaced", "QV700_TEST_POINT", "fail:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(Out(), old);
        ClearFakeLog();
        qv700test::ScriptedInteraction ui;
        {
            qv700test::ScopedEnv fault(c.variable, c.value);
            EXPECT_EQ(Archive().PackCrpFile(Out().c_str(), "QV710", -1), 0);
        }
        EXPECT_EQ(FakeLog("cmd").size(), 1u);  // the pack was written and converted
        EXPECT_EQ(readFile(Out()), old);
        EXPECT_EQ(FolderContent(Out().parent_path()).size(), 1u);
        ExpectNoLeftovers();
    }
    // Nothing else kept the archive: a save without a fault replaces it.
    ASSERT_EQ(Archive().PackCrpFile(Out().c_str(), "QV710", -1), 1);
    EXPECT_NE(readFile(Out()), old);
}

TEST_F(PackTest, PackBinFileLeavesTheBinaryToTheCaller)
{
    const fs::path bin = dataRoot() / "import" / "file004.bin";
    fs::create_directories(bin.parent_path());
    {
        // Used the way the CSV import uses it: through the interface.
        std::unique_ptr<CQV700csvArchiveBase> archive =
            std::make_unique<CQV700crpArchive>(Definitions(1, "QV710").c_str(), Mainte(1).c_str(), 0);
        ASSERT_EQ(archive->PackBinFile(bin.c_str(), "", 4), 1);
        EXPECT_TRUE(fs::exists(fs::path(CProcessScratch().GetPath()) / "PgmFile.txt"));
    }
    EXPECT_EQ(readFile(bin), Expected(4, {4}));
    ExpectNoLeftovers();
    EXPECT_EQ(FakeLog("autopgm"), std::vector<std::string>{bin.parent_path().string()});
}

// Arabic model: character fields go through the code-page library (here the
// stand-in, which swaps bit 5 of bytes from 0x80), everything else unchanged.
TEST_F(ArchiveTest, ArabicCharacterFieldsAreConvertedWhenPacked)
{
    AddStore(1, 302, "QV710AR");
    const auto before = FolderContent(Mainte(1));
    const fs::path out = dataRoot() / "ar.crp";
    ASSERT_EQ(CQV700crpArchive(Definitions(1, "QV710AR").c_str(), Mainte(1).c_str(), 0)
                  .PackCrpFile(out.c_str(), "QV710AR", 1),
              1);

    const auto source = Lines(readFile(Mainte(1) / PgmName(1)));
    const auto packed = Lines(readFile(out));
    ASSERT_EQ(packed.size(), source.size());
    EXPECT_EQ(packed[1], source[1]);  // header and file line unchanged
    EXPECT_EQ(packed[2], source[2]);
    // Record 1: the name (16 characters after `0001,"`) is converted, the rest
    // (record number and every number field) is byte for byte the same.
    std::string expected = source[3];
    for (size_t i = 6; i < 22; ++i)
        if (static_cast<unsigned char>(expected[i]) >= 0x80)
            expected[i] = static_cast<char>(expected[i] ^ 0x20);
    EXPECT_NE(expected, source[3]);
    EXPECT_EQ(packed[3], expected);
    EXPECT_EQ(FakeLog("revspace"), std::vector<std::string>{"0"});
    ExpectSameFiles(FolderContent(Mainte(1)), before);  // no S_FILE left, nothing changed
    ExpectNoLeftovers();
}

TEST_F(ArchiveTest, WithoutTheArabicLibraryAnArabicStoreIsNotPacked)
{
    AddStore(1, 302, "QV710AR");
    // A module folder with the converter only.
    const fs::path mods = dataRoot() / "mods";
    fs::create_directories(mods);
    for (const auto& e : fs::directory_iterator(ARCHIVE_FAKE_DIR))
        if (e.path().filename().string().find("P_LINKW") != std::string::npos)
            fs::copy_file(e.path(), mods / e.path().filename());
    qv700test::ScopedEnv converterOnly("QV700_MODULE_DIR", mods.string());
    const auto before = FolderContent(Mainte(1));
    const fs::path out = dataRoot() / "ar.crp";
    EXPECT_EQ(CQV700crpArchive(Definitions(1, "QV710AR").c_str(), Mainte(1).c_str(), 0)
                  .PackCrpFile(out.c_str(), "QV710AR", -1),
              0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(FakeLog("cmd").empty());
    ExpectSameFiles(FolderContent(Mainte(1)), before);
    ExpectNoLeftovers();
}
