/*
 * Keeps a loaded picture in two forms: its dots, from which the logo is composed, and a QImage of
 * the same dots for painting. Load fills both and Clear empties both, so they stay in step, while
 * Draw just reads the image.
 */
#include "ImgBitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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
    CMonoPicture mono;
    if (!LoadMonoPicture(path, &mono))
        return 0;
    QImage image(mono.width, mono.height, QImage::Format_RGB888);
    for (int y = 0; y < mono.height; ++y)
        for (int x = 0; x < mono.width; ++x)
            image.setPixel(x, y, mono.At(x, y) ? kBlack : kWhite);
    m_image = image;
    // Moved last, since the loop above still reads mono.
    m_mono = std::move(mono);
    return 1;
}

void CImgBitmap::Clear()
{
    m_image = QImage();
    m_mono = CMonoPicture{};
    // Load passes through here too, so a guide has to be switched on after loading.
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
    // A one-pixel pen covers one pixel more than the rectangle's width: for a target 100 wide, 99
    // is passed and the line ends on its last column.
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
