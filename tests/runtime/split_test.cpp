// Number lists, text lists and the INI value helpers.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rdl/SplitData.h"
#include "support/TestDataRoot.h"

namespace {

// One row of the table. Text and separator go to CSplitData unchanged and may be null. The name
// becomes the last part of the test's name, so it must be unique in the table and made of letters
// and digits.
struct NumberCase {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<int> expected;
};

class SplitDataTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SplitDataTest, Splits)
{
    const NumberCase& c = GetParam();
    const CSplitData list(c.text, c.separator);
    EXPECT_EQ(list.Values(), c.expected);
    // Asserted, not just expected: with a wrong count the element checks below would only add
    // noise.
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(list.GetAt(static_cast<int>(i)), c.expected[i]);
        EXPECT_EQ(list.Contains(c.expected[i]), 1);
    }
}

// Blank items are dropped, so " 3 , ,4,,\t," gives 3 and 4, but an item with text and no number
// counts as 0: "12abc,x" gives 12 and 0. The separator matches as a whole string: "1::2:3" is cut
// once, and the rest, "2:3", reads as 2. With a null separator the text stays one item, so "4,5"
// gives just 4. Values beyond int stop at INT_MAX or INT_MIN instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Lists, SplitDataTest,
                         ::testing::Values(NumberCase{"Plain", "1,2,5,12", ",", {1, 2, 5, 12}},
                                           NumberCase{"Empty", "", ",", {}}, NumberCase{"Null", nullptr, ",", {}},
                                           NumberCase{"BlankItemsSkipped", " 3 , ,4,,\t,", ",", {3, 4}},
                                           NumberCase{"One", "7", ",", {7}}, NumberCase{"Signs", "-5,+6", ",", {-5, 6}},
                                           NumberCase{"LeadingNumberOnly", "12abc,x", ",", {12, 0}},
                                           NumberCase{"OrderAndDuplicatesKept", "9,1,9", ",", {9, 1, 9}},
                                           NumberCase{"OtherSeparator", "1;2", ";", {1, 2}},
                                           NumberCase{"LongSeparator", "1::2:3", "::", {1, 2}},
                                           NumberCase{"NoSeparator", "4,5", nullptr, {4}},
                                           NumberCase{"Huge", "99999999999,-99999999999", ",", {INT_MAX, INT_MIN}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitData, OutOfRangeAndMembership)
{
    const CSplitData list("3,4", ",");
    // An index out of range answers 0, which looks the same as a stored 0; callers that must tell
    // them apart need GetCount.
    EXPECT_EQ(list.GetAt(-1), 0);
    EXPECT_EQ(list.GetAt(2), 0);
    EXPECT_EQ(list.Contains(5), 0);
    EXPECT_EQ(CSplitData().GetCount(), 0);
    // An empty list must not claim to hold 0, even though GetAt answers 0 for a missing item.
    EXPECT_EQ(CSplitData().Contains(0), 0);
    // This constructor takes the numbers as they are, with no text to split.
    const CSplitData given(std::vector<int>{8, 2});
    EXPECT_EQ(given.GetCount(), 2);
    EXPECT_EQ(given.GetAt(1), 2);
}

struct TextCase {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
};

class SplitStringDataTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SplitStringDataTest, Splits)
{
    const TextCase& c = GetParam();
    const CSplitStringData list(c.text, c.separator);
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(list.GetString(static_cast<int>(i)), c.expected[i]);
}

// Unlike the number lists, empty items count here and blanks stay: each separator adds an item, so
// "a," gives two and "," gives two empty ones. Null or empty text is the exception and gives no
// items at all. An empty separator leaves the text whole.
INSTANTIATE_TEST_SUITE_P(Lists, SplitStringDataTest,
                         ::testing::Values(TextCase{"Plain", "a,b", ",", {"a", "b"}},
                                           TextCase{"EmptyItemCounts", "a,,b", ",", {"a", "", "b"}},
                                           TextCase{"TrailingSeparator", "a,", ",", {"a", ""}},
                                           TextCase{"OnlySeparator", ",", ",", {"", ""}},
                                           TextCase{"Empty", "", ",", {}}, TextCase{"Null", nullptr, ",", {}},
                                           TextCase{"BlanksKept", " x , y ", ",", {" x ", " y "}},
                                           TextCase{"QuotesMeanNothing", "\"a,b\"", ",", {"\"a", "b\""}},
                                           TextCase{"LongSeparator", "ab||cd|e", "||", {"ab", "cd|e"}},
                                           TextCase{"NoSeparator", "a,b", "", {"a,b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitStringData, GetAtCutsAndChecksRange)
{
    const CSplitStringData list("hello,x", ",");
    char out[8];
    // The fill pattern makes a write past the given size visible.
    std::memset(out, 0x5A, sizeof out);
    // Size 3 holds two characters and the terminator, so "hello" becomes "he"; a cut text still
    // answers 1.
    EXPECT_EQ(list.GetAt(0, out, 3), 1);
    EXPECT_STREQ(out, "he");
    EXPECT_EQ(out[3], 0x5A);
    EXPECT_EQ(list.GetAt(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "hello");
    // A bad index answers 0 and also empties the buffer, so no text from the call before is left
    // in it.
    EXPECT_EQ(list.GetAt(2, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(list.GetAt(-1, out, sizeof out), 0);
    // With size 0 there is no room even for a terminator, so the marker must survive.
    out[0] = 'q';
    EXPECT_EQ(list.GetAt(0, out, 0), 0);
    EXPECT_EQ(out[0], 'q');
    EXPECT_EQ(list.GetString(5), "");
}

struct DWordCase {
    const char* name;
    const char* text;
    std::vector<uint32_t> expected;
};

class DivCsvDWordTest : public ::testing::TestWithParam<DWordCase> {};

TEST_P(DivCsvDWordTest, Splits)
{
    std::vector<uint32_t> out{77, 88};  // cleared first
    // The return value is the number of items stored, and the old contents of the vector do not
    // count.
    EXPECT_EQ(CCtrlCmn::DivCSVDWord(GetParam().text, out), static_cast<int>(GetParam().expected.size()));
    EXPECT_EQ(out, GetParam().expected);
}

// The full unsigned 32-bit range is accepted. "-1" wraps to UINT32_MAX and larger numbers stop
// there, so three different inputs end in the same value.
INSTANTIATE_TEST_SUITE_P(Lists, DivCsvDWordTest,
                         ::testing::Values(DWordCase{"Plain", "1,2,3", {1, 2, 3}}, DWordCase{"Empty", "", {}},
                                           DWordCase{"Null", nullptr, {}},
                                           DWordCase{"BlankItemsSkipped", " ,5,,6 ", {5, 6}},
                                           DWordCase{"Top", "4294967295", {UINT32_MAX}},
                                           DWordCase{"MinusOne", "-1", {UINT32_MAX}},
                                           DWordCase{"Huge", "99999999999", {UINT32_MAX}}),
                         [](const auto& info) { return std::string(info.param.name); });

class CtrlCmnTest : public qv700test::DataRootTest {};

TEST_F(CtrlCmnTest, ReadsIniValues)
{
    const auto file = dataRoot() / "CTRL.INI";
    // The quotes keep the blanks inside the value, which the cut text below relies on.
    qv700test::writeFile(file, "[S]\r\nText = \"  abc  \"\r\nNum=-42x\r\nWord=abc\r\n");
    const std::string path = file.string();
    char out[6];
    std::memset(out, 0x5A, sizeof out);
    // Section and key are found whatever their case. Size 5 leaves room for four characters of the
    // seven, and the result is the length copied, not the full length.
    EXPECT_EQ(CCtrlCmn::GetIniFileString(path.c_str(), "s", "text", out, 5), 4);
    EXPECT_STREQ(out, "  ab");
    EXPECT_EQ(out[5], 0x5A);
    EXPECT_EQ(CCtrlCmn::GetIniFileString(path.c_str(), "S", "none", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // The leading number counts and the "x" after it is ignored. Text without a number, a missing
    // key and a missing file all answer 0 below, so a caller cannot tell these from a stored 0.
    EXPECT_EQ(CCtrlCmn::GetIniFileValue(path.c_str(), "S", "Num"), -42);
    EXPECT_EQ(CCtrlCmn::GetIniFileValue(path.c_str(), "S", "Word"), 0);
    EXPECT_EQ(CCtrlCmn::GetIniFileValue(path.c_str(), "S", "none"), 0);
    EXPECT_EQ(CCtrlCmn::GetIniFileValue((dataRoot() / "NONE.INI").string().c_str(), "S", "Num"), 0);
}

}  // namespace
