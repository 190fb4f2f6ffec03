#include "basekit/widgets/ColorButton.h"

#include <QPalette>

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {}

CColorButton::CColorButton(const QString& text, QRgb face, QWidget* parent) : QPushButton(text, parent)
{
    SetFaceColor(face);
}

void CColorButton::SetFaceColor(QRgb face)
{
    m_face = face;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, QColor(face));
    // Dark button text stays readable on every face colour of the suite.
    palette.setColor(QPalette::ButtonText, QColor(Qt::black));
    setPalette(palette);
    setAutoFillBackground(true);
    update();
}
