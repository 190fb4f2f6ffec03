/*
 * Loads a picture file into two matching copies, a QImage for painting and the grey levels for
 * making dots, and makes or removes temporary files. Load starts from Clear, so a failure leaves
 * both copies empty.
 */
#include "ImgBitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "rdl/BasePath.h"

int CImgBitmap::Load(const QString& path, std::string* key)
{
    Clear();
    CGreyPicture grey;
    std::string why;
    if (!LoadGreyPicture(path, &grey, &why)) {
        if (key)
            *key = why;
        return 0;
    }
    QImage image(grey.width, grey.height, QImage::Format_Grayscale8);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: a picture
    // 5 wide has 5 grey bytes a row but 8 in the image.
    for (int y = 0; y < grey.height; ++y)
        std::copy_n(&grey.grey[static_cast<size_t>(y) * static_cast<size_t>(grey.width)], grey.width,
                    image.scanLine(y));
    m_image = image;
    m_grey = std::move(grey);
    return 1;
}

// The guide goes off too, and Load calls this first, so SetGuide(true) has to come after Load.
void CImgBitmap::Clear()
{
    m_image = QImage();
    m_grey = CGreyPicture{};
    m_guide = false;
}

void CImgBitmap::Draw(QPainter& painter, const QRect& target) const
{
    DrawPicture(painter, target);
    DrawGuide(painter, target);
}

void CImgBitmap::DrawPicture(QPainter& painter, const QRect& target) const
{
    if (m_image.isNull() || target.isEmpty())
        return;
    if (target.size() == m_image.size())
        painter.drawImage(target.topLeft(), m_image);
    else
        painter.drawImage(target, m_image);  // nearest pixel, as the result is made
}

// With a 1-pixel pen drawRect reaches one pixel past the rectangle's width and height: for a
// target at 0,0 of 10 by 10 the lines run at -1 and 10.
void CImgBitmap::DrawGuide(QPainter& painter, const QRect& target) const
{
    if (m_image.isNull() || target.isEmpty() || !m_guide)
        return;
    QPen pen(Qt::red, 1, Qt::DotLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Just outside the picture: it never hides a dot of it, and outside the
    // picture every dot is white.
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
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
