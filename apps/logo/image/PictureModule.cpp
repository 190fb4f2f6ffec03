/*
 * Exports two C entry points that check their pointers, turn the C strings into QStrings and hand
 * the work to LoadGreyPicture and EncodeMonoPicture.
 */
#include "PictureModule.h"

#include <QString>
#include <type_traits>

#include "PictureFile.h"

#if defined(_WIN32)
#define PICTURE_ENTRY extern "C" __declspec(dllexport)
#else
#define PICTURE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

PICTURE_ENTRY int QV700GPLoadGreyPicture(const char* path, CGreyPicture* picture, std::string* key)
{
    return path && picture && key ? LoadGreyPicture(QString::fromUtf8(path), picture, key) : 0;
}

PICTURE_ENTRY int QV700GPEncodeMonoPicture(const CMonoPicture* dots, const char* format, std::string* bytes)
{
    return dots && format && bytes ? EncodeMonoPicture(*dots, QString::fromLatin1(format), bytes) : 0;
}

// A signature that drifts from its PFN_ type stops the build here; extern "C" names carry no
// parameter types to tell them apart.
static_assert(std::is_same_v<decltype(&QV700GPLoadGreyPicture), PFN_QV700GPLoadGreyPicture>);
static_assert(std::is_same_v<decltype(&QV700GPEncodeMonoPicture), PFN_QV700GPEncodeMonoPicture>);
