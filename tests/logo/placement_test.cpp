// The picture dialog's rules: zoom steps and limits, the picture's place and
// the logo-sized result.

#include <gtest/gtest.h>

#include "ImgPlacement.h"

namespace {

// Fills the whole picture with black, so in a composed logo each black dot shows where the picture
// landed.
CMonoPicture Black(int w, int h)
{
    CMonoPicture p;
    p.width = w;
    p.height = h;
    p.black.assign(static_cast<size_t>(w * h), 1);
    return p;
}

// Adds up the bytes, which gives the number of black pixels as long as each byte is 0 or 1, as
// Black() writes them.
int CountBlack(const CMonoPicture& p)
{
    int n = 0;
    for (uint8_t b : p.black)
        n += b;
    return n;
}

}  // namespace

TEST(ImgPlacement, ZoomStepsAndLimits)
{
    EXPECT_EQ(ImgZoomIn(100), 105);
    EXPECT_EQ(ImgZoomOut(100), 95);
    EXPECT_EQ(ImgZoomIn(195), 200);
    EXPECT_FALSE(ImgCanZoomIn(200));
    // At a limit the step functions return the value unchanged, so calling them without asking
    // ImgCanZoomIn or ImgCanZoomOut first does no harm.
    EXPECT_EQ(ImgZoomIn(200), 200);
    EXPECT_TRUE(ImgCanZoomOut(200));
    EXPECT_EQ(ImgZoomOut(200), 195);
    EXPECT_TRUE(ImgCanZoomIn(195));
    EXPECT_EQ(ImgZoomOut(15), 10);
    EXPECT_FALSE(ImgCanZoomOut(10));
    EXPECT_EQ(ImgZoomOut(10), 10);
    // From 100 down to the limit and up again, in steps of 5.
    int s = 100, steps = 0;
    while (ImgCanZoomOut(s)) {
        s = ImgZoomOut(s);
        ++steps;
    }
    EXPECT_EQ(s, 10);
    // (100 - 10) / 5 = 18 steps.
    EXPECT_EQ(steps, 18);
    while (ImgCanZoomIn(s))
        s = ImgZoomIn(s);
    EXPECT_EQ(s, 200);
}

TEST(ImgPlacement, MovedPictureAtFullScale)
{
    CImgPlacement place;
    place.Reset(100, 50);
    place.MoveBy(10, 0);
    const CMonoPicture logo = ComposeLogo(Black(100, 50), place, 360, 120);
    ASSERT_EQ(logo.width, 360);
    ASSERT_EQ(logo.height, 120);
    // The covered area is half open: columns 10 to 109 and rows 0 to 49 are black, column 110 and
    // row 50 are white again.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x)
            ASSERT_EQ(logo.At(x, y), x >= 10 && x < 110 && y < 50) << x << "," << y;
}

TEST(ImgPlacement, HalfScaleMovesByDots)
{
    CImgPlacement place;
    place.Reset(100, 50);
    place.SetScale(50);
    const ImgRect r = place.Scaled();
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.height, 25);
    place.MoveBy(10, 10);
    const ImgRect s = place.OnSurface();
    // The surface position includes IMG_MARGIN, the logo position does not: the same move puts the
    // first black dot at 10,10 of the logo below.
    EXPECT_EQ(s.left, 10 + IMG_MARGIN);
    EXPECT_EQ(s.top, 10 + IMG_MARGIN);
    EXPECT_TRUE(s.Contains(s.left, s.top));
    EXPECT_FALSE(s.Contains(s.left + 50, s.top));
    const CMonoPicture logo = ComposeLogo(Black(100, 50), place, 360, 120);
    EXPECT_EQ(CountBlack(logo), 50 * 25);
    EXPECT_TRUE(logo.At(10, 10));
    // The last covered dot is 10 + 50 - 1 = 59 across and 10 + 25 - 1 = 34 down.
    EXPECT_TRUE(logo.At(59, 34));
    EXPECT_FALSE(logo.At(60, 34));
    EXPECT_FALSE(logo.At(59, 35));
}

TEST(ImgPlacement, CutAtTheLogoEdges)
{
    CImgPlacement place;
    place.Reset(100, 50);
    place.MoveBy(-30, 100);  // 30 columns off the left, 30 rows off the bottom
    const CMonoPicture logo = ComposeLogo(Black(100, 50), place, 360, 120);
    // 100 - 30 = 70 columns and 120 - 100 = 20 rows stay inside.
    EXPECT_EQ(CountBlack(logo), 70 * 20);
    EXPECT_TRUE(logo.At(0, 100));
    EXPECT_TRUE(logo.At(69, 119));
    EXPECT_FALSE(logo.At(70, 119));
    EXPECT_FALSE(logo.At(0, 99));

    // Moves add up: the left edge goes from -30 to 970, past the logo's 360 columns.
    place.MoveBy(1000, 0);  // wholly outside: a white logo
    EXPECT_EQ(CountBlack(ComposeLogo(Black(100, 50), place, 360, 120)), 0);
}

TEST(ImgPlacement, DoubleScaleRepeatsPixels)
{
    CMonoPicture p;
    p.width = 2;
    p.height = 1;
    p.black = {1, 0};
    CImgPlacement place;
    place.Reset(2, 1);
    place.SetScale(200);
    const CMonoPicture logo = ComposeLogo(p, place, 8, 4);
    EXPECT_TRUE(logo.At(0, 0) && logo.At(1, 0) && logo.At(0, 1) && logo.At(1, 1));
    // Columns 2 and 3 repeat the white source pixel, and row 2 lies below the doubled picture.
    EXPECT_FALSE(logo.At(2, 0) || logo.At(3, 0) || logo.At(0, 2));
}

TEST(ImgPlacement, NoPictureIsWhite)
{
    CImgPlacement place;
    const CMonoPicture logo = ComposeLogo(CMonoPicture{}, place, 16, 8);
    // One byte per dot, 16 * 8, even without a picture.
    EXPECT_EQ(logo.black.size(), 128u);
    EXPECT_EQ(CountBlack(logo), 0);
}
