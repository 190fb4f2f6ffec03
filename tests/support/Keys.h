#pragma once
// Keys for widget tests, sent to a widget as the keyboard sends them.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qv700test {

// A key of `type` (pressed or released) on `target`; `autoRepeat` as the
// keyboard marks a key held down.
inline void SendKey(QWidget* target, QEvent::Type type, int key, bool autoRepeat = false,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

// A key pressed on `target` (no release follows).
inline void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendKey(target, QEvent::KeyPress, key, false, modifiers);
}

}  // namespace qv700test
