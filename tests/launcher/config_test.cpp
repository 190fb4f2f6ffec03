// The store and branch configuration: new and changed stores and branches as
// written to the database, the 64-entry limit, the name checks, and how the
// launcher follows the active store afterwards.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BranchSettingsDlg.h"
#include "Commands.h"
#include "FakeView.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/SelectStore.h"
#include "QV700txt/PgmFile.h"
#include "StCmn.h"
#include "StoreSettingsDlg.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::Child;
using qv700test::ScriptedInteraction;
using qv700test::WhenModal;

namespace {

// Drives the store and branch dialogs against a database in a data root and reads the tables back
// to see what was written. The dialogs block while open, so a test first queues a handler by
// dialog name for what it wants to operate, inner dialogs included, and then opens the outermost
// one. ScriptedInteraction supplies the answers to message questions and records their keys.
// FakeView records the bars and states that the configuration command reports. The helpers at the
// top build and read the records that the tests start from or compare with.
constexpr const char* kConfig = "configDialog";
constexpr const char* kStoreSettings = "storeSettingsDialog";
constexpr const char* kBranchSettings = "branchSettingsDialog";

using launchertest::FakeView;

using launchertest::Bar;

// Expected values are taken from here rather than written as a number, so the tests follow the
// model table they run against.
int DefaultModel()
{
    return CMdlInfo::GetDefaultActionECRId();
}

// This is ModelIndentName, the name the definitions file is looked up by and the configuration
// dialog shows. The store settings dialog shows ModelViewName instead. The text is returned as a
// copy because the record is local.
std::string DefaultModelName()
{
    MODEL_EDB model{};
    CQV700edbModel().GetModelFromModelNo(DefaultModel(), &model);
    return model.ModelIndentName;
}

// ASSERT_EQ needs a void function, and on failure it leaves this helper but not the calling test.
// The zeroed record and the copy limit of size minus one keep the name terminated.
void AddBranch(int no, const char* name)
{
    BRANCH_EDB b{};
    b.BranchNo = no;
    std::strncpy(b.BranchName, name, sizeof b.BranchName - 1);
    ASSERT_EQ(CQV700edbBranch().AddBranch(b), 1);
}

// Builds the record without writing it, so a test can still change fields before AddStore.
// ReadedData holds the character '0', not the value zero.
STORE_EDB MakeStore(int no, const char* name, int branchNo)
{
    STORE_EDB s{};
    s.StoreNo = no;
    std::strncpy(s.StoreName, name, sizeof s.StoreName - 1);
    s.BranchNo = branchNo;
    s.RegModelNo = DefaultModel();
    std::strcpy(s.ChangeBusinessDay, "0000");
    s.ReadedData = '0';
    return s;
}

void AddStore(const STORE_EDB& s)
{
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
}

STORE_EDB ReadStore(int no)
{
    // ASSERT cannot be used in a function that returns a value. After a failed read the test goes
    // on with whatever the zeroed record holds, and the failure names the store number.
    STORE_EDB s{};
    EXPECT_EQ(CQV700edbStore().GetStoreFromStoreNo(no, &s), 1) << no;
    return s;
}

// The order is branch, then store: {2, 1} means store 1 in branch 2. The third number is read
// because the call requires it, and then dropped.
std::array<int, 2> ActiveUser()
{
    int branch = 0, store = 0, third = 0;
    CUserNo::GetActiveUser(&branch, &store, &third);
    return {branch, store};
}

// Selects the entry whose item data is `value`.
void SelectData(QComboBox* list, int value)
{
    // findData gives -1 for a value that is not in the list. Stopping there matters because
    // setCurrentIndex(-1) would quietly clear the selection instead.
    const int index = list->findData(value);
    ASSERT_GE(index, 0) << value;
    list->setCurrentIndex(index);
}

class ConfigTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        // The model table of the launcher: builds the database folder.
        CQV700edbModel models;
        // A fatal failure in SetUp keeps the test body from running, so no test starts with an
        // empty model table.
        ASSERT_GT(models.GetModelCnt(), 0);
    }
};

// Answers the next settings dialog: the name typed (unless null), OK pressed;
// *stayed tells whether it stayed open after OK, then Cancel closes it.
void OkThenCancel(const char* name, bool* stayed, const char* text = nullptr, QString* title = nullptr)
{
    // The handler runs after this function has returned, so the pointers are captured by value; a
    // reference to a parameter would dangle. What stayed and title point to must live until the
    // dialog has closed.
    WhenModal(name, [=](QWidget* dialog) {
        if (title)
            *title = dialog->windowTitle();
        // A null text leaves the name field as the dialog filled it, which for a new entry tests
        // the empty name. The field's object name depends on which of the two dialogs is being
        // driven.
        if (text)
            Child<QLineEdit>(dialog, std::strcmp(name, kBranchSettings) == 0 ? "branchName" : "storeName")
                ->setText(text);
        // click() returns once the OK handling is through, including its message questions, so the
        // visibility read next is the outcome of OK.
        Child<QPushButton>(dialog, "ok")->click();
        *stayed = dialog->isVisible();
        // A dialog that stayed open has to be closed here, or its DoModal would not return. This
        // is also why the callers expect Rejected.
        Child<QPushButton>(dialog, "cancel")->click();
    });
}

TEST_F(ConfigTest, NewStoreIsWrittenWithItsModelsDefaultsAndBecomesActive)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // save the settings
    AddBranch(1, "North");
    FakeView view;

    // Handlers are found by dialog name, not by the order they are queued in: the configuration
    // dialog, queued last, opens first and leads to this one through New Store.
    WhenModal("selectModelDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    QString number, registerType;
    WhenModal(kStoreSettings, [&](QWidget* dialog) {
        number = Child<QLabel>(dialog, "storeNo")->text();
        registerType = Child<QLabel>(dialog, "registerType")->text();
        Child<QLineEdit>(dialog, "storeName")->setText("Harbour Shop");
        Child<QLineEdit>(dialog, "clerk")->setText("Anna");
        Child<QLineEdit>(dialog, "comment")->setText("Opened in spring");
        SelectData(Child<QComboBox>(dialog, "branchList"), 1);
        Child<QPushButton>(dialog, "ok")->click();
    });
    QStringList stores;
    QString shownNo, shownType, shownBranch;
    // Starts as true so that EXPECT_FALSE also fails if the handler never ran.
    bool listEnabledBefore = true;
    WhenModal(kConfig, [&](QWidget* dialog) {
        auto* list = Child<QComboBox>(dialog, "storeList");
        listEnabledBefore = list->isEnabled();
        // This click returns after model selection, settings and saving are finished, so the list
        // and labels read below already show the new store.
        Child<QPushButton>(dialog, "storeNew")->click();
        for (int i = 0; i < list->count(); ++i)
            stores.append(list->itemText(i));
        shownNo = Child<QLabel>(dialog, "storeNo")->text();
        shownBranch = Child<QLabel>(dialog, "branchName")->text();
        shownType = Child<QLabel>(dialog, "registerType")->text();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);

    EXPECT_FALSE(listEnabledBefore);  // an empty list is disabled
    EXPECT_EQ(number, "1");
    // While the store is new, the settings dialog shows no register type. The configuration dialog
    // shows the model's name once the store is saved.
    EXPECT_EQ(registerType, "");
    EXPECT_EQ(stores, QStringList{"Harbour Shop"});
    EXPECT_EQ(shownNo, "1");
    EXPECT_EQ(shownBranch, "North");
    EXPECT_EQ(shownType.toStdString(), DefaultModelName());
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_MSG_C_SAVECONFIG"});

    const STORE_EDB s = ReadStore(1);
    EXPECT_STREQ(s.StoreName, "Harbour Shop");
    EXPECT_STREQ(s.Clerk, "Anna");
    EXPECT_STREQ(s.Comment, "Opened in spring");
    EXPECT_EQ(s.BranchNo, 1);
    EXPECT_EQ(s.RegModelNo, DefaultModel());
    EXPECT_EQ(s.RegSelType, '0');
    EXPECT_STREQ(s.ChangeBusinessDay, "0000");
    EXPECT_EQ(s.ReadedData, '0');
    EXPECT_EQ(std::strlen(s.Update), 12u);

    // The model's definitions and program files were copied for the store.
    char ini[QV700_PATH_BUF] = {};
    // A result of 1 means that the path could be built, not that the file exists, so the file is
    // checked separately.
    ASSERT_EQ(CQV700iniReg(DefaultModelName().c_str(), 1, 0).GetDbIniFilePath(ini), 1);
    EXPECT_TRUE(fs::is_regular_file(ini));
    char mainte[QV700_PATH_BUF] = {};
    ASSERT_EQ(CQV700txtPgmFile(1).GetMaintePath(mainte, 0), 1);
    ASSERT_TRUE(fs::is_directory(mainte));
    EXPECT_FALSE(fs::is_empty(mainte));

    // A register block of 32 machines, none in operation.
    STORE_MANAGE block{};
    ASSERT_EQ(CQV700edbRegister(1).GetRegister(&block), 1);
    // The index starts at 0 and the machine number at 1: Machine[0] is number 1 and Machine[31] is
    // number 32.
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        EXPECT_EQ(block.Machine[i].StoreNo, 1);
        EXPECT_EQ(block.Machine[i].MachineNo, i + 1);
        EXPECT_EQ(block.Machine[i].OperateStatus, '0');
    }

    // No store was active before: the store shown last becomes active.
    EXPECT_EQ(ActiveUser(), (std::array<int, 2>{1, 1}));
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(view.bars.size(), 1u);
    EXPECT_EQ(view.bars[0], (Bar{1, 1, DefaultModel()}));
    // The state follows the store's ReadedData: '0' gives kStateNoData here, and '1' gives
    // kStateLoaded in the test of a changed store.
    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateNoData});
    int branch = 0, store = 0, model = 0;
    // The selection kept in the view's holder must agree with the bar, in the order branch, store,
    // model.
    view.m_holder.GetSelectedStore(branch, store, model, nullptr);
    EXPECT_EQ((Bar{branch, store, model}), (Bar{1, 1, DefaultModel()}));
}

// Branch 1 is taken, so the new one gets number 2. The list must show it after the existing branch
// and leave it selected. With no store in the table there is nothing the launcher could switch to.
TEST_F(ConfigTest, NewBranchIsWrittenAndListed)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);
    AddBranch(1, "North");
    FakeView view;

    QString number;
    WhenModal(kBranchSettings, [&](QWidget* dialog) {
        number = Child<QLabel>(dialog, "branchNo")->text();
        Child<QLineEdit>(dialog, "branchName")->setText("South");
        Child<QLineEdit>(dialog, "clerk")->setText("Ben");
        Child<QLineEdit>(dialog, "comment")->setText("By the station");
        Child<QPushButton>(dialog, "ok")->click();
    });
    QStringList branches;
    QString selected;
    WhenModal(kConfig, [&](QWidget* dialog) {
        auto* list = Child<QComboBox>(dialog, "branchList");
        Child<QPushButton>(dialog, "branchNew")->click();
        for (int i = 0; i < list->count(); ++i)
            branches.append(list->itemText(i));
        selected = list->currentText();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);

    EXPECT_EQ(number, "2");
    EXPECT_EQ(branches, (QStringList{"North", "South"}));
    EXPECT_EQ(selected, "South");
    BRANCH_EDB b{};
    ASSERT_EQ(CQV700edbBranch().GetBranchFromBranchNo(2, &b), 1);
    EXPECT_STREQ(b.BranchName, "South");
    EXPECT_STREQ(b.Clerk, "Ben");
    EXPECT_STREQ(b.Comment, "By the station");
    EXPECT_EQ(std::strlen(b.Update), 12u);
    // Nothing to make active, nothing told.
    EXPECT_TRUE(view.bars.empty());
    EXPECT_TRUE(view.states.empty());
}

struct LimitCase {
    int entries;
    bool newEnabled;
};

class LimitTest : public ConfigTest, public ::testing::WithParamInterface<LimitCase> {};

// Fills both tables to the same count, with store i in branch i, so one run checks the limit of
// stores and of branches together.
TEST_P(LimitTest, NewIsOfferedOnlyBelow64Entries)
{
    for (int i = 1; i <= GetParam().entries; ++i) {
        const std::string name = "Entry " + std::to_string(i);
        AddBranch(i, name.c_str());
        AddStore(MakeStore(i, name.c_str(), i));
    }
    FakeView view;
    // Both start as the opposite of what is expected, so the test fails if the handler never ran.
    bool storeNew = !GetParam().newEnabled, branchNew = !GetParam().newEnabled;
    WhenModal(kConfig, [&](QWidget* dialog) {
        storeNew = Child<QPushButton>(dialog, "storeNew")->isEnabled();
        branchNew = Child<QPushButton>(dialog, "branchNew")->isEnabled();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);
    EXPECT_EQ(storeNew, GetParam().newEnabled);
    EXPECT_EQ(branchNew, GetParam().newEnabled);
}

// The two sides of the limit: with 63 entries one more fits and New is enabled, with 64 the table
// is full and it is disabled.
INSTANTIATE_TEST_SUITE_P(Counts, LimitTest, ::testing::Values(LimitCase{63, true}, LimitCase{64, false}));

// Saving a changed store packs its operating registers to the front. Of machines 2, 3 and 5,
// numbers 2 and 5 operate and move to slots 0 and 1; number 3 is set up but idle and is dropped.
// Fields such as the business day change are reset although the user edited nothing but the name.
TEST_F(ConfigTest, ChangedStoreKeepsItsOperatingRegistersAndResetsTheRest)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);
    AddBranch(1, "North");
    STORE_EDB old = MakeStore(1, "Harbour Shop", 1);
    // These values differ from the defaults on purpose, since a reset of fields that already held
    // defaults could not be seen.
    std::strcpy(old.ChangeBusinessDay, "0430");
    old.OesModelNo = 501;
    old.OesSelType = '1';
    old.ScanStartNo = 7;
    old.ReadedData = '1';
    AddStore(old);
    STORE_MANAGE block{};
    CQV700edbRegOesBase::InitRegisterEdb(&block);
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        block.Machine[i].StoreNo = 1;
        block.Machine[i].MachineNo = i + 1;
    }
    // Takes the machine number, which is one above the array index, and changes the block in
    // memory; SetRegister below writes it.
    auto setMachine = [&](int no, const char* ip, char status) {
        MACHINE_EDB& m = block.Machine[no - 1];
        std::strcpy(m.MachineName, "Till");
        std::strcpy(m.IPAddr, ip);
        m.OperateStatus = status;
    };
    setMachine(2, "192.168.1.12", '1');
    setMachine(3, "192.168.1.13", '0');  // set up, not in operation
    setMachine(5, "10.0.0.5", '1');
    ASSERT_EQ(CQV700edbRegister(1).SetRegister(block), 1);
    // Makes store 1 of branch 1 active beforehand, so the launcher has a store to keep when the
    // dialog closes.
    CUserNo::SetActiveUser(1, 1, QV700_NO_USER);
    FakeView view;

    QString shownName, shownType;
    WhenModal(kStoreSettings, [&](QWidget* dialog) {
        auto* name = Child<QLineEdit>(dialog, "storeName");
        shownName = name->text();
        shownType = Child<QLabel>(dialog, "registerType")->text();
        name->setText("Harbour Shop East");
        Child<QPushButton>(dialog, "ok")->click();
    });
    WhenModal(kConfig, [&](QWidget* dialog) {
        Child<QPushButton>(dialog, "storeModify")->click();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);

    EXPECT_EQ(shownName, "Harbour Shop");
    MODEL_EDB model{};
    CQV700edbModel().GetModelFromModelNo(DefaultModel(), &model);
    EXPECT_EQ(shownType.toStdString(), model.ModelViewName);

    const STORE_EDB s = ReadStore(1);
    EXPECT_STREQ(s.StoreName, "Harbour Shop East");
    EXPECT_STREQ(s.ChangeBusinessDay, "0000");
    EXPECT_EQ(s.OesModelNo, 0);
    EXPECT_EQ(s.ScanStartNo, 0);
    EXPECT_EQ(s.BranchNo, 1);
    EXPECT_EQ(s.ReadedData, '1');  // the loaded data stays loaded

    STORE_MANAGE now{};
    ASSERT_EQ(CQV700edbRegister(1).GetRegister(&now), 1);
    // Machine 2 is now in slot 0, and its name "Till" has been replaced by its address.
    EXPECT_STREQ(now.Machine[0].IPAddr, "192.168.1.12");
    EXPECT_STREQ(now.Machine[0].MachineName, "192.168.1.12");
    EXPECT_EQ(now.Machine[0].OperateStatus, '1');
    EXPECT_STREQ(now.Machine[1].IPAddr, "10.0.0.5");
    EXPECT_EQ(now.Machine[1].OperateStatus, '1');
    // Starts at 2 because two registers were kept. The emptied slots still carry their own machine
    // numbers, so slot 2 is number 3.
    for (int i = 2; i < QV700EDB_MACHINE_MAX; ++i) {
        EXPECT_EQ(now.Machine[i].OperateStatus, '0') << i;
        EXPECT_STREQ(now.Machine[i].IPAddr, "") << i;
        EXPECT_EQ(now.Machine[i].MachineNo, i + 1);
    }

    // The active store stays; the launcher shows its data as loaded.
    ASSERT_EQ(view.bars.size(), 1u);
    EXPECT_EQ(view.bars[0], (Bar{1, 1, DefaultModel()}));
    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateLoaded});
}

// The active user is stored as a pair of branch and store. Moving store 1 from branch 1 to branch
// 2 leaves the pair {1, 1} without a matching store, so Back opens the store selection, and
// confirming it makes {2, 1} active.
TEST_F(ConfigTest, BackAfterMovingTheActiveStoreAsksForTheStore)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);
    AddBranch(1, "North");
    AddBranch(2, "South");
    AddStore(MakeStore(1, "Harbour Shop", 1));
    AddStore(MakeStore(2, "Station Shop", 2));
    CUserNo::SetActiveUser(1, 1, QV700_NO_USER);
    FakeView view;

    WhenModal(kStoreSettings, [](QWidget* dialog) {
        SelectData(Child<QComboBox>(dialog, "branchList"), 2);
        Child<QPushButton>(dialog, "ok")->click();
    });
    QString message;
    int storeShown = 0;
    // This dialog is opened by Back, not by the change itself, so its handler runs inside the
    // click on "back" below.
    WhenModal("selectStoreDialog", [&](QWidget* dialog) {
        message = Child<QLabel>(dialog, "message")->text();
        storeShown = Child<QComboBox>(dialog, "storeList")->currentData().toInt();
        Child<QPushButton>(dialog, "ok")->click();
    });
    WhenModal(kConfig, [](QWidget* dialog) {
        Child<QPushButton>(dialog, "storeModify")->click();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);

    // Compared with the text loaded by its key, so the check does not depend on the wording or the
    // language.
    EXPECT_EQ(message.toStdString(), LoadLangText("QV700brc", "CRDS_MSG_SELECTSTORE_FROMBAR"));
    // Branch 2 now holds stores 1 and 2; the dialog must offer the store that was active, not the
    // other one.
    EXPECT_EQ(storeShown, 1);
    EXPECT_EQ(ReadStore(1).BranchNo, 2);
    EXPECT_EQ(ActiveUser(), (std::array<int, 2>{2, 1}));
    ASSERT_EQ(view.bars.size(), 1u);
    EXPECT_EQ(view.bars[0], (Bar{2, 1, DefaultModel()}));
}

// No answer is scripted because the name check comes before the save question: the error is the
// one key recorded and no record is written.
TEST_F(ConfigTest, StoreSettingsWithAnEmptyNameStayOpen)
{
    ScriptedInteraction ui;
    bool stayed = false;
    QString title;
    OkThenCancel(kStoreSettings, &stayed, nullptr, &title);
    CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeNew, 1, DefaultModel());
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_STORENAME"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    // The message carries the title of the dialog it came from, which the handler read while the
    // dialog was open.
    EXPECT_EQ(ui.shown[0].caption, title.toStdString());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
}

TEST_F(ConfigTest, BranchSettingsWithAnEmptyNameStayOpen)
{
    ScriptedInteraction ui;
    bool stayed = false;
    OkThenCancel(kBranchSettings, &stayed);
    CBranchSettingsDlg dialog(CBranchSettingsDlg::ModeNew, 0);
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_BRANCHNAME"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_EQ(CQV700edbBranch().GetBranchCnt(), 0);
}

// Cancel at the save question returns to the open dialog with nothing written, so "Other" must not
// reach the table.
TEST_F(ConfigTest, CancelledSaveQuestionKeepsTheStoreAsItWas)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_CANCEL);
    AddStore(MakeStore(1, "Harbour Shop", 0));
    bool stayed = false;
    OkThenCancel(kStoreSettings, &stayed, "Other");
    CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeModify, 1, 0);
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    EXPECT_STREQ(ReadStore(1).StoreName, "Harbour Shop");
}

// A new store whose number the table still holds (its folder gone) is not
// added over it: that store's definitions, programs and registers stay.
TEST_F(ConfigTest, NewStoreOverAStoreStillInTheTableIsRefused)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // save the settings
    AddStore(MakeStore(1, "Harbour Shop", 0));
    ASSERT_EQ(CQV700iniReg(DefaultModelName().c_str(), 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    // "Mine" is a marker set after the defaults were copied. Reading it back at the end shows that
    // the refused store did not copy the defaults over this file.
    ASSERT_EQ(CQV700iniReg(DefaultModelName().c_str(), 1, 0).SetKeyValueString("SDCARD", "FOLDER_AUTOPGM", "Mine"), 1);
    STORE_MANAGE block{};
    CQV700edbRegOesBase::InitRegisterEdb(&block);
    block.Machine[0].StoreNo = 1;
    block.Machine[0].MachineNo = 1;
    std::strcpy(block.Machine[0].IPAddr, "192.168.1.12");
    block.Machine[0].OperateStatus = '1';
    ASSERT_EQ(CQV700edbRegister(1).SetRegister(block), 1);

    bool stayed = false;
    OkThenCancel(kStoreSettings, &stayed, "Other Shop");
    CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeNew, 1, DefaultModel());
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    // The question comes first, so the refusal happens during saving, after the user agreed, and
    // not in the name check.
    ASSERT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_MSG_C_SAVECONFIG", "CRDS_ERR_SAVECONFIG"}));
    EXPECT_EQ(ui.shown[1].icon, ECR_ICON_STOP);

    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1);
    EXPECT_STREQ(ReadStore(1).StoreName, "Harbour Shop");
    char folder[QV700_PATH_BUF] = {};
    // The default is empty, so a key that is gone cannot pass for the marker.
    CQV700iniReg(DefaultModelName().c_str(), 1, 0)
        .GetKeyValueString("SDCARD", "FOLDER_AUTOPGM", "", folder, sizeof folder);
    EXPECT_STREQ(folder, "Mine");
    STORE_MANAGE now{};
    ASSERT_EQ(CQV700edbRegister(1).GetRegister(&now), 1);
    EXPECT_STREQ(now.Machine[0].IPAddr, "192.168.1.12");
    EXPECT_EQ(now.Machine[0].OperateStatus, '1');
}

// A new store whose model's defaults cannot be copied is taken out again:
// no store is left without its definitions and programs.
TEST_F(ConfigTest, NewStoreWithoutItsDefaultsIsNotAdded)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // save the settings
    WhenModal(kStoreSettings, [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "storeName")->setText("Harbour Shop");
        Child<QPushButton>(dialog, "ok")->click();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    // The model number is accepted when the dialog is built; it fails when the defaults are to be
    // copied on saving, after the save question.
    CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeNew, 1, 9999);  // no such model
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_MSG_C_SAVECONFIG", "CRDS_ERR_SAVECONFIG"}));
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
}

// A branch the table cannot take is reported, not taken for saved.
TEST_F(ConfigTest, BranchThatCannotBeSavedIsReportedAndTheDialogStays)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // save the settings
    // Fills the table up to its limit. The dialog is then opened directly, because the
    // configuration dialog disables New at 64 entries and would not lead there.
    for (int i = 1; i <= 64; ++i)
        AddBranch(i, ("Branch " + std::to_string(i)).c_str());
    bool stayed = false;
    OkThenCancel(kBranchSettings, &stayed, "One too many");
    CBranchSettingsDlg dialog(CBranchSettingsDlg::ModeNew, 0);
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_MSG_C_SAVECONFIG", "CRDS_ERR_SAVECONFIG"}));
    EXPECT_EQ(ui.shown[1].icon, ECR_ICON_STOP);
    EXPECT_EQ(CQV700edbBranch().GetBranchCnt(), 64);
}

// No handler is queued here: with number 9 in neither table, DoModal has to return Rejected by
// itself.
TEST_F(ConfigTest, SettingsOfAMissingStoreOrBranchDoNotOpen)
{
    EXPECT_EQ(CStoreSettingsDlg(CStoreSettingsDlg::ModeModify, 9, 0).DoModal(), QDialog::Rejected);
    EXPECT_EQ(CBranchSettingsDlg(CBranchSettingsDlg::ModeModify, 9).DoModal(), QDialog::Rejected);
}

}  // namespace

namespace {

// A new store whose program files cannot be copied (the place of its MAINTE
// folder is a file) is undone: no record, no definitions copy, no registers.
TEST_F(ConfigTest, NewStoreThatFailsHalfWayLeavesNothingBehind)
{
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // save the settings
    // The record is in the table just while the path is asked for. It is deleted again so that
    // number 1 is free and the later failure comes from copying, not from a store already there.
    AddStore(MakeStore(1, "Probe", 0));
    char mainte[QV700_PATH_BUF] = {};
    ASSERT_EQ(CQV700txtPgmFile(1).GetMaintePath(mainte, 0), 1);
    ASSERT_EQ(CQV700edbStore().DeleteStore(MakeStore(1, "Probe", 0)), 1);
    // The parent folder must exist before a file can be created in it. The file then takes the
    // name the folder needs, so the folder cannot be made.
    fs::create_directories(fs::path(mainte).parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the dialog saves.
    std::ofstream(mainte) << "in the way";

    bool stayed = false;
    OkThenCancel(kStoreSettings, &stayed, "Harbour Shop");
    CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeNew, 1, DefaultModel());
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_MSG_C_SAVECONFIG", "CRDS_ERR_SAVECONFIG"}));
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
    char ini[QV700_PATH_BUF] = {};
    // The path can still be built for a store that was undone, so it is the absence of the file
    // that shows the definitions copy was removed.
    ASSERT_EQ(CQV700iniReg(DefaultModelName().c_str(), 1, 0).GetDbIniFilePath(ini), 1);
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(fs::is_regular_file(mainte));  // what was there before stays
}

// With every store number's folder on disk, New Store says so instead of
// doing nothing.
TEST_F(ConfigTest, NewStoreWithNoFreeNumberSaysSo)
{
    ScriptedInteraction ui;
    char base[QV700_PATH_BUF] = {};
    ASSERT_EQ(CBasePath::GetDataBasePath(base), 1);
    // Creates folders but no store records: a number counts as taken by its folder alone, even
    // while the store table is empty.
    for (int n = 1; n <= QV700EDB_STORE_MAX; ++n) {
        char name[QV700_PATH_BUF] = {};
        ASSERT_EQ(CBasePath::CreateStoreNoDirName(n, name), 1);
        fs::create_directories(fs::path(base) / name);
    }
    FakeView view;
    bool modelAsked = false;
    // This handler is not expected to run. It notes the fact and cancels, so that a wrongly opened
    // model selection fails the check below instead of blocking.
    WhenModal("selectModelDialog", [&](QWidget* dialog) {
        modelAsked = true;
        Child<QPushButton>(dialog, "cancel")->click();
    });
    WhenModal(kConfig, [&](QWidget* dialog) {
        Child<QPushButton>(dialog, "storeNew")->click();
        Child<QPushButton>(dialog, "back")->click();
    });
    RunConfigurationCommand(view);
    EXPECT_FALSE(modelAsked);
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_NOSTORENO"});
    // Here the icon is an exclamation mark, unlike the stop icon of a failed save, as no save was
    // attempted.
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
}

}  // namespace
