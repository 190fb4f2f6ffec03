// The SD card dialogs of the launcher (the remembered card and choice, the
// card list, OK without a card) and the archive path on a card.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <utility>

#include "SdCardDlg.h"
#include "SdCardPath.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "support/ModalDriver.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::Child;

namespace {

class SdCardTest : public qv700test::DataRootTest {
protected:
    void SetUp() override { UseVolumes({"/cards/one", "/cards/two", "/cards/three"}); }
    void TearDown() override { SetSdVolumeProvider({}); }

    static void UseVolumes(const QStringList& volumes)
    {
        SetSdVolumeProvider([volumes]() { return volumes; });
    }
    static void Remember(const char* drive, uint32_t useFile)
    {
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "SDCARD_DRV", drive), 1);
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", useFile), 1);
    }
    static std::string RememberedDrive()
    {
        char drive[QV700_PATH_BUF] = {};
        AecrbsGetRegistryCurrentUserSystemString(0, "SDCARD_DRV", drive, sizeof drive);
        return drive;
    }
    static uint32_t RememberedUseFile()
    {
        uint32_t value = 99;
        AecrbsGetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", &value);
        return value;
    }
    static std::string Text(const char* key) { return LoadLangText("QV700ST", key); }
};

TEST_F(SdCardTest, ComesUpWithTheRememberedCardAndTheDriveChoice)
{
    Remember("/cards/two", 0);
    CSdCardDlg dialog(false);
    auto* list = Child<QComboBox>(&dialog, "driveList");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "/cards/two");
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "radioDrive")->isChecked());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(Child<QLabel>(&dialog, "driveLabel")->isEnabled());
    EXPECT_EQ(dialog.GetMode(), CSdCardDlg::kModeDrive);
}

TEST_F(SdCardTest, TheFilePathChoiceLastUsedDisablesTheCardList)
{
    Remember("/cards/one", 1);
    CSdCardDlg dialog(false);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "radioFilePath")->isChecked());
    EXPECT_FALSE(Child<QComboBox>(&dialog, "driveList")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(&dialog, "driveLabel")->isEnabled());
    EXPECT_EQ(dialog.GetMode(), CSdCardDlg::kModeFilePath);

    Child<QRadioButton>(&dialog, "radioDrive")->click();
    EXPECT_TRUE(Child<QComboBox>(&dialog, "driveList")->isEnabled());
    EXPECT_EQ(dialog.GetMode(), CSdCardDlg::kModeDrive);
}

TEST_F(SdCardTest, ARememberedCardThatIsGoneSelectsTheFirstOne)
{
    Remember("/cards/gone", 0);
    CSdCardDlg dialog(true);
    EXPECT_EQ(Child<QComboBox>(&dialog, "driveList")->currentText(), "/cards/one");
}

TEST_F(SdCardTest, OpenAndSaveDialogsDifferInTitleAndDriveChoice)
{
    CSdCardDlg open(false);
    CSdCardDlg save(true);
    EXPECT_EQ(open.windowTitle().toStdString(), Text("CRDD_DIALOG_OPEN_SD"));
    EXPECT_EQ(save.windowTitle().toStdString(), Text("CRDD_DIALOG_SAVE_SD"));
    EXPECT_EQ(Child<QRadioButton>(&open, "radioDrive")->text().toStdString(), Text("CRDC_RADIO_TDRIVE_R"));
    EXPECT_EQ(Child<QRadioButton>(&save, "radioDrive")->text().toStdString(), Text("CRDC_RADIO_TDRIVE_W"));
    EXPECT_EQ(Child<QRadioButton>(&save, "radioFilePath")->text().toStdString(), Text("CRDC_RADIO_TFILEPATH"));
}

// OK remembers the card and the choice: 1 when the file path was chosen.
class SdCardOkTest : public SdCardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SdCardOkTest, OkRemembersTheCardAndTheChoice)
{
    const bool filePath = GetParam();
    Remember("/cards/one", filePath ? 0 : 1);
    CSdCardDlg dialog(false);
    Child<QComboBox>(&dialog, "driveList")->setCurrentIndex(2);
    Child<QRadioButton>(&dialog, filePath ? "radioFilePath" : "radioDrive")->click();
    dialog.show();
    Child<QPushButton>(&dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetDrive(), "/cards/three");
    EXPECT_EQ(dialog.GetMode(), filePath ? CSdCardDlg::kModeFilePath : CSdCardDlg::kModeDrive);
    EXPECT_EQ(RememberedDrive(), "/cards/three");
    EXPECT_EQ(RememberedUseFile(), filePath ? 1u : 0u);
}

// Without a card OK shows a message over the dialog and the dialog stays, in
// either mode.
TEST_P(SdCardOkTest, OkWithoutACardAsksForOneAndStays)
{
    const bool filePath = GetParam();
    UseVolumes({});
    Remember("/cards/one", filePath ? 1 : 0);
    qv700test::ScriptedInteraction ui;
    CSdCardDlg dialog(true);
    dialog.show();
    Child<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_TXT_SELECTDRV"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].caption, Text("CRDD_DIALOG_SAVE_SD"));
    EXPECT_EQ(RememberedDrive(), "/cards/one");
    Child<QPushButton>(&dialog, "cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Choices, SdCardOkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FilePath" : "Drive"; });

MODEL_EDB Qv710()
{
    MODEL_EDB model{};
    model.ModelNo = 301;
    std::snprintf(model.ModelIndentName, sizeof model.ModelIndentName, "QV710");
    return model;
}

TEST_F(SdCardTest, TheArchivePathJoinsCardFolderAndFileName)
{
    ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    const fs::path card = dataRoot() / "card";
    const QString path = GetSdCardArchivePath(QString::fromStdString(card.string()), Qv710(), 1);
    EXPECT_EQ(fs::path(path.toStdString()), card / "QV700" / "AUTOPGM" / "QV710_0092P.crp");
}

// A missing key, or definitions the store does not have, give no path.
TEST_F(SdCardTest, NoPathWithoutBothKeys)
{
    const QString card = QString::fromStdString((dataRoot() / "card").string());
    EXPECT_TRUE(GetSdCardArchivePath(card, Qv710(), 1).isEmpty());

    ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    for (const char* key : {"FOLDER_AUTOPGM", "AUTOPGM_0092P"}) {
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).SetKeyValueString("SDCARD", key, ""), 1);
        EXPECT_TRUE(GetSdCardArchivePath(card, Qv710(), 1).isEmpty()) << key;
    }
}

// Definitions that climb out of the card give no path: nothing is read or
// written beside the card.
TEST_F(SdCardTest, NoPathThatLeavesTheCard)
{
    const QString card = QString::fromStdString((dataRoot() / "card").string());
    const std::pair<const char*, const char*> cases[] = {
        {"FOLDER_AUTOPGM", "..\\..\\DATABASE"},
        {"FOLDER_AUTOPGM", "QV700/../.."},
        {"AUTOPGM_0092P", "..\\QV710_0092P.crp"},
    };
    for (const auto& [key, value] : cases) {
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).SetKeyValueString("SDCARD", key, value), 1);
        EXPECT_TRUE(GetSdCardArchivePath(card, Qv710(), 1).isEmpty()) << value;
    }
}

TEST_F(SdCardTest, TheSystemListOffersMountedFoldersOnce)
{
    SetSdVolumeProvider({});
    const QStringList volumes = GetSdVolumes();
    EXPECT_EQ(volumes, GetMountedSdVolumes());
    QStringList unique = volumes;
    EXPECT_EQ(unique.removeDuplicates(), 0);
    for (const QString& root : volumes)
        EXPECT_TRUE(fs::is_directory(root.toStdString())) << root.toStdString();
}

}  // namespace
