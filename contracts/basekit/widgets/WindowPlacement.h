#pragma once
// A window's placement as the suite's programs remember it: in
// QSettings(organisation "VANTO", the program), one group per window, the
// integer values "showCmd", "ptMinPosition.x/y", "ptMaxPosition.x/y" and
// "rcNormalPosition.left/top/right/bottom" (the registry's form on Windows).
// The launcher's "reset window positions" clears them.

#include <QString>

#include "basekit/widgets/Export.h"

class QWidget;

class BASEKITWIDGETS_API CWindowPlacement {
public:
    static constexpr int kValueCount = 9;
    static const char* const kValues[kValueCount];

    // Stores the window's normal rectangle; showCmd 1 while it is visible.
    static void Save(const QString& program, const QString& group, const QWidget* window);
    // Applies a stored rectangle of positive size: its position, and its size
    // when the window is `resizable` (never below the window's minimum size).
    // 1 when one was applied; missing values read as 0.
    static int Restore(const QString& program, const QString& group, QWidget* window, bool resizable);
    // Removes the values; other values of the group stay.
    static void Clear(const QString& program, const QString& group);
};
