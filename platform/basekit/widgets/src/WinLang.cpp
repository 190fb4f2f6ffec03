#include "basekit/widgets/WinLang.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"

namespace {

// The module's text, else the "Basekit" text; empty when neither has one.
QString langText(const char* module, const QString& key)
{
    const QByteArray k = key.toUtf8();
    std::string text = LoadXmlResString(module, k.constData());
    if (text.empty())
        text = LoadXmlResString("Basekit", k.constData());
    return QString::fromStdString(text);
}

// Calls `set` with the text of `current` when it is a key with a text.
template <class Set>
void translate(const char* module, const QString& current, Set set)
{
    if (!IsLangKey(current))
        return;
    const QString text = langText(module, current);
    if (!text.isEmpty())
        set(text);
}

void translateAction(const char* module, QAction* action)
{
    translate(module, action->text(), [&](const QString& t) { action->setText(t); });
    translate(module, action->toolTip(), [&](const QString& t) { action->setToolTip(t); });
    translate(module, action->statusTip(), [&](const QString& t) { action->setStatusTip(t); });
    if (QMenu* menu = action->menu())
        SetMenuLangXmlTextAllChildren(module, menu);
}

void translateWidget(const char* module, QWidget* w)
{
    translate(module, w->windowTitle(), [&](const QString& t) { w->setWindowTitle(t); });
    translate(module, w->toolTip(), [&](const QString& t) { w->setToolTip(t); });
    if (auto* label = qobject_cast<QLabel*>(w))
        translate(module, label->text(), [&](const QString& t) { label->setText(t); });
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        translate(module, button->text(), [&](const QString& t) { button->setText(t); });
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        translate(module, group->title(), [&](const QString& t) { group->setTitle(t); });
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        translate(module, edit->placeholderText(), [&](const QString& t) { edit->setPlaceholderText(t); });
    else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            translate(module, tabs->tabText(i), [&](const QString& t) { tabs->setTabText(i, t); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            translate(module, combo->itemText(i), [&](const QString& t) { combo->setItemText(i, t); });
    }
    for (QAction* action : w->actions())
        translateAction(module, action);
}

}  // namespace

bool IsLangKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("^CRD[A-Z]*_[A-Z0-9_]+$"));
    return key.match(text).hasMatch();
}

void SetWinLangXmlTextAllChildren(const char* module, QWidget* window)
{
    if (window == nullptr)
        return;
    translateWidget(module, window);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Menus are reached through their actions as well; translating twice
        // is harmless (a text is no longer a key).
        translateWidget(module, child);
    }
}

void SetMenuLangXmlTextAllChildren(const char* module, QMenuBar* menuBar)
{
    if (menuBar == nullptr)
        return;
    for (QAction* action : menuBar->actions())
        translateAction(module, action);
}

void SetMenuLangXmlTextAllChildren(const char* module, QMenu* menu)
{
    if (menu == nullptr)
        return;
    translate(module, menu->title(), [&](const QString& t) { menu->setTitle(t); });
    for (QAction* action : menu->actions())
        translateAction(module, action);
}

bool CManageWnd::IsRTLLayout()
{
    return CMdlInfo::GetConvertArabic() != 0 && CMdlInfo::GetArabicRTLReading() != 0;
}

void CManageWnd::ChangeLayOutRTLAllChildren(QWidget* window)
{
    // Children inherit the direction unless they set their own; setting it on
    // each one as well mirrors children that were given one explicitly.
    if (window == nullptr)
        return;
    window->setLayoutDirection(Qt::RightToLeft);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->setLayoutDirection(Qt::RightToLeft);
}

void PrepareEcrWindow(const char* module, QWidget* window)
{
    SetWinLangXmlTextAllChildren(module, window);
    if (CManageWnd::IsRTLLayout())
        CManageWnd::ChangeLayOutRTLAllChildren(window);
}
