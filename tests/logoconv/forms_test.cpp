// Every BMP form the logo converter reads, into both shipped logo files and
// back through the converter's R: the program text file holds the shipped
// file's header lines and one record a dot row.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LogoFixture.h"

using namespace logotest;
using bmptest::Form;
using bmptest::Packing;

namespace {

struct FormCase {
    Form form;
    int rotation = 0;    // which colours the palette indices name
    // Added to the logo's size, so one case fits both logos: -259 and -83 give 101 x 37 pixels for
    // logo 70 and 125 x 45 for logo 71.
    int widthDelta = 0;  // the picture's size against the logo's
    int heightDelta = 0;
};

// Fields left out keep the defaults of Form and FormCase. The sizes of the Smaller and Larger
// cases are mostly no multiple of 8, so a row ends inside a byte: 101 pixels fill 12 bytes and 5
// bits. LargerBpp1 is one pixel too wide and one row too high, the closest miss at the edge where
// the picture is cut.
const FormCase kForms[] = {
    {{"Bpp1", 1}},
    {{"Bpp1TopDown", 1, Packing::Plain, true}, 4},
    {{"Bpp1DarkFirstCoreHeader", 1, Packing::Plain, false, 12}, 5},
    {{"Bpp4", 4}},
    {{"Bpp4TopDown", 4, Packing::Plain, true}, 3},
    {{"Bpp8", 8}},
    {{"Bpp8CoreHeader", 8, Packing::Plain, false, 12}, 7},
    {{"Bpp16", 16}},
    {{"Bpp16Fields565", 16, Packing::BitFields, false, 40, false, {0xF800, 0x07E0, 0x001F}}},
    {{"Bpp16Fields444TopDownV5", 16, Packing::BitFields, true, 124, false, {0x0F00, 0x00F0, 0x000F}}},
    {{"Bpp24", 24}},
    {{"Bpp24TopDown", 24, Packing::Plain, true}},
    {{"Bpp32V4", 32, Packing::Plain, false, 108}},
    {{"Bpp32FieldsBgrTopDown", 32, Packing::BitFields, true, 40, false, {0x0000FF, 0x00FF00, 0xFF0000}}},
    {{"Bpp32AlphaFields", 32, Packing::AlphaBitFields, false, 40, false, {0xFF0000, 0x00FF00, 0x0000FF}}},
    {{"Bpp16AlphaFields", 16, Packing::AlphaBitFields, true, 40, false, {0x7C00, 0x03E0, 0x001F}}},
    {{"Bpp32Fields10Bit", 32, Packing::BitFields, false, 108, false, {0x3FF00000, 0x000FFC00, 0x000003FF}}},
    {{"Rle8", 8, Packing::Rle}, 2},
    {{"Rle8Skips", 8, Packing::Rle, false, 40, true}},
    {{"Rle4", 4, Packing::Rle}, 1},
    {{"Rle4Skips", 4, Packing::Rle, false, 40, true}},
    {{"SmallerBpp8", 8}, 0, -259, -83},
    {{"SmallerRle4Skips", 4, Packing::Rle, false, 40, true}, 0, -300, -100},
    {{"LargerRle8Skips", 8, Packing::Rle, false, 40, true}, 0, 43, 30},
    {{"LargerBpp24TopDown", 24, Packing::Plain, true}, 0, 400, 200},
    {{"LargerBpp1", 1}, 6, 1, 1},
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.form.name;
}

class Forms : public LogoTest, public ::testing::WithParamInterface<std::tuple<FormCase, Logo>> {};

TEST_P(Forms, DotRowsComeBackThroughTheConverter)
{
    const auto& [c, logo] = GetParam();
    const bmptest::Picture picture =
        testPicture(logo.width + c.widthDelta, logo.height + c.heightDelta, c.form.bpp, c.rotation);
    // Stops here on failure, since there would be no binary to receive.
    ASSERT_EQ(convert(picture, c.form, "QV710", logo), PICMILL_OK);

    const std::vector<std::string> lines = receiveText("QV710");
    char name[32];
    std::snprintf(name, sizeof name, "FILE%03dP.TXT", logo.fileNo);
    const std::vector<std::string> shipped = splitLines(qv700test::readFile(package("QV710") / "DEFAULT" / name));
    // An assertion, because the loops below index up to 3 + height - 1.
    ASSERT_EQ(lines.size(), 3u + logo.height);
    // The header lines of the shipped logo file: "C", "H" and "F" lines.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i], shipped[i]);
    // Worked out from the picture's colours without regard to the BMP form, so each form of the
    // same picture must give the same dots.
    const std::vector<std::string> rows = expectedRows(picture, logo);
    for (int y = 0; y < logo.height; ++y) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", y + 1);
        ASSERT_EQ(lines[3 + y], std::string(number) + ",\"" + rows[y] + "\"") << "dot row " << y;
    }

    // A program that reads the picture beside the converter gets its size from
    // the header and grey levels that print the same dots.
    const fs::path source = m_work / "Logo.bmp";
    // Reads the same BMP that convert was given, still in the work folder.
    int width = 0, height = 0;
    ASSERT_EQ(size(source, &width, &height), PICMILL_OK);
    EXPECT_EQ(width, picture.width);
    EXPECT_EQ(height, picture.height);
    // For read these are limits on the way in and the size read on the way out. They must be set
    // back to the logo's size here: left at the picture's own size, a larger picture would not be
    // cut. A 403 x 150 picture gives 360 x 120, a 101 x 37 one stays as it is.
    width = logo.width;
    height = logo.height;
    std::vector<uint8_t> grey;
    ASSERT_EQ(read(source, &width, &height, &grey), PICMILL_OK);
    EXPECT_EQ(lastReason(), PICMILL_REASON_NONE);
    ASSERT_EQ(width, std::min(picture.width, logo.width));
    ASSERT_EQ(height, std::min(picture.height, logo.height));
    // Rows follow each other without padding, at the width that read returned. Only the side of
    // 128 is compared, not the exact grey, because forms with few bits a colour do not give back
    // the exact colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(grey[static_cast<size_t>(y * width + x)] < 128, bmptest::greyOf(picture.colour(x, y)) < 128)
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Bmp, Forms,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::Values(kLogo70, kLogo71)),
                         [](const auto& info) {
                             // The logo's number keeps the names apart, as each form runs once per
                             // logo: Bpp1_File70 and Bpp1_File71.
                             return std::string(std::get<0>(info.param).form.name) + "_File" +
                                    std::to_string(std::get<1>(info.param).fileNo);
                         });

TEST(TestColours, StayClearOfTheThreshold)
{
    // No test colour may have a grey level from 116 to 140. Packing a colour into 5 or 4 bits
    // shifts it a little, and one close to 128 could change sides and fail a form that was read
    // correctly.
    for (const bmptest::Rgb& c : kColours)
        EXPECT_GT(std::abs(bmptest::greyOf(c) - 128), 12) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Grey levels at the threshold: 0.299 R + 0.587 G + 0.114 B below 128 prints.
TEST_F(LogoTest, ThresholdSplitsTheGreyLevels)
{
    // The pairs lie on either side of 128: 218 of green gives 127.97 and 219 gives 128.55; red
    // with 88 of green gives 127.90 and with 89 gives 128.49. 127.97 must still print, so the
    // level may not be rounded to 128 before it is compared.
    const std::vector<bmptest::Rgb> colours = {{127, 127, 127}, {128, 128, 128}, {0, 218, 0},
                                               {0, 219, 0},     {255, 88, 0},    {255, 89, 0}};
    const std::vector<bool> printed = {true, false, true, false, true, false};
    bmptest::Picture p{static_cast<int>(colours.size()), 1, colours, {}};
    for (size_t i = 0; i < colours.size(); ++i)
        p.index.push_back(static_cast<uint8_t>(i));
    // 24 bits keep each colour exact, which these narrow margins need.
    ASSERT_EQ(convert(p, Form{"Bpp24"}, "QV710", kLogo70), PICMILL_OK);
    const std::vector<std::string> lines = receiveText("QV710");
    ASSERT_GE(lines.size(), 5u);
    uint8_t first = 0;
    // The leftmost pixel is the highest bit. Pixels 0, 2 and 4 print, so the byte is 0x80 + 0x20 +
    // 0x08 = A8; the last two bits lie beyond the 6 pixels and stay white.
    for (size_t i = 0; i < printed.size(); ++i)
        first |= printed[i] ? static_cast<uint8_t>(0x80 >> i) : 0;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", first);
    EXPECT_EQ(lines[3], "0001,\"" + std::string(hex) + std::string(88, '0') + "\"");
    // The picture has a single row, so the second dot row is already outside it and white.
    EXPECT_EQ(lines[4], "0002,\"" + std::string(90, '0') + "\"");
}

// The Arabic model has the same logo files under its own name.
TEST_F(LogoTest, OtherModelKeepsItsName)
{
    const bmptest::Picture p = testPicture(kLogo71.width, kLogo71.height, 4);
    ASSERT_EQ(convert(p, Form{"Rle4", 4, Packing::Rle}, "QV710AR", kLogo71), PICMILL_OK);
    const std::vector<std::string> lines = receiveText("QV710AR");
    ASSERT_EQ(lines.size(), 3u + kLogo71.height);
    EXPECT_EQ(lines[1], "\"H\",\"QV710AR\"");
    EXPECT_EQ(lines[2], "\"F\",\"FILE071P.TXT\",\"128\",\"4\"");
    // Six characters, the number, comma and quote, come before the digits; 384 dots are 48 bytes
    // or 96 digits.
    EXPECT_EQ(lines[3].substr(6, 96), expectedRows(p, kLogo71)[0]);
}

// The first path that names a file is read; empty and missing ones are passed.
TEST_F(LogoTest, FirstExistingSourceIsRead)
{
    const bmptest::Picture p = testPicture(kLogo70.width, kLogo70.height, 8);
    const fs::path source = m_work / "Second.bmp";
    qv700test::writeFile(source, bmptest::writeBmp(p, Form{"Bpp8", 8}));
    // The good path stands last, so the conversion succeeds only if the empty and the missing path
    // are both passed over.
    ASSERT_EQ(convert({"", (m_work / "Missing.bmp").string(), source.string()}, shippedDescription("QV710", kLogo70),
                      kLogo70.width, kLogo70.height),
              PICMILL_OK);
    EXPECT_EQ(receiveText("QV710")[3].substr(6, 90), expectedRows(p, kLogo70)[0]);
    EXPECT_EQ(check(source), PICMILL_OK);
    EXPECT_EQ(check(m_work / "Missing.bmp"), PICMILL_NO_SOURCE);
}

}  // namespace
