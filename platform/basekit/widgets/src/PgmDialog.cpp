/*
 * Gives dialogs their texts, messages and window preparation under one module name, and takes
 * Enter away from QDialog's default button handling. Showing the dialog prepares it once and turns
 * off auto-default on its buttons; keyPressEvent then decides which button, if any, Enter clicks.
 */
#include "basekit/widgets/PgmDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"

CPgmDialog::CPgmDialog(const char* module, QWidget* parent)
    : QDialog(parent), m_module(module != nullptr ? module : "Basekit")
{
}

CPgmDialog::~CPgmDialog() = default;

QString CPgmDialog::LangText(const char* key) const
{
    return QString::fromStdString(LoadLangText(m_module.c_str(), key));
}

int CPgmDialog::EcrMessage(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons, const char* captionKey) const
{
    // A caption key whose text is empty ends up as null, the same as passing no key.
    const std::string caption = captionKey != nullptr ? LoadLangText(m_module.c_str(), captionKey) : std::string();
    return EcrMessageBox(m_module.c_str(), key, caption.empty() ? nullptr : caption.c_str(), icon, buttons);
}

void CPgmDialog::PrepareWindow()
{
    if (m_prepared)
        return;
    // Set before the call, so a show event raised during preparation does not start it again.
    m_prepared = true;
    PrepareEcrWindow(m_module.c_str(), this);
}

void CPgmDialog::showEvent(QShowEvent* event)
{
    // The button loop runs at every show, so buttons added since the last one are covered; those
    // in child windows keep their setting.
    PrepareWindow();
    // Enter is the dialog's (keyPressEvent): a button that handled it itself
    // would also click on an auto-repeated Enter.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->window() == this)
            button->setAutoDefault(false);
    QDialog::showEvent(event);
}

void CPgmDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepted even when auto-repeated, so a held Enter does not travel on to a parent widget.
    event->accept();
    if (event->isAutoRepeat())
        return;
    QWidget* focus = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        if (button->isEnabled() && isAncestorOf(button))
            button->click();
        // A focused button ends the matter even when disabled: Enter does not fall through to
        // m_enterButton.
        return;
    }
    // Enter in an edit or a tab control is theirs: it never acts for the dialog.
    const bool editing =
        focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit") ||
                  focus->inherits("QAbstractSpinBox") || focus->inherits("QTabBar") || focus->inherits("QTabWidget"));
    if (!editing && m_enterButton && m_enterButton->isEnabled() && isAncestorOf(m_enterButton))
        m_enterButton->click();
}
