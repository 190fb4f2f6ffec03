#include "ImgBitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

#include "rdl/BasePath.h"

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

}  // namespace

int CImgBitmap::Load(const QString& path)
{
    Clear();
    QImageReader reader(path);
    QImage read;
    if (!reader.read(&read) || read.width() < 1 || read.height() < 1)
        return 0;
    const QImage gray = read.convertToFormat(QImage::Format_Grayscale8);
    QImage image(gray.size(), QImage::Format_RGB888);
    CMonoPicture mono;
    mono.width = gray.width();
    mono.height = gray.height();
    mono.black.assign(static_cast<size_t>(mono.width) * static_cast<size_t>(mono.height), 0);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            const bool black = line[x] < 128;
            mono.black[static_cast<size_t>(y) * static_cast<size_t>(mono.width) + static_cast<size_t>(x)] = black;
            image.setPixel(x, y, black ? kBlack : kWhite);
        }
    }
    m_image = image;
    m_mono = std::move(mono);
    return 1;
}

void CImgBitmap::Clear()
{
    m_image = QImage();
    m_mono = CMonoPicture{};
    m_guide = false;
}

void CImgBitmap::Draw(QPainter& painter, const QRect& target) const
{
    if (m_image.isNull() || target.isEmpty())
        return;
    if (target.size() == m_image.size())
        painter.drawImage(target.topLeft(), m_image);
    else
        painter.drawImage(target, m_image);  // nearest pixel, as the result is made
    if (!m_guide)
        return;
    QPen pen(Qt::red, 1, Qt::DotLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    painter.restore();
}

QString MakeLogoTempFile(const QString& ext)
{
    char folder[QV700_PATH_BUF] = {};
    char path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder))
        return {};
    const QByteArray prefix = "RGE" + QByteArray::number(QCoreApplication::applicationPid()) + "_";
    if (!CBasePath::CreateTempFileName(folder, prefix.constData(), ext.toLocal8Bit().constData(), path))
        return {};
    return QString::fromLocal8Bit(path);
}

void RemoveLogoTempFile(QString* path)
{
    if (!path->isEmpty())
        QFile::remove(*path);
    path->clear();
}

int SaveMonoPicture(const CMonoPicture& picture, const QString& path)
{
    if (picture.width < 1 || picture.height < 1)
        return 0;
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.At(x, y) ? kBlack : kWhite);
    QImageWriter writer(path, QFileInfo(path).suffix().toLower().toLatin1());
    return writer.write(image) ? 1 : 0;
}
