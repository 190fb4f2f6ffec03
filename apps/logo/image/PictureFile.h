#pragma once
// Picture files as the logo editor reads and writes them, with Qt's image
// classes (no widgets): the picture dialog and, through the module of
// PictureModule.h, the command line read and place pictures alike.
//
// Reading: a BMP (a file that starts with "BM") is read by the logo
// converter's own reader (PictureSource.h), so that a BMP it refuses is
// refused here too, with its reason; every other file by the system's image
// readers (PNG, JPEG, GIF, PBM, PGM, PPM, ...). The grey of a pixel is the
// logo rule's (ImgGreyOf, ImgDots.h): stored values, transparency over white.

#include <QImage>
#include <QString>
#include <QStringList>
#include <string>

#include "ImgPlacement.h"

// Reads a picture file whole as grey levels. 1 on success; 0 (and *picture
// untouched) with *key the language key of why not (module "QV700GP").
int LoadGreyPicture(const QString& path, CGreyPicture* picture, std::string* key);
// The dots as a picture file's bytes in `format` ("bmp": 1 bit a dot, as a
// logo is exported; "png": 1 bit a dot). 1 on success.
int EncodeMonoPicture(const CMonoPicture& dots, const QString& format, std::string* bytes);
// The dots as a 1-bit image: a printed dot black, the others white.
QImage MonoImage(const CMonoPicture& dots);
// The endings of the picture files that can be read, lower case, "bmp" first.
QStringList PictureSuffixes();
