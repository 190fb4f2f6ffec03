// The launcher as a shop owner meets it outside multi-store mode: the SD card
// dialog comes up at once, an archive opens from a file, the editors become
// available, and closing after a change asks to save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FakeView.h"
#include "MainFrame.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/Crp.h"
#include "QV700txt/PgmFile.h"
#include "SdCardPath.h"
#include "View.h"
#include "basekit/widgets/FunctionButton.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::Child;
using qv700test::WhenModal;

namespace {

// Lets the frame's posted work run until `done` holds (or a generous limit
// passes, which fails the check that follows).
template <class Done>
void RunUntil(Done done)
{
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class LauncherFlowTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeSingle), 1);
        // A shop's archive, written from a store of the default model.
        STORE_EDB s{};
        s.StoreNo = 1;
        std::strcpy(s.StoreName, "Shop");
        s.RegModelNo = 301;
        std::strcpy(s.ChangeBusinessDay, "0000");
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
        ASSERT_EQ(CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1), 1);
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
        // The card reader with the shop's card; the user picks it.
        const QString card = QString::fromStdString((dataRoot() / "card").string());
        std::filesystem::create_directories(card.toStdString());
        SetSdMountProvider([card]() {
            return std::vector<SdMountEntry>{{card, "CARD", "/dev/mmcblk0p1", "vfat", false, true, true}};
        });
        m_archive = dataRoot() / "shop.crp";
        ASSERT_EQ(CQV700cmnCrp().SaveCrpFile(m_archive.string()), 1);
    }

    void TearDown() override { SetSdMountProvider({}); }

    fs::path m_archive;

private:
    qv700test::ScopedEnv m_realModules{"QV700_MODULE_DIR"};  // the converter beside the tests
};

TEST_F(LauncherFlowTest, OpenAnArchiveThenCloseAfterAChangeAsksToSave)
{
    qv700test::ScriptedInteraction ui;
    ui.chooseOpen(m_archive.string());
    bool dialogShown = false;
    WhenModal("sdCardDialog", [&](QWidget* dialog) {
        dialogShown = true;
        Child<QComboBox>(dialog, "driveList")->setCurrentIndex(0);
        Child<QRadioButton>(dialog, "radioFilePath")->click();
        Child<QPushButton>(dialog, "ok")->click();
    });

    // What the open changes is shown first; Open goes on.
    launchertest::PreviewAnswer previews;

    CMainFrame frame;
    frame.show();
    QApplication::setActiveWindow(&frame);
    CQV700STView* view = frame.View();
    RunUntil([&] { return view->GetState() == QV700STcmn::kStateLoaded; });

    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(previews.Count(), 1);
    ASSERT_EQ(view->GetState(), QV700STcmn::kStateLoaded);
    EXPECT_TRUE(ui.shown.empty()) << ui.keys().front();
    const QString appName = QString::fromStdString(LoadLangText("QV700ST", "CRDS_APPNAME"));
    EXPECT_EQ(frame.windowTitle(), "shop.crp - " + appName);
    EXPECT_TRUE(view->Button(qv700::st::ID_BTN_SECTION)->isEnabled());
    EXPECT_EQ(frame.focusWidget(), static_cast<QWidget*>(view->Button(qv700::st::ID_BTN_SECTION)));
    STORE_EDB store{};
    ASSERT_EQ(CQV700edbStore().GetStoreFromStoreNo(1, &store), 1);
    EXPECT_EQ(store.ReadedData, '1');

    // A change of a program file after the open.
    char mainte[QV700_PATH_BUF] = {};
    ASSERT_EQ(CQV700txtPgmFile(1).GetMaintePath(mainte, 0), 1);
    const fs::path file = fs::path(mainte) / "FILE001P.TXT";
    ASSERT_TRUE(fs::exists(file));
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));

    // Closing asks; Cancel keeps the window open.
    ui.answer(ECR_ANSWER_CANCEL);
    frame.close();
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_PROMPT_SAVE"});
    EXPECT_EQ(ui.shown[0].buttons, ECR_BUTTONS_YESNOCANCEL);
    EXPECT_TRUE(frame.isVisible());

    // No goes on without saving.
    ui.answer(ECR_ANSWER_NO);
    frame.close();
    EXPECT_FALSE(frame.isVisible());
}

}  // namespace
