// Code-page conversion of single values: the Windows-1256 / IBM-864 tables,
// the documented replacements, the length bound and bad arguments.

#include <gtest/gtest.h>

#include <string>

#include "BidixModule.h"
#include "support/TestDataRoot.h"

using bidixtest::BidixModule;
using bidixtest::hex;

namespace {

struct Case {
    const char* name;
    std::string from;
    std::string to;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class CodePageTest : public qv700test::DataRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(bidix.loaded()) << "libBidixpc or one of its entries is missing"; }
    BidixModule bidix;
};

// Windows-1256 -> IBM-864: a letter becomes its isolated form, or the form
// IBM-864 has (tah, zah and yeh with hamza exist only as initial forms).
const Case kToIbm864[] = {
    {"ascii", "Ab 09 %,.-/\"~", "Ab 09 %,.-/\"~"},
    {"controls", "\x01\x1A\x1C\x7F", "\x01\x1A\x1C\x7F"},
    {"hamza_alefs", "\xC1\xC2\xC3\xC4\xC6\xC7", "\xC1\xC2\xC3\xC4\xC6\xC7"},
    {"beh_to_khah", "\xC8\xC9\xCA\xCB\xCC\xCD\xCE", "\xA9\xC9\xAA\xAB\xAD\xAE\xAF"},
    {"dal_to_dad", "\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6", "\xCF\xD0\xD1\xD2\xBC\xBD\xBE\xEB"},
    {"tah_to_kaf", "\xD8\xD9\xDA\xDB\xDD\xDE\xDF", "\xD7\xD8\xDF\xEE\xBA\xF8\xFC"},
    {"lam_to_yeh", "\xE1\xE3\xE4\xE5\xE6\xEC\xED", "\xFB\xEF\xF2\xF3\xE8\xE9\xFD"},
    {"arabic_punctuation", "\xA1\xBA\xBF\xDC\xF8", "\xAC\xBB\xBF\xE0\xF1"},
    {"symbols", "\xD7\xF7\xB0\xB1\xBD\xBC\xA3\xA2\xA4\xA6\xAC\xAB\xBB\xB7\xA0\xAD",
     "\xDE\xDD\x80\x93\x94\x95\xA3\xC0\xA4\xDB\xDC\x97\x98\x81\xA0\xA1"},
    // IBM-864 has no alef with hamza below: the plain alef.
    {"alef_hamza_below", "\xC5\xE1\xC5", "\xC7\xFB\xC7"},
    // No counterpart: euro, peh, e acute, fatha, three quarters, copyright.
    {"replaced", "\x80\x81\xE9\xF3\xBE\xA9", "??????"},
    {"replaced_in_word", "\x81\xE4\xCC", "?\xF2\xAD"},
    {"empty", "", ""},
};

// IBM-864 -> Windows-1256: every form gives its base letter, a ligature lam
// and alef.
const Case kToWin1256[] = {
    {"ascii", "Ab 09 %,.-/\"~\x01\x1A\x1C\x7F", "Ab 09 %,.-/\"~\x01\x1A\x1C\x7F"},
    {"ain_forms", "\xDF\xC5\xD9\xEC", "\xDA\xDA\xDA\xDA"},
    {"ghain_forms", "\xEE\xED\xDA\xF7", "\xDB\xDB\xDB\xDB"},
    {"two_form_letters", "\xA9\xC8\xBC\xD3\xFB\xE4\xEF\xE5", "\xC8\xC8\xD3\xD3\xE1\xE1\xE3\xE3"},
    {"heh_yeh_alef_forms", "\xF3\xE7\xF4\xFD\xF6\xEA\xC7\xA8\xE9\xF5", "\xE5\xE5\xE5\xED\xED\xED\xC7\xC7\xEC\xEC"},
    {"hamza_forms", "\xC2\xA2\xC3\xA5\xC4\xC6\xC1", "\xC2\xC2\xC3\xC3\xC4\xC6\xC1"},
    {"lam_alef", "\x9D\x9E", "\xE1\xC7\xE1\xC7"},
    {"lam_alef_hamza", "\x99\x9A", "\xE1\xC3\xE1\xC3"},
    {"lam_alef_madda", "\xF9\xFA", "\xE1\xC2\xE1\xC2"},
    {"shadda_forms", "\xF0\xF1", "\xF8\xF8"},
    {"punctuation", "\xAC\xBB\xBF\xE0", "\xA1\xBA\xBF\xDC"},
    // Windows-1256 writes numbers with the ASCII digits.
    {"arabic_indic_digits", "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9", "0123456789"},
    // Box drawing, beta, square, bullet operator, zero-width space; unassigned bytes.
    {"replaced", "\x85\x90\xFE\x82\x9F", "?????"},
    {"unassigned", "\x9B\x9C\xA6\xA7\xFF", "?????"},
    // Ligatures only: the longest result, exactly twice the source.
    {"all_ligatures", "\x9D\x9E\x99\x9A\xF9\xFA", "\xE1\xC7\xE1\xC7\xE1\xC3\xE1\xC3\xE1\xC2\xE1\xC2"},
    {"empty", "", ""},
};

class ToIbm864 : public CodePageTest, public ::testing::WithParamInterface<Case> {};
class ToWin1256 : public CodePageTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ToIbm864, Converts)
{
    const auto r = bidix.toIbm864(GetParam().from);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(hex(r.text), hex(GetParam().to));
}

TEST_P(ToWin1256, Converts)
{
    const auto r = bidix.toWin1256(GetParam().from);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(hex(r.text), hex(GetParam().to));
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ToIbm864, ::testing::ValuesIn(kToIbm864), caseName);
INSTANTIATE_TEST_SUITE_P(Table, ToWin1256, ::testing::ValuesIn(kToWin1256), caseName);

TEST_F(CodePageTest, EveryByteConvertsWithinTheBound)
{
    // Each byte alone and all of them in one value (the bound is checked by
    // the exact-size buffers).
    std::string all;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        all += one;
        const auto ibm = bidix.toIbm864(one);
        EXPECT_EQ(ibm.code, 0) << b;
        EXPECT_EQ(ibm.text.size(), 1u) << b;
        const auto win = bidix.toWin1256(one);
        EXPECT_EQ(win.code, 0) << b;
        EXPECT_GE(win.text.size(), 1u) << b;
        EXPECT_LE(win.text.size(), 2u) << b;
    }
    EXPECT_EQ(bidix.toIbm864(all).code, 0);
    EXPECT_EQ(bidix.toWin1256(all).code, 0);
}

TEST_F(CodePageTest, BadArgumentsFailWithoutWriting)
{
    char target[8] = "xxxxxxx";
    int length = 5;
    for (auto entry : {bidix.toIbm864Entry, bidix.toWin1256Entry}) {
        EXPECT_NE(entry(nullptr, target, &length), 0);
        EXPECT_EQ(target[0], '\0');
        EXPECT_EQ(length, 0);
        EXPECT_NE(entry("abc", nullptr, &length), 0);
        EXPECT_NE(entry("abc", target, nullptr), 0);
    }
}

}  // namespace
