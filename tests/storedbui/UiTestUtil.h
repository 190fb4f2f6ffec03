#pragma once
// Helpers of the dialog tests: driving a modal dialog once it is up, finding
// its widgets by object name, and a store database to choose from.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <string>

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbStore.h"
#include "rdl/LangText.h"

namespace uitest {

// Runs `act` on the modal dialog named `name` once it is up (the call under
// test blocks in the dialog's own event loop until `act` closes it). Arm it
// only for a dialog that does come up.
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

inline QString Text(const char* key)
{
    return QString::fromStdString(LoadLangText("QV700brc", key));
}

inline void AddBranch(int no, const char* name)
{
    BRANCH_EDB b{};
    b.BranchNo = no;
    std::strncpy(b.BranchName, name, sizeof b.BranchName - 1);
    ASSERT_EQ(CQV700edbBranch().AddBranch(b), 1);
}

inline void AddStore(int no, const char* name, int branchNo, int regModelNo, int oesModelNo = 0)
{
    STORE_EDB s{};
    s.StoreNo = no;
    std::strncpy(s.StoreName, name, sizeof s.StoreName - 1);
    s.BranchNo = branchNo;
    s.RegModelNo = regModelNo;
    s.OesModelNo = oesModelNo;
    std::strcpy(s.ChangeBusinessDay, "0000");
    s.ReadedData = '0';
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
}

}  // namespace uitest
