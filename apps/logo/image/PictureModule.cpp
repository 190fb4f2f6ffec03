/*
 * Two C-linkage entry points that turn UTF-8 paths into QString and pass the work on; a null path,
 * or a null picture on saving, gives 0.
 */
#include "PictureModule.h"

#include <QString>

#include "MonoPicture.h"

#if defined(_WIN32)
#define PICTURE_ENTRY extern "C" __declspec(dllexport)
#else
#define PICTURE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

PICTURE_ENTRY int QV700GPLoadMonoPicture(const char* path, CMonoPicture* picture)
{
    return path ? LoadMonoPicture(QString::fromUtf8(path), picture) : 0;
}

PICTURE_ENTRY int QV700GPSaveMonoPicture(const CMonoPicture* picture, const char* path)
{
    return picture && path ? SaveMonoPicture(*picture, QString::fromUtf8(path)) : 0;
}
