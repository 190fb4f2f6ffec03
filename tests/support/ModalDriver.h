#pragma once
// Driving a modal dialog from a widget test: the call under test blocks in
// the dialog's own event loop, so the test arms an action beforehand that runs
// once the dialog is up and closes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qv700test {

// Runs `act` on the next modal dialog once it is up. Arm it only for a dialog
// that does come up.
inline void WhenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act]() {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            WhenModal(act);
    });
}

// The same for the modal dialog with the object name `name` (a message box
// shown over another dialog is passed by).
inline void WhenModal(const char* name, std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [name, act]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String(name))
            act(modal);
        else
            WhenModal(name, act);
    });
}

// The dialog's widget of that object name; fails the test when missing.
template <class T>
T* Child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Enter pressed on the dialog (as the keyboard sends it to the window).
inline void PressEnter(QWidget* dialog)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
}

}  // namespace qv700test
