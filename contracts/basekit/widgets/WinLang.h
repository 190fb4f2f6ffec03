#pragma once
// Language texts and reading direction of the suite's windows.
//
// Windows and menus are built with language keys as their captions
// ("CRDC_...", "CRDS_...", "CRDD_...", "CRD_...", "CRDM_..."); when a window
// is created its keys are replaced by their texts: the program's or library's
// own module first, then "Basekit". A caption that is not a key, or a key
// without a text, stays as it is.
//
// The user chooses the language of the windows and messages among the
// languages shipped in the installation's resources/lang (the per-user setting
// System/LANGUAGE holds the file's name, "Arabic" for Arabic.xml). When that
// language reads right to left, or when the user asks for Arabic conversion and
// the installation reads right to left, every window of the suite is mirrored
// when it is created.

#include <QList>
#include <QString>

#include "basekit/widgets/Export.h"

class QMenu;
class QMenuBar;
class QWidget;

// True when `text` has the form of a language key.
BASEKITWIDGETS_API bool IsLangKey(const QString& text);

// Replaces the key captions of the window and of every child: window title,
// labels, buttons, group boxes, tab titles, tool tips and placeholder texts,
// and the actions of the window (its menus and toolbars included).
BASEKITWIDGETS_API void SetWinLangXmlTextAllChildren(const char* module, QWidget* window);
// Replaces the key captions of a menu bar's or a menu's actions, sub-menus
// included.
BASEKITWIDGETS_API void SetMenuLangXmlTextAllChildren(const char* module, QMenuBar* menuBar);
BASEKITWIDGETS_API void SetMenuLangXmlTextAllChildren(const char* module, QMenu* menu);

// A shipped language: its file's name without ".xml", the name the file's root
// gives it (as its readers write it) and whether it reads right to left
// (<language name="..." direction="rtl">).
struct EcrLanguage {
    QString file;
    QString name;
    bool rightToLeft = false;
    QString locale;  // the root's "locale" ("ar"): Qt's own texts in that language
};

// The shipped languages, English first, then by file name. A file whose root
// is not a named <language> is left out.
BASEKITWIDGETS_API QList<EcrLanguage> GetEcrLanguages();
// The user's language (its file name): the setting when it names a shipped
// language, else "English".
BASEKITWIDGETS_API QString GetEcrLanguage();
// Stores the user's language; the programs use it from their next start.
// False when `file` is no shipped language or the setting cannot be written.
BASEKITWIDGETS_API bool SetEcrLanguage(const QString& file);

class BASEKITWIDGETS_API CManageWnd {
public:
    // True when windows are to be mirrored: the user's language reads right to
    // left, or the user's Arabic conversion option is on and the installation
    // reads right to left.
    static bool IsRTLLayout();
    // Mirrors the window and its children (right-to-left layout).
    static void ChangeLayOutRTLAllChildren(QWidget* window);
};

// What every window of the suite does when it is created: its texts, and the
// mirror when the suite reads right to left. It sets the application's layout
// direction to match, so that message boxes and file dialogs read the same way.
BASEKITWIDGETS_API void PrepareEcrWindow(const char* module, QWidget* window);
