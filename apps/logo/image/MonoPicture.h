#pragma once
// Picture files as the logo editor sees them, black and white: read with the
// system's image readers (dark pixels black, light ones white) and the
// logo-sized result written back. Qt's image classes without widgets, so the
// command line places pictures exactly as the picture dialog does.

#include <QString>

#include "ImgPlacement.h"

// Reads a picture file. 1 on success; 0 (and *picture untouched) when it
// cannot be read or is empty, or is a BMP the logo converter refuses for
// colour masks that are all zero.
int LoadMonoPicture(const QString& path, CMonoPicture* picture);
// Writes a black-and-white picture as a 24-bit picture, in the format of the
// path's extension. 1 on success.
int SaveMonoPicture(const CMonoPicture& picture, const QString& path);
