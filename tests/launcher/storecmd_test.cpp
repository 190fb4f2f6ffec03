// The System commands of the launcher: store selection, initialise, backup
// and restore, and how the view follows the active store after each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeView.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/SelectStore.h"
#include "StCmn.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/ProgressWatch.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::Child;
using qv700test::ScriptedInteraction;
using qv700test::WhenModal;

namespace {

using launchertest::Bar;

using launchertest::FakeView;

// The stores are added with this model number, so it is also the third value expected in the
// view's bar whenever a store is active.
int Model()
{
    return CMdlInfo::GetDefaultActionECRId();
}

// The third value of the active user is read but left out, because the tests compare only branch
// and store.
std::array<int, 2> ActiveUser()
{
    int branch = 0, store = 0, third = 0;
    CUserNo::GetActiveUser(&branch, &store, &third);
    return {branch, store};
}

// Branches 1 and 2; store 1 in branch 2 with its data loaded, store 2 in
// branch 1 without.
class StoreCmdTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        CQV700edbModel models;
        // The stores below are registered with the default model, so there has to be one.
        ASSERT_GT(models.GetModelCnt(), 0);
        for (int b = 1; b <= 2; ++b) {
            BRANCH_EDB branch{};
            branch.BranchNo = b;
            std::strcpy(branch.BranchName, b == 1 ? "North" : "South");
            ASSERT_EQ(CQV700edbBranch().AddBranch(branch), 1);
        }
        // Branch and store numbers are crossed on purpose: {2, 1} and {1, 2} are both real pairs,
        // so code that swaps the two values ends at the wrong store and shows up.
        AddStore(1, 2, '1');
        AddStore(2, 1, '0');
    }

    // The flag is a character, not a number: '1' leads to kStateLoaded in the tests below and '0'
    // to kStateNoData. The record is zeroed first, so fields not set here stay empty.
    static void AddStore(int no, int branchNo, char readed)
    {
        STORE_EDB s{};
        s.StoreNo = no;
        std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", no);
        s.BranchNo = branchNo;
        s.RegModelNo = Model();
        std::strcpy(s.ChangeBusinessDay, "0000");
        s.ReadedData = readed;
        ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
    }
};

struct SelectCase {
    int branch;
    int store;
    // The state the view has to be given, which follows from the store's ReadedData.
    int state;
};

class SelectStoreTest : public StoreCmdTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectStoreTest, MakesTheChosenStoreActiveAndFollowsItsData)
{
    FakeView view;
    // Has to be set up before the command runs: the command returns only after its modal dialog is
    // closed, so the handler must already be waiting to work it.
    WhenModal("selectStoreDialog", [](QWidget* dialog) {
        auto* branches = Child<QComboBox>(dialog, "branchList");
        // The branch is chosen before the store is looked up. Both are found by their numbers in
        // the item data, so the wording and order of the lists do not matter.
        branches->setCurrentIndex(branches->findData(GetParam().branch));
        auto* stores = Child<QComboBox>(dialog, "storeList");
        stores->setCurrentIndex(stores->findData(GetParam().store));
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunSelectStoreCommand(view);
    EXPECT_EQ(ActiveUser(), (std::array<int, 2>{GetParam().branch, GetParam().store}));
    // Comparing the whole vector also checks that the view is told exactly once.
    EXPECT_EQ(view.bars, (std::vector<Bar>{{GetParam().branch, GetParam().store, Model()}}));
    EXPECT_EQ(view.states, std::vector<int>{GetParam().state});
    // The holder keeps what it had (the store bar alone shows the choice).
    EXPECT_EQ(view.Holder(), (Bar{QV700_NO_USER, QV700_NO_USER, -1}));
}

INSTANTIATE_TEST_SUITE_P(Stores, SelectStoreTest,
                         ::testing::Values(SelectCase{2, 1, QV700STcmn::kStateLoaded},
                                           SelectCase{1, 2, QV700STcmn::kStateNoData}));

TEST_F(StoreCmdTest, CancelledStoreSelectionChangesNothing)
{
    // An active store is set first, so that "unchanged" differs from "none".
    CUserNo::SetActiveUser(1, 2, QV700_NO_USER);
    FakeView view;
    WhenModal("selectStoreDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    RunSelectStoreCommand(view);
    EXPECT_EQ(ActiveUser(), (std::array<int, 2>{1, 2}));
    EXPECT_TRUE(view.bars.empty());
    EXPECT_TRUE(view.states.empty());
}

TEST_F(StoreCmdTest, InitialiseLeavesNoStoreAndNoData)
{
    ScriptedInteraction ui;
    // Answers are queued ahead. OK in the dialog leads to a second question, which takes this one.
    ui.answer(ECR_ANSWER_OK);  // delete everything
    CUserNo::SetActiveUser(2, 1, QV700_NO_USER);
    FakeView view;
    // The view takes the active store when it is constructed, so SetActiveUser has to come before
    // it. This also makes sure the holder has something to lose.
    ASSERT_EQ(view.Holder(), (Bar{2, 1, Model()}));
    WhenModal("systemInitDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    RunSystemInitCommand(view);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
    // Unlike after a store selection, the holder is told here, so it does not go on naming a
    // deleted store.
    EXPECT_EQ(view.Holder(), (Bar{QV700_NO_USER, QV700_NO_USER, -1}));
    EXPECT_EQ(view.bars, (std::vector<Bar>{{QV700_NO_USER, QV700_NO_USER, -1}}));
    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateNoData});
}

TEST_F(StoreCmdTest, CancelledInitialiseChangesNothing)
{
    // No answer is queued, because cancelling the dialog ends the command before the confirmation.
    ScriptedInteraction ui;
    FakeView view;
    WhenModal("systemInitDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    RunSystemInitCommand(view);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_TRUE(view.bars.empty());
    EXPECT_TRUE(view.states.empty());
}

// Backs up both stores, makes store 2 active and restores. The active store has to end as {2, 1},
// the lowest store number, and not stay at {1, 2}; holder, bar and state follow it.
TEST_F(StoreCmdTest, RestoreMakesTheFirstStoreActive)
{
    ScriptedInteraction ui;
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    FakeView view;

    ui.answer(ECR_ANSWER_OK);  // back up now
    WhenModal("systemBackupDialog", [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(folder.string()));
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunSystemBackupCommand(view);
    EXPECT_TRUE(view.bars.empty());  // a backup changes nothing in the launcher

    // Later another store is worked on; then the backup is restored.
    CUserNo::SetActiveUser(1, 2, QV700_NO_USER);
    ui.answer(ECR_ANSWER_OK);  // restore now
    WhenModal("systemRestoreDialog", [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(folder.string()));
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunSystemRestoreCommand(view);

    EXPECT_EQ(ActiveUser(), (std::array<int, 2>{2, 1}));
    EXPECT_EQ(view.Holder(), (Bar{2, 1, Model()}));
    EXPECT_EQ(view.bars, (std::vector<Bar>{{2, 1, Model()}}));
    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateLoaded});
}

// Backup, restore and initialise run on a worker thread behind the progress
// window: a timer of the window's thread fires while each step runs and sees
// the window name it in words (two store folders: the records, the folders,
// the end), and the outcome is reported as before. A restore from a folder
// without a backup fails before its first step: the window names only the
// general text, and the error comes through.
TEST_F(StoreCmdTest, BackupRestoreAndInitialiseRunOffTheWindowThreadNamingTheirSteps)
{
    for (int no : {1, 2}) {
        char name[16] = {};
        ASSERT_TRUE(CBasePath::CreateStoreNoDirName(no, name));
        // Gives each store folder a file, so that the steps that handle folders have something to
        // work on.
        qv700test::writeFile(databasePath() / name / "FILE1P.TXT", "0001,\"Shop\"\r\n");
    }
    const fs::path backup = dataRoot() / "backup";
    const fs::path empty = dataRoot() / "empty";
    fs::create_directories(backup);
    fs::create_directories(empty);
    auto answerFolder = [](const char* dialogName, const fs::path& folder) {
        // The folder is captured by value, because the handler runs later, when answerFolder has
        // already returned.
        WhenModal(dialogName, [folder](QWidget* dialog) {
            Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(folder.string()));
            Child<QPushButton>(dialog, "ok")->click();
        });
    };
    struct Case {
        const char* name;
        // Sets up the handler for the dialog first and then runs the command, which blocks until
        // that dialog is closed.
        std::function<void(FakeView&)> run;
        std::vector<const char*> steps;  // after the general text
        // The message keys in the order shown: the confirmation, then the outcome.
        std::vector<std::string> messages;
        int stores;  // left in the database
    };
    // The order matters, since all cases share one database. The first writes the backup that the
    // third restores, the failed restore between them must leave both stores, and initialise comes
    // last because it leaves none.
    const std::vector<Case> cases = {
        {"backup",
         [&](FakeView& view) {
             answerFolder("systemBackupDialog", backup);
             RunSystemBackupCommand(view);
         },
         {"CRDS_STEP_BACKUP_RECORDS", "CRDS_STEP_BACKUP_FILES", "CRDS_STEP_BACKUP_FINISH"},
         {"CRDS_SYSTEMBACKUP_MSG2", "CRDS_NORMALEND"},
         2},
        {"restore without a backup",
         [&](FakeView& view) {
             answerFolder("systemRestoreDialog", empty);
             RunSystemRestoreCommand(view);
         },
         {},
         {"CRDS_SYSTEMRESTORE_MSG2", "CRDS_ERROREND_REBOOT"},
         2},
        {"restore",
         [&](FakeView& view) {
             answerFolder("systemRestoreDialog", backup);
             RunSystemRestoreCommand(view);
         },
         {"CRDS_STEP_RESTORE_FILES", "CRDS_STEP_RESTORE_FINISH"},
         {"CRDS_SYSTEMRESTORE_MSG2", "CRDS_NORMALEND"},
         2},
        {"initialise",
         [&](FakeView& view) {
             WhenModal("systemInitDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
             RunSystemInitCommand(view);
         },
         {"CRDS_STEP_INIT_FILES", "CRDS_STEP_INIT_RECORDS"},
         {"CRDS_SYSTEMINIT_MSG2", "CRDS_NORMALEND"},
         0},
    };
    const QString general = QString::fromStdString(LoadLangText("Basekit", "CRDS_BASEKIT_DBPROGRESS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so that keys() holds only the messages of this one.
        ScriptedInteraction ui;
        ui.answer(ECR_ANSWER_OK);  // the confirmation
        FakeView view;
        std::vector<qv700test::ProgressWatch::Work> works;
        {
            // The watch covers just the run. What it saw is copied out before the block ends and
            // destroys it.
            qv700test::ProgressWatch watch;
            c.run(view);
            works = watch.works();
        }
        // The general text comes first, then the steps: four texts for the backup, only one for
        // the restore that fails.
        std::vector<QString> steps{general};
        for (const char* key : c.steps)
            steps.push_back(QV700STcmn::StepText(key));
        // One command means one piece of work; works[0] below relies on it.
        ASSERT_EQ(works.size(), 1u);
        EXPECT_EQ(works[0].steps, steps);
        EXPECT_TRUE(works[0].offProgramThread);
        EXPECT_EQ(ui.keys(), c.messages);
        EXPECT_EQ(CQV700edbStore().GetStoreCnt(), c.stores);
        // A wait cursor or a modal window left behind would keep the launcher from being used
        // after the command, the failed one included.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The expected steps come from the same lookup as the shown ones, so a missing text would
    // match on both sides. This catches an empty text or a bare key shown in its place.
    for (const QString& text : {general, QV700STcmn::StepText("CRDS_STEP_BACKUP_RECORDS")})
        EXPECT_FALSE(text.isEmpty() || text.startsWith("CRD"));
}

// The view is constructed while no store is active, so its holder starts out empty.
TEST_F(StoreCmdTest, FollowUpTakesTheActiveStoreOrNone)
{
    FakeView view;
    CUserNo::SetActiveUser(1, 2, QV700_NO_USER);
    // The flag decides whether the holder is told. Bar and state are updated in both calls, which
    // is why two entries of each are expected below.
    StoreChangeFollowUp(view, false);
    EXPECT_EQ(view.Holder(), (Bar{QV700_NO_USER, QV700_NO_USER, -1}));  // not told
    CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
    StoreChangeFollowUp(view, true);
    EXPECT_EQ(view.bars, (std::vector<Bar>{{1, 2, Model()}, {QV700_NO_USER, QV700_NO_USER, -1}}));
    // Both are kStateNoData for different reasons: store 2 has ReadedData '0', and the second time
    // there is no store at all.
    EXPECT_EQ(view.states, (std::vector<int>{QV700STcmn::kStateNoData, QV700STcmn::kStateNoData}));
}

}  // namespace
