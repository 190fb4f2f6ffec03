/*
 * Turns Enter, the arrow keys and the mouse into pressed, focused and clicked states of a colour
 * button. An Enter press sets m_enterDown and the down state; its release clears both and queues
 * the click, while losing the focus clears both without a click. The mouse entering either takes
 * the focus or sets m_hoverMarked, and leaving undoes it. Painting derives the picture from these
 * states through CurrentBitmap.
 */
#include "DlgButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

CDlgButton::CDlgButton(const QString& text, QRgb face, QWidget* parent) : CColorButton(text, face, parent)
{
    // In a QDialog an auto-default button becomes the default one when it gets the focus, and the
    // dialog would then click it on Enter beside the handling here.
    setAutoDefault(false);
}

void CDlgButton::SetBitmaps(const QPixmap& disabled, const QPixmap& normal, const QPixmap& pressed,
                            const QPixmap& focused)
{
    m_bitmaps[kDisabled] = disabled;
    m_bitmaps[kNormal] = normal;
    m_bitmaps[kPressed] = pressed;
    m_bitmaps[kFocused] = focused;
    update();
}

CDlgButton::Bitmap CDlgButton::CurrentBitmap() const
{
    // The order is a priority: a focused button held down by Enter shows kPressed, and a disabled
    // one under the mouse shows kDisabled.
    if (isDown())
        return kPressed;
    if (!isEnabled())
        return kDisabled;
    if (hasFocus() || m_hoverMarked)
        return kFocused;
    return kNormal;
}

void CDlgButton::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        // Accepted even when repeated or disabled, so that the key does not travel on to a parent
        // dialog and trigger its default button.
        event->accept();
        if (!event->isAutoRepeat() && isEnabled()) {
            m_enterDown = true;
            setDown(true);
        }
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return;
        default:
            CColorButton::keyPressEvent(event);
    }
}

void CDlgButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsEnter(event)) {
        CColorButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // An Enter pressed in another control and released here finds m_enterDown false and clicks
    // nothing.
    if (event->isAutoRepeat() || !m_enterDown)
        return;
    ReleaseEnter();
    // Posted: the click runs after the key has been handled, as a command
    // message would (Back closes the window).
    QMetaObject::invokeMethod(this, &QAbstractButton::click, Qt::QueuedConnection);
}

void CDlgButton::focusOutEvent(QFocusEvent* event)
{
    if (m_enterDown)
        ReleaseEnter();
    CColorButton::focusOutEvent(event);
}

void CDlgButton::ReleaseEnter()
{
    m_enterDown = false;
    setDown(false);
}

void CDlgButton::enterEvent(QEnterEvent* event)
{
    CColorButton::enterEvent(event);
    if (!window()->isActiveWindow()) {
        m_hoverMarked = true;
        update();
        return;
    }
    QWidget* focused = window()->focusWidget();
    // Another CDlgButton is not remembered, so the mouse leaving does not hand the focus back to a
    // neighbouring button.
    if (focused != this && !dynamic_cast<CDlgButton*>(focused))
        m_focusBefore = focused;
    setFocus(Qt::MouseFocusReason);
}

void CDlgButton::leaveEvent(QEvent* event)
{
    CColorButton::leaveEvent(event);
    m_hoverMarked = false;
    update();
    if (!window()->isActiveWindow() || !hasFocus())
        return;
    // The QPointer is null once the widget is destroyed; a hidden or disabled one cannot take the
    // focus either, so the window gets it.
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::MouseFocusReason);
    else
        window()->setFocus(Qt::MouseFocusReason);
    m_focusBefore.clear();
}

void CDlgButton::paintEvent(QPaintEvent* event)
{
    const QPixmap& bitmap = m_bitmaps[CurrentBitmap()];
    if (text().isEmpty() && !bitmap.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(rect(), bitmap);
        return;
    }
    CColorButton::paintEvent(event);
    if (!m_hoverMarked || hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(4, 4, -4, -4);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
