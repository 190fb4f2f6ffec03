// S then R gives the pack back byte for byte, and the binary has the layout
// the register and the logo editor rely on.

#include <gtest/gtest.h>

#include "TestModel.h"

using namespace convtest;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// Converts packs to a binary with S and back with R, and compares the result with the first text
// byte for byte. The table of roundTrips() covers the forms a pack may take, each run through the
// same parameterised test. The tests after it look at the binary itself, at the folder it is
// written to, at the replacing of old outputs, at the log and at the ways to write the command
// line. They share the fixture's three paths: S reads m_pack, R writes m_back, and both find the
// binary through the definitions in m_defs.
struct RoundTrip {
    const char* name;
    std::string pack;
};

// Prints the name in place of the struct's contents, as the packs are long and hold unprintable
// bytes.
void PrintTo(const RoundTrip& r, std::ostream* os)
{
    *os << r.name;
}

// Each pack must follow testDefinitions(): 8 characters, 4 and 2 hex digits for file 1, 8 hex
// digits for file 2 and 12 for file 70.
std::vector<RoundTrip> roundTrips()
{
    const std::string h = "\"H\",\"TST\"";
    const std::string hNew = "\"h\",\"TST\"";
    // In RangesAndEmptyFiles the file line of file 70 declares "0" and "0", yet two records with
    // four-digit numbers follow, and both the line and the records must return unchanged. The
    // second name of CharacterFieldsAsTheyAre starts with a zero byte, so it is built with its
    // length, 8; as a plain literal it would be empty.
    return {
        {"OldLayoutOneFile",
         lines({"\"C\",\"n:P0001:\"", h, "\"F\",\"FILE001P.TXT\",\"3\",\"4\"", rec1(1, "COFFEE  ", "0350", "01"),
                rec1(2, "TEA     ", "0120", "00"), rec1(3, "        ", "0000", "FF")})},
        {"OldLayoutSeveralFiles",
         lines({"\"C\",\"n:P0092:\"", h, "\"F\",\"FILE001P.TXT\",\"2\",\"4\"", rec1(1, "A       ", "9999", "09"),
                rec1(2, "B       ", "0001", "10"), h, "\"F\",\"FILE002P.TXT\",\"1\",\"5\"", rec2(1, "00FF10E0", 5), h,
                "\"F\",\"FILE070P.TXT\",\"2\",\"6\"", rec70(1, "0123456789AB", 6), rec70(2, "FFFFFFFFFFFF", 6)})},
        // The new layout: one "h" line shared by the "f" files of its group.
        {"NewLayoutGroup",
         lines({"\"C\",\"n:P0092:\"", hNew, "\"f\",\"FILE001P.TXT\",\"1\",\"4\"", rec1(1, "MILK    ", "0105", "02"),
                "\"f\",\"FILE002P.TXT\",\"2\",\"4\"", rec2(1, "EEEEEEEE"), rec2(2, "0000FFFF"),
                "\"f\",\"FILE070P.TXT\",\"1\",\"4\"", rec70(1, "ABCDEF012345")})},
        // The suite's own packs: one header line per file, also in the new layout.
        {"NewLayoutHeaderPerFile",
         lines({"\"C\",\"n:P0092:\"", hNew, "\"f\",\"FILE001P.TXT\",\"1\",\"4\"", rec1(1, "MILK    ", "0105", "02"),
                hNew, "\"f\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "12345678")})},
        {"MixedLayouts",
         lines({"\"C\",\"n:P0092:\"", hNew, "\"f\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "01020304"),
                "\"f\",\"FILE070P.TXT\",\"0\",\"4\"", h, "\"F\",\"FILE001P.TXT\",\"1\",\"4\"",
                rec1(1, "X       ", "0000", "00"), hNew, "\"f\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "0A0B0C0D")})},
        // A compact archive: records from 51 on, a file without records, counts
        // in the file line that differ from the records present.
        {"RangesAndEmptyFiles",
         lines({"\"C\",\"n:P0092:\"", h, "\"F\",\"FILE001P.TXT\",\"500\",\"4\"", h,
                "\"F\",\"FILE002P.TXT\",\"500\",\"4\"", rec2(51, "00000051"), rec2(52, "00000052"),
                rec2(53, "00000053"), h, "\"F\",\"FILE070P.TXT\",\"0\",\"0\"", rec70(9998, "000000000000"),
                rec70(9999, "111111111111")})},
        // Character fields carry any 8-bit byte but the line feed: quotes,
        // commas, a carriage return, code-page letters.
        {"CharacterFieldsAsTheyAre", lines({"\"C\",\"n:P0001:\"", h, "\"F\",\"FILE001P.TXT\",\"2\",\"6\"",
                                            rec1(1, "\"a,b\"\r\xC4\xE9", "0000", "00", 6),
                                            rec1(2, std::string("\0\x01 \xFF\x7F\x80\"\"", 8), "0000", "00", 6)})},
        // Tags of lines 2 and 3 that disagree come back as they were.
        {"TagsAsTheyWere", lines({"\"C\",\"n:P0092:\"", h, "\"f\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "00000000"),
                                  hNew, "\"F\",\"FILE070P.TXT\",\"1\",\"4\"", rec70(1, "000000000000")})},
        {"OnlyTheIdentificationLine", lines({"\"C\",\"n:P0092:\""})},
    };
}

class ConverterRoundTrip : public TestModel, public ::testing::WithParamInterface<RoundTrip> {};

// The sends and receives are ASSERTs because a later step would only read files that an earlier
// failure left unwritten.
TEST_P(ConverterRoundTrip, SendThenReceiveGivesThePackBack)
{
    writeFile(m_pack, GetParam().pack);
    ASSERT_EQ(send(m_pack, m_defs), 0) << log();
    EXPECT_NE(log().find("result 0"), std::string::npos);
    // The whole set is compared, so a temporary file left beside the binary fails the test too.
    EXPECT_EQ(filesIn(m_binFolder), std::set<std::string>{"PgmFile.bin"});

    ASSERT_EQ(receive(m_back, m_defs), 0) << log();
    EXPECT_EQ(readFile(m_back), GetParam().pack);
    // The work folder holds the input, the output and the log, and nothing else.
    EXPECT_EQ(filesIn(m_work), (std::set<std::string>{"Back.txt", "ECR.LOG", "PgmFile.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Packs, ConverterRoundTrip, ::testing::ValuesIn(roundTrips()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(TestModel, OneFileBinaryHasItsBlockAt128AndItsDataAt168)
{
    writeFile(m_pack, lines({"\"C\",\"n:P0070:\"", "\"H\",\"TST\"", "\"F\",\"FILE070P.TXT\",\"3\",\"4\"",
                             rec70(1, "0123456789AB"), rec70(2, "FFFFFFFFFFFF"), rec70(3, "EEEEEEEEEEEE")}));
    ASSERT_EQ(send(m_pack, m_defs, "FILE070P.DAT"), 0) << log();
    const std::string bin = readFile(m_binFolder / "FILE070P.DAT");
    // The 12 hex digits of each record become 6 bytes, and three records follow each other without
    // numbers or separators: 18 bytes.
    const std::string data("\x01\x23\x45\x67\x89\xAB\xFF\xFF\xFF\xFF\xFF\xFF\xEE\xEE\xEE\xEE\xEE\xEE", 18);
    // 128 of file header + 40 of block header + 18 of data = 186.
    ASSERT_EQ(bin.size(), 168 + data.size());
    // The same upper bound that the shipped logos are held to: at most 191 bytes besides the data,
    // of which 168 are used.
    EXPECT_LE(bin.size(), 191 + data.size());
    EXPECT_EQ(bin[128], 'H');
    EXPECT_EQ(bin.substr(168), data);

    // File header: mark, version, sizes, identification number, file count,
    // total size, model name.
    EXPECT_EQ(bin.substr(0, 8), "QV700BIN");
    // Two 16-bit values in one little-endian word: version 1 in the low half, the file header's
    // size 128 in the high half.
    EXPECT_EQ(get32(bin, 8), 1u | (128u << 16));
    EXPECT_EQ(get32(bin, 12) & 0xFFFF, 40u);
    // The 70 comes from "n:P0070:" in the identification line; the low half holds the block
    // header's size.
    EXPECT_EQ(get32(bin, 12) >> 16, 70u);
    EXPECT_EQ(get32(bin, 16), 1u);
    EXPECT_EQ(get32(bin, 20), bin.size());
    // Reading through c_str() ends at the first zero byte, so this also needs a zero right after
    // the name.
    EXPECT_EQ(std::string(bin.c_str() + 24), "TST");
    // Block header: file number, record count, first record, record length,
    // declared count, data length; both checksums.
    EXPECT_EQ(get32(bin, 128 + 4) & 0xFFFF, 70u);
    EXPECT_EQ(get32(bin, 128 + 8), 3u);
    EXPECT_EQ(get32(bin, 128 + 12), 1u);
    EXPECT_EQ(get32(bin, 128 + 16), 6u);
    EXPECT_EQ(get32(bin, 128 + 20), 3u);
    EXPECT_EQ(get32(bin, 128 + 24), 18u);
    // The block's sum covers its first 36 header bytes, 128 to 163, and then the data from 168.
    // The four bytes at 164 are left out because they hold the sum itself. The inner result is
    // handed on as the start value of the outer call.
    EXPECT_EQ(get32(bin, 128 + 36), crc32(bin, 168, bin.size(), crc32(bin, 128, 164)));
    // Covers all from 128 on, block sums included, so it can only be computed once those are in
    // place.
    EXPECT_EQ(get32(bin, 116), crc32(bin, 128, bin.size()));
    // Covers the file sum at 116 and therefore comes last of the three.
    EXPECT_EQ(get32(bin, 124), crc32(bin, 0, 124));
}

TEST_F(TestModel, FieldsArePackedByTheLayout)
{
    // Character field as its bytes, numbers as hex pairs ("0350" is 03 50).
    writeFile(m_pack, lines({"\"C\",\"n:P0001:\"", "\"H\",\"TST\"", "\"F\",\"FILE001P.TXT\",\"1\",\"4\"",
                             rec1(1, "COFFEE  ", "0350", "0E")}));
    ASSERT_EQ(send(m_pack, m_defs), 0) << log();
    const std::string bin = readFile(m_binFolder / "PgmFile.bin");
    // 8 + 2 + 1 = 11 bytes: the name at 168 to 175, the price at 176 and 177, the flag at 178.
    // Both blanks that pad the name are kept.
    EXPECT_EQ(bin.substr(168), std::string("COFFEE  \x03\x50\x0E", 11));
}

TEST_F(TestModel, SecondBlockFollowsTheFirstsData)
{
    writeFile(m_pack, lines({"\"C\",\"n:P0092:\"", "\"H\",\"TST\"", "\"F\",\"FILE002P.TXT\",\"2\",\"4\"",
                             rec2(1, "00000001"), rec2(2, "00000002"), "\"H\",\"TST\"",
                             "\"F\",\"FILE070P.TXT\",\"1\",\"4\"", rec70(1, "000000000000")}));
    ASSERT_EQ(send(m_pack, m_defs), 0) << log();
    const std::string bin = readFile(m_binFolder / "PgmFile.bin");
    EXPECT_EQ(get32(bin, 16), 2u);
    // File 2 has 2 records of 4 bytes, so the next block starts at 128 + 40 + 8 = 176, with no
    // padding between.
    EXPECT_EQ(bin[128 + 40 + 8], 'H');
    EXPECT_EQ(bin.size(), 128u + 40 + 8 + 40 + 6);
}

// ---------------------------------------------------------------------------

TEST_F(TestModel, TheBinaryLivesInTheFolderOfFolderAutopgm)
{
    const std::string pack =
        lines({"\"C\",\"n:P0002:\"", "\"H\",\"TST\"", "\"F\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "CAFEBABE")});
    writeFile(m_pack, pack);

    // A relative folder is taken from the current directory; a backslash is a
    // separator as in the suite's paths.
    fs::create_directories(m_work / "sub" / "BIN");
    // The first folder is relative and resolves against m_work, which the fixture made the current
    // directory; the second is absolute.
    for (const std::string& folder : {std::string("sub\\BIN"), (dataRoot() / "other").string()}) {
        // The folder must exist before the send, as a missing one is answered with code 4.
        fs::create_directories(dataRoot() / "other");
        writeFile(m_defs, testDefinitions(folder));
        ASSERT_EQ(send(m_pack, m_defs, "Shop.bin"), 0) << log();
        const fs::path expected = folder == "sub\\BIN" ? m_work / "sub" / "BIN" : dataRoot() / "other";
        EXPECT_EQ(filesIn(expected), std::set<std::string>{"Shop.bin"}) << folder;
        ASSERT_EQ(receive(m_back, m_defs, "Shop.bin"), 0) << log();
        EXPECT_EQ(readFile(m_back), pack);
    }
    // AUTOPGM, the folder of the definitions that SetUp wrote, stays empty: the definitions named
    // in each command decide.
    EXPECT_TRUE(filesIn(m_binFolder).empty());
}

TEST_F(TestModel, AnExistingBinaryOrPackIsReplaced)
{
    const std::string pack =
        lines({"\"C\",\"n:P0002:\"", "\"H\",\"TST\"", "\"F\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "0BADF00D")});
    writeFile(m_pack, pack);
    // Much longer than the new binary of 128 + 40 + 4 = 172 bytes, so a tail of the old one would
    // not go unnoticed by the receive below.
    writeFile(m_binFolder / "PgmFile.bin", std::string(5000, 'x'));
    writeFile(m_back, "old text");
    ASSERT_EQ(send(m_pack, m_defs), 0) << log();
    ASSERT_EQ(receive(m_back, m_defs), 0) << log();
    EXPECT_EQ(readFile(m_back), pack);
    EXPECT_EQ(filesIn(m_binFolder), std::set<std::string>{"PgmFile.bin"});
}

TEST_F(TestModel, TheLogNamesWhatWasConverted)
{
    writeFile(m_pack, lines({"\"C\",\"n:P0002:\"", "\"H\",\"TST\"", "\"F\",\"FILE002P.TXT\",\"1\",\"4\"",
                             rec2(1, "00000000")}));
    ASSERT_EQ(send(m_pack, m_defs), 0);
    const std::string text = log();
    EXPECT_NE(text.find("command: S \""), std::string::npos) << text;
    // The wording is fixed, "1 records" included; the 4 is the record's length in bytes, not its 8
    // hex digits.
    EXPECT_NE(text.find("file 2: 1 records of 4 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("result 0: done\r\n"), std::string::npos) << text;
}

TEST_F(TestModel, ArgumentsMayBeBareAndOptionsInAnyOrder)
{
    const std::string pack =
        lines({"\"C\",\"n:P0002:\"", "\"H\",\"TST\"", "\"F\",\"FILE002P.TXT\",\"1\",\"4\"", rec2(1, "00000000")});
    writeFile(m_pack, pack);
    // Without quotes, blanks part the arguments, so this call needs a data root whose path has
    // none.
    ASSERT_EQ(call("S " + m_pack.string() + " PgmFile.bin -T -d" + m_defs.string() + " -lc"), 0) << log();
    // Blanks before and after the command, a tab after the letter and a double blank between
    // arguments must all be accepted.
    ASSERT_EQ(call("  R\t\"" + m_back.string() + "\"  \"PgmFile.bin\" -d\"" + m_defs.string() + "\" -T -lc  "), 0)
        << log();
    EXPECT_EQ(readFile(m_back), pack);
}

}  // namespace
