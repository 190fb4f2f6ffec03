/*
 * Fills the branch and store tables for the dialog tests and looks up the texts a dialog should
 * show. Each record starts zeroed and is written through a short-lived table object, so a dialog
 * opened afterwards loads it from the database.
 */
#pragma once
// Helpers of the dialog tests: the modal driver, texts and a store database
// to choose from.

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
#include "support/ModalDriver.h"

namespace uitest {

using qv700test::Child;
using qv700test::PressEnter;
using qv700test::WhenModal;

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

// A refused write fails the test but ends only this helper, so the caller runs on.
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
