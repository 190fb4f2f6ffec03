// Every failure answers its code, says why in ECR.LOG and changes no file:
// no output, no temporary file, an existing output left as it was.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "TestModel.h"

using namespace convtest;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// Gives the converter one faulty input per case and checks the code it answers, the error written
// to ECR.LOG and that the other files keep their bytes. failCases() builds the table, and
// googletest runs the one parameterised test body for each entry. An entry's prepare function gets
// the running fixture, writes or damages files through it and answers the command line; only after
// that does the test take its snapshot and make the call. Cases that need a binary first let S
// make one from goodPack(), so the byte offsets below hold for them. The last test stands apart,
// as it passes no command at all.
const std::string kH = "\"H\",\"TST\"";
const std::string kF1 = "\"F\",\"FILE001P.TXT\",\"3\",\"4\"";
const std::string kF2 = "\"F\",\"FILE002P.TXT\",\"1\",\"4\"";

// The offsets below depend on this text: adding or removing a record of file 1, or changing its
// layout, moves kBlock2 and makes the byte edits in failCases() hit other fields.
std::string goodPack()
{
    return lines({"\"C\",\"n:P0092:\"", kH, kF1, rec1(1, "COFFEE  ", "0350", "01"), rec1(2, "TEA     ", "0120", "00"),
                  rec1(3, "COCOA   ", "0199", "02"), kH, kF2, rec2(1, "00FF10E0")});
}

// Offsets in the binary of goodPack(): file 1 (3 records of 11 bytes), then file 2.
constexpr size_t kBlock1 = 128;
// The block header takes 40 bytes, so the first record starts at 168: name at 168 to 175, price at
// 176 and 177, flag at 178.
constexpr size_t kData1 = kBlock1 + 40;
// 168 + 3 * 11 = 201, where the block of file 2 starts with its 'H'.
constexpr size_t kBlock2 = kData1 + 33;

// Declared ahead because the two types need each other: FailCase takes a Failures& in its
// function, and Failures has FailCase as its parameter type.
class Failures;

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct FailCase {
    const char* name;
    // Expected twice: as the return value of the call and as the number in the log's "error N: ".
    int code;
    const char* reason;  // part of the reason in ECR.LOG
    // Prepares the files and answers the command line to run.
    std::function<std::string(Failures&)> prepare;
};

// googletest finds this by argument lookup, so it must stay in the namespace of FailCase; a
// failing case is then shown by its name.
void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

// The helpers are public because the lambdas of failCases(), which are not members, call them on
// the running test.
class Failures : public TestModel, public ::testing::WithParamInterface<FailCase> {
public:
    void SetUp() override
    {
        // The base goes first: it creates the folders and sets m_back and m_binFolder, which the
        // lines below write to.
        TestModel::SetUp();
        // Outputs that exist already must survive a failure.
        writeFile(m_back, "OLD PACK");
        writeFile(m_binFolder / "PgmFile.bin", "OLD BINARY");
    }

    // Replaces the good pack with the case's own and answers an otherwise correct S command, so
    // that the pack's content is what fails.
    std::string sendPack(const std::string& pack)
    {
        writeFile(m_pack, pack);
        return command('S', m_pack, "PgmFile.bin", m_defs);
    }

    // A good binary of goodPack(), changed by `change`; with `resealed` its
    // checksums are made right again, so that the structure check is what fails.
    std::string receiveBinary(const std::function<void(std::string&)>& change, bool resealed)
    {
        writeFile(m_pack, goodPack());
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function answers a
        // string. This send also replaces the "OLD BINARY" of SetUp.
        EXPECT_EQ(send(m_pack, m_defs), 0) << log();
        std::string bin = readFile(m_binFolder / "PgmFile.bin");
        // The change may edit bytes, cut the string or replace it whole.
        change(bin);
        // reseal reads and writes fields up to byte 127, so a change that leaves less than a whole
        // file header, such as the cut to 50 bytes, must come with resealed false.
        if (resealed)
            reseal(bin);
        writeFile(m_binFolder / "PgmFile.bin", bin);
        return command('R', m_back, "PgmFile.bin", m_defs);
    }

    // Writes nothing: it relies on the good pack that the test body puts in m_pack before it calls
    // prepare.
    std::string sendCommand() const { return command('S', m_pack, "PgmFile.bin", m_defs); }
    std::string quoted(const fs::path& p) const { return "\"" + p.string() + "\""; }
    std::string defsOption() const { return "-d\"" + m_defs.string() + "\""; }

    // Every file under the data root with its bytes, but the log.
    std::map<std::string, std::string> snapshot() const
    {
        // Keyed by relative path, so a temporary file left behind shows as an extra entry, a
        // deleted one as a missing entry and a rewritten one as other bytes. Folders are not
        // recorded.
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dataRoot()))
            if (e.is_regular_file() && e.path().filename() != "ECR.LOG")
                files[fs::relative(e.path(), dataRoot()).string()] = readFile(e.path());
        return files;
    }
};

// The order matters: good pack, prepare, log removed, snapshot, call. A snapshot taken before
// prepare would count the case's own files as changes made by the converter.
TEST_P(Failures, AnswersItsCodeLogsWhyAndChangesNothing)
{
    const FailCase& c = GetParam();
    writeFile(m_pack, goodPack());
    const std::string cmd = c.prepare(*this);
    // Cases that go through receiveBinary have already run a successful S; without this the checks
    // below would also search what that run logged.
    fs::remove(m_work / "ECR.LOG");
    const auto before = snapshot();

    EXPECT_EQ(call(cmd), c.code) << log();
    const std::string text = log();
    // The colon closes the number, so "error 1: " cannot be found in a longer number such as 12.
    EXPECT_NE(text.find("error " + std::to_string(c.code) + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(snapshot(), before);
}

// Each expected reason is only a part of the logged text, chosen to tell the case from others with
// the same code. It is searched in the whole log, so it should not be words that also stand in the
// echoed command.
std::vector<FailCase> failCases()
{
    // The lines are joined while the lambda is made and kept as a string; an initializer_list must
    // not be captured, as its elements are gone by the time the case runs.
    auto pack = [](std::initializer_list<std::string> l) {
        return [text = lines(l)](Failures& t) { return t.sendPack(text); };
    };
    // For packs whose line ends are themselves the fault, which lines() could not build.
    auto raw = [](std::string text) { return [text](Failures& t) { return t.sendPack(text); }; };
    // For faults of structure under right checksums. NumbersBeyondWidth sets the first record to
    // 9998: three records then run 9998, 9999, 10000, and the last needs five digits where the
    // width is four. MoreFilesThanBlocks claims 3 files while the bytes end after block 2, where
    // reseal stops too.
    auto binary = [](std::function<void(std::string&)> change) {
        return [change](Failures& t) { return t.receiveBinary(change, true); };
    };
    // For faults that the checksums or sizes must catch, so they are left as they are.
    // DataByteChanged flips a bit at 168 + 9 = 177, the second price byte of the first record,
    // turning 50 into 51.
    auto damaged = [](std::function<void(std::string&)> change) {
        return [change](Failures& t) { return t.receiveBinary(change, false); };
    };
    const std::string c = "\"C\",\"n:P0092:\"";
    // A right first record, so that the second is at fault. Such a line has 27 characters, 19 of
    // them outside the name: a name of 200000 gives the expected length 200019, and one of 1048576
    // gives 1048595, past the limit. With "TEA    ", a name of 7, the line has 26.
    const std::string r1 = rec1(1, "COFFEE  ", "0350", "01");

    return {
        // 1: command line.
        {"EmptyCommand", 1, "empty command line", [](Failures&) { return std::string("  "); }},
        {"UnknownLetter", 1, "unknown command \"X\"",
         [](Failures& t) { return "X " + t.quoted(t.m_pack) + " \"PgmFile.bin\" -lc " + t.defsOption() + " -T"; }},
        {"LowerCaseLetter", 1, "unknown command \"s\"",
         [](Failures& t) { return "s " + t.quoted(t.m_pack) + " \"PgmFile.bin\" -lc " + t.defsOption() + " -T"; }},
        {"NoBinaryName", 1, "both needed", [](Failures& t) { return "S " + t.quoted(t.m_pack); }},
        {"NoDefinitions", 1, "-d", [](Failures& t) { return "S " + t.quoted(t.m_pack) + " \"PgmFile.bin\" -lc -T"; }},
        {"EmptyDefinitions", 1, "after -d is empty",
         [](Failures& t) { return "S " + t.quoted(t.m_pack) + " \"PgmFile.bin\" -lc -d\"\" -T"; }},
        {"NoLc", 1, "-lc and -T",
         [](Failures& t) { return "S " + t.quoted(t.m_pack) + " \"PgmFile.bin\" " + t.defsOption() + " -T"; }},
        {"TwiceT", 1, "repeated argument \"-T\"", [](Failures& t) { return t.sendCommand() + " -T"; }},
        {"UnknownOption", 1, "\"-x\"", [](Failures& t) { return t.sendCommand() + " -x"; }},
        {"UnclosedQuote", 1, "no closing quote", [](Failures& t) { return "S \"" + t.m_pack.string(); }},
        {"QuoteRunsOn", 1, "runs on",
         [](Failures& t) { return "S " + t.quoted(t.m_pack) + "x \"PgmFile.bin\" -lc " + t.defsOption() + " -T"; }},
        // 1: the binary file name must be a plain name.
        {"NameWithParent", 1, "not a plain file name",
         [](Failures& t) { return t.command('S', t.m_pack, "../PgmFile.bin", t.m_defs); }},
        {"NameWithFolder", 1, "not a plain file name",
         [](Failures& t) { return t.command('S', t.m_pack, "sub/PgmFile.bin", t.m_defs); }},
        {"NameWithBackslash", 1, "not a plain file name",
         [](Failures& t) { return t.command('R', t.m_back, "..\\PgmFile.bin", t.m_defs); }},
        {"NameWithDrive", 1, "not a plain file name",
         [](Failures& t) { return t.command('R', t.m_back, "C:PgmFile.bin", t.m_defs); }},
        {"NameDots", 1, "not a plain file name", [](Failures& t) { return t.command('S', t.m_pack, "..", t.m_defs); }},
        {"NameEmpty", 1, "not a plain file name", [](Failures& t) { return t.command('S', t.m_pack, "", t.m_defs); }},

        // 2: definitions.
        {"DefinitionsMissing", 2, "does not exist",
         [](Failures& t) { return t.command('S', t.m_pack, "PgmFile.bin", t.m_defs.string() + ".none"); }},
        {"NoFolderKey", 2, "FOLDER_AUTOPGM",
         [](Failures& t) {
             // There is no [CF] section here. The good pack does not match this layout either, so
             // the case also fixes that the missing folder key is what gets reported.
             writeFile(t.m_defs, "[FILE0001]\r\nALL_FIELD_NUM=1\r\nF01N=1\r\nF01L=1\r\n");
             return t.sendCommand();
         }},
        {"FileWithoutLayout", 2, "program file 5 has no record layout",
         pack({c, kH, "\"F\",\"FILE005P.TXT\",\"1\",\"4\"", "0001,\"00\""})},
        {"IncompleteLayout", 2, "field 2 of [FILE0001]",
         [](Failures& t) {
             std::string defs = testDefinitions(t.m_binFolder.string());
             // The replaced text must stand in testDefinitions() exactly so: if find fails,
             // replace throws std::out_of_range.
             defs.replace(defs.find("F02L=2"), 6, "F02L=0");
             writeFile(t.m_defs, defs);
             return t.sendCommand();
         }},

        // 3: input missing.
        {"PackMissing", 3, "does not exist",
         [](Failures& t) { return t.command('S', t.m_work / "none.txt", "PgmFile.bin", t.m_defs); }},
        {"BinaryMissing", 3, "does not exist",
         [](Failures& t) { return t.command('R', t.m_back, "None.bin", t.m_defs); }},

        // 4: output cannot be written.
        {"BinaryFolderMissing", 4, "does not exist",
         [](Failures& t) {
             // The folder "gone" is never created; S must refuse it instead of making it.
             writeFile(t.m_defs, testDefinitions((t.m_binFolder / "gone").string()));
             return t.sendCommand();
         }},
        {"PackFolderMissing", 4, "does not exist",
         [](Failures& t) {
             // Called only to leave a valid binary behind, so that the missing folder of the pack
             // is the sole fault. Its command is dropped because it names m_back, whose folder
             // exists.
             t.receiveBinary([](std::string&) {}, false);
             return t.command('R', t.m_work / "gone" / "Back.txt", "PgmFile.bin", t.m_defs);
         }},

        // 5: pack lines that do not follow their layout.
        {"EmptyPack", 5, "empty", raw("")},
        {"NoIdentificationLine", 5, "pack line 1", pack({"\"C\",\"n:P092:\"", kH, kF2, rec2(1, "00000000")})},
        {"LineFeedOnly", 5, "pack line 1 does not end with CR LF", raw(c + "\n" + kH + "\n")},
        {"LastLineWithoutEnd", 5, "has no line end", raw(lines({c, kH, kF2}) + rec2(1, "00000000"))},
        {"DataBeforeHeader", 5, "before the first header line", pack({c, rec2(1, "00000000"), kH, kF2})},
        {"HeaderWithoutFileLine", 5, "no file line", pack({c, kH, kF2, rec2(1, "00000000"), kH})},
        {"ModelNameTooLong", 5, "1 to 20", pack({c, "\"H\",\"ABCDEFGHIJKLMNOPQRSTU\"", kF2})},
        {"ModelNameEmpty", 5, "1 to 20", pack({c, "\"H\",\"\"", kF2})},
        {"TwoModels", 5, "one model", pack({c, kH, kF2, "\"H\",\"OTHER\"", kF2})},
        {"FileLineBadName", 5, "file line", pack({c, kH, "\"F\",\"FILE02P.TXT\",\"1\",\"4\""})},
        {"FileLineLeadingZero", 5, "file line", pack({c, kH, "\"F\",\"FILE002P.TXT\",\"01\",\"4\""})},
        {"FileLineNoClosingQuote", 5, "file line", pack({c, kH, "\"F\",\"FILE002P.TXT\",\"1\",\"4"})},
        {"FileLineIsHeader", 5, "file line", pack({c, kH, kH, kF2})},
        {"RecordTooShort", 5, "characters", pack({c, kH, kF1, r1, rec1(2, "TEA    ", "0120", "00")})},
        // A line longer than the reader's first buffer still arrives whole
        // (refused by the record check, not the reader); one past the longest
        // line the reader takes is refused by it.
        {"RecordLongerThanFirstBuffer", 5, "its length 200019 does not fit",
         pack({c, kH, kF1, rec1(1, std::string(200000, 'A'), "0350", "01")})},
        {"LineLongerThanAllowed", 5, "pack line 4 is longer than 1048576 characters",
         pack({c, kH, kF1, rec1(1, std::string(1048576, 'A'), "0350", "01")})},
        {"RecordWithoutComma", 5, "field 2 of the record", pack({c, kH, kF1, "0001,\"COFFEE  \";\"0350\",\"01\""})},
        {"RecordWithoutQuote", 5, "field 3 of the record", pack({c, kH, kF1, "0001,\"COFFEE  \",\"0350\",\"01 "})},
        {"NotHexadecimal", 5, "holds 'G', not an upper-case hexadecimal digit",
         pack({c, kH, kF1, rec1(1, "COFFEE  ", "03G0", "01")})},
        {"LowerCaseHex", 5, "holds 'a'", pack({c, kH, kF2, rec2(1, "00a00000")})},
        {"RecordNumberGap", 5, "record number 3 where 2 follows",
         pack({c, kH, kF1, r1, rec1(3, "X       ", "0000", "00")})},
        {"RecordNumberNotDecimal", 5, "is not decimal", pack({c, kH, kF2, "00A1,\"00000000\""})},
        {"NewFileLineInOldLayout", 5, "not a record", pack({c, kH, kF2, "\"f\",\"FILE002P.TXT\",\"1\",\"4\""})},

        // 6: binaries that are foreign, truncated or damaged.
        {"ForeignFile", 6, "foreign", damaged([](std::string& b) { b = goodPack() + std::string(200, ' '); })},
        {"ShorterThanHeader", 6, "shorter than a file header", damaged([](std::string& b) { b.resize(50); })},
        {"Truncated", 6, "(truncated)", damaged([](std::string& b) { b.pop_back(); })},
        {"BytesAdded", 6, "(bytes added)", damaged([](std::string& b) { b += '\0'; })},
        {"DataByteChanged", 6, "checksum of block 1 of 2", damaged([](std::string& b) { b[kData1 + 9] ^= 0x01; })},
        {"HeaderByteChanged", 6, "checksum of its file header", damaged([](std::string& b) { b[25] ^= 0x20; })},
        {"FileChecksumWrong", 6, "file checksum is wrong", damaged([](std::string& b) {
             b[116] ^= 0x01;
             // Bytes 0 to 123 include the sum just changed at 116, so the header's own sum is made
             // right again and only the file checksum is wrong.
             put32(b, 124, crc32(b, 0, 124));
         })},
        {"OtherVersion", 6, "format version 2", binary([](std::string& b) { b[8] = 2; })},
        {"NotABlock", 6, "does not start with 'H'", binary([](std::string& b) { b[kBlock2] = 'X'; })},
        {"SharedWithoutGroup", 6, "shares a header line", binary([](std::string& b) { b[kBlock1 + 1] = 0x07; })},
        {"UnknownFlag", 6, "does not use", binary([](std::string& b) { b[kBlock1 + 1] = 0x08; })},
        {"ReservedSet", 6, "does not use", binary([](std::string& b) { b[kBlock1 + 33] = 1; })},
        {"MoreFilesThanBlocks", 6, "block 3 of 3 is missing", binary([](std::string& b) { b[16] = 3; })},
        {"NumbersBeyondWidth", 6, "do not fit their width",
         binary([](std::string& b) { put32(b, kBlock1 + 12, 9998); })},
        {"LineFeedInText", 6, "line feed", binary([](std::string& b) { b[kData1 + 2] = '\n'; })},
        {"OtherLayout", 6, "another layout",
         [](Failures& t) {
             // The binary must be made before the definitions change: it holds records of 11
             // bytes, and the new F03L=2 asks for 12.
             std::string cmd = t.receiveBinary([](std::string&) {}, false);
             std::string defs = testDefinitions(t.m_binFolder.string());
             defs.replace(defs.find("F03L=1"), 6, "F03L=2");
             writeFile(t.m_defs, defs);
             return cmd;
         }},
    };
}

// googletest refuses duplicate names and names with characters other than letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Failures, ::testing::ValuesIn(failCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes round call(), which takes a std::string and so cannot pass a null pointer. The fixture's
// own entry pointer is private, hence the second load, paired with its own free.
TEST_F(TestModel, NoCommandAtAllIsAUsageFailure)
{
    using Entry = int (*)(const char*, int);
    HAECRBSMODULE module = AecrbsLoadModule(PLINKW_MODULE);
    ASSERT_NE(module, nullptr);
    const auto entry = reinterpret_cast<Entry>(AecrbsGetModuleProc(module, PLINKW_ENTRY));
    EXPECT_EQ(entry(nullptr, 0), 1);
    EXPECT_NE(log().find("error 1: no command line"), std::string::npos) << log();
    AecrbsFreeModule(module);
}

}  // namespace
