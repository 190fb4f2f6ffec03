/*
 * Puts windows into the user's language and reading direction. Widgets and actions are built with
 * text keys as their texts; a walk over the window replaces each key that has a text and leaves
 * other texts alone. The language is a registry setting, valid only while an XML file of that name
 * with a named root lies in the language folder. PrepareEcrWindow ties it together for one window:
 * Qt's own translations, the window's texts, then the direction of the program and the window.
 */
#include "basekit/widgets/WinLang.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamReader>
#include <algorithm>

#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"

namespace {

// The module's text, else the "Basekit" text; empty when neither has one.
QString langText(const char* module, const QString& key)
{
    // The UTF-8 bytes need a variable of their own, as both lookups use the pointer into them.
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
    // Ordinary text such as "OK" stops here, and a key without a text stays visible as the key.
    if (!IsLangKey(current))
        return;
    const QString text = langText(module, current);
    if (!text.isEmpty())
        set(text);
}

void translateAction(const char* module, QAction* action)
{
    // The text goes first: QAction derives its tooltip from the text when none is set, so the
    // derived tooltip is translated by then and is not fixed as an explicit one.
    translate(module, action->text(), [&](const QString& t) { action->setText(t); });
    translate(module, action->toolTip(), [&](const QString& t) { action->setToolTip(t); });
    translate(module, action->statusTip(), [&](const QString& t) { action->setStatusTip(t); });
    // A submenu hangs on its action; this call and translateAction call each other down to the
    // deepest menu.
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
    // Menu bars and menus hold their entries as actions, so this loop reaches them along with
    // actions added to plain widgets.
    for (QAction* action : w->actions())
        translateAction(module, action);
}

constexpr const char* kDefaultLanguage = "English";

QString LangFolder()
{
    char path[QV700_PATH_BUF] = {};
    return CBasePath::GetLangPath(path) ? QString::fromUtf8(path) : QString();
}

// The root of a language file; false when the file holds no named <language>.
bool ReadLanguageRoot(const QString& path, EcrLanguage& language)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    // Only the root element is read; the texts below it are not needed here.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("language"))
        return false;
    language.name = xml.attributes().value("name").toString().trimmed();
    // The comparison is exact: "rtl" sets the flag, while "RTL" or no attribute at all means left
    // to right.
    language.rightToLeft = xml.attributes().value("direction") == QLatin1String("rtl");
    language.locale = xml.attributes().value("locale").toString().trimmed();
    // The other fields may be filled even when the answer is false, so callers use them only after
    // true. The file field is left to the caller.
    return !language.name.isEmpty();
}

// Qt's own texts (the buttons of message boxes, the file dialogs) in the
// user's language, from Qt's translations; loaded once per language for the
// program. English needs none; a language Qt has no texts for keeps them.
void ApplyQtTranslations()
{
    static QTranslator* installed = nullptr;
    static QString installedFor;
    const QString chosen = GetEcrLanguage();
    if (installedFor == chosen)
        return;
    // Noted before the attempt, so that a language without Qt translations is not looked up again
    // for each window prepared.
    installedFor = chosen;
    // The old translator goes first, so switching to English leaves Qt's built-in texts in place.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    EcrLanguage language;
    if (!QCoreApplication::instance() || !ReadLanguageRoot(QDir(LangFolder()).filePath(chosen + ".xml"), language) ||
        language.locale.isEmpty() || language.locale == QLatin1String("en"))
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // For the locale "de" this looks for qtbase_de in Qt's translations folder.
    if (!translator->load(QStringLiteral("qtbase_") + language.locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

// The user's language, when it reads right to left.
bool LanguageReadsRightToLeft()
{
    const QString chosen = GetEcrLanguage();
    EcrLanguage language;
    return ReadLanguageRoot(QDir(LangFolder()).filePath(chosen + ".xml"), language) && language.rightToLeft;
}

}  // namespace

// The folder is read anew on each call. Files without a named language root are left out, so the
// list may be empty.
QList<EcrLanguage> GetEcrLanguages()
{
    QList<EcrLanguage> languages;
    const QString folder = LangFolder();
    if (folder.isEmpty())
        return languages;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.xml"}, QDir::Files, QDir::Name)) {
        EcrLanguage language;
        // The language is identified by its file name without ".xml": "English.xml" gives
        // "English". The name attribute is a separate field.
        language.file = name.chopped(4);
        if (ReadLanguageRoot(dir.filePath(name), language))
            languages.append(language);
    }
    // Brings English to the front and keeps the others in file name order: Dansk, English, Suomi
    // becomes English, Dansk, Suomi.
    std::stable_partition(languages.begin(), languages.end(),
                          [](const EcrLanguage& l) { return l.file == QLatin1String(kDefaultLanguage); });
    return languages;
}

QString GetEcrLanguage()
{
    char value[QV700_PATH_BUF] = {};
    AecrbsGetRegistryCurrentUserSystemString(0, "LANGUAGE", value, sizeof value);
    const QString chosen = QString::fromUtf8(value);
    // A stored language counts only while its file is listed. An empty or outdated setting gives
    // English, which is returned without looking for its file.
    for (const EcrLanguage& language : GetEcrLanguages())
        if (language.file == chosen)
            return chosen;
    return QString::fromLatin1(kDefaultLanguage);
}

bool SetEcrLanguage(const QString& file)
{
    const QList<EcrLanguage> languages = GetEcrLanguages();
    const bool shipped =
        std::any_of(languages.begin(), languages.end(), [&](const EcrLanguage& l) { return l.file == file; });
    // The setting is written only for a listed language; false means either an unknown file or a
    // failed write.
    return shipped && AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", file.toUtf8().constData()) == 1;
}

bool IsLangKey(const QString& text)
{
    // Matches keys such as CRDS_BASEKIT_DBPROGRESS: CRD, optional capitals, an underscore, then
    // capitals, digits or underscores. One small letter or space makes it ordinary text. The
    // pattern is static, so it is built only once.
    static const QRegularExpression key(QStringLiteral("^CRD[A-Z]*_[A-Z0-9_]+$"));
    return key.match(text).hasMatch();
}

void SetWinLangXmlTextAllChildren(const char* module, QWidget* window)
{
    if (window == nullptr)
        return;
    // The window itself comes first, since findChildren returns its descendants at all depths but
    // not the window.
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
    // The title is handled here because the loop below sees only the entries of the menu.
    translate(module, menu->title(), [&](const QString& t) { menu->setTitle(t); });
    for (QAction* action : menu->actions())
        translateAction(module, action);
}

bool CManageWnd::IsRTLLayout()
{
    // A right-to-left language is enough by itself; otherwise both Arabic settings have to be on.
    return LanguageReadsRightToLeft() || (CMdlInfo::GetConvertArabic() != 0 && CMdlInfo::GetArabicRTLReading() != 0);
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
    // A null window is accepted: the two calls that take it return at once, while Qt's
    // translations and the program's direction are still set.
    ApplyQtTranslations();
    SetWinLangXmlTextAllChildren(module, window);
    const bool rightToLeft = CManageWnd::IsRTLLayout();
    // The program's own direction as well: message boxes and file dialogs,
    // which are not prepared here, take it when they open.
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (rightToLeft)
        CManageWnd::ChangeLayOutRTLAllChildren(window);
}
