#pragma once
// The picture files of PictureFile.h as a module loaded at run time
// (AecrbsLoadModule), for a program that must not load Qt's image classes
// before it reads a picture: the command line, whose other commands then
// start without Qt. Paths are UTF-8. Once loaded the module stays for the
// process: Qt's libraries do not unload cleanly.

#include <string>

#include "ImgPlacement.h"

inline constexpr const char* QV700GP_PICTURE_MODULE = "QV700GPpicture";
inline constexpr const char* QV700GP_PICTURE_LOAD = "QV700GPLoadGreyPicture";
inline constexpr const char* QV700GP_PICTURE_ENCODE = "QV700GPEncodeMonoPicture";

// LoadGreyPicture and EncodeMonoPicture of PictureFile.h.
using PFN_QV700GPLoadGreyPicture = int (*)(const char* path, CGreyPicture* picture, std::string* key);
using PFN_QV700GPEncodeMonoPicture = int (*)(const CMonoPicture* dots, const char* format, std::string* bytes);
