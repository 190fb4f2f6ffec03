/*
 * Reads an image file into one byte per dot by a grey threshold, and writes such a picture back in
 * pure black and white. Both functions answer 1 for success and 0 for failure.
 */
#include "MonoPicture.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
// Grey levels below this are printed dots.
constexpr int kThreshold = 128;

}  // namespace

int LoadMonoPicture(const QString& path, CMonoPicture* picture)
{
    QImageReader reader(path);
    QImage read;
    if (!picture || !reader.read(&read) || read.width() < 1 || read.height() < 1)
        return 0;
    const QImage gray = read.convertToFormat(QImage::Format_Grayscale8);
    // Filled apart from the caller's picture, which therefore stays unchanged when reading fails.
    CMonoPicture mono;
    mono.width = gray.width();
    mono.height = gray.height();
    mono.black.assign(static_cast<size_t>(mono.width) * static_cast<size_t>(mono.height), 0);
    for (int y = 0; y < gray.height(); ++y) {
        // Fetched row by row, because QImage pads its rows and the dots of `mono` are packed. Grey
        // 127 becomes a black dot, 128 a white one.
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            mono.black[static_cast<size_t>(y) * static_cast<size_t>(mono.width) + static_cast<size_t>(x)] =
                line[x] < kThreshold;
    }
    *picture = std::move(mono);
    return 1;
}

int SaveMonoPicture(const CMonoPicture& picture, const QString& path)
{
    if (picture.width < 1 || picture.height < 1)
        return 0;
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.At(x, y) ? kBlack : kWhite);
    // The file name's ending chooses the format: "LOGO.BMP" is written as "bmp".
    QImageWriter writer(path, QFileInfo(path).suffix().toLower().toLatin1());
    return writer.write(image) ? 1 : 0;
}
