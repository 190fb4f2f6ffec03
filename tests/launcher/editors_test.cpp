// Editors of the suite still running: open, initialise, restore and exit ask
// the user to close them first and change nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeView.h"
#include "MainFrame.h"
#include "QV700brc/EdbStore.h"
#include "StCmn.h"
#include "View.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/FunctionButton.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace {

using launchertest::FakeView;

// Rejects every modal dialog that comes up while it lives, and counts them.
class DialogGuard {
public:
    // Polling starts at once and runs whenever events are processed, also inside a modal dialog's
    // own loop. That is how a dialog opened by a blocking call gets closed without a user.
    DialogGuard() { Poll(m_alive, m_count); }
    // A timer shot may still be pending when the guard goes; it finds the flag false and returns
    // without starting another.
    ~DialogGuard() { *m_alive = false; }
    int Count() const { return *m_count; }

private:
    // Static, with both pointers passed by value, so a late shot touches the shared flag and
    // counter and not the destroyed guard.
    static void Poll(std::shared_ptr<bool> alive, std::shared_ptr<int> count)
    {
        QTimer::singleShot(0, [alive, count]() {
            if (!*alive)
                return;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++*count;
                dialog->reject();
            }
            // Each shot is single, so it has to be started again for the guard to catch later
            // dialogs too.
            Poll(alive, count);
        });
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

// Two stores with loaded data, store 1 active. The second store lets a test tell an editor of the
// active store from one of another, and the count of 2 shows afterwards that no store was added or
// removed.
class EditorsTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        for (int no = 1; no <= 2; ++no) {
            STORE_EDB s{};
            s.StoreNo = no;
            std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", no);
            s.RegModelNo = CMdlInfo::GetDefaultActionECRId();
            std::strcpy(s.ChangeBusinessDay, "0000");
            s.ReadedData = '1';
            ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
        }
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    }
};

// The open command, for every kind of editor.
class OpenWithEditorTest : public EditorsTest, public ::testing::WithParamInterface<const char*> {};

// In single mode the open looks at the detail editors of all stores, so "QV700DE_2_R20" blocks it
// as well although store 1 is active.
TEST_P(OpenWithEditorTest, OpenAsksToCloseTheEditorFirst)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeSingle), 1);
    // Holding the lock name in this process stands in for a running editor; it is released when
    // the object goes out of scope.
    CEcrSingleInstance editor(QString::fromLatin1(GetParam()));
    ASSERT_EQ(editor.IsFirstInstance(), 1);
    FakeView view;
    qv700test::ScriptedInteraction ui;
    // Should the command get past the check, the guard cancels its dialog and the count tells of
    // it, where otherwise the test would hang.
    DialogGuard dialogs;
    view.OnFileOpen();

    EXPECT_EQ(dialogs.Count(), 0);
    // Asserted, since the next lines read the first message.
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_EDITORS_RUNNING"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].caption, view.GetAppName().toStdString());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_TRUE(view.states.empty());
}

INSTANTIATE_TEST_SUITE_P(Editors, OpenWithEditorTest,
                         ::testing::Values("QV700PR", "QV700TX", "QV700GP", "Detail setting", "QV700DE_2_R20",
                                           "QV700DE_1_O3"),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so "Detail
                             // setting" becomes "Detail_setting".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// In multi-store mode the open writes only the active store's files: a
// detail editor of another store may stay open.
TEST_F(EditorsTest, MultiStoreOpenIgnoresTheDetailEditorOfAnotherStore)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    CEcrSingleInstance other("QV700DE_2_R20");
    FakeView view;
    qv700test::ScriptedInteraction ui;
    {
        // The guard's scope ends before the second open, which gets a guard of its own and so
        // counts from 0 again.
        DialogGuard dialogs;
        view.OnFileOpen();
        EXPECT_EQ(dialogs.Count(), 1);  // the SD card dialog, cancelled
    }
    // The text after << is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();

    // The other store's lock is still held, but the first open passed with it; what stops the
    // second is this lock of active store 1.
    CEcrSingleInstance mine("QV700DE_1_R20");
    DialogGuard dialogs;
    view.OnFileOpen();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_EDITORS_RUNNING"});
}

// Initialise and restore never show their dialog while an editor runs.
class SystemWithEditorTest : public EditorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SystemWithEditorTest, InitialiseAndRestoreAskToCloseTheEditorFirst)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    CEcrSingleInstance editor("QV700PR");
    FakeView view;
    qv700test::ScriptedInteraction ui;
    DialogGuard dialogs;
    // The parameter picks the command: true for restore, false for initialise.
    if (GetParam())
        RunSystemRestoreCommand(view);
    else
        RunSystemInitCommand(view);

    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_EDITORS_RUNNING"});
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(view.bars.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, SystemWithEditorTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Restore" : "Initialise"; });

// The exit button and the window's close box both keep the launcher open.
class ExitWithEditorTest : public EditorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExitWithEditorTest, ExitAsksToCloseTheEditorFirst)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    // Declared before the frame and so destroyed after it, which keeps the scripted answers in
    // place while the window goes away.
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.show();
    {
        // The inner scope is the editor's lifetime: its end frees the lock, and the close after it
        // goes through.
        CEcrSingleInstance editor("Detail setting");
        if (GetParam())
            frame.close();
        else
            frame.View()->Button(qv700::st::ID_BTN_EXIT)->click();
        // Lets posted work run first, so a close that was merely queued would show in the checks
        // below.
        QApplication::processEvents();
        EXPECT_TRUE(frame.isVisible());
        EXPECT_FALSE(frame.View()->IsExitConfirmed());
        EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_EDITORS_RUNNING"});
    }
    // Once the editor is closed the launcher closes.
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    // Still the one message from before: the second close asks nothing, not even to save, as
    // loaded data does not count as unsaved work in multi-store mode.
    EXPECT_EQ(ui.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitWithEditorTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CloseBox" : "ExitButton"; });

}  // namespace
