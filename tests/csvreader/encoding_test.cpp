// Which encoding a file is read in: the byte-order mark, else UTF-8 when the
// whole file is valid UTF-8, else the 8-bit code page.

#include "support/RowsplitFixture.h"

using csvtest::Texts;
using csvtest::utf16Bytes;

namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    const char* codePage;  // null: the default
    Texts rows;
};

class RowsplitEncoding : public csvtest::RowsplitTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(RowsplitEncoding, DecodesEveryRowTheSameWay)
{
    const csvtest::Result result = readAll(fixture(GetParam().bytes), GetParam().codePage);
    EXPECT_EQ(result.last, 0) << result.reason;
    EXPECT_EQ(result.texts(), GetParam().rows);
}

const std::u16string kUnicode = u"caf\u00E9,\"\u20AC 1,50\"\r\n\u0627\u0644,\U0001F600\r\n";
const Texts kUnicodeRows = {{u"caf\u00E9", u"\u20AC 1,50"}, {u"\u0627\u0644", u"\U0001F600"}};

INSTANTIATE_TEST_SUITE_P(
    Marks, RowsplitEncoding,
    ::testing::Values(
        EncodingCase{"Utf8Mark",
                     "\xEF\xBB\xBF"
                     "caf\xC3\xA9,\"\xE2\x82\xAC 1,50\"\r\n\xD8\xA7\xD9\x84,\xF0\x9F\x98\x80\r\n",
                     nullptr, kUnicodeRows},
        EncodingCase{"Utf16LeMark", "\xFF\xFE" + utf16Bytes(kUnicode, false), nullptr, kUnicodeRows},
        EncodingCase{"Utf16BeMark", "\xFE\xFF" + utf16Bytes(kUnicode, true), nullptr, kUnicodeRows},
        // The mark wins over the code page.
        EncodingCase{"Utf8MarkWithArabicCodePage", "\xEF\xBB\xBF\xC3\xA9\n", "windows-1256", {{u"\u00E9"}}},
        EncodingCase{"OnlyAUtf8Mark", "\xEF\xBB\xBF", nullptr, {}},
        EncodingCase{"OnlyAUtf16Mark", "\xFF\xFE", nullptr, {}},
        EncodingCase{
            "Utf16LineEndInQuotes", "\xFF\xFE" + utf16Bytes(u"\"a\r\nb\",c\r\n", false), nullptr, {{u"a\r\nb", u"c"}}},
        // No mark: valid UTF-8 is UTF-8, in any code page.
        EncodingCase{"ValidUtf8", "caf\xC3\xA9,\xE2\x82\xAC\n", nullptr, {{u"caf\u00E9", u"\u20AC"}}},
        EncodingCase{"ValidUtf8WithArabicCodePage", "\xD8\xA7\n", "windows-1256", {{u"\u0627"}}},
        EncodingCase{"Ascii", "a,b\n", "windows-1256", {{u"a", u"b"}}},
        // Anything else is the 8-bit code page.
        EncodingCase{"Windows1252", "caf\xE9,\x80 1\n", nullptr, {{u"caf\u00E9", u"\u20AC 1"}}},
        EncodingCase{"Windows1252Named", "\xC7\xE1\n", "windows-1252", {{u"\u00C7\u00E1"}}},
        EncodingCase{"Windows1256",
                     "\xC7\xE1,\"\xE3\xCD\xE3\xCF\"\n",
                     "windows-1256",
                     {{u"\u0627\u0644", u"\u0645\u062D\u0645\u062F"}}},
        EncodingCase{"Utf8CutAtTheEnd", "ab\xC3", nullptr, {{u"ab\u00C3"}}},
        EncodingCase{"Utf8Surrogate", "\xED\xA0\x80\n", nullptr, {{u"\u00ED\u00A0\u20AC"}}},
        EncodingCase{"Utf8Overlong", "\xC0\xAF\n", nullptr, {{u"\u00C0\u00AF"}}}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

class RowsplitWholeFile : public csvtest::RowsplitTest {};

TEST_F(RowsplitWholeFile, OneBadByteAtTheEndMakesEveryRow8Bit)
{
    // The first row alone would be UTF-8; the byte far behind it decides.
    std::string bytes = "\xC3\xA9\n";
    for (int i = 0; i < 50000; ++i)
        bytes += "row\n";
    bytes += "\xE9\n";
    const csvtest::Result result = readAll(fixture(bytes));
    ASSERT_EQ(result.last, 0) << result.reason;
    ASSERT_EQ(result.rows.size(), 50002u);
    EXPECT_EQ(result.rows.front()[0].text, u"\u00C3\u00A9");
    EXPECT_EQ(result.rows.back()[0].text, u"\u00E9");
}

TEST_F(RowsplitWholeFile, CharactersAcrossReadChunks)
{
    // A two-byte UTF-8 character and a UTF-16 surrogate pair on the boundary of
    // the 64 KiB pieces the file is read in.
    const std::string a(65535, 'a');
    csvtest::Result result = readAll(fixture(a + "\xC3\xA9\n"));
    ASSERT_EQ(result.last, 0) << result.reason;
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0][0].text, std::u16string(65535, u'a') + u"\u00E9");

    const std::u16string text = std::u16string(32766, u'b') + u"\U0001F600\r\n";
    result = readAll(fixture("\xFF\xFE" + utf16Bytes(text, false)));
    ASSERT_EQ(result.last, 0) << result.reason;
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0][0].text, std::u16string(32766, u'b') + u"\U0001F600");
}

}  // namespace
