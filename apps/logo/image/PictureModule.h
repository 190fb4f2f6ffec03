#pragma once
// The picture files of MonoPicture.h as a module loaded at run time
// (AecrbsLoadModule), for a program that must not load Qt's image classes
// before it reads a picture: the command line, whose other commands then
// start without Qt. Paths are UTF-8.

#include "ImgPlacement.h"

inline constexpr const char* QV700GP_PICTURE_MODULE = "QV700GPpicture";
inline constexpr const char* QV700GP_PICTURE_LOAD = "QV700GPLoadMonoPicture";
inline constexpr const char* QV700GP_PICTURE_SAVE = "QV700GPSaveMonoPicture";

// LoadMonoPicture and SaveMonoPicture of MonoPicture.h.
using PFN_QV700GPLoadMonoPicture = int (*)(const char* path, CMonoPicture* picture);
using PFN_QV700GPSaveMonoPicture = int (*)(const CMonoPicture* picture, const char* path);
