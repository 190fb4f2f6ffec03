#pragma once
// The logo editor's picture (CImgBitmap), kept by the drawing surface of the
// picture dialog and by the list's preview: a picture file loaded as black
// and white, drawn stretched to a rectangle, with an optional dotted guide
// box around it. Also the temporary files both windows make.

#include <QImage>
#include <QString>

#include "ImgPlacement.h"
#include "MonoPicture.h"

class QPainter;
class QRect;

class CImgBitmap {
public:
    // Loads a picture file as black and white (dark pixels black, light
    // ones white). 1 on success; on failure the picture is gone and 0.
    int Load(const QString& path);
    void Clear();
    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const CMonoPicture& Mono() const { return m_mono; }

    void SetGuide(bool on) { m_guide = on; }
    bool Guide() const { return m_guide; }
    // The picture stretched to `target`, the guide box along it when on.
    void Draw(QPainter& painter, const QRect& target) const;

private:
    QImage m_image;  // 24 bits, black and white only
    CMonoPicture m_mono;
    bool m_guide = false;
};

// A new empty file in the data root's temporary folder, its name unique to
// this process ("RGE<process>_..." with `ext`); "" when none can be made.
QString MakeLogoTempFile(const QString& ext);
// Removes a temporary file (if any) and forgets its path.
void RemoveLogoTempFile(QString* path);
