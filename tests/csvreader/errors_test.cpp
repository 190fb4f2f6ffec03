// Files that cannot be read and calls that are wrong: an error code and a
// reason, never a crash or a reader that goes on for ever.

#include "support/RowsplitFixture.h"

using csvtest::utf16Bytes;

namespace {

// Feeds the reader broken files, wrong arguments, closed handles and too small buffers, and checks
// the -1 that comes back together with the error code and reason it leaves. The table cases go
// through readAll, whose result keeps the rows read so far, the last return value, the error and
// the reason. The other tests mostly call the Scsv functions themselves, because they need control
// over the handle, the buffer and the order of calls. The last error is shared state that a
// successful call resets, so it is read before the next call on the reader.
struct BadFileCase {
    const char* name;
    std::string bytes;
    size_t rowsBefore;  // rows read before the failure
    long error;
    const char* reason;  // part of the reason text
};

class RowsplitBadFile : public csvtest::RowsplitTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(RowsplitBadFile, FailsWithAReason)
{
    const csvtest::Result result = readAll(fixture(GetParam().bytes));
    EXPECT_EQ(result.last, -1);
    EXPECT_EQ(result.rows.size(), GetParam().rowsBefore);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_NE(result.reason.find(GetParam().reason), std::string::npos) << result.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RowsplitBadFile,
    ::testing::Values(
        BadFileCase{"UnterminatedQuote", "a\n\"b,c\nd\n", 1, SCSV_ERR_QUOTE, "line 2: a quoted field is not closed"},
        BadFileCase{"UnterminatedQuoteAfterDoubled", "x,\"ab\"\"", 0, SCSV_ERR_QUOTE, "line 1"},
        BadFileCase{"LoneQuote", "\"", 0, SCSV_ERR_QUOTE, "line 1"},
        BadFileCase{"BadUtf8AfterTheMark",
                    "\xEF\xBB\xBF"
                    "a\n\xFF\n",
                    1, SCSV_ERR_ENCODING, "line 2: bytes that are not valid UTF-8"},
        BadFileCase{"Utf16OddByte", "\xFF\xFE" + utf16Bytes(u"a\nb", false) + "c", 1, SCSV_ERR_ENCODING, "UTF-16LE"},
        BadFileCase{"Utf16LoneSurrogate", "\xFE\xFF" + utf16Bytes(u"a\n\xD800z\n", true), 1, SCSV_ERR_ENCODING,
                    "line 2"},
        BadFileCase{"ZeroCharacter", std::string("a\nb\0c\n", 6), 1, SCSV_ERR_ZERO_CHAR, "line 2"},
        BadFileCase{"Utf16WithoutMark", utf16Bytes(u"a,b\r\n", false), 0, SCSV_ERR_ZERO_CHAR, "zero character"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

class RowsplitErrors : public csvtest::RowsplitTest {};

TEST_F(RowsplitErrors, FilesThatCannotBeOpened)
{
    const csvtest::Result missing = readAll(dataRoot() / "missing.csv");
    EXPECT_EQ(missing.last, -1);
    EXPECT_EQ(missing.error, SCSV_ERR_OPEN);
    EXPECT_NE(missing.reason.find("does not exist"), std::string::npos) << missing.reason;

    const csvtest::Result folder = readAll(dataRoot());
    EXPECT_EQ(folder.error, SCSV_ERR_OPEN);
    EXPECT_NE(folder.reason.find("folder"), std::string::npos) << folder.reason;

    // The file is plain ASCII and would decode without a code page, yet an unknown name is still
    // refused.
    const csvtest::Result codePage = readAll(fixture("a\n"), "no-such-code-page");
    EXPECT_EQ(codePage.error, SCSV_ERR_CODEPAGE);
    EXPECT_NE(codePage.reason.find("no-such-code-page"), std::string::npos) << codePage.reason;
}

TEST_F(RowsplitErrors, WrongOpenArguments)
{
    const std::u16string name = fixture("a\n").u16string();
    const Scsv_Char* path = reinterpret_cast<const Scsv_Char*>(name.c_str());
    const Scsv_Char empty[] = {0};
    struct Case {
        Scsv_DefsTag defs;
        unsigned flags;
    } cases[] = {
        {{nullptr, 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0}, 0}, {{empty, 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0}, 0},
        {{path, 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0}, 1},    {{path, 4, 3, 1, 0x10001, u',', u',', 0x0D0A, 0}, 0},
        {{path, 4, 3, 1, 0x10001, u'\n', u'"', 0x0D0A, 0}, 0},   {{path, 4, 3, 1, 0x10001, u',', 0, 0x0D0A, 0}, 0},
        {{path, 4, 3, 1, 0x10001, u',', u'"', 0x0A0D, 0}, 0},
    };
    // Each case departs in one value from a set that opens: null name, empty name, flags 1,
    // separator equal to the quote, line feed as separator, zero quote, and 0x0A0D in place of
    // 0x0D0A.
    for (const Case& c : cases) {
        EXPECT_EQ(Scsv_Open(&c.defs, c.flags), -1);
        EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_ARGUMENT);
    }
    EXPECT_EQ(Scsv_Open(nullptr, 0), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_ARGUMENT);
}

TEST_F(RowsplitErrors, HandlesThatAreNotOpen)
{
    // Starts at 5 so that the 0 checked below must have been written by the failing read.
    long used = 5;
    char buffer[16];
    EXPECT_EQ(Scsv_GetColumnCnt(-1), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_HANDLE);
    EXPECT_EQ(Scsv_GetLineSize(987654), -1);
    EXPECT_EQ(Scsv_Read(987654, buffer, sizeof buffer, &used), -1);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_HANDLE);

    const long handle = open(fixture("a\n"));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_OK);
    EXPECT_EQ(Scsv_Close(handle), 1);
    EXPECT_EQ(Scsv_Close(handle), -1);
    EXPECT_EQ(Scsv_GetColumnCnt(handle), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_HANDLE);
}

TEST_F(RowsplitErrors, AFailedRowStaysFailed)
{
    const long handle = open(fixture("a\n\"open\n"));
    ASSERT_GE(handle, 0);
    std::vector<char> buffer(256);
    long used = 0;
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), 256, &used), 1);
    // Repeats the calls to show that the reader neither skips the bad row nor turns the failure
    // into an end of file.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Scsv_GetColumnCnt(handle), -1);
        EXPECT_EQ(Scsv_GetLineSize(handle), -1);
        EXPECT_EQ(Scsv_Read(handle, buffer.data(), 256, &used), -1);
        EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_QUOTE);
    }
    EXPECT_EQ(Scsv_Close(handle), 1);
}

TEST_F(RowsplitErrors, ASmallBufferLeavesTheRowToRead)
{
    const long handle = open(fixture("abc,de\n"));
    ASSERT_GE(handle, 0);
    const long size = Scsv_GetLineSize(handle);
    // "abc" takes a 12-byte head and 4 two-byte units with its terminator, "de" a head and 3
    // units, and the end record 12 bytes: 50 in all.
    ASSERT_EQ(size, 12 + 8 + 12 + 6 + 12);
    std::vector<char> buffer(static_cast<size_t>(size), '\x55');
    long used = 0;
    EXPECT_EQ(Scsv_Read(handle, buffer.data(), size - 1, &used), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_BUFFER);
    EXPECT_EQ(buffer, std::vector<char>(static_cast<size_t>(size), '\x55')) << "nothing written";
    EXPECT_EQ(Scsv_Read(handle, nullptr, size, &used), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_ARGUMENT);
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), size, &used), 1);
    EXPECT_EQ(csvtest::walk(buffer.data(), used, 2)[0].text, u"abc");
    EXPECT_EQ(Scsv_Close(handle), 1);
}

TEST_F(RowsplitErrors, ReasonTextIsCutToTheBuffer)
{
    EXPECT_EQ(Scsv_GetColumnCnt(-5), -1);
    char whole[128];
    EXPECT_EQ(Scsv_GetLastErrorText(whole, sizeof whole), 1);
    EXPECT_STREQ(whole, "the handle -5 is not open");
    char cut[8] = "xxxxxxx";
    // Eight bytes hold seven characters and the terminator; the 0 says the text was cut.
    EXPECT_EQ(Scsv_GetLastErrorText(cut, sizeof cut), 0);
    EXPECT_STREQ(cut, "the han");
    EXPECT_EQ(Scsv_GetLastErrorText(cut, 0), 0);
    EXPECT_EQ(Scsv_GetLastErrorText(nullptr, 8), 0);
    // A call that succeeds clears it.
    const long handle = open(fixture("a\n"));
    EXPECT_EQ(Scsv_GetLastErrorText(whole, sizeof whole), 1);
    EXPECT_STREQ(whole, "");
    EXPECT_EQ(Scsv_Close(handle), 1);
}

}  // namespace
