#pragma once
// Language texts and reading direction of the suite's windows.
//
// Windows and menus are built with language keys as their captions
// ("CRDC_...", "CRDS_...", "CRDD_...", "CRD_...", "CRDM_..."); when a window
// is created its keys are replaced by their texts: the program's or library's
// own module first, then "Basekit". A caption that is not a key, or a key
// without a text, stays as it is.
//
// When the user asks for Arabic conversion and the installation reads right
// to left, every window of the suite is mirrored when it is created.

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

class BASEKITWIDGETS_API CManageWnd {
public:
    // True when windows are to be mirrored: the user's Arabic conversion option
    // is on and the installation reads right to left.
    static bool IsRTLLayout();
    // Mirrors the window and its children (right-to-left layout).
    static void ChangeLayOutRTLAllChildren(QWidget* window);
};

// What every window of the suite does when it is created: its texts, and the
// mirror when the suite reads right to left.
BASEKITWIDGETS_API void PrepareEcrWindow(const char* module, QWidget* window);
