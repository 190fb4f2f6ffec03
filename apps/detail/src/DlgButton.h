#pragma once
// The detail setting tool's buttons (CDlgButton): colour buttons that a
// keyboard and a mouse drive alike.
//
// - Enter shows the button pressed; releasing Enter posts its click. An
//   auto-repeated Enter does nothing, and losing the focus lets it go.
// - Left and Up move the focus to the previous control, Right and Down to the
//   next.
// - The mouse over a button gives it the focus while the window is active, and
//   gives the focus back to the control that had it when the mouse leaves.
//   Over an inactive window the button is only drawn as focused.
// - A button without a caption is drawn with its four bitmaps.

#include <QPixmap>
#include <QPointer>

#include "basekit/widgets/ColorButton.h"

class CDlgButton : public CColorButton {
public:
    enum Bitmap { kDisabled, kNormal, kPressed, kFocused, kBitmapCount };

    CDlgButton(const QString& text, QRgb face, QWidget* parent = nullptr);

    // The bitmaps of a button without a caption.
    void SetBitmaps(const QPixmap& disabled, const QPixmap& normal, const QPixmap& pressed, const QPixmap& focused);
    // Which bitmap the button shows now.
    Bitmap CurrentBitmap() const;

    bool IsEnterDown() const { return m_enterDown; }
    // Under the mouse over an inactive window: drawn as focused.
    bool IsHoverMarked() const { return m_hoverMarked; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReleaseEnter();

    bool m_enterDown = false;
    bool m_hoverMarked = false;
    QPointer<QWidget> m_focusBefore;  // the control the mouse took the focus from
    QPixmap m_bitmaps[kBitmapCount];
};
