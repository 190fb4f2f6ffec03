#include "MonoPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
// Grey levels below this are printed dots.
constexpr int kThreshold = 128;

// A BMP whose colours are given by bit masks that are all zero holds no
// colour at all: the logo converter refuses it, and it is not read in another
// way either (it would come out all black, another logo than the file holds).
bool zeroColourMasks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(66);
    auto word = [&head](int at) {
        return static_cast<quint32>(static_cast<uchar>(head[at])) |
               static_cast<quint32>(static_cast<uchar>(head[at + 1])) << 8 |
               static_cast<quint32>(static_cast<uchar>(head[at + 2])) << 16 |
               static_cast<quint32>(static_cast<uchar>(head[at + 3])) << 24;
    };
    if (head.size() < 66 || !head.startsWith("BM") || word(14) < 40)
        return false;
    const quint32 compression = word(30);
    constexpr quint32 kBitFields = 3, kAlphaBitFields = 6;
    // The three masks follow the first 40 bytes of the header, in it or after it.
    return (compression == kBitFields || compression == kAlphaBitFields) && (word(54) | word(58) | word(62)) == 0;
}

}  // namespace

int LoadMonoPicture(const QString& path, CMonoPicture* picture)
{
    QImageReader reader(path);
    QImage read;
    if (!picture || !reader.read(&read) || read.width() < 1 || read.height() < 1 || zeroColourMasks(path))
        return 0;
    const QImage gray = read.convertToFormat(QImage::Format_Grayscale8);
    CMonoPicture mono;
    mono.width = gray.width();
    mono.height = gray.height();
    mono.black.assign(static_cast<size_t>(mono.width) * static_cast<size_t>(mono.height), 0);
    for (int y = 0; y < gray.height(); ++y) {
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
