// The selected-store holder, the store selection dialog and the store picker
// of the desktop interaction object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <string>
#include <vector>

#include "QV700brc/BrcInteraction.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/SelectStore.h"
#include "UiTestUtil.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

using uitest::AddBranch;
using uitest::AddStore;
using uitest::Child;
using uitest::Text;
using uitest::WhenModal;

namespace {

// Checks that a CSelectStore keeps its own record of a chosen store, apart from the active user
// held by CUserNo, and which ways of choosing write the choice back to that active user. A dialog
// test arms WhenModal first, because SelectStore and ChooseStore return only once the dialog has
// closed. The armed lambda reads and clicks the widgets while the call is waiting, and copies what
// it saw into locals that the test compares afterwards. Every lambda must end with a click that
// closes the dialog. Output numbers start at values that differ from the expected ones wherever a
// missing write could go unnoticed.
constexpr const char* kDialog = "selectStoreDialog";

struct ActiveUser {
    int branch = 0, store = 0, third = 0;
};

// Asks CUserNo afresh on each call, so a test can tell a change of the active user from a change
// of its own output arguments.
ActiveUser Active()
{
    ActiveUser a;
    CUserNo::GetActiveUser(&a.branch, &a.store, &a.third);
    return a;
}

// Flattens a list to "text=number" strings in display order, so that one vector comparison covers
// texts, item data, order and count together. An item "North" holding 1 becomes "North=1".
std::vector<std::string> Entries(QComboBox* list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->itemText(i).toStdString() + "=" + std::to_string(list->itemData(i).toInt()));
    return entries;
}

// Branches 1 North and 3 South hold stores, 2 Empty holds none; store 2 has
// no branch. Register models 301 QV710 and 302 QV710AR, OES model 501.
class SelectStoreTest : public qv700test::DataRootTest {
protected:
    // AddStore takes the number, name, branch, register model and, where given, the OES model.
    // Shop A is the one store with an OES model, and it shares North with Shop D, so that branch
    // offers a choice of two.
    void SetUp() override
    {
        AddBranch(1, "North");
        AddBranch(2, "Empty");
        AddBranch(3, "South");
        AddStore(1, "Shop A", 1, 301, 501);
        AddStore(2, "Shop B", 0, 301);
        AddStore(3, "Shop C", 3, 302);
        AddStore(4, "Shop D", 1, 302);
    }
};

using HolderTest = qv700test::DataRootTest;

TEST_F(HolderTest, WithoutAnActiveStoreTheHolderGivesNoneAndIsNotSelected)
{
    CSelectStore holder;
    // No record yet: counts as selected, gives none.
    EXPECT_EQ(holder.IsSelected(), 1);
    EXPECT_EQ(holder.GetNotifyMsg(), 0u);
    int branch = 0, store = 0, model = 0, oesModel = 0;
    // CreateSSBar has not run yet, so the call answers 0. It still writes the OES model, turning
    // the 0 passed in into -1.
    EXPECT_EQ(holder.GetSelectedStoreWithOes(branch, store, model, oesModel, nullptr, nullptr), 0);
    EXPECT_EQ(oesModel, -1);
    EXPECT_EQ(holder.ChangeSelectedStore(1, 1, 301), 0);

    // No store is active, yet the holder gets a record: one with 999 as branch and store. From
    // here on IsSelected answers 0, where it answered 1 without a record.
    ASSERT_EQ(holder.CreateSSBar(nullptr, 1, nullptr), 1);
    char name[QV700EDB_MODEL_INDENT_SIZE];
    // Filled without a terminator, so the empty name expected below must have been written by the
    // holder.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(holder.GetSelectedStore(branch, store, model, name), 1);
    EXPECT_EQ(branch, 999);
    EXPECT_EQ(store, 999);
    EXPECT_EQ(model, -1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(holder.IsSelected(), 0);
    MODEL_EDB found;
    // The filler shows that a failed lookup clears the caller's record instead of leaving its old
    // bytes in place.
    std::memset(&found, 0x5A, sizeof found);
    EXPECT_EQ(holder.GetModelForSelectedStore(&found, 0), 0);
    EXPECT_EQ(found.ModelNo, 0);
    EXPECT_STREQ(found.ModelIndentName, "");
}

TEST_F(SelectStoreTest, TheHolderLoadsTheActiveStoreOnceAndKeepsItsFirstRecord)
{
    ASSERT_EQ(CUserNo::SetActiveUser(1, 1, 999), 1);
    CSelectStore holder;
    ASSERT_EQ(holder.CreateSSBar(nullptr, 0, nullptr), 1);
    const unsigned int msg = holder.GetNotifyMsg();
    EXPECT_NE(msg, 0u);

    // The active store moves to 3 after the holder has loaded store 1, so the numbers read below
    // show whether the holder asks CUserNo again.
    ASSERT_EQ(CUserNo::SetActiveUser(3, 3, 999), 1);
    EXPECT_EQ(holder.CreateSSBar(nullptr, 1, nullptr), 0);  // the first record stays
    int branch = 0, store = 0, model = 0, oesModel = 5;
    char name[QV700EDB_MODEL_INDENT_SIZE] = {};
    char oesName[QV700EDB_MODEL_INDENT_SIZE] = "x";
    EXPECT_EQ(holder.GetSelectedStoreWithOes(branch, store, model, oesModel, name, oesName), 1);
    EXPECT_EQ(branch, 1);
    EXPECT_EQ(store, 1);
    EXPECT_EQ(model, 301);
    EXPECT_STREQ(name, "QV710");
    // Store 1 does have OES model 501, but a record loaded from the active store answers 0 and an
    // empty name here. GetModelForSelectedStore is the call that finds 501.
    EXPECT_EQ(oesModel, 0);
    EXPECT_STREQ(oesName, "");
    EXPECT_EQ(holder.IsSelected(), 1);

    // The message has one id per process.
    CSelectStore other;
    // A new holder loads the store that is active now, 3, regardless of the record the first
    // holder keeps.
    ASSERT_EQ(other.CreateSSBar(nullptr, 0, nullptr), 1);
    EXPECT_EQ(other.GetNotifyMsg(), msg);
    EXPECT_EQ(other.GetSelectedStore(branch, store, model, nullptr), 1);
    EXPECT_EQ(store, 3);

    // Closing sets the message id back to 0 and lets CreateSSBar succeed again. While the record
    // was still there, the same call answered 0.
    EXPECT_EQ(holder.CloseSSBar(), 1);
    EXPECT_EQ(holder.GetNotifyMsg(), 0u);
    EXPECT_EQ(holder.CreateSSBar(nullptr, 0, nullptr), 1);
}

TEST_F(SelectStoreTest, ChangeSelectedStoreTakesTheNumbersAndTheModelName)
{
    CSelectStore holder;
    // ChangeSelectedStore needs the record made here, even if that record holds no store; without
    // one it answers 0.
    ASSERT_EQ(holder.CreateSSBar(nullptr, 0, nullptr), 1);
    // The numbers are taken as given and only the name is looked up: 302 gives "QV710AR", while
    // 999 has no model and gives an empty name without making the call fail.
    const struct {
        int branch, store, model;
        const char* name;
    } cases[] = {{1, 4, 302, "QV710AR"}, {3, 3, 999, ""}, {0, 2, 301, "QV710"}};
    for (const auto& c : cases) {
        ASSERT_EQ(holder.ChangeSelectedStore(c.branch, c.store, c.model), 1);
        int branch = 0, store = 0, model = 0;
        char name[QV700EDB_MODEL_INDENT_SIZE] = "x";
        holder.GetSelectedStore(branch, store, model, name);
        EXPECT_EQ(branch, c.branch);
        EXPECT_EQ(store, c.store);
        EXPECT_EQ(model, c.model);
        EXPECT_STREQ(name, c.name);
    }
    // The active store itself is not touched.
    EXPECT_EQ(Active().store, 999);
}

TEST_F(SelectStoreTest, GetModelForSelectedStoreReadsTheStoresRegisterOrOesModel)
{
    ASSERT_EQ(CUserNo::SetActiveUser(1, 1, 999), 1);
    CSelectStore holder;
    ASSERT_EQ(holder.CreateSSBar(nullptr, 0, nullptr), 1);
    MODEL_EDB model{};
    ASSERT_EQ(holder.GetModelForSelectedStore(&model, 0), 1);
    EXPECT_EQ(model.ModelNo, 301);
    ASSERT_EQ(holder.GetModelForSelectedStore(&model, 1), 1);
    EXPECT_EQ(model.ModelNo, 501);
    EXPECT_STREQ(model.ModelIndentName, "OES70");
    // A null record is accepted, so a caller can ask just whether the model exists.
    EXPECT_EQ(holder.GetModelForSelectedStore(nullptr, 0), 1);

    // A store without OES terminals, and a store that is gone.
    holder.ChangeSelectedStore(3, 3, 302);
    EXPECT_EQ(holder.GetModelForSelectedStore(&model, 1), 0);
    EXPECT_EQ(model.ModelNo, 0);
    // Model 301 is known, but store 9 is not in the database. The lookup goes through the store's
    // own record and not through the model number handed in, so it fails.
    holder.ChangeSelectedStore(1, 9, 301);
    EXPECT_EQ(holder.GetModelForSelectedStore(&model, 0), 0);
}

TEST_F(SelectStoreTest, TheDialogListsBranchesWithStoresAndOkMakesTheChoiceActive)
{
    // Store 4 is the second entry of North. The dialog must therefore open on the active store and
    // not simply on the first one of its branch.
    ASSERT_EQ(CUserNo::SetActiveUser(1, 4, 999), 1);
    std::vector<std::string> branches, storesOfActive, storesOfSouth;
    QString model, message;
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* branchList = Child<QComboBox>(dialog, "branchList");
        auto* storeList = Child<QComboBox>(dialog, "storeList");
        branches = Entries(branchList);
        EXPECT_EQ(branchList->currentText(), "North");
        EXPECT_TRUE(branchList->isEnabled());
        storesOfActive = Entries(storeList);
        EXPECT_EQ(storeList->currentText(), "Shop D");
        model = Child<QLabel>(dialog, "modelName")->text();
        message = Child<QLabel>(dialog, "message")->text();
        EXPECT_EQ(dialog->windowTitle(), Text("CRDD_DIALOG_SELECTSTORE"));
        // Changing the branch refills the store list before setCurrentIndex returns, so the new
        // entries can be read on the next line. Shop C is current without being picked, and OK
        // takes it.
        branchList->setCurrentIndex(branchList->findData(3));
        storesOfSouth = Entries(storeList);
        Child<QPushButton>(dialog, "ok")->click();
    });
    int branch = 0, store = 0, modelNo = 0;
    // With the last three arguments 0, OK both fills the output numbers and makes the choice the
    // active store.
    ASSERT_EQ(CSelectStore().SelectStore(branch, store, modelNo, 1, 0, 0, 0), 1);
    // The not-used entry comes first with number 0, because store 2 has no branch. Branch 2 is
    // left out since it has no stores.
    EXPECT_EQ(branches, (std::vector<std::string>{Text("CRDS_CMN_BRANCH_STR_NOTUSE").toStdString() + "=0", "North=1",
                                                  "South=3"}));
    EXPECT_EQ(storesOfActive, (std::vector<std::string>{"Shop A=1", "Shop D=4"}));
    EXPECT_EQ(storesOfSouth, (std::vector<std::string>{"Shop C=3"}));
    // The label shows the long name of Shop D's register model 302, not its short name QV710AR.
    EXPECT_EQ(model, "QV-710 Cash Register (Arabic)");
    EXPECT_EQ(message, Text("CRDS_MSG_SELECTSTORE_FROMBAR"));
    EXPECT_EQ(branch, 3);
    EXPECT_EQ(store, 3);
    EXPECT_EQ(modelNo, 302);
    const ActiveUser a = Active();
    EXPECT_EQ(a.branch, 3);
    EXPECT_EQ(a.store, 3);
    EXPECT_EQ(a.third, 999);
}

TEST_F(SelectStoreTest, TheNotUsedBranchIsListedOnlyWhenAStoreHasNoBranch)
{
    CQV700edbStore stores;
    STORE_EDB s{};
    // Store 2 is the only one without a branch, so deleting it removes the reason for the not-used
    // entry. DeleteStore takes a whole record, which has to be read first.
    ASSERT_EQ(stores.GetStoreFromStoreNo(2, &s), 1);
    ASSERT_EQ(stores.DeleteStore(s), 1);
    std::vector<std::string> branches, storesShown;
    WhenModal(kDialog, [&](QWidget* dialog) {
        branches = Entries(Child<QComboBox>(dialog, "branchList"));
        storesShown = Entries(Child<QComboBox>(dialog, "storeList"));
        Child<QPushButton>(dialog, "cancel")->click();
    });
    // No branch, store or model of the fixture has the number 7, so a 7 that is still there shows
    // that Cancel wrote nothing.
    int branch = 7, store = 7, model = 7;
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, model, 0, 0, 0, 0), 0);
    // Without an active branch the first entry is selected.
    EXPECT_EQ(branches, (std::vector<std::string>{"North=1", "South=3"}));
    EXPECT_EQ(storesShown, (std::vector<std::string>{"Shop A=1", "Shop D=4"}));
    EXPECT_EQ(branch, 7);
    EXPECT_EQ(store, 7);
    EXPECT_EQ(model, 7);
}

// One combination of the two SelectStore arguments that pick the message, with the text key
// expected for it.
struct MessageCase {
    int flag;
    int importMode;
    const char* key;
};

class MessageIndexTest : public SelectStoreTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageIndexTest, TheMessageFollowsImportModeAndFlag)
{
    const MessageCase c = GetParam();
    QString message;
    WhenModal(kDialog, [&](QWidget* dialog) {
        message = Child<QLabel>(dialog, "message")->text();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    int branch = 0, store = 0, model = 0;
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, model, c.flag, 1, 0, c.importMode), 0);
    EXPECT_EQ(message, Text(c.key));
    EXPECT_FALSE(message.startsWith("CRD"));  // a text, not the key
}

// The flag counts only in import mode: with importMode 1 it picks PRO for 1 and OTHER for 0, while
// with importMode 0 both values give the FROMBAR text.
INSTANTIATE_TEST_SUITE_P(Messages, MessageIndexTest,
                         ::testing::Values(MessageCase{0, 0, "CRDS_MSG_SELECTSTORE_FROMBAR"},
                                           MessageCase{1, 0, "CRDS_MSG_SELECTSTORE_FROMBAR"},
                                           MessageCase{1, 1, "CRDS_MSG_SELECTSTORE_IMPORT_PRO"},
                                           MessageCase{0, 1, "CRDS_MSG_SELECTSTORE_IMPORT_OTHER"}));

TEST_F(SelectStoreTest, ImportModeAnswersTheStoreWithoutChangingTheActiveOne)
{
    ASSERT_EQ(CUserNo::SetActiveUser(1, 1, 999), 1);
    WhenModal(kDialog, [](QWidget* dialog) {
        auto* storeList = Child<QComboBox>(dialog, "storeList");
        EXPECT_EQ(storeList->currentText(), "Shop A");
        storeList->setCurrentIndex(storeList->findData(4));
        Child<QPushButton>(dialog, "ok")->click();
    });
    // Starts as the register model of the active Shop A, so the 302 expected below can only come
    // from the chosen Shop D.
    int branch = 0, store = 0, model = 301;
    ASSERT_EQ(CSelectStore().SelectStore(branch, store, model, 1, 1, 0, 1), 1);
    EXPECT_EQ(branch, 1);
    EXPECT_EQ(store, 4);
    EXPECT_EQ(model, 302);
    EXPECT_EQ(Active().store, 1);
}

TEST_F(SelectStoreTest, OesModeShowsTheOesModelWithTheBranchListDisabled)
{
    ASSERT_EQ(CUserNo::SetActiveUser(1, 1, 999), 1);
    // Starts true, so the check below also fails if the lambda never ran.
    bool branchEnabled = true;
    QString model;
    WhenModal(kDialog, [&](QWidget* dialog) {
        branchEnabled = Child<QComboBox>(dialog, "branchList")->isEnabled();
        model = Child<QLabel>(dialog, "modelName")->text();
        Child<QPushButton>(dialog, "ok")->click();
    });
    int branch = 0, store = 0, modelNo = 0;
    // The third of the last four arguments asks for OES mode. For the same store 1, the label and
    // the answered number then change from register model 301 to OES model 501.
    ASSERT_EQ(CSelectStore().SelectStore(branch, store, modelNo, 1, 0, 1, 1), 1);
    EXPECT_FALSE(branchEnabled);
    EXPECT_EQ(model, "OES-70 Order Terminal");
    EXPECT_EQ(store, 1);
    EXPECT_EQ(modelNo, 501);
}

TEST_F(SelectStoreTest, OkOnAStoreWhoseModelIsUnknownLeavesTheDialogOpen)
{
    // Shop E gets a register model that has no model record. Shop C in the same branch keeps a
    // known one, so the dialog can open on a valid store.
    AddStore(5, "Shop E", 3, 999);
    ASSERT_EQ(CUserNo::SetActiveUser(3, 3, 999), 1);
    bool stillOpen = false;
    QString model = "x";
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* storeList = Child<QComboBox>(dialog, "storeList");
        storeList->setCurrentIndex(storeList->findData(5));
        model = Child<QLabel>(dialog, "modelName")->text();
        Child<QPushButton>(dialog, "ok")->click();
        // Has to be read between the two clicks: Cancel closes the dialog in any case, and without
        // it SelectStore would not return.
        stillOpen = dialog->isVisible();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    int branch = 0, store = 0, modelNo = 0;
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, modelNo, 0, 0, 0, 0), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(model, "");
    EXPECT_EQ(Active().store, 3);
}

using ListFailureTest = qv700test::DataRootTest;

// Runs on the bare data root, because the stores of SelectStoreTest would make the dialog open. An
// opened dialog would wait for a click that nobody makes.
TEST_F(ListFailureTest, ADialogWithNothingToOfferClosesAtOnceWithCancel)
{
    // No store at all, then only a store whose model is unknown: the dialog
    // never comes up (no driver is armed) and the numbers stay.
    int branch = 7, store = 7, model = 7;
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, model, 0, 0, 0, 0), 0);
    AddStore(1, "Shop A", 0, 999);
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, model, 0, 0, 0, 0), 0);
    // A store of a branch that does not exist is not offered either.
    AddStore(2, "Shop B", 5, 301);
    // Store 1 goes, so that the store with the missing branch 5 is the only one left and must
    // itself be the reason for the refusal.
    CQV700edbStore stores;
    STORE_EDB s{};
    ASSERT_EQ(stores.GetStoreFromStoreNo(1, &s), 1);
    ASSERT_EQ(stores.DeleteStore(s), 1);
    EXPECT_EQ(CSelectStore().SelectStore(branch, store, model, 0, 0, 0, 0), 0);
    EXPECT_EQ(branch, 7);
    EXPECT_EQ(store, 7);
    EXPECT_EQ(model, 7);
}

TEST_F(SelectStoreTest, TheStorePickerOfTheInteractionNeverChangesTheActiveStore)
{
    ASSERT_EQ(CUserNo::SetActiveUser(1, 1, 999), 1);
    CQV700brcInteraction interaction;
    EcrStoreRequest request;
    request.messageIndex = 2;  // a dialog that would make its choice active
    QString message;
    WhenModal(kDialog, [&](QWidget* dialog) {
        message = Child<QLabel>(dialog, "message")->text();
        auto* branchList = Child<QComboBox>(dialog, "branchList");
        // Number 0 is the not-used entry. Its only store, Shop B, becomes current, so OK answers
        // branch 0 and store 2.
        branchList->setCurrentIndex(branchList->findData(0));
        Child<QPushButton>(dialog, "ok")->click();
    });
    // Branch 0 is a real answer in this test, so a start value of 0 would hide a branch that was
    // never written.
    int branch = -1, store = -1;
    ASSERT_EQ(interaction.ChooseStore(request, &branch, &store), 1);
    // This is the text of import mode with flag 0, shown although the request carries message
    // index 2.
    EXPECT_EQ(message, Text("CRDS_MSG_SELECTSTORE_IMPORT_OTHER"));
    EXPECT_EQ(branch, 0);
    EXPECT_EQ(store, 2);
    EXPECT_EQ(Active().store, 1);

    WhenModal(kDialog, [](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    // Cancel leaves the outputs alone: store is still the 2 of the run before.
    EXPECT_EQ(interaction.ChooseStore(request, &branch, &store), 0);
    EXPECT_EQ(store, 2);
}

// Needs no data root, since both calls answer 0 without a database.
TEST(ConfigStore, ConfiguresNothing)
{
    CConfigStore config;
    EXPECT_EQ(config.CreateStore(), 0);
    EXPECT_EQ(config.EditStore(1), 0);
}

}  // namespace
