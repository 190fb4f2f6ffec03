#pragma once
// A push button with a face colour, as the suite's dialogs colour their
// button rows: OK and action buttons light blue, Cancel and Back light red,
// Help light purple.

#include <QColor>
#include <QPushButton>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CColorButton : public QPushButton {
public:
    static constexpr QRgb kOkFace = qRgb(191, 201, 255);
    static constexpr QRgb kCancelFace = qRgb(255, 191, 191);
    static constexpr QRgb kHelpFace = qRgb(211, 191, 255);

    explicit CColorButton(QWidget* parent = nullptr);
    CColorButton(const QString& text, QRgb face, QWidget* parent = nullptr);

    // Sets the face colour (the palette's button colour).
    void SetFaceColor(QRgb face);
    QRgb GetFaceColor() const { return m_face; }

private:
    QRgb m_face = 0;
};
