#pragma once
// What will print: the rule that makes a picture's grey levels the logo's
// dots, shared by the picture dialog (its live view and its result) and the
// command line (logo import). No widgets.
//
// Grey of a pixel: (299 R + 587 G + 114 B) / 1000 of its stored 8-bit values,
// rounded down, with no gamma applied (the logo converter's own rule); a
// pixel that is partly or wholly transparent is laid over white first, so a
// transparent pixel is white.
//
// Level: the grey moved so that the threshold becomes the middle grey 128,
// black staying 0 and white 255 (at the default threshold 128 the level is
// the grey itself):
//   grey <  threshold:  level = grey * 128 / threshold
//   grey >= threshold:  level = 128 + (grey - threshold) * 127 / (255 - threshold)
//                       (255 at the threshold 255)
// Dots from the level, per dithering:
//   none       a dot prints when its level is below 128, that is when its
//              grey is darker than the threshold;
//   ordered    8 x 8 Bayer matrix B (0 to 63) laid on the logo from its top
//              left dot: a dot prints when its level is below 4 B + 2, so a
//              level of 128 prints every second dot as a checkerboard;
//   diffusion  Floyd-Steinberg: rows from the top, each from the left; the
//              level plus the error that reached the dot (in sixteenths,
//              rounded half up) prints below 128, and what it missed by
//              (value - 0 or value - 255) goes 7/16 to the right, 3/16 down
//              left, 5/16 down and 1/16 down right.
// White (255) never prints and black (0) always does, in every mode.

#include <string>

#include "ImgPlacement.h"

enum class ImgDither { None, Ordered, Diffusion };

constexpr int IMG_THRESHOLD_MIN = 0;
constexpr int IMG_THRESHOLD_MAX = 255;
constexpr int IMG_THRESHOLD_DEFAULT = 128;

struct CImgDotRule {
    int threshold = IMG_THRESHOLD_DEFAULT;
    ImgDither dither = ImgDither::None;
};

// The grey of one stored pixel, transparency laid over white.
uint8_t ImgGreyOf(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);

// The dots of a logo-sized grey picture.
CMonoPicture ImgToDots(const CGreyPicture& logo, const CImgDotRule& rule);

// The logo's dots of a picture placed and scaled in it (ComposeLogo, then
// ImgToDots): what the picture dialog shows and hands back, and what the
// command line imports.
CMonoPicture ImgLogoDots(const CGreyPicture& picture, const CImgPlacement& placement, int logoWidth, int logoHeight,
                         const CImgDotRule& rule);

// The command line's names of the dithering modes: "none", "ordered",
// "diffusion". False for another name.
bool ImgDitherFromName(const std::string& name, ImgDither* dither);
const char* ImgDitherName(ImgDither dither);
