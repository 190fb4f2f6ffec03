// Character-code conversion of one program text file, against the stand-in
// Arabic library: bytes from 0x80 swap bit 5, "^" grows to "^^^" towards the
// register, formatting copies and fails on "|".

#include "ArchiveFixture.h"
#include "QV700crp/TextPgmConv.h"

using namespace archivetest;

namespace {

// A name of 6 characters and a 2-byte number per record.
Record_Information Layout(int nameWidth = 6)
{
    Record_Information info;
    info.fileNo = 1;
    info.fieldCount = 2;
    info.fields = {{1, nameWidth, 1, 0, 0}, {2, 2, 0, 0, 0}};
    info.totalLength = nameWidth + 2;
    return info;
}

const std::vector<std::string> kHeader = {"\"C\",\"n:P0001:\"", "\"H\",\"X\"", "\"F\",\"FILE001P.TXT\",\"3\",\"4\""};

std::string File(const std::vector<std::string>& records)
{
    std::vector<std::string> lines = kHeader;
    lines.insert(lines.end(), records.begin(), records.end());
    return Join(lines);
}

class TextConvTest : public ArchiveTest {
protected:
    fs::path Source() const { return dataRoot() / "FILE001P.TXT"; }
    fs::path Target() const { return dataRoot() / "S_FILE001P.TXT"; }
    // Converts Source into Target; answers ConvCommFile and the target's bytes.
    std::pair<int, std::string> Convert(unsigned long flags, int direction, Record_Information info = Layout(),
                                        bool quoted = false)
    {
        CTextPgmConv conv;
        conv.EnterConvProc(flags, direction);
        const std::string q = quoted ? "\"" : "";
        conv.StartConvProc(q + Source().string() + q, q + Target().string() + q);
        const int result = conv.ConvCommFile(&info);
        std::string bytes = fs::exists(Target()) ? readFile(Target()) : std::string("<none>");
        conv.EndConvProc();
        conv.ExitConvProc();
        return {result, bytes};
    }
};

}  // namespace

TEST_F(TextConvTest, OnlyCharacterFieldsChangeAndLongValuesLoseLeadingSpacesFirst)
{
    writeFile(Source(), File({
                            "0001,\"   ^AB\",\"1A2B\"",        // grows by 2, three leading spaces: loses two
                            "0002,\" ^ABCD\",\"0000\"",        // grows by 2, one leading space: loses it, then cut
                            "0003,\"\xC7\xE1    \",\"EEEE\"",  // high bytes converted, same length
                        }));
    const auto [result, bytes] = Convert(1, 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(bytes, File({
                         "0001,\" ^^^AB\",\"1A2B\"",
                         "0002,\"^^^ABC\",\"0000\"",
                         "0003,\"\xE7\xC1    \",\"EEEE\"",
                     }));
    // EndConvProc of a pack removes the converted copy, never the source.
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(fs::exists(Source()));
}

TEST_F(TextConvTest, RegisterToPcConvertsBackAndRemovesItsSource)
{
    const std::string pc = File({"0001,\"\xC7\xE1 AB \",\"0102\"", "0002,\"      \",\"FFFF\""});
    writeFile(Source(), pc);
    auto [toRegister, registerBytes] = Convert(1, 0);
    ASSERT_EQ(toRegister, 1);
    // Back: the register's form is now the source; the PC form the target.
    writeFile(Source(), registerBytes);
    CTextPgmConv conv;
    conv.EnterConvProc(1, 1);
    conv.StartConvProc(Source().string(), Target().string());
    Record_Information info = Layout();
    ASSERT_EQ(conv.ConvCommFile(&info), 1);
    EXPECT_EQ(readFile(Target()), pc);
    conv.EndConvProc();
    EXPECT_FALSE(fs::exists(Source()));  // the S_FILE stage of a split
    EXPECT_TRUE(fs::exists(Target()));
}

TEST_F(TextConvTest, AFileWithoutRecordsIsWrittenUnchanged)
{
    writeFile(Source(), File({}));
    EXPECT_EQ(Convert(1, 0), std::make_pair(1, File({})));
}

TEST_F(TextConvTest, QuotedPathsAreUsedWithoutTheirQuotes)
{
    writeFile(Source(), File({"0001,\"AB    \",\"0000\""}));
    EXPECT_EQ(Convert(1, 0, Layout(), true), std::make_pair(1, File({"0001,\"AB    \",\"0000\""})));
}

TEST_F(TextConvTest, EveryFailureWritesNothing)
{
    struct Case {
        const char* what;
        unsigned long flags;
        std::string record;
        int nameWidth;
        bool noLibrary;
    } cases[] = {
        {"conversion off", 0, "0001,\"AB    \",\"0000\"", 6, false},
        {"library missing", 1, "0001,\"AB    \",\"0000\"", 6, true},
        {"library reports a failure", 1, "0001,\"A|B   \",\"0000\"", 6, false},
        {"layout wider than the record", 1, "0001,\"AB    \",\"0000\"", 12, false},
        {"field wider than the work buffer", 1, "0001,\"" + std::string(600, 'A') + "\",\"0000\"", 600, false},
    };
    fs::create_directories(dataRoot() / "empty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(Source(), File({c.record}));
        qv700test::ScopedEnv modules("QV700_MODULE_DIR",
                                     c.noLibrary ? (dataRoot() / "empty").string() : ARCHIVE_FAKE_DIR);
        EXPECT_EQ(Convert(c.flags, 0, Layout(c.nameWidth)), std::make_pair(0, std::string("<none>")));
    }
}
