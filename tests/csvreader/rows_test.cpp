// How a file splits into rows and columns.

#include "support/RowsplitFixture.h"

using csvtest::Texts;

namespace {

// Pins down how bytes split into rows and columns, and how a row is laid out in the caller's
// buffer. The table cases compare column texts alone, so column types and the byte layout have
// tests of their own. Those that call the reader directly follow its cycle: open, measure with
// GetColumnCnt or GetLineSize, Read, Close. Measuring stays on the row at hand and Read moves past
// it, so the order of the calls decides which row a check sees.
struct SplitCase {
    const char* name;
    std::string bytes;
    Texts rows;
};

class RowsplitSplit : public csvtest::RowsplitTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(RowsplitSplit, GivesTheRowsASpreadsheetWrote)
{
    const csvtest::Result result = readAll(fixture(GetParam().bytes));
    EXPECT_EQ(result.last, 0) << result.reason;
    EXPECT_EQ(result.error, SCSV_OK);
    EXPECT_EQ(result.texts(), GetParam().rows);
}

// A quote opens a quoted field only as the field's first character: after a blank or a letter it
// is plain text, and a comma behind it still separates. In the four quotes of OnlyADoubledQuote
// the outer two enclose the field and the inner two give one quote. A line end closes a row and
// does not start another, so "a\r\n\r\n" is the row "a" and one row with an empty column, while an
// empty file has no rows.
INSTANTIATE_TEST_SUITE_P(
    Rules, RowsplitSplit,
    ::testing::Values(SplitCase{"Plain", "12,APPLE,150\r\n", {{u"12", u"APPLE", u"150"}}},
                      SplitCase{"CommaInQuotes", "a,\"b,c\",d\r\n", {{u"a", u"b,c", u"d"}}},
                      SplitCase{"DoubledQuote", "\"say \"\"hi\"\"\",x\n", {{u"say \"hi\"", u"x"}}},
                      SplitCase{"OnlyADoubledQuote", "\"\"\"\"\n", {{u"\""}}},
                      SplitCase{"CrLf", "a,b\r\nc,d\r\n", {{u"a", u"b"}, {u"c", u"d"}}},
                      SplitCase{"Lf", "a,b\nc,d\n", {{u"a", u"b"}, {u"c", u"d"}}},
                      SplitCase{"Cr", "a,b\rc,d\r", {{u"a", u"b"}, {u"c", u"d"}}},
                      SplitCase{"MixedLineEnds", "a\r\nb\nc\rd", {{u"a"}, {u"b"}, {u"c"}, {u"d"}}},
                      SplitCase{"CrLfInQuotes", "\"x\r\ny\",z\r\nnext\r\n", {{u"x\r\ny", u"z"}, {u"next"}}},
                      SplitCase{"LfAndCrInQuotes", "\"p\nq\"\n\"r\rs\",t\n", {{u"p\nq"}, {u"r\rs", u"t"}}},
                      SplitCase{"EmptyLastLineIsNoRow", "a\n", {{u"a"}}},
                      SplitCase{"NoLineEndAtTheEnd", "a,b\nc,d", {{u"a", u"b"}, {u"c", u"d"}}},
                      SplitCase{"BlankLineInsideIsAnEmptyRow", "a\n\nb\n", {{u"a"}, {u""}, {u"b"}}},
                      SplitCase{"BlankLineBeforeTheEnd", "a\r\n\r\n", {{u"a"}, {u""}}},
                      SplitCase{"EmptyColumns", ",,\n", {{u"", u"", u""}}},
                      SplitCase{"SeparatorAtTheEnd", "a,\n", {{u"a", u""}}},
                      SplitCase{"EmptyQuoted", "\"\",b\n", {{u"", u"b"}}},
                      SplitCase{"BlanksKept", " a , b \n", {{u" a ", u" b "}}},
                      SplitCase{"QuoteInsideUnquotedField", "ab\"c,d\n", {{u"ab\"c", u"d"}}},
                      SplitCase{"BlankBeforeQuoteMakesItText", " \"a,b\"\n", {{u" \"a", u"b\""}}},
                      SplitCase{"TextAfterClosingQuoteKept", "\"ab\"cd,e\n", {{u"abcd", u"e"}}},
                      SplitCase{"EmptyFile", "", {}}, SplitCase{"OnlyALineEnd", "\n", {{u""}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class RowsplitRows : public csvtest::RowsplitTest {};

TEST_F(RowsplitRows, ColumnTypesTellTextFromEmpty)
{
    const csvtest::Result result = readAll(fixture("a,,\"\",\"q\"\n"));
    ASSERT_EQ(result.rows.size(), 1u);
    const csvtest::Row& row = result.rows[0];
    ASSERT_EQ(row.size(), 4u);
    const int32_t types[] = {SCSV_COLUMN_TEXT, SCSV_COLUMN_EMPTY, SCSV_COLUMN_QUOTED, SCSV_COLUMN_QUOTED};
    // The type tells a missing value from a quoted one, and hasText tells whether there are
    // characters: the quoted empty column has type QUOTED like "q" but hasText 0.
    const int32_t hasText[] = {1, 0, 0, 1};
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i].type, types[i]) << i;
        EXPECT_EQ(row[i].hasText, hasText[i]) << i;
    }
}

TEST_F(RowsplitRows, RowBufferLayout)
{
    // 7 | A"B | (empty) | "" : records of 12 + L bytes, then the end record.
    const long handle = open(fixture("7,\"A\"\"B\",,\"\"\r\n"));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Scsv_GetColumnCnt(handle), 4);
    // The four columns take 12 + 4, 12 + 8, 12 + 2 and 12 + 2 bytes and the end record 12, which
    // makes 76.
    ASSERT_EQ(Scsv_GetLineSize(handle), 76);
    std::vector<char> buffer(100, '\x55');
    long used = 0;
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), 76, &used), 1);
    EXPECT_EQ(used, 76);

    auto text = [](std::u16string t) {
        // The terminator is part of the stored length, so "7" counts 4 bytes and an empty column
        // still counts 2.
        t.push_back(u'\0');
        return std::string(reinterpret_cast<const char*>(t.data()), t.size() * 2);
    };
    auto head = [](int32_t has, int32_t length, int32_t type) {
        const int32_t values[3] = {has, length, type};
        return std::string(reinterpret_cast<const char*>(values), 12);
    };
    // Empty columns carry a terminator as their text, but the end record is a bare head with
    // length 0.
    const std::string expected = head(1, 4, SCSV_COLUMN_TEXT) + text(u"7") + head(1, 8, SCSV_COLUMN_QUOTED) +
                                 text(u"A\"B") + head(0, 2, SCSV_COLUMN_EMPTY) + text(u"") +
                                 head(0, 2, SCSV_COLUMN_QUOTED) + text(u"") + head(0, 0, SCSV_COLUMN_END);
    EXPECT_EQ(std::string(buffer.data(), 76), expected);
    EXPECT_EQ(buffer[76], '\x55') << "nothing written past the row";

    // At the end every call says so, as often as it is asked.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Scsv_GetColumnCnt(handle), 0);
        EXPECT_EQ(Scsv_GetLineSize(handle), 0);
        // With no row left a null buffer of size 0 is accepted, whereas a null buffer with a row
        // waiting is an argument error.
        EXPECT_EQ(Scsv_Read(handle, nullptr, 0, &used), 0);
        EXPECT_EQ(used, 0);
    }
    EXPECT_EQ(Scsv_Close(handle), 1);
}

TEST_F(RowsplitRows, MeasuringDoesNotConsumeTheRow)
{
    const long handle = open(fixture("one\ntwo,2\n"));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Scsv_GetColumnCnt(handle), 1);
    EXPECT_EQ(Scsv_GetColumnCnt(handle), 1);
    // "one" and its terminator are 4 units, hence the 8 between the column's head and the end
    // record.
    EXPECT_EQ(Scsv_GetLineSize(handle), 12 + 8 + 12);
    std::vector<char> buffer(64);
    long used = 0;
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), 64, &used), 1);
    EXPECT_EQ(csvtest::walk(buffer.data(), used, 1)[0].text, u"one");
    EXPECT_EQ(Scsv_GetColumnCnt(handle), 2);
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), 64, &used), 1);
    EXPECT_EQ(csvtest::walk(buffer.data(), used, 2)[1].text, u"2");
    EXPECT_EQ(Scsv_Read(handle, buffer.data(), 64, &used), 0);
    EXPECT_EQ(Scsv_Close(handle), 1);
}

TEST_F(RowsplitRows, TheFileNameMayGoAfterOpening)
{
    const std::filesystem::path path = fixture("x\n");
    std::u16string name = path.u16string();
    Scsv_DefsTag defs = {reinterpret_cast<const Scsv_Char*>(name.c_str()), 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0};
    const long handle = Scsv_Open(&defs, 0);
    ASSERT_GE(handle, 0);
    // Overwrites the characters in place at the same length, so a reader that went back to the
    // caller's name after Scsv_Open would find question marks and fail to count the column.
    name.assign(name.size(), u'?');
    EXPECT_EQ(Scsv_GetColumnCnt(handle), 1);
    EXPECT_EQ(Scsv_Close(handle), 1);
}

}  // namespace
