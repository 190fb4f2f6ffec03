#pragma once
// Driving a modal dialog from a widget test: the call under test blocks in
// the dialog's own event loop, so the test arms an action beforehand that runs
// once the dialog is up and closes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "support/Keys.h"

namespace qv700test {

// How often the driver looks for the dialog before it gives up, and how long
// it waits between looks: several seconds in all, room enough for the
// sanitizer build, yet a dialog that never comes up fails the test instead of
// hanging it.
inline constexpr int kModalLooks = 1000;
inline constexpr int kModalLookIntervalMs = 10;

namespace detail {

// Looks for the dialog `found` picks and runs `act` on it; looks again later
// while tries are left, then fails the test with `what`.
inline void LookForModal(std::function<QWidget*()> found, std::function<void(QWidget*)> act, std::string what,
                         int looksLeft, int interval)
{
    QTimer::singleShot(interval, [found, act, what, looksLeft]() {
        if (QWidget* modal = found())
            act(modal);
        else if (looksLeft > 1)
            LookForModal(found, act, what, looksLeft - 1, kModalLookIntervalMs);
        else
            ADD_FAILURE() << "no modal dialog" << what << " came up";
    });
}

}  // namespace detail

// Runs `act` on the next modal dialog once it is up. Arm it only for a dialog
// that does come up; one that never does fails the test after kModalLooks.
inline void WhenModal(std::function<void(QWidget*)> act, int looks = kModalLooks)
{
    detail::LookForModal([] { return QApplication::activeModalWidget(); }, act, "", looks, 0);
}

// The same for the modal dialog with the object name `name` (a message box
// shown over another dialog is passed by).
inline void WhenModal(const char* name, std::function<void(QWidget*)> act, int looks = kModalLooks)
{
    const QString wanted = QLatin1String(name);
    detail::LookForModal(
        [wanted]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == wanted ? modal : nullptr;
        },
        act, " \"" + wanted.toStdString() + "\"", looks, 0);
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
    PressKey(dialog, Qt::Key_Return);
}

}  // namespace qv700test
