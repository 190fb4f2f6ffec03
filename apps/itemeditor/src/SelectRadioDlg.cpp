/*
 * Offers copies of a page's radio buttons in a frameless pop-up and writes the choice back to the
 * originals. The key and mouse handlers end in Finish, which copies the checks unless cancelled,
 * hides the window and posts the callback. The page's radios are held as plain pointers, so they
 * must live until then.
 */
#include "SelectRadioDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "basekit/widgets/WinLang.h"

CSelectRadioDlg::CSelectRadioDlg(const std::vector<QRadioButton*>& pageRadios, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_pageRadios(pageRadios)
{
    setObjectName("selectRadio");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* caption = new QLabel(title, this);
    caption->setObjectName("title");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    // Up to three radios, as the page's group has them.
    for (size_t i = 0; i < pageRadios.size() && i < 3; ++i) {
        auto* radio = new QRadioButton(pageRadios[i]->text(), this);
        radio->setObjectName(QStringLiteral("radio%1").arg(i));
        radio->setChecked(pageRadios[i]->isChecked());
        // Tab has to be caught on the radios themselves, since Qt would otherwise use it to move
        // the focus between them.
        radio->installEventFilter(this);
        layout->addWidget(radio);
        m_radios.push_back(radio);
    }
    PrepareEcrWindow("QV700PR", this);  // mirrored like the list when it reads right to left
    adjustSize();
    for (QRadioButton* radio : m_radios)
        if (radio->isChecked())
            radio->setFocus();
}

void CSelectRadioDlg::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Finish(false, Qt::Key_Return, shift);
            return;
        case Qt::Key_Escape:
            Finish(true, 0, false);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

bool CSelectRadioDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab usually arrives as Backtab; it is reported as Tab with shift set, so the
            // callback has one key to handle.
            Finish(false, Qt::Key_Tab, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* radio = qobject_cast<QRadioButton*>(watched);
        if (radio) {
            // Checked by hand because returning true keeps the release from the radio, which would
            // otherwise have checked itself.
            radio->setChecked(true);
            Finish(false, 0, false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSelectRadioDlg::Finish(bool cancelled, int key, bool shift)
{
    // A second ending event must not copy the checks or report the result again.
    if (m_finished)
        return;
    m_finished = true;
    if (!cancelled)
        for (size_t i = 0; i < m_radios.size(); ++i)
            m_pageRadios[i]->setChecked(m_radios[i]->isChecked());
    hide();
    // Posted, as the pop-up is destroyed by the list that hears of it.
    Closed closed = m_closed;
    // The lambda holds copies and not this, so it can run after the pop-up is gone. With the
    // parent as context, Qt drops the call if the parent is destroyed first.
    QTimer::singleShot(0, parentWidget(), [closed, cancelled, key, shift] {
        if (closed)
            closed(cancelled, key, shift);
    });
}
