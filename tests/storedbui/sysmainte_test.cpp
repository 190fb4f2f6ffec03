// Backup, restore and initialisation of the whole store database through
// their dialogs; messages are answered by the scripted interaction.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700brc/SysMainte.h"
#include "UiTestUtil.h"
#include "basekit/widgets/RecordDbProgress.h"
#include "rdl/BasePath.h"
#include "rdl/RecordDb.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::ScriptedInteraction;
using uitest::AddStore;
using uitest::Child;
using uitest::PressEnter;
using uitest::Text;
using uitest::WhenModal;

namespace {

// Runs backup, restore and initialisation on a test data root and checks the files, the messages
// and the remembered backup folder. Each test queues its answers with ui.answer and arms WhenModal
// before the Execute call, since that call returns only when the dialog has closed. Answers are
// queued in the order the questions will come. Execute answers 1 for a dialog closed with OK, even
// if the operation then failed, and 0 for Cancel, so success is judged by the message keys and the
// files. The folder is remembered only after an operation that worked.
constexpr const char* kBackup = "systemBackupDialog";
constexpr const char* kRestore = "systemRestoreDialog";
constexpr const char* kInit = "systemInitDialog";

std::string Remembered()
{
    // Zeroed first, so a folder that was never stored reads as an empty string.
    char folder[QV700_PATH_BUF] = {};
    CBasePath::GetBackupFolder(folder);
    return folder;
}

// A folder chooser that answers a queued folder and records its requests.
class Mainte : public CQV700mntSysMainte {
public:
    // The folder argument works both ways: it brings the starting folder and takes the choice. The
    // start must therefore be recorded before it is overwritten. An empty answer plays a cancelled
    // chooser, returning 0 and leaving the argument alone.
    int ChooseFolder(QWidget*, const std::string& title, std::string* folder) override
    {
        titles.push_back(title);
        starts.push_back(*folder);
        if (answer.empty())
            return 0;
        *folder = answer;
        return 1;
    }
    // Not used up by a call: it stays in force until the test changes it.
    std::string answer;
    std::vector<std::string> titles;
    std::vector<std::string> starts;
};

// Two stores with their folders, store 1 active.
class SysMainteTest : public qv700test::DataRootTest {
protected:
    // The two files differ in content, so a restored file can be told from the one of the other
    // store. The active store 1 gives initialisation something to clear.
    void SetUp() override
    {
        AddStore(1, "Shop A", 0, 301);
        AddStore(2, "Shop B", 0, 301);
        qv700test::writeFile(databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE001P.TXT", "one");
        qv700test::writeFile(databasePath() / "STORE002" / "ECR" / "MAINTE" / "FILE001P.TXT", "two");
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
    }

    // Types the folder and presses OK; answers whether the dialog stayed open.
    static bool TypeAndOk(QWidget* dialog, const fs::path& folder)
    {
        Child<QLineEdit>(dialog, "folder")->setText(QString::fromStdString(folder.string()));
        // click() runs the whole OK handling before it returns, including the messages that the
        // script answers, so the visibility read next is already final.
        Child<QPushButton>(dialog, "ok")->click();
        return dialog->isVisible();
    }

    ScriptedInteraction ui;
    Mainte mainte;
};

TEST_F(SysMainteTest, BackupIntoAMissingFolderAnsweringYesCreatesItAndRemembersIt)
{
    // Only the last level is missing, as the data root itself exists, so the dialog is able to
    // create it.
    const fs::path folder = dataRoot() / "backup";
    // Two answers serve three messages: the closing CRDS_NORMALEND offers nothing but OK and needs
    // none queued.
    ui.answer(ECR_ANSWER_YES);  // create the folder
    ui.answer(ECR_ANSWER_OK);   // back up now
    QString title;
    WhenModal(kBackup, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        EXPECT_EQ(Child<QLabel>(dialog, "message")->text(), Text("CRDS_SYSTEMBACKUP_MSG1"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "folder")->text(), "");  // nothing remembered yet
        TypeAndOk(dialog, folder);
    });
    EXPECT_EQ(mainte.ExecuteSystemBackup(), 1);
    EXPECT_EQ(title, Text("CRDS_SYSTEMBACKUP_TITLE"));
    ASSERT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_FOLDERNOEXIST", "CRDS_SYSTEMBACKUP_MSG2", "CRDS_NORMALEND"}));
    const std::string caption = Text("CRDS_SYSTEMBACKUP").toStdString();
    const EcrMsgIcon icons[] = {ECR_ICON_QUESTION, ECR_ICON_EXCLAMATION, ECR_ICON_INFORMATION};
    const EcrMsgButtons buttons[] = {ECR_BUTTONS_YESNO, ECR_BUTTONS_OKCANCEL, ECR_BUTTONS_OK};
    // The confirmation in the middle carries the dialog's own title. The question before it and
    // the end message carry the name of the operation.
    const std::string captions[] = {caption, title.toStdString(), caption};
    // The fatal check of the keys above makes sure there are three messages, so the index stays in
    // range.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui.shown[i].icon, icons[i]) << i;
        EXPECT_EQ(ui.shown[i].buttons, buttons[i]) << i;
        EXPECT_EQ(ui.shown[i].caption, captions[i]) << i;
        EXPECT_TRUE(ui.shown[i].foreground) << i;
    }
    // The backup holds the record database as one file, with the store folders beside it under
    // their own names.
    EXPECT_TRUE(fs::is_regular_file(folder / "QV700.db"));
    EXPECT_EQ(qv700test::readFile(folder / "STORE002" / "ECR" / "MAINTE" / "FILE001P.TXT"), "two");
    EXPECT_EQ(Remembered(), folder.string());

    // The next dialog starts with that folder.
    QString shown;
    WhenModal(kBackup, [&](QWidget* dialog) {
        shown = Child<QLineEdit>(dialog, "folder")->text();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    EXPECT_EQ(mainte.ExecuteSystemBackup(), 0);
    EXPECT_EQ(shown.toStdString(), folder.string());
}

struct StayCase {
    const char* name;
    bool restore;
    const char* folder;  // below the data root; "" for an empty edit
    int answer;          // to the question, 0 for none
    // The messages expected, in the order they are shown; icons runs parallel to it.
    std::vector<std::string> keys;
    std::vector<EcrMsgIcon> icons;
};

class StayOpenTest : public SysMainteTest, public ::testing::WithParamInterface<StayCase> {};

TEST_P(StayOpenTest, TheDialogTellsWhyAndStaysOpen)
{
    const StayCase c = GetParam();
    // Only a case with a question queues an answer, since the other messages leave nothing to
    // choose.
    if (c.answer)
        ui.answer(c.answer);
    // An empty text needs an empty path: joining "" to the data root would name the data root
    // itself, a folder that exists.
    const fs::path folder = *c.folder ? dataRoot() / c.folder : fs::path();
    bool stayed = false;
    WhenModal(c.restore ? kRestore : kBackup, [&](QWidget* dialog) {
        stayed = TypeAndOk(dialog, folder);
        // The dialog is still open after a refusal, so it has to be cancelled here for Execute to
        // return 0.
        Child<QPushButton>(dialog, "cancel")->click();
    });
    EXPECT_EQ(c.restore ? mainte.ExecuteSystemRestore() : mainte.ExecuteSystemBackup(), 0);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.keys(), c.keys);
    // The keys are compared without stopping the test, so the second bound keeps a missing message
    // from being read past the end of shown.
    for (size_t i = 0; i < c.icons.size() && i < ui.shown.size(); ++i)
        EXPECT_EQ(ui.shown[i].icon, c.icons[i]) << i;
    const std::string caption = Text(c.restore ? "CRDS_SYSTEMRESTORE" : "CRDS_SYSTEMBACKUP").toStdString();
    for (const EcrMessage& m : ui.shown)
        EXPECT_EQ(m.caption, caption) << m.key;
    // Refusing must not leave the folder behind, whether the user said no or creating it failed.
    // The empty edit has no path to look for.
    if (*c.folder) {
        EXPECT_FALSE(fs::exists(folder));
    }
    EXPECT_EQ(Remembered(), "");
}

// In "a/b/c" the parents a and b are missing as well, so answering yes ends in the cannot-create
// message. The same answer works for "backup", whose parent exists.
INSTANTIATE_TEST_SUITE_P(
    Folders, StayOpenTest,
    ::testing::Values(StayCase{"BackupEmpty", false, "", 0, {"CRDS_SELECTFOLDER"}, {ECR_ICON_INFORMATION}},
                      StayCase{"BackupMissingNo",
                               false,
                               "backup",
                               ECR_ANSWER_NO,
                               {"CRDS_FOLDERNOEXIST", "CRDS_CHANGEFOLDER"},
                               {ECR_ICON_QUESTION, ECR_ICON_INFORMATION}},
                      StayCase{"BackupCannotCreate",
                               false,
                               "a/b/c",
                               ECR_ANSWER_YES,
                               {"CRDS_FOLDERNOEXIST", "CRDS_CANTCREATEFOLDER"},
                               {ECR_ICON_QUESTION, ECR_ICON_STOP}},
                      StayCase{"RestoreEmpty", true, "", 0, {"CRDS_SELECTFOLDER"}, {ECR_ICON_INFORMATION}},
                      StayCase{
                          "RestoreMissing", true, "backup", 0, {"CRDS_DOESNTEXISTFOLDER"}, {ECR_ICON_INFORMATION}}),
    [](const ::testing::TestParamInfo<StayCase>& info) { return std::string(info.param.name); });

// The folder text is taken whole or refused: one byte over what the
// remembered folder keeps (260 bytes) is never cut to the name of the folder
// those bytes would leave, which exists here.
struct LengthCase {
    const char* name;
    bool restore;
    // Counted in bytes, as std::string::size does, so a two-byte letter adds 2.
    size_t bytes;      // of the whole path
    const char* last;  // its last character: one byte, or a letter of two
    bool accepted;
};

class FolderLengthTest : public SysMainteTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(FolderLengthTest, APathLongerThanTheRememberedFolderIsRefusedNotCut)
{
    const LengthCase c = GetParam();
    const std::string base = (dataRoot() / "f").string() + "/";
    // Leaves room for the filler and the last character. With a longer base the unsigned
    // subtraction below would wrap round to a huge count.
    ASSERT_LT(base.size() + 10, c.bytes);
    // Pads with x so that the whole path has exactly the wanted length. A base of 40 bytes, a
    // total of 261 and a last letter of two bytes give 219 times x: 40 + 219 + 2 = 261.
    const std::string text = base + std::string(c.bytes - base.size() - std::strlen(c.last), 'x') + c.last;
    ASSERT_EQ(text.size(), c.bytes);
    // The folder a cut on a character boundary would name ("" when the path
    // fits), there with a backup of its own.
    std::string cut;
    if (text.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        size_t n = QV700_MAX_PATH;
        // Steps back over UTF-8 continuation bytes, which have 10 as their top bits, to the start
        // of a character. With 261 bytes ending in a two-byte letter, the byte at 260 is the
        // letter's second one, so n drops to 259 and the letter goes as a whole. When the path
        // ends in x, n stays 260.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        cut = text.substr(0, n);
    }
    std::vector<std::string> folders{text};
    if (!cut.empty())
        folders.push_back(cut);
    // Both folders are created, so a refusal cannot come from a missing folder and must be due to
    // the length.
    for (const std::string& folder : folders)
        fs::create_directories(folder);
    // The backups are written through the record database directly, past the dialog and its length
    // check. The cut folder thus holds a backup that could really be restored, and using it by
    // mistake would show in the store count.
    if (c.restore) {
        HAECRDB db = AecrdbCreateDBC(0);
        ASSERT_NE(db, nullptr);
        for (const std::string& folder : folders) {
            ASSERT_EQ(AecrdbStartDatabase(db, AECRDB_OP_BACKUP), 1);
            ASSERT_EQ(AecrdbSetArgByString(db, "Backup folder", folder.c_str()), 1);
            ASSERT_EQ(AecrdbExecuteDatabase(db), 1);
            // Ends the operation but keeps the handle, which the next round starts again for the
            // other folder.
            AecrdbEndDatabase(db);
        }
        AecrdbDeleteDBC(db);
        AddStore(3, "Shop C", 0, 301);  // gone again when a backup comes back
    }
    // A refused path never gets as far as the confirmation, so there is no question to answer.
    if (c.accepted)
        ui.answer(ECR_ANSWER_OK);
    bool stayed = false;
    WhenModal(c.restore ? kRestore : kBackup, [&](QWidget* dialog) {
        stayed = TypeAndOk(dialog, text);
        // An accepted path closes the dialog by itself; only a refused one still needs the Cancel
        // click.
        if (stayed)
            Child<QPushButton>(dialog, "cancel")->click();
    });
    const int result = c.restore ? mainte.ExecuteSystemRestore() : mainte.ExecuteSystemBackup();
    const char* confirm = c.restore ? "CRDS_SYSTEMRESTORE_MSG2" : "CRDS_SYSTEMBACKUP_MSG2";
    if (c.accepted) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ui.keys(), (std::vector<std::string>{confirm, "CRDS_NORMALEND"}));
        EXPECT_EQ(Remembered(), text);
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_FOLDERTOOLONG"});
        EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
        EXPECT_EQ(ui.shown[0].caption, Text(c.restore ? "CRDS_SYSTEMRESTORE" : "CRDS_SYSTEMBACKUP").toStdString());
        EXPECT_EQ(Remembered(), "");
    }
    // Only the folder typed was used, never the cut one: a refused restore
    // keeps store 3, a refused backup writes nowhere.
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), c.restore && !c.accepted ? 3 : 2);
    if (!c.restore) {
        EXPECT_EQ(fs::exists(fs::path(text) / "QV700.db"), c.accepted);
        if (!cut.empty()) {
            EXPECT_FALSE(fs::exists(fs::path(cut) / "QV700.db"));
        }
    }
}

// The limit counts bytes, not characters: 260 is taken and 261 refused. RestoreFitsExactly ends in
// a letter that fills the last two of its 260 bytes and must come through undamaged.
INSTANTIATE_TEST_SUITE_P(Lengths, FolderLengthTest,
                         ::testing::Values(LengthCase{"BackupFitsExactly", false, 260, "x", true},
                                           LengthCase{"BackupOneByteTooLong", false, 261, "x", false},
                                           LengthCase{"BackupLastLetterOverTheEnd", false, 261, "\xC3\xA9", false},
                                           LengthCase{"RestoreFitsExactly", true, 260, "\xC3\xA9", true},
                                           LengthCase{"RestoreOneByteTooLong", true, 261, "x", false}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST_F(SysMainteTest, CancellingTheConfirmationClosesWithCancelAndCopiesNothing)
{
    const fs::path folder = dataRoot() / "backup";
    // With the folder already there, the create question is skipped and the queued Cancel goes to
    // the confirmation.
    fs::create_directories(folder);
    ui.answer(ECR_ANSWER_CANCEL);
    // No Cancel click is needed: declining the confirmation closes the dialog, unlike the refusals
    // that leave it open.
    WhenModal(kBackup, [&](QWidget* dialog) { TypeAndOk(dialog, folder); });
    EXPECT_EQ(mainte.ExecuteSystemBackup(), 0);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SYSTEMBACKUP_MSG2"}));
    EXPECT_FALSE(fs::exists(folder / "QV700.db"));
}

TEST_F(SysMainteTest, RestoreBringsTheBackupBackAndRemembersTheFolder)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    ui.answer(ECR_ANSWER_OK);
    WhenModal(kBackup, [&](QWidget* dialog) { TypeAndOk(dialog, folder); });
    ASSERT_EQ(mainte.ExecuteSystemBackup(), 1);
    // The backup has just stored its folder. Emptying it lets the restore dialog start blank, and
    // makes the last check show that the restore stores the folder itself.
    CBasePath::SetBackupFolder("");

    // Changed after the backup: store 3 added, store 2's file edited.
    AddStore(3, "Shop C", 0, 301);
    qv700test::writeFile(databasePath() / "STORE002" / "ECR" / "MAINTE" / "FILE001P.TXT", "changed");
    // Drops the messages of the backup, so the keys compared below belong to the restore alone.
    ui.shown.clear();
    ui.answer(ECR_ANSWER_OK);
    QString start = "x";
    WhenModal(kRestore, [&](QWidget* dialog) {
        start = Child<QLineEdit>(dialog, "folder")->text();
        TypeAndOk(dialog, folder);
    });
    EXPECT_EQ(mainte.ExecuteSystemRestore(), 1);
    EXPECT_EQ(start, "");  // nothing remembered
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SYSTEMRESTORE_MSG2", "CRDS_NORMALEND"}));
    EXPECT_EQ(ui.shown[1].caption, Text("CRDS_SYSTEMRESTORE").toStdString());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    // A restore replaces the files in the store folders too, not just the records, so the edit
    // made after the backup is gone.
    EXPECT_EQ(qv700test::readFile(databasePath() / "STORE002" / "ECR" / "MAINTE" / "FILE001P.TXT"), "two");
    EXPECT_EQ(Remembered(), folder.string());
}

TEST_F(SysMainteTest, AFailedOperationSaysRestartAndStillClosesWithOk)
{
    // A backup into the database folder itself is refused by the record
    // database, and a folder without a backup cannot be restored.
    ui.answer(ECR_ANSWER_OK);
    // The dialog takes this folder because it exists. The refusal comes only when the operation
    // runs, after the confirmation.
    WhenModal(kBackup, [&](QWidget* dialog) { TypeAndOk(dialog, databasePath()); });
    EXPECT_EQ(mainte.ExecuteSystemBackup(), 1);
    const fs::path empty = dataRoot() / "empty";
    fs::create_directories(empty);
    ui.answer(ECR_ANSWER_OK);
    WhenModal(kRestore, [&](QWidget* dialog) { TypeAndOk(dialog, empty); });
    EXPECT_EQ(mainte.ExecuteSystemRestore(), 1);
    // The messages are not cleared between the two operations, so the list holds both pairs in
    // order. CRDS_ERROREND_REBOOT takes the place of CRDS_NORMALEND.
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SYSTEMBACKUP_MSG2", "CRDS_ERROREND_REBOOT",
                                                   "CRDS_SYSTEMRESTORE_MSG2", "CRDS_ERROREND_REBOOT"}));
    EXPECT_EQ(ui.shown[1].icon, ECR_ICON_STOP);
    // The failed restore did not empty the database first: both stores are still there.
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_EQ(Remembered(), "");
}

TEST_F(SysMainteTest, InitialiseEmptiesTheDatabaseAndClearsTheActiveUser)
{
    ui.answer(ECR_ANSWER_OK);
    QString title;
    bool hasFolder = true;
    WhenModal(kInit, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        // Plain findChild answers null when there is no such widget, which is the expected result:
        // initialisation has no use for a folder.
        hasFolder = dialog->findChild<QLineEdit*>("folder") != nullptr;
        Child<QPushButton>(dialog, "ok")->click();
    });
    EXPECT_EQ(mainte.ExecuteSystemInit(), 1);
    EXPECT_FALSE(hasFolder);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SYSTEMINIT_MSG2", "CRDS_NORMALEND"}));
    EXPECT_EQ(ui.shown[0].caption, title.toStdString());
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[1].caption, Text("CRDS_SYSTEMALLCLEAR").toStdString());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
    EXPECT_FALSE(fs::exists(databasePath() / "STORE001"));
    // SetUp made branch 0 and store 1 active. Initialisation has to reset them, or the active user
    // would point to a store that no longer exists.
    int branch = 0, store = 0, third = 0;
    CUserNo::GetActiveUser(&branch, &store, &third);
    EXPECT_EQ(branch, 999);
    EXPECT_EQ(store, 999);
    EXPECT_EQ(third, 999);

    // Cancel on the question keeps everything.
    AddStore(1, "Shop A", 0, 301);
    ui.answer(ECR_ANSWER_CANCEL);
    WhenModal(kInit, [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    EXPECT_EQ(mainte.ExecuteSystemInit(), 0);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1);
}

TEST_F(SysMainteTest, EnterPressesTheFocusedButtonOrOk)
{
    // Cancel focused: the dialog cancels without a question.
    WhenModal(kInit, [](QWidget* dialog) {
        // Had Enter pressed OK here, the CRDS_SYSTEMINIT_MSG2 question would show up in ui.shown,
        // so an empty list proves that Cancel was pressed.
        Child<QPushButton>(dialog, "cancel")->setFocus();
        PressEnter(dialog);
    });
    EXPECT_EQ(mainte.ExecuteSystemInit(), 0);
    EXPECT_TRUE(ui.shown.empty());

    // The folder edit or the browse button focused: Enter is OK.
    for (const char* focused : {"folder", "browse", "ok"}) {
        SCOPED_TRACE(focused);
        ui.shown.clear();
        WhenModal(kBackup, [focused](QWidget* dialog) {
            Child<QWidget>(dialog, focused)->setFocus();
            // The edit is empty, so pressing OK does no more than show CRDS_SELECTFOLDER. That one
            // message identifies the button without starting a backup, and the dialog stays open
            // for the Cancel click.
            PressEnter(dialog);
            Child<QPushButton>(dialog, "cancel")->click();
        });
        EXPECT_EQ(mainte.ExecuteSystemBackup(), 0);
        EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SELECTFOLDER"}));
    }
}

TEST_F(SysMainteTest, BrowseStartsAtTheEditsFolderUnderTheDialogsTitle)
{
    // Set before the dialog opens, because the first browse click asks the chooser at once.
    mainte.answer = (dataRoot() / "chosen").string();
    QString afterChoice, afterCancel;
    WhenModal(kRestore, [&](QWidget* dialog) {
        // Browse hands the text of the edit to the chooser as typed, so this exact string must
        // turn up in starts.
        Child<QLineEdit>(dialog, "folder")->setText("/start/here");
        Child<QPushButton>(dialog, "browse")->click();
        afterChoice = Child<QLineEdit>(dialog, "folder")->text();
        mainte.answer.clear();  // the chooser is cancelled: the edit stays
        Child<QPushButton>(dialog, "browse")->click();
        afterCancel = Child<QLineEdit>(dialog, "folder")->text();
        Child<QPushButton>(dialog, "cancel")->click();
    });
    EXPECT_EQ(mainte.ExecuteSystemRestore(), 0);
    // The second browse starts from the first choice, because the edit had already taken it over.
    EXPECT_EQ(mainte.starts, (std::vector<std::string>{"/start/here", (dataRoot() / "chosen").string()}));
    ASSERT_EQ(mainte.titles.size(), 2u);
    EXPECT_EQ(mainte.titles[0], Text("CRDS_SYSTEMRESTORE_TITLE").toStdString());
    EXPECT_EQ(afterChoice.toStdString(), (dataRoot() / "chosen").string());
    EXPECT_EQ(afterCancel, afterChoice);
}

TEST_F(SysMainteTest, ConnectionInformationHasItsOwnBackupAndRestore)
{
    const fs::path folder = dataRoot() / "conn";
    fs::create_directories(folder);
    ui.answer(ECR_ANSWER_OK);
    // The same two dialogs and message keys serve the connection information. What sets this
    // backup apart is its file, QV700CONN.db, written without a QV700.db beside it.
    WhenModal(kBackup, [&](QWidget* dialog) { TypeAndOk(dialog, folder); });
    EXPECT_EQ(mainte.ExecuteConnectInfoBackup(), 1);
    EXPECT_TRUE(fs::is_regular_file(folder / "QV700CONN.db"));
    EXPECT_FALSE(fs::exists(folder / "QV700.db"));
    ui.answer(ECR_ANSWER_OK);
    WhenModal(kRestore, [&](QWidget* dialog) { TypeAndOk(dialog, folder); });
    EXPECT_EQ(mainte.ExecuteConnectInfoRestore(), 1);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_SYSTEMBACKUP_MSG2", "CRDS_NORMALEND",
                                                   "CRDS_SYSTEMRESTORE_MSG2", "CRDS_NORMALEND"}));
}

// The progress window follows the record database's reports, and only when
// the operation asked for a display.
TEST_F(SysMainteTest, TheProgressWindowShowsTheStepsOfAnOperationWithADisplay)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    // Runs a backup on the record database itself, without the backup dialog. The display is set
    // between start and execute, and passing 1 asks for it.
    auto backup = [&](int dialog) {
        HAECRDB db = AecrdbCreateDBC(0);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(AecrdbStartDatabase(db, AECRDB_OP_BACKUP), 1);
        EXPECT_EQ(AecrdbSetDatabaseDialog(db, dialog), 1);
        EXPECT_EQ(AecrdbSetArgByString(db, "Backup folder", folder.string().c_str()), 1);
        EXPECT_EQ(AecrdbExecuteDatabase(db), 1);
        AecrdbEndDatabase(db);
        AecrdbDeleteDBC(db);
    };
    {
        // Created before the backups, so that it is there when they report their steps. The block
        // ends its life ahead of the last backup, which then has to run without it.
        CRecordDbProgress progress;
        // Without a display no window is even created, so the pointer stays null and not just
        // hidden.
        backup(0);
        EXPECT_EQ(progress.Dialog(), nullptr);
        backup(1);
        ASSERT_NE(progress.Dialog(), nullptr);
        // By default a QProgressDialog resets and hides itself on reaching its maximum. This check
        // and the value of 4 below hold only as long as that is turned off.
        EXPECT_TRUE(progress.Dialog()->isVisible());
        // Follows from the two stores of SetUp: 1 for the records, 2 for the folders and 1 for the
        // swap make 4, so a change to those stores changes this number.
        EXPECT_EQ(progress.Dialog()->maximum(), 4);  // records, two store folders, swap
        EXPECT_EQ(progress.Dialog()->value(), 4);
        EXPECT_FALSE(progress.Dialog()->labelText().startsWith("CRD"));
    }
    // Gone with the object: nothing is called any more.
    backup(1);
}

}  // namespace
