#pragma once
// The logo editor's picture (CImgBitmap), kept by the drawing surface of the
// picture dialog and by the list's preview: a picture file loaded as grey
// levels (PictureFile.h), drawn stretched to a rectangle, with an optional
// dotted guide box around it. Also the temporary files both windows make.

#include <QImage>
#include <QString>
#include <string>

#include "ImgPlacement.h"
#include "PictureFile.h"

class QPainter;
class QRect;

class CImgBitmap {
public:
    // Loads a picture file. 1 on success; on failure the picture is gone, 0,
    // and *key (when given) says why.
    int Load(const QString& path, std::string* key = nullptr);
    void Clear();
    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const CGreyPicture& Grey() const { return m_grey; }

    void SetGuide(bool on) { m_guide = on; }
    bool Guide() const { return m_guide; }
    // The picture stretched to `target` (nearest pixel), the guide box just
    // outside it when on.
    void Draw(QPainter& painter, const QRect& target) const;
    // The two halves of Draw.
    void DrawPicture(QPainter& painter, const QRect& target) const;
    void DrawGuide(QPainter& painter, const QRect& target) const;

private:
    QImage m_image;  // the grey levels, to draw
    CGreyPicture m_grey;
    bool m_guide = false;
};

// A new empty file in the data root's temporary folder, its name unique to
// this process ("RGE<process>_..." with `ext`); "" when none can be made.
QString MakeLogoTempFile(const QString& ext);
// Removes a temporary file (if any) and forgets its path.
void RemoveLogoTempFile(QString* path);
