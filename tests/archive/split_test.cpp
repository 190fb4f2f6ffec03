// Splitting a pack text file into program text files: both layouts, crafted
// packs that must not write anything, and the stock fix-up after an unpack.
// The stand-in converter hands the archive's bytes over as the pack.

#include "ArchiveFixture.h"
#include "QV700crp/Archive.h"

using namespace archivetest;

namespace {

class SplitTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        AddStore(1, 301, "QV710");
    }
    CQV700crpArchive Archive() const { return CQV700crpArchive(Definitions(1, "QV710").c_str(), Mainte(1).c_str(), 0); }
    int Split(const std::vector<std::string>& pack)
    {
        writeFile(In(), Join(pack));
        return Archive().UnPackCrpFile(In().c_str());
    }
    fs::path In() const { return dataRoot() / "in.crp"; }
    // Every file of the data root but the stand-in's log, with its bytes.
    std::vector<std::pair<std::string, std::string>> Everything() const
    {
        auto all = FolderContent(dataRoot());
        std::erase_if(all, [](const auto& f) { return f.first == "fake.log"; });
        return all;
    }
};

const std::string kHead = "\"C\",\"n:P0092:\"";

}  // namespace

TEST_F(SplitTest, CraftedPacksFailAndWriteNothing)
{
    struct Case {
        const char* what;
        std::vector<std::string> pack;
    } cases[] = {
        {"parent folders", {kHead, "\"H\",\"QV710\"", "\"F\",\"../../x\",\"1\",\"4\"", "0001,\"AB\""}},
        {"backslashes", {kHead, "\"H\",\"QV710\"", "\"F\",\"..\\\\..\\\\x\",\"1\",\"4\"", "0001,\"AB\""}},
        {"separator in the name", {kHead, "\"H\",\"QV710\"", "\"F\",\"FILE01/P.TXT\"", "0001,\"AB\""}},
        {"letters for digits", {kHead, "\"H\",\"QV710\"", "\"F\",\"FILEabcP.TXT\"", "0001,\"AB\""}},
        {"lower case", {kHead, "\"H\",\"QV710\"", "\"F\",\"file001P.TXT\"", "0001,\"AB\""}},
        {"name too short", {kHead, "\"H\",\"QV710\"", "\"F\",\"FILE\""}},
        {"bare file tag", {kHead, "\"H\",\"QV710\"", "\"F\"", "0001,\"AB\""}},
        {"bare new file tag", {kHead, "\"h\",\"QV710\"", "\"f\"", "0001,\"AB\""}},
        {"header at the end", {kHead, "\"H\",\"QV710\""}},
        {"group header at the end", {kHead, "\"h\",\"QV710\""}},
        {"data before the first header",
         {kHead, "0001,\"AB\"", "\"H\",\"QV710\"", "\"F\",\"FILE015P.TXT\",\"1\",\"4\"", "0001,\"AB\""}},
        {"no line at all", {}},
        // A file line that follows no header line is no record of the file
        // before it.
        {"file line after a file's records",
         {kHead, "\"H\",\"QV710\"", "\"F\",\"FILE015P.TXT\",\"2\",\"4\"", "0001,\"AB\"",
          "\"F\",\"FILE017P.TXT\",\"1\",\"4\"", "0001,\"AB\""}},
        {"old file line in a new-layout group",
         {kHead, "\"h\",\"QV710\"", "\"f\",\"FILE015P.TXT\",\"2\",\"4\"", "0001,\"AB\"",
          "\"F\",\"FILE017P.TXT\",\"1\",\"4\"", "0001,\"AB\""}},
        {"new file line in an old-layout file",
         {kHead, "\"H\",\"QV710\"", "\"F\",\"FILE015P.TXT\",\"2\",\"4\"", "0001,\"AB\"",
          "\"f\",\"FILE017P.TXT\",\"1\",\"4\"", "0001,\"AB\""}},
        {"bare file tag after records", {kHead, "\"H\",\"QV710\"", "\"F\",\"FILE015P.TXT\"", "0001,\"AB\"", "\"F\""}},
        {"file line before the first header", {kHead, "\"F\",\"FILE015P.TXT\",\"1\",\"4\"", "0001,\"AB\""}},
    };
    const auto before = Everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Split(c.pack), 0);
        // The converter read the archive; the split refused it.
        EXPECT_EQ(FakeLog("cmd").size(), 1u);
        ClearFakeLog();
        fs::remove(In());
        ExpectSameFiles(Everything(), before);
    }
}

TEST_F(SplitTest, OneGroupHeaderServesEveryFileOfItsGroup)
{
    const std::vector<std::string> pack = {
        kHead,
        "\"h\",\"QV710\"",
        "\"f\",\"FILE015P.TXT\",\"2\",\"4\"",
        "0001,\"Group A         \",\"01\"",
        "0002,\"Group B         \",\"00\"",
        "\"f\",\"FILE017P.TXT\",\"1\",\"4\"",
        "0001,\"Section         \",\"01\"",
        "\"f\",\"FILE020P.TXT\",\"1\",\"4\"",
        "0001,\"Anna        \",\"0000\",\"01\",\"00\",\"01\"",
    };
    ASSERT_EQ(Split(pack), 1);
    EXPECT_EQ(readFile(Mainte(1) / PgmName(15)), Join({"\"C\",\"n:P0015:\"", pack[1], pack[2], pack[3], pack[4]}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(17)), Join({"\"C\",\"n:P0017:\"", pack[1], pack[5], pack[6]}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(20)), Join({"\"C\",\"n:P0020:\"", pack[1], pack[7], pack[8]}));
    ExpectNoLeftovers();
}

TEST_F(SplitTest, MixedLayoutsSwitchAtEachHeaderTag)
{
    const std::vector<std::string> pack = {
        kHead,
        "\"H\",\"QV710\"",  // old layout
        "\"F\",\"FILE015P.TXT\",\"1\",\"4\"",
        "0001,\"Group A         \",\"01\"",
        "\"h\",\"QV710 new\"",  // a new-layout group of two
        "\"f\",\"FILE017P.TXT\",\"1\",\"4\"",
        "0001,\"Section         \",\"01\"",
        "\"f\",\"FILE023P.TXT\",\"1\",\"4\"",
        "0001,\"Sales           \",\"01\",\"01\",\"01\",\"00\"",
        "\"H\",\"QV710\"",  // back to the old layout after new-layout files
        "\"F\",\"FILE020P.TXT\",\"1\",\"4\"",
        "0001,\"Anna        \",\"0000\",\"01\",\"00\",\"01\"",
    };
    ASSERT_EQ(Split(pack), 1);
    EXPECT_EQ(readFile(Mainte(1) / PgmName(15)), Join({"\"C\",\"n:P0015:\"", pack[1], pack[2], pack[3]}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(17)), Join({"\"C\",\"n:P0017:\"", pack[4], pack[5], pack[6]}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(23)), Join({"\"C\",\"n:P0023:\"", pack[4], pack[7], pack[8]}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(20)), Join({"\"C\",\"n:P0020:\"", pack[9], pack[10], pack[11]}));
}

TEST_F(SplitTest, PackThenSplitGivesTheFilesBack)
{
    const auto before = FolderContent(Mainte(1));
    const fs::path out = dataRoot() / "all.crp";
    ASSERT_EQ(Archive().PackCrpFile(out.c_str(), "QV710", -1), 1);
    for (const auto& f : before)
        fs::remove(Mainte(1) / f.first);
    ASSERT_EQ(Archive().UnPackCrpFile(out.c_str()), 1);
    ExpectSameFiles(FolderContent(Mainte(1)), before);
    ExpectNoLeftovers();
}

// Item (14, 1, 1), the stock quantity, comes back from the register as 'E'
// filler where nothing was counted; an unpack of file 4 or of every file
// turns a value of nothing but 'E' into zeros.
TEST_F(SplitTest, StockFillerBecomesZerosAfterAnUnpackOfAllFilesOrFile4)
{
    auto lines = Lines(readFile(Mainte(1) / PgmName(14)));
    ASSERT_EQ(lines[3].substr(0, 18), "00001,\"00000000\",\"");
    lines[3].replace(7, 8, "EEEEEEEE");
    lines[4].replace(7, 8, "0000EEEE");
    lines[5].replace(7, 8, "12345678");
    std::vector<std::string> pack{kHead};
    pack.insert(pack.end(), lines.begin() + 1, lines.end());
    const fs::path bin = dataRoot() / "stock.bin";

    struct Case {
        int fileNo;
        const char* first;
    } cases[] = {{-1, "00000000"}, {4, "00000000"}, {14, "EEEEEEEE"}, {2, "EEEEEEEE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileNo);
        writeFile(bin, Join(pack));
        ASSERT_EQ(Archive().UnPackBinFile(bin.c_str(), c.fileNo), 1);
        EXPECT_TRUE(fs::exists(bin));  // the caller's file stays
        const auto after = Lines(readFile(Mainte(1) / PgmName(14)));
        EXPECT_EQ(after[3].substr(7, 8), c.first);
        EXPECT_EQ(after[4].substr(7, 8), "0000EEEE");
        EXPECT_EQ(after[5].substr(7, 8), "12345678");
        EXPECT_EQ(after.size(), lines.size());
    }
}

TEST_F(ArchiveTest, StockFixUpNeedsTheStockItem)
{
    AddStore(1, 301, "QV710", 501, "OES70");
    // The OES terminal has no file 14.
    CQV700crpArchive oes(Definitions(1, "OES70", true).c_str(), Mainte(1, true).c_str(), 1);
    EXPECT_EQ(oes.ConvertFILE004InitValue(), 0);
    CQV700crpArchive reg(Definitions(1, "QV710").c_str(), Mainte(1).c_str(), 0);
    const std::string before = readFile(Mainte(1) / PgmName(14));
    EXPECT_EQ(reg.ConvertFILE004InitValue(), 1);
    EXPECT_EQ(readFile(Mainte(1) / PgmName(14)), before);  // nothing to change, nothing written
}

// Arabic model: every split file, in either layout, is written as its S_FILE
// stage first and converted into the PC's code page when it is complete.
TEST_F(ArchiveTest, ArabicFilesOfBothLayoutsAreConvertedWhenSplit)
{
    AddStore(1, 302, "QV710AR");
    const std::vector<std::string> pack = {
        "\"C\",\"n:P0092:\"",
        "\"h\",\"QV710AR\"",
        "\"f\",\"FILE015P.TXT\",\"1\",\"4\"",
        "0001,\"\xE7\xC1 group        \",\"01\"",
        "\"H\",\"QV710AR\"",
        "\"F\",\"FILE017P.TXT\",\"1\",\"4\"",
        "0001,\"\xE7\xC1 section      \",\"01\"",
    };
    writeFile(dataRoot() / "in.crp", Join(pack));
    ASSERT_EQ(CQV700crpArchive(Definitions(1, "QV710AR").c_str(), Mainte(1).c_str(), 0)
                  .UnPackCrpFile((dataRoot() / "in.crp").c_str()),
              1);
    EXPECT_EQ(readFile(Mainte(1) / PgmName(15)),
              Join({"\"C\",\"n:P0015:\"", pack[1], pack[2], "0001,\"\xC7\xE1 group        \",\"01\""}));
    EXPECT_EQ(readFile(Mainte(1) / PgmName(17)),
              Join({"\"C\",\"n:P0017:\"", pack[4], pack[5], "0001,\"\xC7\xE1 section      \",\"01\""}));
    ExpectNoLeftovers();
}

// UnPackBinFile never takes the caller's binary file, however late it fails:
// the converter refuses it, the split fails after the converter wrote the
// pack, or the stock fix-up fails after the split (an OES terminal has no
// stock item).
TEST_F(ArchiveTest, UnPackBinFileFailingLateKeepsTheCallersFileByteForByte)
{
    AddStore(1, 301, "QV710", 501, "OES70");
    const auto pack = [](const fs::path& file, const std::vector<std::string>& more = {}) {
        const auto lines = Lines(readFile(file));
        std::vector<std::string> pack{kHead};
        pack.insert(pack.end(), lines.begin() + 1, lines.end());
        pack.insert(pack.end(), more.begin(), more.end());
        return Join(pack);
    };
    struct Case {
        const char* what;
        bool oes;
        std::string bin;
        const char* converterResult;  // null: the converter succeeds
    } cases[] = {
        {"the converter fails", false, pack(Mainte(1) / PgmName(14)), "9"},
        {"the split fails", false,
         pack(Mainte(1) / PgmName(14), {"\"H\",\"QV710\"", "\"F\",\"../../x\",\"1\",\"4\"", "0001,\"AB\""}), nullptr},
        {"the stock fix-up fails", true, pack(Mainte(1, true) / PgmName(1)), nullptr},
    };
    const fs::path bin = dataRoot() / "import" / "file.bin";
    fs::create_directories(bin.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(bin, c.bin);
        ClearFakeLog();
        qv700test::ScriptedInteraction ui;
        std::optional<qv700test::ScopedEnv> fault;
        if (c.converterResult)
            fault.emplace("QV700_FAKE_RESULT", c.converterResult);
        {
            // Gone before the check, with every file the object removes.
            CQV700crpArchive archive(Definitions(1, c.oes ? "OES70" : "QV710", c.oes).c_str(), Mainte(1, c.oes).c_str(),
                                     c.oes ? 1 : 0);
            EXPECT_EQ(archive.UnPackBinFile(bin.c_str(), -1), 0);
        }
        EXPECT_EQ(FakeLog("cmd").size(), 1u);  // the converter read the file
        EXPECT_EQ(readFile(bin), c.bin);
        ExpectNoLeftovers();
    }
}
