/*
 * Shows a label styled as a link and opens its address on a left click or on Space, Return or
 * Enter. Both ways end in Open, which passes the URL from GetTarget to the opener shared by all
 * links, or to the desktop when none is set.
 */
#include "basekit/widgets/HyperLink.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace {

CHyperLink::Opener& opener()
{
    static CHyperLink::Opener current;
    return current;
}

}  // namespace

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("hyperLink"));
    QFont font = this->font();
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    // A plain text label is drawn in the WindowText colour, so that role takes the link colour.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
}

CHyperLink::CHyperLink(const QString& text, const QString& url, QWidget* parent) : CHyperLink(parent)
{
    setText(text);
    SetURL(url);
}

void CHyperLink::SetURL(const QString& url)
{
    m_url = url;
    setToolTip(url);
}

QUrl CHyperLink::GetTarget() const
{
    // Without a URL the visible text serves as the address.
    const QString address = (m_url.isEmpty() ? text() : m_url).trimmed();
    if (address.isEmpty())
        return QUrl();
    // A plain file path or "www..." becomes a proper URL.
    return QUrl::fromUserInput(address);
}

int CHyperLink::Open()
{
    const QUrl target = GetTarget();
    if (!target.isValid())
        return 0;
    const Opener& open = opener();
    return (open ? open(target) : QDesktopServices::openUrl(target)) ? 1 : 0;
}

void CHyperLink::SetOpener(Opener open)
{
    // An empty opener brings back the desktop's own handling.
    opener() = std::move(open);
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Opens only when the press began here and the release stays here.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Open();
    QLabel::mouseReleaseEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A key held down opens the link once; its repeats are still accepted, so they do not
        // reach the parent widget.
        if (!event->isAutoRepeat())
            Open();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}
