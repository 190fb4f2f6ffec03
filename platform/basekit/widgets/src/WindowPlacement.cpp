/*
 * Keeps a window's normal rectangle in QSettings under a program and a group, restores it and
 * removes it again. Save writes every name in kValues, while Restore reads only the four rectangle
 * edges and answers 0 when they give no area.
 */
#include "basekit/widgets/WindowPlacement.h"

#include <QSettings>
#include <QWidget>
#include <algorithm>

// The order is fixed: Save fills its values by the same index, and Restore reads entries 5 to 8 as
// the edges.
const char* const CWindowPlacement::kValues[kValueCount] = {
    "showCmd",
    "ptMinPosition.x",
    "ptMinPosition.y",
    "ptMaxPosition.x",
    "ptMaxPosition.y",
    "rcNormalPosition.left",
    "rcNormalPosition.top",
    "rcNormalPosition.right",
    "rcNormalPosition.bottom",
};

void CWindowPlacement::Save(const QString& program, const QString& group, const QWidget* window)
{
    if (!window)
        return;
    QSettings settings(QStringLiteral("VANTO"), program);
    settings.beginGroup(group);
    // QRect::right() is left + width - 1, so 1 is added to store an outer edge: left 100 and width
    // 300 store 400, and Restore gets 400 - 100 = 300.
    const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    // Minimised and maximised positions have no counterpart here: -1, "none".
    const int values[kValueCount] = {
        window->isVisible() ? 1 : 0, -1, -1, -1, -1, normal.left(), normal.top(), normal.right() + 1,
        normal.bottom() + 1};
    for (int i = 0; i < kValueCount; ++i)
        settings.setValue(kValues[i], values[i]);
}

int CWindowPlacement::Restore(const QString& program, const QString& group, QWidget* window, bool resizable)
{
    if (!window)
        return 0;
    QSettings settings(QStringLiteral("VANTO"), program);
    settings.beginGroup(group);
    // Missing values read as 0, giving an empty rectangle, so the window stays where it is.
    const int left = settings.value(kValues[5], 0).toInt();
    const int top = settings.value(kValues[6], 0).toInt();
    const int right = settings.value(kValues[7], 0).toInt();
    const int bottom = settings.value(kValues[8], 0).toInt();
    if (right - left <= 0 || bottom - top <= 0)
        return 0;
    window->move(left, top);
    if (resizable)
        window->resize(std::max(right - left, window->minimumWidth()), std::max(bottom - top, window->minimumHeight()));
    return 1;
}

void CWindowPlacement::Clear(const QString& program, const QString& group)
{
    QSettings settings(QStringLiteral("VANTO"), program);
    settings.beginGroup(group);
    for (const char* value : kValues)
        settings.remove(value);
    settings.endGroup();
    settings.sync();
}
