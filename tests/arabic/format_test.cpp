// Shaping of IBM-864 text: contextual forms and lam-alef ligatures in logical
// order, non-Arabic bytes untouched, formatting formatted text changes
// nothing, and the reverse-space flag.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BidixModule.h"
#include "support/TestDataRoot.h"

using bidixtest::BidixModule;
using bidixtest::hex;

namespace {

struct Case {
    const char* name;
    std::string win1256;  // the text as the PC keeps it
    std::string shaped;   // IBM-864 after conversion and formatting
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class FormatTest : public qv700test::DataRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(bidix.loaded()) << "libBidixpc or one of its entries is missing"; }
    void TearDown() override { bidix.setRevSpaceFlag(0); }

    std::string shape(const std::string& win1256) const
    {
        const auto ibm = bidix.toIbm864(win1256);
        EXPECT_EQ(ibm.code, 0);
        const auto shaped = bidix.format(ibm.text);
        EXPECT_EQ(shaped.code, 0);
        return shaped.text;
    }

    BidixModule bidix;
};

// Where IBM-864 lacks a form the nearest one is used: medial -> initial,
// final -> isolated.
const Case kShapes[] = {
    {"beh_alef_beh", "\xC8\xC7\xC8", "\xC8\xA8\xA9"},
    {"lam_alef", "\xE1\xC7", "\x9D"},
    {"salam", "\xD3\xE1\xC7\xE3", "\xD3\x9E\xEF"},
    {"muallim", "\xE3\xDA\xE1\xE3", "\xE5\xEC\xE4\xEF"},
    {"ain_yeh_noon", "\xDA\xED\xE4", "\xD9\xEA\xF2"},
    {"beh_ain", "\xC8\xDA", "\xC8\xC5"},
    {"sheen_ghain_lam", "\xD4\xDB\xE1", "\xD4\xF7\xFB"},
    {"ghain_three_forms", "\xDB\xDB\xDB", "\xDA\xF7\xED"},
    {"heh_three_forms", "\xE5\xE5\xE5", "\xE7\xF4\xF3"},
    {"feh_yeh_heh", "\xDD\xED\xE5", "\xE1\xEA\xF3"},
    {"feh_alef_maksura", "\xDD\xEC", "\xE1\xF5"},
    {"beh_teh_marbuta", "\xC8\xC9", "\xC8\xC9"},
    {"beh_yeh_hamza_reh", "\xC8\xC6\xD1", "\xC8\xC6\xD1"},
    {"lam_lam", "\xE1\xE1", "\xE4\xFB"},
    {"kaf_lam_alef", "\xDF\xE1\xC7", "\xE3\x9E"},
    // Hamza and alef do not join the next letter.
    {"hamza_alef", "\xC1\xC7", "\xC1\xC7"},
    {"alef_hamza_lam_alef", "\xC3\xE1\xC7", "\xC3\x9D"},
    {"lam_alef_hamza", "\xC8\xE1\xC3", "\xC8\x9A"},
    {"lam_alef_madda", "\xE1\xC2", "\xF9"},
    {"lam_alef_madda_joined", "\xC8\xE1\xC2", "\xC8\xFA"},
    // With no alef with hamza below, lam and the plain alef join.
    {"lam_alef_hamza_below", "\xE1\xC5", "\x9D"},
    // Tatweel joins on both sides; shadda is skipped when joining.
    {"tatweel", "\xC8\xDC\xC8", "\xC8\xE0\xA9"},
    {"shadda", "\xC8\xF8\xC7", "\xC8\xF1\xA8"},
    // A space, a digit or a replaced character ends the word.
    {"space", "\xC8 \xC8", "\xA9 \xA9"},
    {"digit",
     "\xC8"
     "1\xC8",
     "\xA9"
     "1\xA9"},
    {"replaced", "\xC8\x81\xC8", "\xA9?\xA9"},
    {"latin_untouched", "PLU 12 \xC8\xC7\xC8 %", "PLU 12 \xC8\xA8\xA9 %"},
    {"trailing_spaces_kept", "\xD3\xE1\xC7\xE3   ", "\xD3\x9E\xEF   "},
    {"empty", "", ""},
};

class Shapes : public FormatTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Shapes, FormsInLogicalOrder)
{
    const std::string shaped = shape(GetParam().win1256);
    EXPECT_EQ(hex(shaped), hex(GetParam().shaped));
    // Formatting again, or formatting another form of the same letters,
    // changes nothing.
    EXPECT_EQ(hex(bidix.format(shaped).text), hex(shaped));
    EXPECT_EQ(hex(bidix.format(bidix.toIbm864(bidix.toWin1256(shaped).text).text).text), hex(shaped));
}

INSTANTIATE_TEST_SUITE_P(Table, Shapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Bytes that are no Arabic letter or ligature in IBM-864.
bool isOther(int b)
{
    const std::string letters =
        "\x99\x9A\x9D\x9E\xA2\xA5\xA8\xA9\xAA\xAB\xAD\xAE\xAF\xBA\xBC\xBD\xBE"
        "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA"
        "\xDF\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA"
        "\xFB\xFC\xFD";
    return letters.find(static_cast<char>(b)) == std::string::npos;
}

TEST_F(FormatTest, OtherBytesStayInPlace)
{
    for (int b = 1; b < 256; ++b) {
        if (!isOther(b))
            continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(hex(bidix.format(one).text), hex(one)) << b;
        // Between two letters, too.
        const std::string between = "\xE4" + one + "\xE4";
        EXPECT_EQ(bidix.format(between).text.substr(1, 1), one) << b;
    }
}

TEST_F(FormatTest, LetterBytesKeepTheirLetter)
{
    for (int b = 0x80; b < 256; ++b) {
        if (isOther(b))
            continue;
        const std::string one(1, static_cast<char>(b));
        const auto shaped = bidix.format(one);
        EXPECT_EQ(shaped.code, 0);
        EXPECT_EQ(shaped.text.size(), 1u) << b;
        EXPECT_EQ(hex(bidix.toWin1256(shaped.text).text), hex(bidix.toWin1256(one).text)) << b;
    }
}

TEST_F(FormatTest, FormattingTwiceChangesNothing)
{
    // Every pair of bytes, and longer values from a fixed pseudo-random
    // sequence of IBM-864 bytes and spaces.
    for (int a = 1; a < 256; ++a) {
        for (int b = 0x80; b < 256; ++b) {
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            const auto once = bidix.format(text).text;
            ASSERT_LE(once.size(), text.size());
            ASSERT_EQ(hex(bidix.format(once).text), hex(once)) << hex(text);
        }
    }
    std::uint32_t seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int i = 0, length = 1 + n % 16; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            const auto r = static_cast<int>((seed >> 16) % 160);
            text += r < 128 ? static_cast<char>(0x80 + r) : ' ';
        }
        const auto once = bidix.format(text).text;
        ASSERT_LE(once.size(), text.size());
        ASSERT_EQ(hex(bidix.format(once).text), hex(once)) << hex(text);
    }
}

TEST_F(FormatTest, RevSpaceFlagKeepsTheLength)
{
    const std::string salam = bidix.toIbm864("\xD3\xE1\xC7\xE3  ").text;
    EXPECT_EQ(bidix.setRevSpaceFlag(1), 0);
    const auto kept = bidix.format(salam).text;
    EXPECT_EQ(hex(kept), hex(" \xD3\x9E\xEF  "));
    EXPECT_EQ(hex(bidix.format(kept).text), hex(kept));
    // The suite's field conversion gives the text back with the flag set, too.
    EXPECT_EQ(hex(bidixtest::convertField(bidix, bidixtest::convertField(bidix, "\xD3\xE1\xC7\xE3  ", 0), 1)),
              hex("\xD3\xE1\xC7\xE3  "));
    EXPECT_EQ(bidix.setRevSpaceFlag(0), 0);
    EXPECT_EQ(hex(bidix.format(salam).text), hex("\xD3\x9E\xEF  "));
}

TEST_F(FormatTest, BadArgumentsFail)
{
    char target[8] = "xxxxxxx";
    for (int mode : {0, 2, -1}) {
        EXPECT_NE(bidix.formatEntry("\xA9", target, mode), 0) << mode;
        EXPECT_EQ(target[0], '\0');
    }
    EXPECT_NE(bidix.formatEntry(nullptr, target, 1), 0);
    EXPECT_NE(bidix.formatEntry("\xA9", nullptr, 1), 0);
}

}  // namespace
