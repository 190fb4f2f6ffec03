/*
 * Loads picture files as grey levels and encodes logo dots with Qt's image classes, handing BMPs
 * in both directions to the functions of PictureSource.h. A file's first bytes, not its ending,
 * decide which reader takes it. Both ways of loading keep to the same size limits and report a
 * refusal as a language key.
 */
#include "PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "ImgDots.h"
#include "PictureSource.h"

namespace {

// The reason of the system's image readers, as the logo converter's is told.
std::string ReaderKey(QImageReader::ImageReaderError error)
{
    // Only meaningful after a failed read; data that was recognised but could not be decoded ends
    // in the default.
    switch (error) {
        case QImageReader::FileNotFoundError:
            return "CRDS_ERR_NO_SOURCEFILENAME";
        case QImageReader::DeviceError:
            return "CRDS_ERR_PIC_UNREADABLE";
        case QImageReader::UnsupportedFormatError:
            return "CRDS_ERR_PIC_NOT_PICTURE";
        default:
            return "CRDS_ERR_PIC_DAMAGED";
    }
}

}  // namespace

int LoadGreyPicture(const QString& path, CGreyPicture* picture, std::string* key)
{
    const std::string local = QFile::encodeName(path).toStdString();
    if (!QFileInfo(path).isFile()) {
        *key = "CRDS_ERR_NO_SOURCEFILENAME";
        return 0;
    }
    // The BMP reader's answer is final: a refusal is returned and never tried again with Qt.
    if (ImgIsBmpFile(local))
        return ImgReadBmpPicture(local, picture, key);
    QImageReader reader(path);
    // The content decides here too, so a PNG named .jpg is still read as a PNG.
    reader.setDecideFormatFromContent(true);
    // Room for the largest picture taken at 8 bytes a pixel (16 bits a
    // channel), so that the limit below decides, not Qt's own.
    reader.setAllocationLimit(static_cast<int>(IMG_PICTURE_MAX_PIXELS * 8 / (1024 * 1024) + 1));
    // Refused before it is decoded: the size its header gives.
    const QSize claimed = reader.size();
    // Not every format tells its size in advance; an invalid size passes here and is caught by the
    // check after decoding.
    if (claimed.isValid() && !ImgPictureFits(claimed.width(), claimed.height())) {
        *key = "CRDS_ERR_PIC_TOO_LARGE";
        return 0;
    }
    QImage read;
    if (!reader.read(&read)) {
        *key = ReaderKey(reader.error());
        return 0;
    }
    // A null image has width and height 0 and so fails the limits as well; it is told apart to get
    // the key for damage.
    if (!ImgPictureFits(read.width(), read.height())) {
        *key = read.isNull() ? "CRDS_ERR_PIC_DAMAGED" : "CRDS_ERR_PIC_TOO_LARGE";
        return 0;
    }
    // The stored values, not premultiplied: the grey is taken of them as they are.
    const QImage argb = read.convertToFormat(QImage::Format_ARGB32);
    CGreyPicture grey;
    grey.width = argb.width();
    grey.height = argb.height();
    grey.grey.resize(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height));
    for (int y = 0; y < grey.height; ++y) {
        // In Format_ARGB32 each pixel of a line is one QRgb, which is what allows the cast.
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uint8_t* out = &grey.grey[static_cast<size_t>(y) * static_cast<size_t>(grey.width)];
        for (int x = 0; x < grey.width; ++x)
            out[x] = ImgGreyOf(static_cast<uint8_t>(qRed(line[x])), static_cast<uint8_t>(qGreen(line[x])),
                               static_cast<uint8_t>(qBlue(line[x])), static_cast<uint8_t>(qAlpha(line[x])));
    }
    *picture = std::move(grey);
    return 1;
}

int EncodeMonoPicture(const CMonoPicture& dots, const QString& format, std::string* bytes)
{
    if (dots.width < 1 || dots.height < 1)
        return 0;
    const QString kind = format.toLower();
    // Goes round Qt so that an exported BMP has the same form as one UTBmcv writes.
    if (kind == QLatin1String("bmp")) {
        *bytes = ImgEncodeBmp(dots);
        return 1;
    }
    const QImage image = MonoImage(dots);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind.toLatin1());
    // The bytes are gathered in a buffer first, so a format Qt cannot write leaves *bytes as it
    // was.
    if (!writer.write(image))
        return 0;
    bytes->assign(encoded.constData(), static_cast<size_t>(encoded.size()));
    return 1;
}

QImage MonoImage(const CMonoPicture& dots)
{
    QImage image(dots.width, dots.height, QImage::Format_Mono);
    // For a 1-bit image setPixel takes an index into this table, not a colour. Index 0 is black,
    // so a printed dot, 1 in CMonoPicture, is stored as 0.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x)
            image.setPixel(x, y, dots.At(x, y) ? 0 : 1);
    return image;
}

QStringList PictureSuffixes()
{
    QStringList suffixes{QStringLiteral("bmp")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        // Compared after lower-casing, so "bmp" is not listed again when Qt names it too.
        if (!suffixes.contains(suffix))
            suffixes << suffix;
    }
    return suffixes;
}
