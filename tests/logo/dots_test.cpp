// What will print: the grey of a pixel, the threshold and the three
// dithering modes of ImgDots.h, dot by dot on small pictures: a grey ramp, a
// mid-grey field and transparent pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImgDots.h"

namespace {

// A picture of grey levels given row by row.
CGreyPicture Grey(int width, int height, int (*level)(int x, int y))
{
    CGreyPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.grey.push_back(static_cast<uint8_t>(level(x, y)));
    return p;
}

// 16 x 8, the grey rising from black on the left to white on the right in
// steps of 17.
CGreyPicture Ramp()
{
    return Grey(16, 8, [](int x, int) { return x * 17; });
}

CGreyPicture Field(int level)
{
    CGreyPicture p;
    p.width = 8;
    p.height = 8;
    p.grey.assign(64, static_cast<uint8_t>(level));
    return p;
}

// The dots as rows of "X" (printed) and "." (white).
std::vector<std::string> Rows(const CMonoPicture& dots)
{
    std::vector<std::string> rows;
    for (int y = 0; y < dots.height; ++y) {
        std::string row;
        for (int x = 0; x < dots.width; ++x)
            row += dots.At(x, y) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Dots(const CGreyPicture& p, int threshold, ImgDither dither)
{
    return Rows(ImgToDots(p, CImgDotRule{threshold, dither}));
}

int Printed(const std::vector<std::string>& rows)
{
    int n = 0;
    for (const std::string& r : rows)
        for (char c : r)
            n += c == 'X';
    return n;
}

const std::vector<std::string> kCheckerboard = {
    ".X.X.X.X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X.",
};

}  // namespace

TEST(ImgDots, GreyOfTheStoredValuesTransparencyOverWhite)
{
    EXPECT_EQ(ImgGreyOf(0, 0, 0), 0);
    EXPECT_EQ(ImgGreyOf(255, 255, 255), 255);
    // (299 R + 587 G + 114 B) / 1000, rounded down, no gamma.
    EXPECT_EQ(ImgGreyOf(255, 0, 0), 76);
    EXPECT_EQ(ImgGreyOf(0, 255, 0), 149);
    EXPECT_EQ(ImgGreyOf(0, 0, 255), 29);
    EXPECT_EQ(ImgGreyOf(128, 128, 128), 128);
    EXPECT_EQ(ImgGreyOf(0, 218, 0), 127);
    EXPECT_EQ(ImgGreyOf(0, 219, 0), 128);
    // Transparent is white, half transparent black is mid-grey.
    EXPECT_EQ(ImgGreyOf(0, 0, 0, 0), 255);
    EXPECT_EQ(ImgGreyOf(0, 0, 0, 128), 127);
    EXPECT_EQ(ImgGreyOf(0, 0, 0, 255), 0);
    EXPECT_EQ(ImgGreyOf(255, 255, 255, 0), 255);
}

TEST(ImgDots, NoDitheringPrintsWhatIsDarkerThanTheThreshold)
{
    const CGreyPicture ramp = Ramp();
    EXPECT_EQ(Dots(ramp, 128, ImgDither::None), std::vector<std::string>(8, "XXXXXXXX........"));
    EXPECT_EQ(Dots(ramp, 136, ImgDither::None), std::vector<std::string>(8, "XXXXXXXX........"));
    EXPECT_EQ(Dots(ramp, 137, ImgDither::None), std::vector<std::string>(8, "XXXXXXXXX......."));
    EXPECT_EQ(Dots(ramp, 0, ImgDither::None), std::vector<std::string>(8, "................"));
    EXPECT_EQ(Dots(ramp, 1, ImgDither::None), std::vector<std::string>(8, "X..............."));
    EXPECT_EQ(Dots(ramp, 255, ImgDither::None), std::vector<std::string>(8, "XXXXXXXXXXXXXXX."));
    // Mid-grey 128 is not darker than 128.
    EXPECT_EQ(Printed(Dots(Field(128), 128, ImgDither::None)), 0);
    EXPECT_EQ(Printed(Dots(Field(128), 129, ImgDither::None)), 64);
}

TEST(ImgDots, OrderedDitheringLaysABayerPattern)
{
    // Mid-grey: every second dot, as a checkerboard.
    EXPECT_EQ(Dots(Field(128), 128, ImgDither::Ordered), kCheckerboard);
    const std::vector<std::string> ramp = {
        "XX.X.X.X........", "XXXXX.X.X.X.....", "XX.X.X.X.X......", "XXXXXXX.X.X.X...",
        "XXXX.X.X........", "XXXXX.X.X.X.....", "XX.X.X.X.X......", "XXXXXXX.X.X.X...",
    };
    EXPECT_EQ(Dots(Ramp(), 128, ImgDither::Ordered), ramp);
    // A lower threshold counts less of the ramp as dark.
    const std::vector<std::string> lighter = {
        "XX.X...X........", "XXX.X.X.X.X.....", "XX.X.X..........", "XXX.X.X.X.X.X...",
        "XX.X...X........", "XXXXX.X.X.X.....", "XX.X.X...X......", "XXX.X.X.X.X.X...",
    };
    EXPECT_EQ(Dots(Ramp(), 64, ImgDither::Ordered), lighter);
    // A quarter grey prints three dots in four.
    EXPECT_EQ(Printed(Dots(Field(64), 128, ImgDither::Ordered)), 48);
}

TEST(ImgDots, ErrorDiffusionSpreadsWhatEachDotMisses)
{
    EXPECT_EQ(Dots(Field(128), 128, ImgDither::Diffusion), kCheckerboard);
    const std::vector<std::string> ramp = {
        "XXXXX.X.X.......", "XXXX.XX.X.X.X...", "XXXXX.X.X..X....", "XXX.XXX.X.X.....",
        "XXXXX.X.X.......", "XXX.XX.X.X.X.X..", "XXXX.XX.X.......", "XXXXX.X.X.X.X...",
    };
    EXPECT_EQ(Dots(Ramp(), 128, ImgDither::Diffusion), ramp);
    const std::vector<std::string> darker = {
        "XXXXXXXX.X.X....", "XXXXX.X.XXX.X.X.", "XXXXXXXX.X.X.X..", "XXXX.X.XX.X.X...",
        "XXXXXXX.XX.X....", "XXXX.XXX.XX.X...", "XXXXXX.XX.X.X.X.", "XXXX.XX.XX.X....",
    };
    EXPECT_EQ(Dots(Ramp(), 200, ImgDither::Diffusion), darker);
}

// Paper stays paper and a solid black stays solid, whatever the choice
// (above the threshold 0, where nothing counts as darker).
TEST(ImgDots, WhiteNeverPrintsAndBlackAlwaysDoes)
{
    for (ImgDither dither : {ImgDither::None, ImgDither::Ordered, ImgDither::Diffusion})
        for (int threshold = 0; threshold <= 255; ++threshold) {
            EXPECT_EQ(Printed(Dots(Field(255), threshold, dither)), 0) << threshold;
            if (threshold > 0) {
                EXPECT_EQ(Printed(Dots(Field(0), threshold, dither)), 64) << threshold;
            }
        }
}

// Transparent pixels of a picture print nothing; half transparent black is
// a mid-grey, dithered like one.
TEST(ImgDots, TransparentPixelsAreWhite)
{
    // Columns: opaque black, transparent black, half transparent black, opaque white.
    const uint8_t alpha[4] = {255, 0, 128, 255};
    const uint8_t value[4] = {0, 0, 0, 255};
    CGreyPicture p;
    p.width = 8;
    p.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.grey.push_back(ImgGreyOf(value[x / 2], value[x / 2], value[x / 2], alpha[x / 2]));
    EXPECT_EQ(Dots(p, 128, ImgDither::None), std::vector<std::string>(8, "XX..XX.."));
    const std::vector<std::string> ordered = {
        "XX...X..", "XX..X...", "XX...X..", "XX..X...", "XX...X..", "XX..X...", "XX...X..", "XX..X...",
    };
    EXPECT_EQ(Dots(p, 128, ImgDither::Ordered), ordered);
    for (const std::string& row : Dots(p, 128, ImgDither::Diffusion)) {
        EXPECT_EQ(row.substr(0, 4), "XX..") << row;
        EXPECT_EQ(row.substr(6), "..") << row;
    }
}

// The default rule on a black-and-white picture is the picture itself, placed.
TEST(ImgDots, DefaultsKeepABlackAndWhitePicture)
{
    CGreyPicture p = Grey(10, 4, [](int x, int y) { return (x + y) % 3 ? 255 : 0; });
    CImgPlacement place;
    place.Reset(p.width, p.height);
    place.MoveBy(3, 1);
    const CMonoPicture dots = ImgLogoDots(p, place, 16, 8, CImgDotRule{});
    ASSERT_EQ(dots.width, 16);
    ASSERT_EQ(dots.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 13 && y >= 1 && y < 5;
            EXPECT_EQ(dots.At(x, y), inside && (x - 3 + y - 1) % 3 == 0) << x << "," << y;
        }
}

TEST(ImgDots, DitheringNames)
{
    ImgDither d = ImgDither::None;
    EXPECT_TRUE(ImgDitherFromName("ordered", &d));
    EXPECT_EQ(d, ImgDither::Ordered);
    EXPECT_TRUE(ImgDitherFromName("diffusion", &d));
    EXPECT_EQ(d, ImgDither::Diffusion);
    EXPECT_TRUE(ImgDitherFromName("none", &d));
    EXPECT_EQ(d, ImgDither::None);
    EXPECT_FALSE(ImgDitherFromName("random", &d));
    EXPECT_STREQ(ImgDitherName(ImgDither::Diffusion), "diffusion");
}
