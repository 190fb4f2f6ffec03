// The launcher's archive commands on a real store database and the real
// converter (built beside the test programs; the tests skip while it is not
// there): open, save, the checks before a save, the save prompt and the
// re-initialisation of the working store. A small view records what the
// commands tell the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "App.h"
#include "Commands.h"
#include "FakeView.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "QV700brc/SelectStore.h"
#include "QV700crp/Crp.h"
#include "QV700txt/PgmFile.h"
#include "SdCardDlg.h"
#include "SdCardPath.h"
#include "StCmn.h"
#include "WorkState.h"
#include "basekit/Helpers.h"
#include "basekit/PgmHandle.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/ProgressWatch.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::Child;

namespace {

using launchertest::FakeView;

// Store `storeNo` of model QV710 (or another model) with its shipped
// definitions and program files, made active.
void AddStore(int storeNo, int modelNo = 301, const char* modelName = "QV710")
{
    STORE_EDB s{};
    s.StoreNo = storeNo;
    std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", storeNo);
    s.RegModelNo = modelNo;
    std::strcpy(s.ChangeBusinessDay, "0000");
    ASSERT_EQ(CQV700iniReg(modelName, storeNo, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
    ASSERT_EQ(CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
    ASSERT_EQ(CUserNo::SetActiveUser(0, storeNo, QV700_NO_USER), 1);
}

STORE_EDB Store(int storeNo)
{
    STORE_EDB store{};
    CQV700edbStore().GetStoreFromStoreNo(storeNo, &store);
    return store;
}

fs::path Mainte(int storeNo)
{
    char path[QV700_PATH_BUF] = {};
    CQV700txtPgmFile(storeNo).GetMaintePath(path, 0);
    return path;
}

// The user picks the card (the test's only one) in the SD card dialog.
void PickCard(QWidget* dialog)
{
    Child<QComboBox>(dialog, "driveList")->setCurrentIndex(0);
}

// Answers the next SD card dialog: the file-path or the card choice, then OK.
void AnswerSdDialog(bool filePath)
{
    qv700test::WhenModal("sdCardDialog", [filePath](QWidget* dialog) {
        PickCard(dialog);
        Child<QRadioButton>(dialog, filePath ? "radioFilePath" : "radioDrive")->click();
        Child<QPushButton>(dialog, "ok")->click();
    });
}

// Answers the SD card dialog with the card, then cancels it when it comes up
// again; counts the dialogs.
void AnswerCardThenCancel(int& dialogs)
{
    qv700test::WhenModal("sdCardDialog", [&dialogs](QWidget* dialog) {
        ++dialogs;
        qv700test::WhenModal("sdCardDialog", [&dialogs](QWidget* again) {
            ++dialogs;
            Child<QPushButton>(again, "cancel")->click();
        });
        PickCard(dialog);
        Child<QRadioButton>(dialog, "radioDrive")->click();
        Child<QPushButton>(dialog, "ok")->click();
    });
}

// The second answer of AnswerCardThenCancel, not needed when the dialog came
// once, cancels a spare dialog instead of one of a later test.
void DropSecondAnswer()
{
    CSdCardDlg spare(false);
    spare.exec();
}

class ArchiveCmdTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        // The test's target depends on the converter: missing, it is a failure.
        ASSERT_TRUE(launchertest::ConverterBuilt());
        m_card = dataRoot() / "card";
        fs::create_directories(m_card);
        UseCard(false);
        ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeSingle), 1);
        AddStore(1);
    }
    void TearDown() override { SetSdMountProvider({}); }

    // The card in the reader, writable or locked.
    void UseCard(bool readOnly) const
    {
        const QString card = QString::fromStdString(m_card.string());
        SetSdMountProvider([card, readOnly]() {
            return std::vector<SdMountEntry>{{card, "CARD", "/dev/mmcblk0p1", "vfat", readOnly, true, true}};
        });
    }

    // An archive of store 1 as it is now.
    QString MakeArchive(const char* name = "shop.crp") const
    {
        const fs::path path = dataRoot() / name;
        EXPECT_EQ(CQV700cmnCrp().SaveCrpFile(path.string()), 1);
        return QString::fromStdString(path.string());
    }
    // The open command through the SD card dialog's file-path choice.
    static void OpenFile(FakeView& view, qv700test::ScriptedInteraction& ui, const QString& path)
    {
        AnswerSdDialog(true);
        ui.chooseOpen(path.toStdString());
        view.OnFileOpen();
    }
    fs::path CardArchive() const { return m_card / "QV700" / "AUTOPGM" / "QV710_0092P.crp"; }
    // The active store's archive written to the card by the save command.
    static void SaveToCard()
    {
        FakeView saver;
        qv700test::ScriptedInteraction ui;
        AnswerSdDialog(false);
        saver.OnFileSave();
    }
    // The open command from the card with a store holder that shows no
    // store; the SD card dialogs shown.
    static int OpenCardWithEmptyHolder(FakeView& view)
    {
        view.StoreHolder().ChangeSelectedStore(QV700_NO_USER, QV700_NO_USER, -1);
        int dialogs = 0;
        AnswerCardThenCancel(dialogs);
        view.OnFileOpen();
        const int shown = dialogs;
        if (shown == 1)
            DropSecondAnswer();
        return shown;
    }

    fs::path m_card;
    qv700test::ScopedEnv m_realModules{"QV700_MODULE_DIR"};  // the converter beside the tests
    // Every open that would replace a store's programming first shows what
    // it changes (history_test.cpp); these tests go on with Open.
    launchertest::PreviewAnswer m_previews;
};

// An archive open whose journal lost its end waits at start: No keeps
// everything as it is (the launcher then ends), Yes settles it from what is
// on disk and shows what was done.
TEST_F(ArchiveCmdTest, AnInterruptedOpenIsSettledAtStartWhenTheUserAgrees)
{
    const fs::path stage = databasePath() / ".qv700-open";
    fs::create_directories(stage / "new" / "STORE001" / "ECR" / "MAINTE");
    qv700test::writeFile(stage / "JOURNAL", "QV700-OPEN 1\nkind reset\nmodel 301\n");
    const std::string plus = qv700test::readFile(Mainte(1) / "FILE002P.TXT");
    qv700test::ScriptedInteraction ui;
    ui.answer(ECR_ANSWER_NO);
    EXPECT_EQ(CQV700STApp::SettleInterruptedOpen(), 0);
    EXPECT_TRUE(fs::exists(stage / "JOURNAL"));
    EXPECT_EQ(CQV700cmnCrp::IsOpenInterrupted(), 1);

    ui.answer(ECR_ANSWER_YES);
    EXPECT_EQ(CQV700STApp::SettleInterruptedOpen(), 1);
    EXPECT_FALSE(fs::exists(stage));
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].key, "CRDS_PROMPT_OPEN_INTERRUPTED");
    EXPECT_EQ(ui.shown[1].key, "CRDS_PROMPT_OPEN_INTERRUPTED");
    EXPECT_EQ(ui.shown[2].text, LoadLangText("QV700crp", "CRDS_RECOVER_UNDONE"));
    EXPECT_EQ(ui.shown[2].icon, ECR_ICON_INFORMATION);
    // Nothing had been set aside: the open is undone, store 1 as it was.
    EXPECT_STREQ(Store(1).StoreName, "Shop 1");
    EXPECT_EQ(qv700test::readFile(Mainte(1) / "FILE002P.TXT"), plus);
    // Nothing left: the next start asks nothing.
    EXPECT_EQ(CQV700STApp::SettleInterruptedOpen(), 1);
    EXPECT_EQ(ui.shown.size(), 3u);
}

TEST_F(ArchiveCmdTest, OpeningAFileInSingleStoreModeResetsTheDatabaseToStore1)
{
    const QString archive = MakeArchive();
    AddStore(2);  // active now; the open leaves store 1 alone
    FakeView view;
    qv700test::ScriptedInteraction ui;
    OpenFile(view, ui, archive);

    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();
    EXPECT_EQ(m_previews.Count(), 1);
    ASSERT_EQ(ui.openFileRequests.size(), 1u);
    EXPECT_EQ(ui.openFileRequests[0].filter, GetFilterCrpAll());
    EXPECT_EQ(ui.openFileRequests[0].defaultExt, GetFilterCrpExt());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
    EXPECT_EQ(Store(1).ReadedData, '1');
    EXPECT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    ASSERT_FALSE(view.titles.empty());
    EXPECT_EQ(view.titles.back(), "shop.crp - " + view.GetAppName());
    EXPECT_EQ(view.GetArchivePath(), archive);
    EXPECT_GT(view.GetTimeStamp(), 0);
    EXPECT_EQ(view.GetRegModel().ModelNo, 301);
}

// The archive file dialog starts in the folder of the archive opened last,
// also in the next session.
TEST_F(ArchiveCmdTest, TheOpenDialogStartsInTheFolderOfTheLastArchive)
{
    fs::create_directories(dataRoot() / "archives");
    const QString archive = MakeArchive("archives/shop.crp");
    qv700test::ScriptedInteraction ui;
    {
        FakeView first;
        OpenFile(first, ui, archive);
    }
    FakeView next;
    OpenFile(next, ui, archive);
    ASSERT_EQ(ui.openFileRequests.size(), 2u);
    EXPECT_EQ(ui.openFileRequests[0].initialFolder, "");
    EXPECT_EQ(fs::path(ui.openFileRequests[1].initialFolder), dataRoot() / "archives");
}

struct ResumeCase {
    const char* name;
    bool changed;  // a program file touched after the open
    int answer;
    bool resumed;
};

class ResumeTest : public ArchiveCmdTest, public ::testing::WithParamInterface<ResumeCase> {};

// Changes never saved to an archive (a crash or "No" at exit) are found at
// the next start: the user goes on with them, still unsaved, or opens an
// archive instead.
TEST_P(ResumeTest, TheStartAsksAboutChangesNeverSaved)
{
    const ResumeCase& c = GetParam();
    const QString archive = MakeArchive();
    qv700test::ScriptedInteraction ui;
    {
        FakeView before;
        OpenFile(before, ui, archive);
    }
    if (c.changed) {
        const fs::path file = Mainte(1) / "FILE001P.TXT";
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(120));
    }
    if (c.changed)
        ui.answer(c.answer);
    FakeView next;
    EXPECT_EQ(next.ResumeUnsavedWork(), c.resumed);
    EXPECT_EQ(ui.keys().size(), c.changed ? 1u : 0u);
    if (c.changed) {
        EXPECT_EQ(ui.keys()[0], "CRDS_PROMPT_UNSAVED_START");
        EXPECT_EQ(ui.shown[0].buttons, ECR_BUTTONS_YESNO);
    }
    EXPECT_EQ(next.GetState(), c.resumed ? QV700STcmn::kStateLoaded : QV700STcmn::kStateNoData);
    EXPECT_EQ(next.HasUnsavedData(), c.resumed);
    if (c.resumed) {
        EXPECT_EQ(next.GetArchivePath(), archive);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeTest,
                         ::testing::Values(ResumeCase{"GoOn", true, ECR_ANSWER_YES, true},
                                           ResumeCase{"OpenInstead", true, ECR_ANSWER_NO, false},
                                           ResumeCase{"NothingChanged", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No archive on the card: a message, then the dialog again (cancelled here).
TEST_F(ArchiveCmdTest, OpeningFromACardWithoutAnArchiveShowsTheDialogAgain)
{
    FakeView view;
    qv700test::ScriptedInteraction ui;
    int dialogs = 0;
    AnswerCardThenCancel(dialogs);
    view.OnFileOpen();

    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_INVALID_PGMFILES"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].caption, view.GetAppName().toStdString());
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(view.GetArchivePath().isEmpty());
}

// An archive that cannot be opened gets one message, and the working data
// stays as it was: a file that is no archive, and an archive of another
// register model.
class BadArchiveTest : public ArchiveCmdTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadArchiveTest, ABadArchiveGivesOneMessageAndChangesNothing)
{
    const std::string kind = GetParam();
    QString path;
    if (kind == "NoArchive") {
        const fs::path junk = dataRoot() / "junk.crp";
        qv700test::writeFile(junk, "not register data\r\n");
        path = QString::fromStdString(junk.string());
    } else {
        AddStore(3, 302, "QV710AR");  // another register model
        path = MakeArchive("foreign.crp");
    }
    AddStore(2);  // the working data, active
    FakeView view;
    qv700test::ScriptedInteraction ui;
    OpenFile(view, ui, path);

    // The preview could not compare and said so in its window; the open
    // then says why once.
    EXPECT_EQ(m_previews.Count(), 1);
    ASSERT_EQ(ui.shown.size(), 1u) << ui.keys().front() << " " << ui.keys().back();
    if (kind == "Foreign") {
        EXPECT_EQ(ui.keys().front(), "CRDS_ERR_CRPFOREIGN");
    }
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), kind == "Foreign" ? 3 : 2);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 2);
    EXPECT_EQ(std::string(Store(2).StoreName), "Shop 2");
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(view.titles.empty());
    EXPECT_TRUE(view.GetArchivePath().isEmpty());
    EXPECT_EQ(view.GetTimeStamp(), 0);
}

INSTANTIATE_TEST_SUITE_P(Archives, BadArchiveTest, ::testing::Values("NoArchive", "Foreign"),
                         [](const auto& info) { return std::string(info.param); });

// Giving up after the SD card dialog (no archive on the card, then Cancel;
// or Cancel in the file dialog) leaves the loaded data and its archive as
// they were: nothing for the save prompt to offer.
class GiveUpTest : public ArchiveCmdTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GiveUpTest, GivingUpAnOpenKeepsTheWorkingData)
{
    const bool filePath = GetParam();
    AddStore(2);
    const QString archive = MakeArchive();
    FakeView view;
    view.SetState(QV700STcmn::kStateLoaded);
    const int64_t stamp = static_cast<int64_t>(std::time(nullptr)) - 2;
    view.SetTimeStamp(stamp);
    // Every program file is older than the stamp.
    for (const auto& entry : fs::directory_iterator(Mainte(2)))
        fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));
    ASSERT_FALSE(view.IsModified());

    qv700test::ScriptedInteraction ui;
    int dialogs = 0;
    if (filePath) {
        AnswerSdDialog(true);
        ui.chooseOpen("");
    } else {
        AnswerCardThenCancel(dialogs);
    }
    view.OnFileOpen();

    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 2);
    EXPECT_EQ(std::string(Store(2).StoreName), "Shop 2");
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.SavePrompt(), 1);
    EXPECT_EQ(ui.keys(), filePath ? std::vector<std::string>{} : std::vector<std::string>{"CRDS_ERR_INVALID_PGMFILES"});
    EXPECT_EQ(view.GetTimeStamp(), stamp);
    (void)archive;
}

INSTANTIATE_TEST_SUITE_P(Ways, GiveUpTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FileDialog" : "CardWithoutArchive"; });

// Multi-store mode: a store chosen with System > Select Store is not shown
// by the store holder; the card is read with the active store's own model.
TEST_F(ArchiveCmdTest, ACardOpensForTheActiveStoreWhenTheHolderShowsNone)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    AddStore(2);
    SaveToCard();
    ASSERT_TRUE(fs::is_regular_file(CardArchive()));
    FakeView view;
    qv700test::ScriptedInteraction ui;
    ASSERT_EQ(OpenCardWithEmptyHolder(view), 1) << ui.keys().size() << " messages";
    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();
    EXPECT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    EXPECT_EQ(view.GetArchivePath().toStdString(), CardArchive().string());
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_EQ(Store(2).ReadedData, '1');
}

// Multi-store mode without an active store: one clear message, no loop.
TEST_F(ArchiveCmdTest, WithoutAnActiveStoreTheCardOpenSaysToChooseOne)
{
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    ASSERT_EQ(CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER), 1);
    FakeView view;
    qv700test::ScriptedInteraction ui;
    ASSERT_EQ(OpenCardWithEmptyHolder(view), 1) << ui.keys().size() << " messages";
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_NOSTORE"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_TRUE(view.states.empty());
}

TEST_F(ArchiveCmdTest, SavingToAFileWritesTheArchive)
{
    const fs::path target = dataRoot() / "out" / "saved.crp";
    FakeView view;
    qv700test::ScriptedInteraction ui;
    AnswerSdDialog(true);
    ui.choose(target.string());
    view.OnFileSave();

    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filter, GetFilterCrp());
    EXPECT_EQ(ui.fileRequests[0].defaultExt, GetFilterCrpExt());
    EXPECT_TRUE(ui.fileRequests[0].confirmOverwrite);
    EXPECT_GT(fs::file_size(target), 0u);
    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateLoaded});
    ASSERT_FALSE(view.titles.empty());
    EXPECT_EQ(view.titles.back(), "saved.crp - " + view.GetAppName());
    EXPECT_EQ(view.GetArchivePath().toStdString(), target.string());
    EXPECT_GT(view.GetTimeStamp(), 0);
}

// The card's archive folder does not exist yet: the save creates it, and the
// archive opens back from the card.
TEST_F(ArchiveCmdTest, SavingToACardCreatesTheArchiveThereAndItOpensBack)
{
    FakeView view;
    qv700test::ScriptedInteraction ui;
    AnswerSdDialog(false);
    view.OnFileSave();

    // The archive is flushed out to the card and the user hears that the
    // card may be taken out.
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_TXT_SDCARD_SAVED"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_INFORMATION);
    EXPECT_EQ(ui.shown[0].caption, view.GetAppName().toStdString());
    EXPECT_TRUE(ui.fileRequests.empty());
    ASSERT_TRUE(fs::is_regular_file(CardArchive()));
    EXPECT_EQ(view.GetArchivePath().toStdString(), CardArchive().string());
    EXPECT_EQ(view.GetState(), QV700STcmn::kStateLoaded);

    FakeView reopened;
    AnswerSdDialog(false);
    reopened.OnFileOpen();
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(reopened.GetState(), QV700STcmn::kStateLoaded);
    EXPECT_EQ(reopened.GetArchivePath().toStdString(), CardArchive().string());
    EXPECT_EQ(Store(1).ReadedData, '1');
}

// A new database has no store to take the card's settings from: the card is
// read with the store and model that the reset before the open makes.
TEST_F(ArchiveCmdTest, ACardOpensIntoANewDatabase)
{
    SaveToCard();
    ASSERT_TRUE(fs::is_regular_file(CardArchive()));
    ASSERT_EQ(CQV700mntSysInit().ClearDataBase(), 1);
    ASSERT_EQ(CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER), 1);

    FakeView view;  // its holder shows no store
    qv700test::ScriptedInteraction ui;
    AnswerSdDialog(false);
    view.OnFileOpen();
    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();
    EXPECT_EQ(m_previews.Count(), 0);  // no programming here to replace
    EXPECT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
    EXPECT_EQ(Store(1).ReadedData, '1');
}

TEST_F(ArchiveCmdTest, AFailedSaveKeepsStateAndPath)
{
    const fs::path blocker = dataRoot() / "blocker";
    qv700test::writeFile(blocker, "a file, not a folder");
    FakeView view;
    qv700test::ScriptedInteraction ui;
    EXPECT_EQ(view.SaveFile(QString::fromStdString((blocker / "x.crp").string())), 0);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().key, "CRDS_ERR_SAVECRP");
    EXPECT_EQ(ui.shown.back().icon, ECR_ICON_STOP);
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(view.GetArchivePath().isEmpty());
}

struct PathCase {
    const char* name;
    int expected;
    const char* key;  // message shown, "" for none
};

class SavePathTest : public ArchiveCmdTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SavePathTest, ThePathCheckBeforeSaving)
{
    const PathCase& c = GetParam();
    const fs::path path = dataRoot() / "target.crp";
    const std::string kind = c.name;
    if (kind == "Folder")
        fs::create_directories(path);
    if (kind == "ReadOnly" || kind == "Writable")
        qv700test::writeFile(path, "old archive");
    if (kind == "ReadOnly")
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    FakeView view;
    qv700test::ScriptedInteraction ui;
    EXPECT_EQ(view.CheckSavePath(QString::fromStdString(path.string())), c.expected);
    if (*c.key) {
        ASSERT_EQ(ui.keys(), std::vector<std::string>{c.key});
        EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    } else {
        EXPECT_TRUE(ui.shown.empty());
    }
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
}

INSTANTIATE_TEST_SUITE_P(Targets, SavePathTest,
                         ::testing::Values(PathCase{"Folder", 0, "CRDS_ERR_PGMFILE_DIRECTORY"},
                                           PathCase{"ReadOnly", 0, "CRDS_ERR_PGMFILE_READONLY"}, PathCase{"New", 1, ""},
                                           PathCase{"Writable", 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A card whose lock switch is set opens, but the save prompt's Yes is refused
// with the read-only message: the archive on it stays as it was.
TEST_F(ArchiveCmdTest, ALockedCardIsReadButNotWritten)
{
    SaveToCard();
    ASSERT_TRUE(fs::is_regular_file(CardArchive()));
    const std::string before = qv700test::readFile(CardArchive());
    UseCard(true);
    FakeView view;
    qv700test::ScriptedInteraction ui;
    AnswerSdDialog(false);
    view.OnFileOpen();
    ASSERT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    ASSERT_TRUE(ui.shown.empty()) << ui.keys().front();

    const fs::path file = Mainte(1) / "FILE001P.TXT";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(120));
    ui.answer(ECR_ANSWER_YES);
    EXPECT_EQ(view.SavePrompt(), 0);
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_PROMPT_SAVE", "CRDS_ERR_PGMFILE_READONLY"}));
    EXPECT_TRUE(qv700test::readFile(CardArchive()) == before);
}

// A read-only archive on the card: a message, then the dialog again.
TEST_F(ArchiveCmdTest, AReadOnlyArchiveOnTheCardShowsTheSaveDialogAgain)
{
    fs::create_directories(CardArchive().parent_path());
    qv700test::writeFile(CardArchive(), "old archive");
    fs::permissions(CardArchive(), fs::perms::owner_read);
    FakeView view;
    qv700test::ScriptedInteraction ui;
    int dialogs = 0;
    AnswerCardThenCancel(dialogs);
    view.OnFileSave();
    fs::permissions(CardArchive(), fs::perms::owner_all);

    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_PGMFILE_READONLY"});
    EXPECT_TRUE(qv700test::readFile(CardArchive()) == "old archive");
    EXPECT_TRUE(view.states.empty());
}

// The save prompt is for single-store data that is loaded and changed.
TEST_F(ArchiveCmdTest, NoSavePromptInMultiStoreModeOrWithoutData)
{
    FakeView view;
    qv700test::ScriptedInteraction ui;
    view.SetTimeStamp(1);  // every program file is newer
    ASSERT_TRUE(view.IsModified());
    EXPECT_EQ(view.SavePrompt(), 1);  // state 1

    view.SetState(QV700STcmn::kStateLoaded);
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    EXPECT_EQ(view.SavePrompt(), 1);
    EXPECT_TRUE(ui.shown.empty());
}

struct PromptCase {
    const char* name;
    int answer;
    int expected;
    bool saved;
};

class SavePromptTest : public ArchiveCmdTest, public ::testing::WithParamInterface<PromptCase> {};

// After an open nothing has changed; a program file touched afterwards makes
// the prompt ask. Yes saves to the archive the data came from.
TEST_P(SavePromptTest, ATouchedProgramFileAsksToSave)
{
    const PromptCase& c = GetParam();
    const QString archive = MakeArchive();
    FakeView view;
    qv700test::ScriptedInteraction ui;
    OpenFile(view, ui, archive);
    ASSERT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.SavePrompt(), 1);
    EXPECT_TRUE(ui.shown.empty());

    const fs::path file = Mainte(1) / "FILE001P.TXT";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(120));
    fs::remove(archive.toStdString());
    ui.answer(c.answer);
    EXPECT_EQ(view.SavePrompt(), c.expected);

    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_PROMPT_SAVE"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].buttons, ECR_BUTTONS_YESNOCANCEL);
    EXPECT_TRUE(ui.shown[0].foreground);
    EXPECT_EQ(fs::exists(archive.toStdString()), c.saved);
    EXPECT_TRUE(ui.fileRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, SavePromptTest,
                         ::testing::Values(PromptCase{"Yes", ECR_ANSWER_YES, 1, true},
                                           PromptCase{"No", ECR_ANSWER_NO, 1, false},
                                           PromptCase{"Cancel", ECR_ANSWER_CANCEL, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// New data has no archive yet: saving it from the prompt asks for a name.
TEST_F(ArchiveCmdTest, NewDataIsSavedUnderANameChosenFromThePrompt)
{
    AddStore(2);
    FakeView view;
    qv700test::ScriptedInteraction ui;
    qv700test::WhenModal("selectModelDialog", [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    view.OnFileNew();

    EXPECT_EQ(view.states, std::vector<int>{QV700STcmn::kStateLoaded});
    EXPECT_EQ(view.titles, std::vector<QString>{QString()});
    EXPECT_TRUE(view.GetArchivePath().isEmpty());
    EXPECT_GT(view.GetTimeStamp(), 0);
    EXPECT_EQ(view.GetRegModel().ModelNo, 301);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
    EXPECT_FALSE(view.IsModified());

    const fs::path file = Mainte(1) / "FILE002P.TXT";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(120));
    const fs::path target = dataRoot() / "new.crp";
    ui.answer(ECR_ANSWER_YES);
    ui.choose(target.string());
    EXPECT_EQ(view.SavePrompt(), 1);
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_PROMPT_SAVE"});
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(view.GetArchivePath().toStdString(), target.string());
    EXPECT_EQ(view.titles.back(), "new.crp - " + view.GetAppName());
}

MODEL_EDB Qv710()
{
    MODEL_EDB model{};
    CQV700edbModel().GetModelFromModelNo(301, &model);
    return model;
}

TEST_F(ArchiveCmdTest, ReinitialisingLeavesOnlyStore1WithTheModelsDefaults)
{
    AddStore(2);
    const fs::path mainte2 = Mainte(2);
    ASSERT_FALSE(mainte2.empty());
    ASSERT_EQ(qv700::st::ReinitWorkingStore(Qv710()), 1);

    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1);
    const STORE_EDB store = Store(1);
    EXPECT_EQ(store.RegModelNo, 301);
    EXPECT_EQ(store.BranchNo, 0);
    EXPECT_STREQ(store.ChangeBusinessDay, "0000");
    char name[256] = {};
    CUserNo::GetUserMode(name, sizeof name);
    EXPECT_STREQ(store.StoreName, name);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
    EXPECT_EQ(CUserNo::GetActiveBranchNo(), 0);
    EXPECT_TRUE(fs::is_regular_file(Mainte(1) / "FILE001P.TXT"));
    EXPECT_FALSE(fs::exists(mainte2));
}

// The open brings back the archive's own programming: the archive holds a
// PLU name and a department name of its own, and the store is reset to the
// shipped files before the open, so an open that unpacked nothing would
// leave files that differ from the saved ones.
TEST_F(ArchiveCmdTest, OpeningBringsBackTheArchivesProgrammingNotTheDefaults)
{
    const auto programFiles = [] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Mainte(1)))
            files[entry.path().filename().string()] = qv700test::readFile(entry.path());
        return files;
    };
    {
        char definitions[QV700_PATH_BUF] = {};
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).GetDbIniFilePath(definitions), 1);
        CPgmHandle items;
        ASSERT_EQ(items.SetIniFilePath(definitions), 1);
        ASSERT_EQ(items.SetPgmFilePath(Mainte(1).c_str()), 1);
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(items.GetPGMItemFindData(&find, 2, 1, 1), 1);  // PLU 1's name
        ASSERT_EQ(items.SetPGMItem(&find, 1, "Oat Milk 1L", 11), 1);
        ASSERT_EQ(items.GetPGMItemFindData(&find, 1, 1, 2), 1);  // department 2's name
        ASSERT_EQ(items.SetPGMItem(&find, 2, "Bread", 5), 1);
    }
    const auto saved = programFiles();
    const QString archive = MakeArchive();
    ASSERT_EQ(qv700::st::ReinitWorkingStore(Qv710()), 1);
    const auto reset = programFiles();
    for (const char* edited : {"FILE001P.TXT", "FILE002P.TXT"}) {
        ASSERT_EQ(saved.count(edited), 1u) << edited;
        ASSERT_NE(reset.at(edited), saved.at(edited)) << edited << " was not changed before the save";
    }

    FakeView view;
    qv700test::ScriptedInteraction ui;
    OpenFile(view, ui, archive);
    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();
    EXPECT_EQ(view.GetState(), QV700STcmn::kStateLoaded);
    const auto opened = programFiles();
    EXPECT_EQ(opened.size(), saved.size());
    for (const auto& [name, bytes] : saved) {
        ASSERT_EQ(opened.count(name), 1u) << name;
        EXPECT_EQ(opened.at(name), bytes) << name;
    }
}

TEST_F(ArchiveCmdTest, ReinitialisingDoesNothingInMultiStoreMode)
{
    AddStore(2);
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    EXPECT_EQ(qv700::st::ReinitWorkingStore(Qv710()), 0);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 2);
    EXPECT_EQ(std::string(Store(2).StoreName), "Shop 2");
}

// The long work of the commands runs on a worker thread behind the progress
// window: the window's thread keeps turning its event loop (the watch holds
// the work at its start and after each step it names until a timer of that
// thread has seen the window up), the window names each step in turn, and
// the outcome and the messages are those of the command as ever, asked by
// the window's thread.
TEST_F(ArchiveCmdTest, LongWorkRunsOffTheWindowsThreadBehindTheProgressWindow)
{
    const QString archive = MakeArchive();
    AddStore(3, 302, "QV710AR");  // another register model
    const QString foreign = MakeArchive("foreign.crp");
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    const fs::path saved = dataRoot() / "out" / "saved.crp";
    struct Case {
        const char* name;
        std::function<void(FakeView&, qv700test::ScriptedInteraction&)> run;
        std::vector<std::vector<const char*>> works;  // the steps of each work
        std::vector<std::string> messages;
        std::function<bool(FakeView&, qv700test::ScriptedInteraction&)> outcome;
    } cases[] = {
        {"open a file",
         [&](FakeView& view, auto& ui) { OpenFile(view, ui, archive); },
         {{"CRDS_STEP_COMPARE"},
          {"CRDS_STEP_CRP_CHECK", "CRDS_STEP_CRP_CONVERT", "CRDS_STEP_CRP_COPY", "CRDS_STEP_CRP_VERIFY",
           "CRDS_STEP_CRP_SWAP"}},
         {},
         [](FakeView& view, auto&) {
             return view.GetState() == QV700STcmn::kStateLoaded && Store(1).ReadedData == '1';
         }},
        {"open a foreign archive",
         [&](FakeView& view, auto& ui) { OpenFile(view, ui, foreign); },
         {{"CRDS_STEP_COMPARE"}, {"CRDS_STEP_CRP_CHECK", "CRDS_STEP_CRP_CONVERT"}},
         {"CRDS_ERR_CRPFOREIGN"},
         [](FakeView& view, auto&) { return view.states.empty() && view.GetArchivePath().isEmpty(); }},
        {"save to a file",
         [&](FakeView& view, auto& ui) {
             AnswerSdDialog(true);
             ui.choose(saved.string());
             view.OnFileSave();
         },
         {{"CRDS_STEP_SAVECRP"}},
         {},
         [&](FakeView& view, auto&) {
             return fs::file_size(saved) > 0 && view.GetState() == QV700STcmn::kStateLoaded;
         }},
        {"save to a card",
         [&](FakeView& view, auto&) {
             AnswerSdDialog(false);
             view.OnFileSave();
         },
         {{"CRDS_STEP_SAVECRP", "CRDS_STEP_FLUSHCARD"}},
         {"CRDS_TXT_SDCARD_SAVED"},
         [&](FakeView&, auto&) { return fs::is_regular_file(CardArchive()); }},
        {"CSV import given up in the file list",
         [&](FakeView& view, auto& ui) {
             ui.chooseListItem(qv700test::ScriptedInteraction::Cancel);
             RunCsvImportCommand(view);
         },
         {{"CRDS_STEP_CSVIMPORT"}},
         {},
         [](FakeView&, auto& ui) { return ui.listRequests.size() == 1u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture of the window as the archive opens.
        const bool picture = &c == &cases[0];
        FakeView view;
        qv700test::ScriptedInteraction ui;
        std::vector<qv700test::ProgressWatch::Work> works;
        {
            qv700test::ProgressWatch watch(picture ? "launcher_progress.png" : nullptr);
            c.run(view, ui);
            works = watch.works();
            EXPECT_EQ(watch.screenshotWritten(), picture);
        }
        ASSERT_EQ(works.size(), c.works.size());
        for (size_t i = 0; i < works.size(); ++i) {
            std::vector<QString> steps;
            for (const char* key : c.works[i])
                steps.push_back(QV700STcmn::StepText(key));
            EXPECT_EQ(works[i].steps, steps);
            EXPECT_TRUE(works[i].offProgramThread);
        }
        EXPECT_EQ(ui.keys(), c.messages);
        EXPECT_TRUE(c.outcome(view, ui));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
