/*
 * Turns grey pixels into printed dots, row by row from the top left. ImgToDots first sends each
 * grey through levelOf, so the dithering modes work on levels centred on 128 whatever the
 * threshold is. ImgLogoDots puts the placing and scaling in front of that step. The name table at
 * the end serves both directions between a mode and its command-line name, and no state is kept
 * between calls.
 */
#include "ImgDots.h"

#include <algorithm>

namespace {

constexpr int kMiddle = 128;

// The classic 8 x 8 Bayer matrix: every level from 0 to 63 once, each half
// of it spread as evenly as the half before.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// The grey moved so that the threshold is the middle grey, black and white kept.
int levelOf(int grey, int threshold)
{
    // Threshold 0 never enters this branch and 255 leaves by the next one, so neither division
    // meets a zero. With threshold 100, grey 50 gives 64, grey 100 gives 128 and grey 200 gives
    // 128 + 100 * 127 / 155 = 209.
    if (grey < threshold)
        return grey * kMiddle / threshold;
    if (threshold >= 255)
        return 255;
    return kMiddle + (grey - threshold) * (255 - kMiddle) / (255 - threshold);
}

size_t at(int x, int y, int width)
{
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

}  // namespace

uint8_t ImgGreyOf(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // The weights add up to 1000, so white stays 255. The 127 rounds the blend to the nearest
    // value: black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    const int grey = (299 * red + 587 * green + 114 * blue) / 1000;
    // Over white: what a transparent part of the picture lets through is paper.
    return static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
}

CMonoPicture ImgToDots(const CGreyPicture& logo, const CImgDotRule& rule)
{
    const int threshold = std::clamp(rule.threshold, IMG_THRESHOLD_MIN, IMG_THRESHOLD_MAX);
    CMonoPicture dots;
    dots.width = std::max(logo.width, 0);
    dots.height = std::max(logo.height, 0);
    // Sized and filled with white before the check, so a grey buffer too short for its dimensions
    // yields a blank logo of the right size instead of a read past its end.
    dots.black.assign(static_cast<size_t>(dots.width) * static_cast<size_t>(dots.height), 0);
    if (logo.grey.size() < dots.black.size())
        return dots;
    // Errors of Floyd-Steinberg, in sixteenths: this row's and the next one's,
    // one spare place at each end.
    std::vector<int> here, below;
    if (rule.dither == ImgDither::Diffusion) {
        here.assign(static_cast<size_t>(dots.width) + 2, 0);
        below.assign(here.size(), 0);
    }
    for (int y = 0; y < dots.height; ++y) {
        for (int x = 0; x < dots.width; ++x) {
            const int level = levelOf(logo.At(x, y), threshold);
            bool printed = false;
            switch (rule.dither) {
                case ImgDither::None:
                    printed = level < kMiddle;
                    break;
                case ImgDither::Ordered:
                    // The compared values run from 2 for entry 0 to 254 for entry 63, which is why
                    // level 0 prints at every place and 255 at none.
                    printed = level < 4 * kBayer[y % 8][x % 8] + 2;
                    break;
                case ImgDither::Diffusion: {
                    // Column x sits at x + 1, so the first column can write to its left and the
                    // last to its right without a test. What lands in the spare places is never
                    // read.
                    const size_t i = static_cast<size_t>(x) + 1;
                    // Adding 8 before the shift rounds to the nearest, halves upwards: 24
                    // sixteenths become 2 and -24 become -1.
                    const int value = level + ((here[i] + 8) >> 4);
                    printed = value < kMiddle;
                    // A value of 100 prints and passes on 100; a value of 200 stays white and
                    // passes on -55. The shares 7, 3, 5 and 1 make sixteen sixteenths, so inside
                    // the picture the whole error is handed on.
                    const int error = value - (printed ? 0 : 255);
                    here[i + 1] += 7 * error;
                    below[i - 1] += 3 * error;
                    below[i] += 5 * error;
                    below[i + 1] += error;
                    break;
                }
            }
            dots.black[at(x, y, dots.width)] = printed ? 1 : 0;
        }
        if (rule.dither == ImgDither::Diffusion) {
            // The errors gathered for the next row become the current ones. The used row must be
            // zeroed before it collects again, or its old errors would count twice.
            here.swap(below);
            std::fill(below.begin(), below.end(), 0);
        }
    }
    return dots;
}

CMonoPicture ImgLogoDots(const CGreyPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight,
                         const CImgDotRule& rule)
{
    // Scaling comes first, so the dither pattern is laid on the final logo dots and is never
    // itself stretched or thinned.
    return ImgToDots(ComposeLogo(picture, placement, logoWidth, logoHeight), rule);
}

namespace {

struct DitherName {
    ImgDither dither;
    const char* name;
};

constexpr DitherName kDitherNames[] = {
    {ImgDither::None, "none"},
    {ImgDither::Ordered, "ordered"},
    {ImgDither::Diffusion, "diffusion"},
};

}  // namespace

bool ImgDitherFromName(const std::string& name, ImgDither* dither)
{
    // The match is exact, including case; for an unknown name *dither is left as it was.
    for (const DitherName& d : kDitherNames)
        if (name == d.name) {
            *dither = d.dither;
            return true;
        }
    return false;
}

const char* ImgDitherName(ImgDither dither)
{
    for (const DitherName& d : kDitherNames)
        if (d.dither == dither)
            return d.name;
    return "none";
}
