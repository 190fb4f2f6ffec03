// The way through the register and back, as the suite takes it when it packs
// a store (PC to register) and splits it again (register to PC): every value
// made of characters IBM-864 has comes back byte for byte, lam-alef pairs and
// trailing spaces included.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BidixModule.h"
#include "support/TestDataRoot.h"

using bidixtest::BidixModule;
using bidixtest::convertField;
using bidixtest::hex;

namespace fs = std::filesystem;

namespace {

// The representable Windows-1256 characters: the Arabic letters (all but
// alef with hamza below), tatweel, shadda, Arabic punctuation and the symbols
// both code pages have.
const std::string kArabicLetters =
    "\xC1\xC2\xC3\xC4\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB"
    "\xDD\xDE\xDF\xE1\xE3\xE4\xE5\xE6\xEC\xED";
const std::string kOtherArabic = "\xDC\xF8\xA1\xBA\xBF";
const std::string kSymbols = "\xD7\xF7\xB0\xB1\xBD\xBC\xA3\xA2\xA4\xA6\xAC\xAB\xBB\xB7\xA0\xAD";

class RoundTripTest : public qv700test::DataRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(bidix.loaded()) << "libBidixpc or one of its entries is missing"; }

    // To the register and back through the entries, in the suite's order.
    std::string throughRegister(const std::string& win1256) const
    {
        const auto ibm = bidix.toIbm864(win1256);
        const auto shaped = bidix.format(ibm.text);
        const auto again = bidix.format(shaped.text);
        const auto back = bidix.toWin1256(again.text);
        EXPECT_EQ(ibm.code | shaped.code | again.code | back.code, 0) << hex(win1256);
        return back.text;
    }

    void expectRoundTrip(const std::string& text, const std::string& expected) const
    {
        EXPECT_EQ(hex(throughRegister(text)), hex(expected)) << "value " << hex(text);
        EXPECT_EQ(hex(convertField(bidix, convertField(bidix, text, 0), 1)), hex(expected)) << "field " << hex(text);
    }

    BidixModule bidix;
};

// The quoted values of the shipped Arabic model's program files.
std::vector<std::string> modelValues()
{
    std::vector<std::string> values;
    const fs::path folder = qv700test::sourceDir() / "resources/models/ECR/QV710AR/DEFAULT";
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".TXT")
            continue;
        const std::string data = qv700test::readFile(entry.path());
        for (std::size_t open = data.find('"'); open != std::string::npos;) {
            const std::size_t close = data.find('"', open + 1);
            if (close == std::string::npos || data.find('\n', open) < close)
                break;
            values.push_back(data.substr(open + 1, close - open - 1));
            open = data.find('"', close + 1);
        }
    }
    return values;
}

bool hasArabic(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST_F(RoundTripTest, ShippedArabicModel)
{
    int arabic = 0;
    for (const std::string& value : modelValues()) {
        arabic += hasArabic(value) ? 1 : 0;
        // Alef with hamza below comes back as alef: IBM-864 has no such letter.
        std::string expected = value;
        std::replace(expected.begin(), expected.end(), '\xC5', '\xC7');
        expectRoundTrip(value, expected);
    }
    EXPECT_GT(arabic, 100) << "the model's Arabic texts were not found";
}

TEST_F(RoundTripTest, AlphabetInEveryPosition)
{
    const std::string beh = "\xC8";
    const std::string all = kArabicLetters + kOtherArabic;
    for (const char a : all) {
        for (const char b : all) {
            const std::string pair{a, b};
            expectRoundTrip(pair, pair);
            expectRoundTrip(beh + pair + beh, beh + pair + beh);
            expectRoundTrip(pair + "\xE1\xC7" + pair + "   ", pair + "\xE1\xC7" + pair + "   ");
        }
    }
}

TEST_F(RoundTripTest, LatinDigitsSymbols)
{
    std::string ascii;
    for (char c = ' '; c < 0x7F; ++c)
        ascii += c;
    expectRoundTrip(ascii, ascii);
    expectRoundTrip(kSymbols, kSymbols);
    expectRoundTrip("PLU 0012 \xE1\xC7 12.50% \xD3\xE1\xC7\xE3 ", "PLU 0012 \xE1\xC7 12.50% \xD3\xE1\xC7\xE3 ");
}

TEST_F(RoundTripTest, LigaturesInAFullField)
{
    // No padding to spare: the register side is shorter by one byte per
    // ligature, the way back fills the field exactly again.
    for (const std::string value : {"\xD3\xE1\xC7\xE3", "\xE1\xC7\xE1\xC3\xE1\xC2", "\xC7\xE1\xC7\xE1"}) {
        const std::string onRegister = convertField(bidix, value, 0);
        EXPECT_EQ(onRegister.back(), ' ') << hex(value);
        EXPECT_EQ(hex(convertField(bidix, onRegister, 1)), hex(value));
    }
}

TEST_F(RoundTripTest, ConcurrentCallersGetTheSameResults)
{
    // The threads are the library's first callers in this program, so they
    // also race for its tables.
    const std::vector<std::string> values = modelValues();
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] {
            for (const std::string& value : values)
                result.push_back(bidix.format(bidix.toIbm864(value).text).text);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string expected = bidix.format(bidix.toIbm864(values[i]).text).text;
        for (const auto& result : results)
            ASSERT_EQ(hex(result.at(i)), hex(expected)) << hex(values[i]);
    }
}

}  // namespace
