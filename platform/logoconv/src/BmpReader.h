#pragma once
// The BMP reader of the logo converter: 1, 4, 8, 16, 24 and 32 bits per
// pixel, rows bottom-up or top-down, uncompressed, RLE8, RLE4, and bit fields
// for 16 and 32 bits; the core (12-byte) and the info headers (40 to 124
// bytes). Only the part of the picture a logo can show is decoded and held, so
// a picture that claims a huge size costs no more memory than the logo.

#include <cstdint>
#include <string>
#include <vector>

namespace picmill {

// Grey levels (0.299 R + 0.587 G + 0.114 B, rounded down) of the top-left
// `width` x `height` pixels of a picture, row by row from the top. Pixels an
// RLE picture leaves out are white (255).
struct GreyPicture {
    int32_t pictureWidth = 0;  // the whole picture's size
    int32_t pictureHeight = 0;
    int width = 0;  // the part held: at most the limits asked for
    int height = 0;
    std::vector<uint8_t> grey;

    uint8_t at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// Reads the BMP file at `path`, keeping at most `maxWidth` x `maxHeight`
// pixels. Throws a Failure: PICMILL_UNREADABLE (cannot be opened or read),
// PICMILL_UNSUPPORTED (not a BMP, or a form not read here), PICMILL_CORRUPT
// (truncated, a header that does not fit the file, a palette index beyond the
// palette, an RLE run outside the picture).
GreyPicture readBmp(const std::string& path, int maxWidth, int maxHeight);

// The size of the BMP picture at `path` from its header, which is checked as
// readBmp checks it (its pixels are not read). Throws a Failure as readBmp.
void readBmpSize(const std::string& path, int32_t* width, int32_t* height);

}  // namespace picmill
