#pragma once
// Pictures as the logo editor takes them in, without Qt: a BMP is read by the
// logo converter's own reader (the grey levels the conversion would see, its
// refusal and why), the language key of a refusal, the limits on a picture
// that is held whole, and the logo's dots written as a 1-bit BMP.
//
// A file is a BMP when it starts with "BM": the logo converter decides on it,
// and a BMP it refuses is not read in another way. Other files are for the
// system's image readers (image/PictureFile.h).

#include <cstdint>
#include <string>

#include "ImgPlacement.h"

// A picture that is read whole (to be placed, scaled or dithered) has at most
// this many pixels on a side and in all.
constexpr int IMG_PICTURE_MAX_SIDE = 16384;
constexpr int64_t IMG_PICTURE_MAX_PIXELS = int64_t{32} * 1000 * 1000;

bool ImgPictureFits(int64_t width, int64_t height);

// True when the file at `path` starts with the BMP mark "BM".
bool ImgIsBmpFile(const std::string& path);

// Reads the BMP at `path` whole, with the logo converter's reader. 1 on
// success; 0 with *key the language key of why not (*picture untouched).
int ImgReadBmpPicture(const std::string& path, CGreyPicture* picture, std::string* key);

// The language key (module "QV700GP") of a failure of the logo converter:
// its result code and, for a refused picture, its reason (PicmillReason).
std::string ImgPicmillKey(int code, int reason);

// The dots as a 1-bit BMP (a printed dot black), the form UTBmcv writes.
std::string ImgEncodeBmp(const CMonoPicture& dots);
// The same written to `path` as a whole (AecrbsWriteFileAtomic). 1 on success.
int ImgWriteBmp(const CMonoPicture& dots, const std::string& path);
