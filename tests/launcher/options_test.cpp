// The launcher's options: the data folder row by user mode, the folder
// rules on OK, the change of folder closing the launcher, the language
// messages and the default font.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "FakeView.h"
#include "OptionDlg.h"
#include "QV700brc/SelectStore.h"
#include "StCmn.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmHistory.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

using qv700test::Child;
using qv700test::ScriptedInteraction;
using qv700test::WhenModal;

namespace {

// WhenModal gets this name before RunOptionCommand is called: the command runs the dialog to its
// end, and the registered steps act on it meanwhile. What they read has to go into variables
// outside the lambda to be checked afterwards.
constexpr const char* kDialog = "optionDialog";

using launchertest::FakeView;

// The data folder stored as a choice, which is empty until one is made. It is not the database
// folder in use, which the dialog shows in that case.
std::string DataFolder()
{
    // Zeroed first, so the result is an empty string even if nothing is written into the buffer.
    char folder[QV700_PATH_BUF] = {};
    CMdlInfo::GetDataFolder(folder);
    return folder;
}

std::string DefaultFont()
{
    char font[QV700_PATH_BUF] = {};
    CMdlInfo::GetDefaultFont(font, sizeof font);
    return font;
}

// Expected texts are looked up by key, so the checks do not depend on the wording.
QString Text(const char* key)
{
    return QString::fromStdString(LoadLangText("QV700ST", key));
}

using OptionsTest = qv700test::DataRootTest;

// A user mode and whether the folder row (edit field, browse button and label) is shown in it.
struct ModeCase {
    int mode;
    bool folderShown;
};

class FolderRowTest : public OptionsTest, public ::testing::WithParamInterface<ModeCase> {};

// The mode must be set before a dialog is constructed. A multi-store dialog is built first as the
// measure: in the modes without the row the dialog must be lower than it, which shows that no gap
// is left where the row was.
TEST_P(FolderRowTest, OnlyTheMultiStoreModeShowsTheDataFolder)
{
    CUserNo::SetUserMode(CUserNo::UserModeMulti);
    COptionDlg multi;
    const int multiHeight = multi.sizeHint().height();

    CUserNo::SetUserMode(GetParam().mode);
    COptionDlg dialog;
    auto* folder = Child<QLineEdit>(&dialog, "folder");
    // isHidden and not isVisible, since the dialog itself is never shown and isVisible would be
    // false for its children in any mode.
    EXPECT_EQ(!folder->isHidden(), GetParam().folderShown);
    EXPECT_EQ(!Child<QPushButton>(&dialog, "browse")->isHidden(), GetParam().folderShown);
    EXPECT_EQ(!Child<QLabel>(&dialog, "folderLabel")->isHidden(), GetParam().folderShown);
    if (GetParam().folderShown) {
        // No folder chosen yet: the database folder in use.
        char database[QV700_PATH_BUF] = {};
        AecrbsGetQV700DataBasePath(database);
        EXPECT_EQ(folder->text().toStdString(), database);
    } else {
        EXPECT_LT(dialog.sizeHint().height(), multiHeight);  // closed up over the row
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FolderRowTest,
                         ::testing::Values(ModeCase{CUserNo::UserModeSingle, false},
                                           ModeCase{CUserNo::UserModeMulti, true},
                                           ModeCase{CUserNo::UserModeDealer, false}));

// How long the history keeps each store's changes: shown as stored (90 days
// and 200 MB to begin with, 0 as no limit), stored on OK, kept on Cancel.
TEST_F(OptionsTest, TheHistoryRetentionIsShownAndStored)
{
    ScriptedInteraction ui;
    FakeView view;
    view.m_main.show();
    // Neither value can come from the expected settings, so the checks for 90 and 200 also fail if
    // the dialog never opened.
    int days = -1, megabytes = -1;
    QString noLimit;
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* daysBox = Child<QSpinBox>(dialog, "historyDays");
        auto* sizeBox = Child<QSpinBox>(dialog, "historyMegabytes");
        days = daysBox->value();
        megabytes = sizeBox->value();
        daysBox->setValue(30);
        sizeBox->setValue(0);
        // Read after the value is set to 0, where the box shows the text for no limit in place of
        // the number.
        noLimit = sizeBox->text();
        // Lets pending layout and painting finish before the picture is taken.
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("launcher_options.png")));
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunOptionCommand(view);
    EXPECT_EQ(days, 90);
    EXPECT_EQ(megabytes, 200);
    EXPECT_EQ(noLimit, Text("CRDC_OP_HIST_NOLIMIT"));
    EXPECT_EQ(AecrbsGetHistoryRetention().days, 30);
    EXPECT_EQ(AecrbsGetHistoryRetention().megabytes, 0);

    // The second run starts from the stored 30, sets 7 and cancels. Reading 30 again afterwards
    // shows that the edit stayed in the dialog.
    WhenModal(kDialog, [&](QWidget* dialog) {
        EXPECT_EQ(Child<QSpinBox>(dialog, "historyDays")->value(), 30);
        Child<QSpinBox>(dialog, "historyDays")->setValue(7);
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    EXPECT_EQ(AecrbsGetHistoryRetention().days, 30);
    EXPECT_TRUE(ui.shown.empty());
}

// The parameter is the text typed into the folder field.
class UnusableFolderTest : public OptionsTest, public ::testing::WithParamInterface<const char*> {};

// OK has to refuse the folder silently, so whether the dialog is still visible right after the
// click is the only sign. Cancel then ends the dialog so that RunOptionCommand can return.
TEST_P(UnusableFolderTest, StaysOpenWithoutAMessage)
{
    ScriptedInteraction ui;
    FakeView view;
    view.m_main.show();
    bool stayed = false;
    WhenModal(kDialog, [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromUtf8(GetParam()));
        Child<QPushButton>(dialog, "ok")->click();
        stayed = dialog->isVisible();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(DataFolder(), "");
    // The refused OK stores none of the other options either, with the font standing for them.
    EXPECT_EQ(DefaultFont(), "");
}

// A relative folder, a drive letter and a name without a separator, the
// root, nothing.
INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolderTest, ::testing::Values("data/stores", "C:data", "/", ""));

// The answer given to the question about the change, and whether the launcher closes on it.
struct ChangeCase {
    int answer;
    bool closes;
};

class ChangeFolderTest : public OptionsTest, public ::testing::WithParamInterface<ChangeCase> {};

// With OK the dialog is gone, the main window closes and the target is stored. With Cancel both
// stay open, the stored folder remains empty and the target directory no longer exists.
TEST_P(ChangeFolderTest, AsksAndClosesTheLauncherOnlyWhenConfirmed)
{
    ScriptedInteraction ui;
    // Queued before the dialog runs, because the question comes up inside the click on OK.
    ui.answer(GetParam().answer);
    FakeView view;
    view.m_main.show();
    const std::string target = (dataRoot() / "elsewhere").string();
    bool stayed = false;
    WhenModal(kDialog, [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(target));
        Child<QPushButton>(dialog, "ok")->click();
        stayed = dialog->isVisible();
        // After a confirmed change the dialog has already closed, and there is nothing left to
        // cancel.
        if (stayed)
            Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    QApplication::processEvents();  // the posted close

    // An ASSERT, since the lines below read the first message and need it to exist.
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_MSG_CHANGEFOLDER"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].buttons, ECR_BUTTONS_OKCANCEL);
    EXPECT_EQ(ui.shown[0].caption, Text("CRDD_DIALOG_OPTION").toStdString());
    EXPECT_EQ(stayed, !GetParam().closes);
    EXPECT_EQ(view.m_main.isVisible(), !GetParam().closes);
    EXPECT_EQ(DataFolder(), GetParam().closes ? target : "");
    // The folder was made to be sure it can be used; a cancel takes it away.
    EXPECT_EQ(std::filesystem::is_directory(target), GetParam().closes);
}

// A folder that cannot be made (a file stands in its way) is refused before
// anything is asked or stored.
TEST_F(OptionsTest, AFolderThatCannotBeMadeIsRefused)
{
    ScriptedInteraction ui;
    FakeView view;
    view.m_main.show();
    // A plain file named as the parent makes it impossible to create the folder below it.
    qv700test::writeFile(dataRoot() / "afile", "not a folder");
    const std::string target = (dataRoot() / "afile" / "stores").string();
    bool stayed = false;
    WhenModal(kDialog, [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(target));
        Child<QPushButton>(dialog, "ok")->click();
        stayed = dialog->isVisible();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    EXPECT_TRUE(stayed);
    // The one key also shows that the question about the change was not asked: the folder is tried
    // before the user is.
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_DATAFOLDER_UNUSABLE"});
    EXPECT_EQ(DataFolder(), "");
    EXPECT_TRUE(view.m_main.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangeFolderTest,
                         ::testing::Values(ChangeCase{ECR_ANSWER_OK, true}, ChangeCase{ECR_ANSWER_CANCEL, false}));

// A folder that cannot be stored is reported; the launcher stays open on the
// folder it has.
TEST_F(OptionsTest, AFolderThatCannotBeStoredKeepsTheLauncherOpen)
{
    // Two messages are expected here but only the question needs an answer of its own.
    ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_OK);  // change the folder
    FakeView view;
    view.m_main.show();
    // The settings file cannot be written where a folder stands.
    std::filesystem::create_directories(dataRoot() / "SETTINGS.INI");
    bool stayed = false;
    WhenModal(kDialog, [&](QWidget* dialog) {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString((dataRoot() / "elsewhere").string()));
        Child<QPushButton>(dialog, "ok")->click();
        stayed = dialog->isVisible();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    QApplication::processEvents();  // a posted close would run here

    EXPECT_TRUE(stayed);
    // The order matters: saving is tried only after the user has agreed to the change, so the
    // error follows the question.
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_MSG_CHANGEFOLDER", "CRDS_ERR_SAVECONFIG"}));
    EXPECT_TRUE(view.m_main.isVisible());
}

// With no choice stored the field holds the database folder in use. OK on the untouched field must
// count as no change: storing that path would turn a default into a choice.
TEST_F(OptionsTest, TheSameFolderIsNotAskedForAndKeepsTheLauncherOpen)
{
    ScriptedInteraction ui;
    FakeView view;
    view.m_main.show();
    WhenModal(kDialog, [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    RunOptionCommand(view);
    QApplication::processEvents();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(view.m_main.isVisible());
    EXPECT_EQ(DataFolder(), "");  // the folder in use was not stored as a choice
}

TEST_F(OptionsTest, BrowseReplacesTheFolderWithTheChosenOne)
{
    FakeView view;
    view.m_main.show();
    QString started;
    // Stands in for the folder dialog, keeps the start folder it is given and returns a fixed
    // choice. The setter is static and the lambda refers to a local variable, so the chooser has
    // to be reset before the test ends.
    COptionDlg::SetFolderChooser([&](QWidget*, const QString&, const QString& start) {
        started = start;
        return QStringLiteral("/chosen/folder");
    });
    QString shown;
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* folder = Child<QLineEdit>(dialog, "folder");
        folder->setText("/first");
        Child<QPushButton>(dialog, "browse")->click();
        // Read straight after the click, as the chosen folder must already be in the field; the
        // Cancel that follows keeps it from being stored.
        shown = folder->text();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunOptionCommand(view);
    // Must come before the local variable captured by the chooser goes out of scope.
    COptionDlg::SetFolderChooser({});
    EXPECT_EQ(started, "/first");
    EXPECT_EQ(shown, "/chosen/folder");
}

// The radio button clicked, the message key and icon expected on OK, and the Arabic setting stored
// afterwards.
struct LanguageCase {
    const char* radio;
    const char* key;
    EcrMsgIcon icon;
    int stored;
};

class LanguageTest : public OptionsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, TellsAboutTheRestartAndStoresTheChoice)
{
    ScriptedInteraction ui;
    FakeView view;
    view.m_main.show();
    // Starts from the opposite of the expected value, so the click is a real change: for a stored
    // 1 it begins with 0, and for 0 with 1.
    CMdlInfo::SetConvertArabic(GetParam().stored ? 0 : 1);
    WhenModal(kDialog, [&](QWidget* dialog) {
        Child<QRadioButton>(dialog, GetParam().radio)->click();
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunOptionCommand(view);
    ASSERT_EQ(ui.keys(), std::vector<std::string>{GetParam().key});
    EXPECT_EQ(ui.shown[0].icon, GetParam().icon);
    // For langNormal the restart text is the message itself. For langArabic the message has a key
    // of its own and must contain the restart text as well.
    EXPECT_NE(ui.shown[0].text.find(Text("CRDS_TXT_RESTART").toStdString()), std::string::npos);
    EXPECT_EQ(CMdlInfo::GetConvertArabic(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Radios, LanguageTest,
                         ::testing::Values(LanguageCase{"langArabic", "CRDS_TXT_USEARABIC", ECR_ICON_EXCLAMATION, 1},
                                           LanguageCase{"langNormal", "CRDS_TXT_RESTART", ECR_ICON_INFORMATION, 0}));

// The setting is stored before the dialog is constructed, and the dialog is checked without being
// shown.
TEST_F(OptionsTest, TheArabicOptionIsShownChecked)
{
    CMdlInfo::SetConvertArabic(1);
    COptionDlg dialog;
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "langArabic")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "langNormal")->isChecked());
}

TEST_F(OptionsTest, ListsEveryFontOnceAndStoresTheChosenOne)
{
    FakeView view;
    view.m_main.show();
    QStringList listed;
    QString chosen;
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* fonts = Child<QComboBox>(dialog, "fontList");
        for (int i = 0; i < fonts->count(); ++i)
            listed.append(fonts->itemText(i));
        // Takes the last entry. With an empty list the index would be -1 and the choice empty,
        // which the check on the list after the run catches.
        fonts->setCurrentIndex(fonts->count() - 1);
        chosen = fonts->currentText();
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunOptionCommand(view);
    ASSERT_FALSE(listed.isEmpty());
    // removeDuplicates returns how many entries it removed, so 0 means that no family was listed
    // twice.
    EXPECT_EQ(listed.removeDuplicates(), 0);
    // On Windows a leading @ marks the variant of a font for vertical text, which has no place in
    // the list.
    for (const QString& family : listed)
        EXPECT_FALSE(family.startsWith('@'));
    EXPECT_EQ(DefaultFont(), chosen.toStdString());

    // The stored font is the one selected next time.
    COptionDlg again;
    EXPECT_EQ(Child<QComboBox>(&again, "fontList")->currentText(), chosen);
}

}  // namespace
