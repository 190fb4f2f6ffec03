// The function button panel: its buttons and programs, the enabled buttons
// of each data state, the start by user mode, an editor that cannot start,
// the exit button, and what the window and its About box show in both
// states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MainFrame.h"
#include "QV700brc/EdbStore.h"
#include "StoreToolBar.h"
#include "View.h"
#include "basekit/widgets/FunctionButton.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

using namespace qv700::st;

namespace {

// Adds store 1 and makes it the active one; call it before the frame is constructed. A failed
// ASSERT in here leaves only this function, and the calling test goes on.
void AddActiveStore(char readed)
{
    // Zeroed, so the name copied below stays terminated: at most one byte less than the field is
    // written.
    STORE_EDB store{};
    store.StoreNo = 1;
    std::strncpy(store.StoreName, "Main Street", sizeof store.StoreName - 1);
    store.RegModelNo = 301;
    // Four digits without a terminator, hence memcpy and not a string copy.
    std::memcpy(store.ChangeBusinessDay, "0000", 4);
    // A character, '0' or '1', not a number.
    store.ReadedData = readed;
    ASSERT_EQ(CQV700edbStore().AddStore(store), 1);
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
}

// The frame's function buttons (the form's two plain hidden buttons left out).
QList<CFunctionButton*> FunctionButtons(const CMainFrame& frame)
{
    // Searches the frame's descendants at any depth; the cast drops the push buttons that are not
    // function buttons.
    QList<CFunctionButton*> buttons;
    for (QPushButton* button : frame.findChildren<QPushButton*>())
        if (auto* function = dynamic_cast<CFunctionButton*>(button))
            buttons.append(function);
    return buttons;
}

// Object names of the enabled function buttons, sorted.
std::string EnabledButtons(const CMainFrame& frame)
{
    // Goes by enabled and not by visible, so a hidden button can be in the result:
    // BtnCustomersSetup is listed once data is loaded though the panel does not show it.
    QStringList names;
    for (CFunctionButton* button : FunctionButtons(frame))
        if (button->isEnabled())
            names.append(button->objectName());
    // Sorted so that the text does not depend on the order in which the form creates its buttons,
    // as in "BtnExit BtnHelp".
    names.sort();
    return names.join(' ').toStdString();
}

// Watches the view's commands through a filter, which must be in place before a test constructs
// its frame because a start can already send the open command.
class PanelTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        // Records each command id it is given. Returning true takes the open command over, so no
        // dialog opens and halts the test.
        CQV700STView::SetCommandFilter([this](int id) {
            commands.push_back(id);
            return id == ID_FILE_OPEN;  // the SD card dialog is not the panel's
        });
    }
    // The filter is static and holds a pointer to this fixture, so it has to be removed before the
    // fixture goes away.
    void TearDown() override { CQV700STView::SetCommandFilter(nullptr); }

    // Ids in the order received, repeats included, so a test can count how often a command came.
    std::vector<int> commands;
};

// The rows as the panel must offer them: id, program, argument, kind, form
// name, shown.
struct Row {
    int id;
    const char* program;
    const char* argument;
    int kind;
    // The object name, by which the test finds the button in the frame.
    const char* name;
    // Whether the button is visible in a shown frame. Whether it can be pressed is a separate
    // matter that depends on the data state.
    bool shown;
};
// 26 rows, 11 of them shown. The row numbers given in the test for loaded data count from 0 in
// this table: row 6 is BtnProductSection, and row 22 is BtnBinFileEdit.
const Row kRows[] = {
    {1007, "", "", 1, "BtnFileOpen", false},
    {1008, "", "", 1, "BtnFileNew", false},
    {1009, "", "", 1, "BtnFileSaveAs", false},
    {1010, "", "", 1, "BtnFileSave", false},
    {1056, "", "", 1, "BtnFileCsvImp", false},
    {1057, "", "", 1, "BtnFileCsvExp", false},
    {1011, "QV700PR.exe", "/S", 1, "BtnProductSection", true},
    {1012, "QV700PR.exe", "/P", 1, "BtnProductPLU", true},
    {1013, "QV700PR.exe", "/C", 1, "BtnProductSPLU", false},
    {1014, "QV700PR.exe", "/G", 1, "BtnProductGroup", false},
    {1015, "QV700TK.exe", "/T", 1, "BtnTouchKeySheet", false},
    {1016, "QV700PS.exe", "/RJ", 1, "BtnPrintJournal", true},
    {1017, "QV700PS.exe", "/RM", 1, "BtnPrintMessage", true},
    {1018, "QV700PS.exe", "/RC", 1, "BtnPrintReceipt", false},
    {1019, "QV700PS.exe", "/RP", 1, "BtnPrintReport", true},
    {1020, "QV700CP.exe", "/PC", 1, "BtnPersonCharge", true},
    {1062, "QV700CP.exe", "/CS", 1, "BtnCustomersSetup", false},
    {1021, "QV700BS.exe", "/AS", 1, "BtnBaseTotal", true},
    {1022, "QV700BS.exe", "/NS", 1, "BtnBaseOnline", false},
    {1023, "QV700BS.exe", "/BS", 1, "BtnBaseDealingKey", false},
    {1024, "QV700TX.exe", "/T", 1, "BtnTaxTable", true},
    {1025, "QV700TX.exe", "/R", 1, "BtnTaxTableReserve", false},
    {1065, "QV700GP.exe", "/GP", 1, "BtnBinFileEdit", true},
    {1032, "", "", 3, "BtnHelp", true},
    {1033, "", "", 2, "BtnExit", true},
    {1029, "QV700DT.exe", "", 1, "BtnDetail", false},
};

TEST_F(PanelTest, EveryRowHasItsButton)
{
    CMainFrame frame;
    frame.show();
    // The number matches the table, and as the loop finds a button for each row, a button added to
    // the form without a row fails here.
    ASSERT_EQ(FunctionButtons(frame).size(), 26);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        auto* button = frame.findChild<CFunctionButton*>(row.name);
        ASSERT_NE(button, nullptr);
        // The lookup by name and the one by id must lead to the same object, or a click could run
        // another row's program.
        EXPECT_EQ(button, frame.View()->Button(row.id));
        EXPECT_EQ(button->GetId(), row.id);
        EXPECT_EQ(button->GetInfo().program, row.program);
        EXPECT_EQ(button->GetInfo().argument, row.argument);
        EXPECT_EQ(button->GetInfo().kind, row.kind);
        EXPECT_EQ(button->isVisible(), row.shown);
        // Shown captions are texts, and fit their buttons.
        if (row.shown) {
            // A caption still beginning with the key's prefix would mean that no text was found
            // for it.
            EXPECT_FALSE(button->text().startsWith("CRDS_"));
            // The caption's width in the button's own font plus 8 pixels must fit: a caption of 92
            // pixels needs a button at least 100 wide.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
            // The lower right corner, converted to the view's coordinates, must lie inside the
            // view; a button reaching over the edge would be cut off.
            EXPECT_TRUE(frame.View()->rect().contains(button->mapTo(frame.View(), button->rect().bottomRight())));
        }
    }
    EXPECT_EQ(frame.View()->size(), QSize(700, 432));
}

TEST_F(PanelTest, NoDataOnlyHelpAndExit)
{
    CMainFrame frame;
    EXPECT_EQ(frame.View()->GetState(), QV700STcmn::kStateNoData);
    EXPECT_EQ(EnabledButtons(frame), "BtnExit BtnHelp");
}

TEST_F(PanelTest, DataLoadedEnablesTheEditorsAndFocusesDepartments)
{
    CMainFrame frame;
    frame.show();
    // Makes the frame the active window before the state changes, so that the focus set by the
    // change can be checked.
    QApplication::setActiveWindow(&frame);
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    // Rows 6, 7, 11, 12, 14, 15, 16, 17, 20 and 22, with help and exit.
    EXPECT_EQ(EnabledButtons(frame),
              "BtnBaseTotal BtnBinFileEdit BtnCustomersSetup BtnExit BtnHelp BtnPersonCharge BtnPrintJournal "
              "BtnPrintMessage BtnPrintReport BtnProductPLU BtnProductSection BtnTaxTable");
    EXPECT_EQ(frame.focusWidget(), frame.View()->Button(ID_BTN_SECTION));
    // Going back must disable the editors again; the state is not a one-way step.
    frame.View()->SetState(QV700STcmn::kStateNoData);
    EXPECT_EQ(EnabledButtons(frame), "BtnExit BtnHelp");
}

struct StartCase {
    int mode;
    // Three cases: the null character for no store, '0' and '1' for a store with that mark.
    char readed;  // 0: no store at all
    int state;
    bool asksForArchive;
};

class StartByUserMode : public PanelTest, public ::testing::WithParamInterface<StartCase> {};

// The mode and the store have to be set before the frame is constructed, as the start goes by
// them. Events are then processed so that whatever the start has queued is done before the state
// is read.
TEST_P(StartByUserMode, StateOrOpenCommand)
{
    const StartCase c = GetParam();
    ASSERT_EQ(CUserNo::SetUserMode(c.mode), 1);
    // The character '0' is not null and counts as true here, so a store is added for it too; only
    // the value 0 skips this.
    if (c.readed)
        AddActiveStore(c.readed);
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(frame.View()->GetState(), c.state);
    // Compared with exactly 1 or 0, so a start that asks twice fails as well.
    const int opens = static_cast<int>(std::count(commands.begin(), commands.end(), ID_FILE_OPEN));
    EXPECT_EQ(opens, c.asksForArchive ? 1 : 0);
}

// In mode 1 the store's mark decides the state and the open command is not sent. Mode 2 sends it
// and stays without data even with a store marked '1'.
INSTANTIATE_TEST_SUITE_P(Modes, StartByUserMode,
                         ::testing::Values(StartCase{1, '1', QV700STcmn::kStateLoaded, false},
                                           StartCase{1, '0', QV700STcmn::kStateNoData, false},
                                           StartCase{1, 0, QV700STcmn::kStateNoData, false},
                                           StartCase{0, 0, QV700STcmn::kStateNoData, true},
                                           StartCase{2, '1', QV700STcmn::kStateNoData, true}));

TEST_F(PanelTest, EditorThatCannotStartIsReportedAndThePanelGoesOn)
{
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.show();
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    // The print settings program, as if this installation lacked it.
    CFunctionButton* print = frame.View()->Button(1016);
    // A copy of the button's data, so that only the program name differs when the button is
    // created again.
    FUNCTIONBUTTON_INFO missing = print->GetInfo();
    missing.program = "QV700XX.exe";
    // The same button object is set up again under the same parent, so the view still finds it by
    // its id.
    ASSERT_EQ(print->Create(missing, print->parentWidget()), 1);
    print->click();
    // The message comes during the click, so no events need processing first. The ASSERT guards
    // the access to the first entry below.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].key, "CRDS_BASEKIT_PROGRAM_NOTFOUND");
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_EQ(ui.shown[0].caption, LoadLangText("QV700ST", "CRDS_APPNAME"));
    // A failed start must leave the state as it was and the button ready for another try.
    EXPECT_EQ(frame.View()->GetState(), QV700STcmn::kStateLoaded);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.View()->Button(1016)->isEnabled());
}

TEST_F(PanelTest, ExitButtonClosesTheWindow)
{
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.show();
    // The click confirms the exit at once, but the window is checked only after events have been
    // processed, when the close has been carried out.
    frame.View()->Button(ID_BTN_EXIT)->click();
    EXPECT_TRUE(frame.View()->IsExitConfirmed());
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(ui.shown.empty());  // user mode 1: no save prompt
}

// The window as the user sees it with no data and with data loaded, and the
// About box: their texts, the function buttons shown with their captions,
// and which of them can be pressed. Pictures of each are kept for a look by
// eye (support/Screenshot.h).
TEST_F(PanelTest, BothStatesAndTheAboutBoxShowTheirTexts)
{
    // With the mark '0' the tool bar has a store name to show while the panel is still without
    // data, so one frame can serve for both states.
    AddActiveStore('0');
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    // Gives an empty string for a label that is not found, so the comparison fails instead of
    // reading through a null pointer.
    const auto label = [&frame](const char* name) {
        auto* found = qv700test::Child<QLabel>(&frame, name);
        return found ? found->text().toStdString() : std::string();
    };
    EXPECT_EQ(frame.windowTitle(), "QV700 Programming Tool");
    EXPECT_EQ(label("Title"), "QV700 Programming Tool");
    EXPECT_EQ(label("GroupItemsTitle"), "Items and Prices");
    EXPECT_EQ(label("GroupPrintTitle"), "Receipts and Reports");
    EXPECT_EQ(label("GroupSetupTitle"), "Register Setup");
    auto* store = qv700test::Child<CSelectStoreTBar>(&frame, "StoreToolBar");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetText(), "Main Street");
    // The same 11 buttons that the table above marks as shown, here with their captions.
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"BtnProductSection", "Departments"},
        {"BtnProductPLU", "Products (PLU)"},
        {"BtnPrintJournal", "Receipt and Journal"},
        {"BtnPrintMessage", "Receipt Messages"},
        {"BtnPrintReport", "X and Z Reports"},
        {"BtnBinFileEdit", "Logos"},
        {"BtnPersonCharge", "Clerks"},
        {"BtnBaseTotal", "General Settings"},
        {"BtnTaxTable", "Tax Table"},
        {"BtnHelp", "Help"},
        {"BtnExit", "Exit"},
    };
    // Shown buttons with their captions; `editors` whether the editors'
    // buttons can be pressed (Help and Exit always can).
    const auto expectButtons = [&](bool editors) {
        for (const auto& [name, caption] : captions) {
            auto* button = qv700test::Child<CFunctionButton>(&frame, name);
            // Leaves only this lambda on failure; the rest of the test still runs.
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_EQ(button->text(), caption) << name;
            // Compares the characters, as two equal literals need not share an address.
            const bool always = std::strcmp(name, "BtnHelp") == 0 || std::strcmp(name, "BtnExit") == 0;
            EXPECT_EQ(button->isEnabled(), editors || always) << name;
        }
    };

    EXPECT_EQ(label("Hint"), "Open the register data from an SD card to start (File > Open).");
    expectButtons(false);
    const QString noData = qv700test::ScreenshotPath("launcher_state1.png");
    EXPECT_TRUE(frame.grab().save(noData));

    frame.View()->SetState(QV700STcmn::kStateLoaded);
    QApplication::processEvents();
    EXPECT_EQ(label("Hint"), "Choose what you want to change.");
    expectButtons(true);
    const QString loaded = qv700test::ScreenshotPath("launcher_state3.png");
    EXPECT_TRUE(frame.grab().save(loaded));

    const QString about = qv700test::ScreenshotPath("launcher_about.png");
    // Set inside the dialog's steps. Without it the test would pass if the box never opened and
    // none of its checks ran.
    bool aboutShown = false;
    qv700test::WhenModal("AboutDlg", [&](QWidget* dialog) {
        aboutShown = true;
        EXPECT_EQ(dialog->windowTitle(), "About QV700 Programming Tool");
        auto* name = qv700test::Child<QLabel>(dialog, "SoftwareName");
        auto* copyright = qv700test::Child<QLabel>(dialog, "Copyright");
        if (name && copyright) {
            // Only the beginnings are compared, so a new version or year does not break the test.
            EXPECT_TRUE(name->text().startsWith("QV700 Programming Tool, version ")) << name->text().toStdString();
            EXPECT_TRUE(copyright->text().startsWith("Copyright (C) ")) << copyright->text().toStdString();
        }
        EXPECT_TRUE(dialog->grab().save(about));
        auto* ok = qv700test::Child<QPushButton>(dialog, "ok");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        // Closes the box, which lets ShowAbout return.
        ok->click();
    });
    frame.ShowAbout();
    EXPECT_TRUE(aboutShown);
    // file_size throws if the file is missing, which also fails the test, so this covers both a
    // missing and an empty picture.
    EXPECT_TRUE(std::filesystem::file_size(noData.toStdString()) > 0);
    EXPECT_TRUE(std::filesystem::file_size(loaded.toStdString()) > 0);
}

}  // namespace
