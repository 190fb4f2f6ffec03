// The launcher's windows for the history of a store's programming: the
// History window (the changes newest first, each field by field, the restore
// that asks first and puts the files back byte for byte), the preview before
// an archive open (counts per file, the field lines, Cancel changes nothing),
// Tools > Compare with archive, and their pictures. On a real store made as
// the launcher makes one and the real converter beside the test programs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeView.h"
#include "ListTexts.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700crp/Crp.h"
#include "QV700crp/StoreJobs.h"
#include "SdCardPath.h"
#include "basekit/PgmHandle.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/PgmHistory.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using launchertest::ExpectNothingCut;
using launchertest::FakeView;
using launchertest::Lines;
using qv700test::Child;
using qv700test::WhenModal;

namespace {

// A column of every line of a list.
std::vector<std::string> Column(QTreeWidget* list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts.push_back(list->topLevelItem(row)->text(column).toStdString());
    return texts;
}

std::string Say(const char* key)
{
    return LoadLangText("QV700ST", key);
}

class HistoryUiTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(launchertest::ConverterBuilt());
        ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeSingle), 1);
        // The store as the launcher makes it.
        AecrbsSetChangeProgram("QV700ST");
        STORE_EDB store{};
        std::strcpy(store.StoreName, "Corner Shop");
        store.RegModelNo = 301;
        std::strcpy(store.ChangeBusinessDay, "0000");
        qv700::crp::ECreateStoreStep failed{};
        ASSERT_EQ(qv700::crp::CreateStore(store, &failed), 1);
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
        m_plus = Mainte() / "FILE002P.TXT";
        m_view.m_main.show();
        // A card in the reader: the SD card dialog wants one chosen.
        const QString card = QString::fromStdString((dataRoot() / "card").string());
        fs::create_directories(card.toStdString());
        SetSdMountProvider([card]() {
            return std::vector<SdMountEntry>{{card, "CARD", "/dev/mmcblk0p1", "vfat", false, true, true}};
        });
    }
    void TearDown() override
    {
        SetSdMountProvider({});
        AecrbsSetChangeProgram("");
    }

    fs::path Mainte() const { return databasePath() / "STORE001" / "ECR" / "MAINTE"; }

    // A value of a record, as an editor of the suite writes it.
    static void SetNumber(const char* program, int file, int item, int record, uint32_t value)
    {
        AecrbsSetChangeProgram(program);
        CPgmHandle handle;
        ASSERT_EQ(CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&handle, 0), 1);
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(handle.GetPGMItemFindData(&find, file, item, record), 1);
        ASSERT_EQ(handle.SetPGMItem(&find, record, &value, 4), 1);
        AecrbsSetChangeProgram("QV700ST");
    }
    // PLU 3 (Butter 250g) from 1.39 to 1.99, in the item editor.
    static void RaiseButter() { SetNumber("QV700PR", 2, 2, 3, 199); }

    // Every working program file of the store, name and bytes.
    std::map<std::string, std::string> Programming() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Mainte()))
            files[entry.path().filename().string()] = qv700test::readFile(entry.path());
        return files;
    }

    QString Archive(const char* name = "shop.crp") const
    {
        const fs::path path = dataRoot() / name;
        EXPECT_EQ(CQV700cmnCrp().SaveStoreCrpFile(1, path.string()), 1);
        return QString::fromStdString(path.string());
    }

    // The open command through the file-path choice of the SD card dialog,
    // `act` run on the preview once it is up.
    void OpenThroughPreview(const QString& path, std::function<void(QWidget*)> act)
    {
        m_ui.chooseOpen(path.toStdString());
        WhenModal("sdCardDialog", [act](QWidget* dialog) {
            WhenModal("compareDialog", act);
            Child<QComboBox>(dialog, "driveList")->setCurrentIndex(0);
            Child<QRadioButton>(dialog, "radioFilePath")->click();
            Child<QPushButton>(dialog, "ok")->click();
        });
        m_view.OnFileOpen();
    }

    qv700test::ScriptedInteraction m_ui;
    FakeView m_view;
    fs::path m_plus;

private:
    qv700test::ScopedEnv m_realModules{"QV700_MODULE_DIR"};  // the converter beside the tests
};

// ---- the History window -------------------------------------------------------

TEST_F(HistoryUiTest, TheWindowListsTheChangesNewestFirstAndShowsEachFieldByField)
{
    RaiseButter();
    SetNumber("QV700DE", 20, 2, 2, 4711);  // clerk 2's secret code
    bool shown = false;
    WhenModal("historyDialog", [&](QWidget* dialog) {
        shown = true;
        auto* entries = Child<QTreeWidget>(dialog, "entries");
        EXPECT_EQ(Column(entries, 0), (std::vector<std::string>{"3001", "2001", "1001"}));
        const std::vector<std::string> programs = Column(entries, 2);
        EXPECT_EQ(programs, (std::vector<std::string>{"Detail editor", "Item editor", "Launcher"}));
        EXPECT_EQ(Column(entries, 3), (std::vector<std::string>{"Changed in the detail editor",
                                                                "Changed in the item editor", "Store 1 created"}));
        EXPECT_EQ(Column(entries, 5)[0], "Clerks");
        EXPECT_EQ(Column(entries, 5)[1], "PLUs");
        EXPECT_NE(Column(entries, 5)[2].find("PLUs, "), std::string::npos);  // every shipped file
        EXPECT_EQ(entries->currentItem(), entries->topLevelItem(0));
        EXPECT_FALSE(Child<QLabel>(dialog, "listNote")->isVisibleTo(dialog));

        // The newest: the secret code, masked until asked for.
        auto* changes = Child<QTreeWidget>(dialog, "changes");
        EXPECT_EQ(Lines(changes), std::vector<std::string>{"Clerks|2|Supervisor|Secret code|****|****"});
        Child<QCheckBox>(dialog, "showSecrets")->setChecked(true);
        EXPECT_EQ(Lines(changes), std::vector<std::string>{"Clerks|2|Supervisor|Secret code|0|4711"});
        Child<QCheckBox>(dialog, "showSecrets")->setChecked(false);

        entries->setCurrentItem(entries->topLevelItem(1));
        EXPECT_EQ(Lines(changes), std::vector<std::string>{"PLUs|3|Butter 250g|Unit price|1.39|1.99"});
        EXPECT_NE(Child<QLabel>(dialog, "detailsTitle")->text().indexOf("Changed in the item editor"), -1);
        EXPECT_TRUE(Child<QPushButton>(dialog, "restore")->isEnabled());
        ExpectNothingCut(entries);
        ExpectNothingCut(changes);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("launcher_history.png")));

        // The store's creation: every record of every file added.
        entries->setCurrentItem(entries->topLevelItem(2));
        ASSERT_GT(changes->topLevelItemCount(), 100);
        EXPECT_EQ(changes->topLevelItem(0)->text(3).toStdString(), Say("CRDS_HIST_RECORD_ADDED"));
        Child<QPushButton>(dialog, "close")->click();
    });
    RunHistoryCommand(m_view);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_ui.shown.empty());
}

// In Arabic the window reads right to left, as every window of the suite.
TEST_F(HistoryUiTest, TheWindowReadsRightToLeftInArabic)
{
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "Arabic"), 1);
    RaiseButter();
    bool shown = false;
    WhenModal("historyDialog", [&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(dialog->windowTitle().toStdString(), LoadLangText("QV700ST", "CRDD_DIALOG_HISTORY"));
        auto* changes = Child<QTreeWidget>(dialog, "changes");
        EXPECT_EQ(changes->headerItem()->text(3).toStdString(), LoadLangText("QV700ST", "CRDC_HIST_COL_FIELD"));
        ExpectNothingCut(Child<QTreeWidget>(dialog, "entries"));
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("launcher_history_arabic.png")));
        Child<QPushButton>(dialog, "close")->click();
    });
    RunHistoryCommand(m_view);
    EXPECT_TRUE(shown);
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "English"), 1);
}

struct RestoreCase {
    const char* name;
    int answer;
    bool restored;
};

class RestoreTest : public HistoryUiTest, public ::testing::WithParamInterface<RestoreCase> {};

// Restore asks with what the dry run found; OK brings the PLU file back byte
// for byte as a new change, Cancel leaves everything as it is.
TEST_P(RestoreTest, RestoreAsksFirstThenBringsThePluFileBack)
{
    const RestoreCase& c = GetParam();
    const std::string created = qv700test::readFile(m_plus);
    RaiseButter();
    const std::string raised = qv700test::readFile(m_plus);
    ASSERT_NE(created, raised);
    std::vector<std::string> descriptions;
    WhenModal("historyDialog", [&](QWidget* dialog) {
        auto* entries = Child<QTreeWidget>(dialog, "entries");
        entries->setCurrentItem(entries->topLevelItem(1));  // the store as created
        m_ui.answer(c.answer);
        Child<QPushButton>(dialog, "restore")->click();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        descriptions = Column(entries, 3);
        Child<QPushButton>(dialog, "close")->click();
    });
    RunHistoryCommand(m_view);

    ASSERT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_HIST_RESTORE_ASK"});
    const EcrMessage& question = m_ui.shown[0];
    EXPECT_EQ(question.buttons, ECR_BUTTONS_OKCANCEL);
    EXPECT_EQ(question.icon, ECR_ICON_QUESTION);
    EXPECT_NE(question.text.find("(Store 1 created)?"), std::string::npos) << question.text;
    EXPECT_NE(question.text.find("\n\nProgram files that will change: PLUs (1 record).\n\n"), std::string::npos)
        << question.text;
    EXPECT_NE(question.text.find(Say("CRDS_HIST_RESTORE_UNDO")), std::string::npos) << question.text;
    EXPECT_TRUE(qv700test::readFile(m_plus) == (c.restored ? created : raised));
    if (c.restored) {
        ASSERT_EQ(descriptions.size(), 3u);  // the list shows the restore, newest first
        EXPECT_EQ(descriptions[0], "Restore of the state after change 1001");
    } else {
        EXPECT_EQ(descriptions.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreTest,
                         ::testing::Values(RestoreCase{"Ok", ECR_ANSWER_OK, true},
                                           RestoreCase{"Cancel", ECR_ANSWER_CANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A restore that cannot be written says why and leaves the files and the
// history as they were; one under an open editor is not even asked about.
TEST_F(HistoryUiTest, ARestoreThatCannotBeDoneSaysWhyAndChangesNothing)
{
    RaiseButter();
    const std::string raised = qv700test::readFile(m_plus);
    size_t entriesAfter = 0;
    WhenModal("historyDialog", [&](QWidget* dialog) {
        auto* entries = Child<QTreeWidget>(dialog, "entries");
        entries->setCurrentItem(entries->topLevelItem(1));
        {
            qv700test::ScopedEnv full("QV700_TEST_POINT", "fail:program file change");
            m_ui.answer(ECR_ANSWER_OK);
            Child<QPushButton>(dialog, "restore")->click();
        }
        {
            CEcrSingleInstance editor(QStringLiteral("QV700PR"));
            ASSERT_EQ(editor.IsFirstInstance(), 1);
            Child<QPushButton>(dialog, "restore")->click();
        }
        entriesAfter = static_cast<size_t>(entries->topLevelItemCount());
        Child<QPushButton>(dialog, "close")->click();
    });
    RunHistoryCommand(m_view);
    EXPECT_EQ(m_ui.keys(), (std::vector<std::string>{"CRDS_HIST_RESTORE_ASK", "CRDS_ERR_CAUSE_NOSPACE",
                                                     "CRDS_ERR_EDITORS_RUNNING"}));
    EXPECT_EQ(m_ui.shown[1].icon, ECR_ICON_STOP);
    EXPECT_TRUE(qv700test::readFile(m_plus) == raised);
    EXPECT_EQ(entriesAfter, 2u);
}

// The newest entry is the state the store is in: nothing to restore.
TEST_F(HistoryUiTest, RestoringTheStateTheStoreIsInSaysSo)
{
    RaiseButter();
    WhenModal("historyDialog", [&](QWidget* dialog) {
        Child<QPushButton>(dialog, "restore")->click();
        Child<QPushButton>(dialog, "close")->click();
    });
    RunHistoryCommand(m_view);
    EXPECT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_HIST_RESTORE_NOTHING"});
}

// ---- the preview before an archive open -----------------------------------------

TEST_F(HistoryUiTest, ThePreviewCountsWhatTheOpenChangesAndCancelKeepsEveryFile)
{
    const QString archive = Archive();
    RaiseButter();
    SetNumber("QV700DE", 20, 2, 2, 4711);
    const auto before = Programming();
    bool shown = false;
    OpenThroughPreview(archive, [&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(Lines(Child<QTreeWidget>(dialog, "counts")), (std::vector<std::string>{"PLUs|1|1", "Clerks|1|1"}));
        EXPECT_FALSE(Child<QLabel>(dialog, "reason")->isVisibleTo(dialog));
        EXPECT_NE(Child<QLabel>(dialog, "summary")->text().indexOf("shop.crp"), -1);
        auto* changes = Child<QTreeWidget>(dialog, "changes");
        EXPECT_FALSE(changes->isVisibleTo(dialog));
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("launcher_open_preview.png")));
        Child<QPushButton>(dialog, "details")->click();
        EXPECT_TRUE(changes->isVisibleTo(dialog));
        // From what is on this PC to what the archive holds; secrets masked.
        EXPECT_EQ(Lines(changes), (std::vector<std::string>{"PLUs|3|Butter 250g|Unit price|1.99|1.39",
                                                            "Clerks|2|Supervisor|Secret code|****|****"}));
        ExpectNothingCut(changes);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("launcher_open_preview_details.png")));
        Child<QPushButton>(dialog, "cancel")->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_ui.shown.empty()) << m_ui.keys().front();
    EXPECT_TRUE(Programming() == before);
    EXPECT_TRUE(m_view.states.empty());
    EXPECT_TRUE(m_view.GetArchivePath().isEmpty());
    EXPECT_EQ(m_view.GetTimeStamp(), 0);
}

TEST_F(HistoryUiTest, OpenInThePreviewOpensTheArchive)
{
    const std::string created = qv700test::readFile(m_plus);
    const QString archive = Archive();
    RaiseButter();
    OpenThroughPreview(archive, [](QWidget* dialog) {
        EXPECT_EQ(Lines(Child<QTreeWidget>(dialog, "counts")), std::vector<std::string>{"PLUs|1|1"});
        Child<QPushButton>(dialog, "open")->click();
    });
    EXPECT_TRUE(m_ui.shown.empty()) << m_ui.keys().front();
    EXPECT_EQ(m_view.GetState(), QV700STcmn::kStateLoaded);
    EXPECT_EQ(m_view.GetArchivePath(), archive);
    EXPECT_TRUE(qv700test::readFile(m_plus) == created);
}

// A file that is no archive cannot be compared: the preview says why and
// still offers the open, which then reports the archive as it always does.
TEST_F(HistoryUiTest, APreviewThatCannotCompareSaysWhyAndStillOffersTheOpen)
{
    const fs::path junk = dataRoot() / "junk.crp";
    qv700test::writeFile(junk, "not register data\r\n");
    const auto before = Programming();
    std::string reason;
    OpenThroughPreview(QString::fromStdString(junk.string()), [&](QWidget* dialog) {
        auto* why = Child<QLabel>(dialog, "reason");
        EXPECT_TRUE(why->isVisibleTo(dialog));
        reason = why->text().toStdString();
        EXPECT_FALSE(Child<QTreeWidget>(dialog, "counts")->isVisibleTo(dialog));
        EXPECT_FALSE(Child<QPushButton>(dialog, "details")->isVisibleTo(dialog));
        Child<QPushButton>(dialog, "open")->click();
    });
    EXPECT_NE(reason.find("junk.crp"), std::string::npos) << reason;
    ASSERT_EQ(m_ui.shown.size(), 1u) << m_ui.keys().front() << " / " << m_ui.keys().back() << ": "
                                     << m_ui.shown.front().text;
    EXPECT_EQ(m_ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_TRUE(Programming() == before);
    EXPECT_TRUE(m_view.states.empty());
}

// ---- Tools > Compare with archive -------------------------------------------------

TEST_F(HistoryUiTest, CompareWithArchiveShowsTheSameListWithClose)
{
    const QString archive = Archive();
    RaiseButter();
    const auto before = Programming();
    m_ui.chooseOpen(archive.toStdString());
    bool shown = false;
    WhenModal("compareDialog", [&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(dialog->findChild<QPushButton*>("open"), nullptr);
        EXPECT_EQ(Lines(Child<QTreeWidget>(dialog, "counts")), std::vector<std::string>{"PLUs|1|1"});
        Child<QPushButton>(dialog, "details")->click();
        EXPECT_EQ(Lines(Child<QTreeWidget>(dialog, "changes")),
                  std::vector<std::string>{"PLUs|3|Butter 250g|Unit price|1.99|1.39"});
        Child<QPushButton>(dialog, "close")->click();
    });
    RunCompareCommand(m_view);
    EXPECT_TRUE(shown);
    ASSERT_EQ(m_ui.openFileRequests.size(), 1u);
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_TRUE(Programming() == before);
}

}  // namespace
