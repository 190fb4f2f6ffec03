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

// A card in a reader, mounted where desktops mount them.
SdMountEntry Card(const char* root, const char* label = "", bool readOnly = false)
{
    // The mount table below shows what these fixed values do: with the sixth field set, /srv/card
    // is offered although it lies outside the media folders, and with the last one cleared a card
    // below /media is not. All cards share one device name, so only the root tells them apart.
    return {root, label, "/dev/sdb1", "vfat", readOnly, true, true};
}

// The mounts come from a provider set by the test, so the cards in the machine do not matter. The
// dialog starts from the values SDCARD_DRV and USE_SDDRV and writes both back on OK.
class SdCardTest : public qv700test::DataRootTest {
protected:
    // The dialog sorts by folder, so this order becomes one, three, two in the list, and
    // /cards/two with its label sits at index 2. Several tests rely on that index.
    void SetUp() override { UseMounts({Card("/cards/one"), Card("/cards/two", "TWO"), Card("/cards/three")}); }
    // The provider outlives the test object. An empty function brings back the system's own mount
    // list, so later tests do not see these cards.
    void TearDown() override { SetSdMountProvider({}); }

    static void UseMounts(const std::vector<SdMountEntry>& mounts)
    {
        // Captured by value: the parameter is usually bound to a temporary list, gone by the time
        // a dialog asks for the mounts.
        SetSdMountProvider([mounts]() { return mounts; });
    }
    // Has to run before the dialog is constructed, because the constructor is what reads the two
    // values. A failed ASSERT leaves only this helper, not the calling test.
    static void Remember(const char* drive, uint32_t useFile)
    {
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "SDCARD_DRV", drive), 1);
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", useFile), 1);
    }
    static std::string RememberedDrive()
    {
        // Zeroed first, so the result is an empty string if the call writes nothing.
        char drive[QV700_PATH_BUF] = {};
        AecrbsGetRegistryCurrentUserSystemString(0, "SDCARD_DRV", drive, sizeof drive);
        return drive;
    }
    static uint32_t RememberedUseFile()
    {
        // Neither 0 nor 1, so a read that leaves the variable alone cannot pass for one of the two
        // choices.
        uint32_t value = 99;
        AecrbsGetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", &value);
        return value;
    }
    // Expected texts are looked up by key, so a changed wording or language does not break the
    // comparisons.
    static std::string Text(const char* key) { return LoadLangText("QV700ST", key); }
};

TEST_F(SdCardTest, ComesUpWithTheRememberedCardAndTheDriveChoice)
{
    // The remembered card is not the first in the list, so a dialog that merely selected index 0
    // would fail here.
    Remember("/cards/two", 0);
    CSdCardDlg dialog(false);
    auto* list = Child<QComboBox>(&dialog, "driveList");
    ASSERT_EQ(list->count(), 3);
    // Each card by its label and folder.
    EXPECT_EQ(list->itemText(0), "/cards/one");
    EXPECT_EQ(list->itemText(2), "TWO (/cards/two)");
    // The item data hold the bare folder, apart from the shown text with its label. This is the
    // value that corresponds to the remembered drive.
    EXPECT_EQ(list->currentData().toString(), "/cards/two");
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

    // A click on the other choice takes effect at once: the list is enabled and GetMode changes
    // while the registry still holds 1.
    Child<QRadioButton>(&dialog, "radioDrive")->click();
    EXPECT_TRUE(Child<QComboBox>(&dialog, "driveList")->isEnabled());
    EXPECT_EQ(dialog.GetMode(), CSdCardDlg::kModeDrive);
}

// No card is chosen for the user: OK asks for one.
TEST_F(SdCardTest, ARememberedCardThatIsGoneSelectsNone)
{
    Remember("/cards/gone", 0);
    // Records the keys of the messages asked for while it lives, so it has to exist before OK is
    // clicked.
    qv700test::ScriptedInteraction ui;
    CSdCardDlg dialog(true);
    // A QComboBox selects its first item by itself when it is filled, so -1 means the dialog has
    // cleared the selection on purpose.
    EXPECT_EQ(Child<QComboBox>(&dialog, "driveList")->currentIndex(), -1);
    // Without show() the dialog would be invisible anyway, and isVisible() below could not tell
    // whether OK closed it.
    dialog.show();
    Child<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_TXT_SELECTDRV"});
}

// Refresh finds a card put in meanwhile and keeps the chosen one; a chosen
// card taken out is chosen no more.
TEST_F(SdCardTest, RefreshReadsTheCardsAgain)
{
    Remember("/cards/two", 0);
    CSdCardDlg dialog(false);
    auto* list = Child<QComboBox>(&dialog, "driveList");
    // Swapped while the dialog is open. Sorted, the new list is new, two, so the chosen card moves
    // from index 2 to index 1: the selection has to be kept by folder, not by position.
    UseMounts({Card("/cards/two", "TWO"), Card("/cards/new", "NEW")});
    Child<QPushButton>(&dialog, "refresh")->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "NEW (/cards/new)");
    EXPECT_EQ(list->currentData().toString(), "/cards/two");

    // The one card left is not selected in place of the one taken out.
    UseMounts({Card("/cards/new", "NEW")});
    Child<QPushButton>(&dialog, "refresh")->click();
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentIndex(), -1);
    Child<QRadioButton>(&dialog, "radioFilePath")->click();
    EXPECT_FALSE(Child<QPushButton>(&dialog, "refresh")->isEnabled());
}

// A locked card can be read but is not offered for saving.
TEST_F(SdCardTest, ALockedCardIsOfferedForOpeningOnly)
{
    // The constructor's flag is true for saving. Only that dialog drops the read-only mount, so
    // the same two mounts give two entries for opening and one for saving.
    UseMounts({Card("/cards/one"), Card("/cards/locked", "LOCKED", true)});
    CSdCardDlg open(false);
    CSdCardDlg save(true);
    EXPECT_EQ(Child<QComboBox>(&open, "driveList")->count(), 2);
    ASSERT_EQ(Child<QComboBox>(&save, "driveList")->count(), 1);
    EXPECT_EQ(Child<QComboBox>(&save, "driveList")->itemData(0).toString(), "/cards/one");
}

// Both dialogs exist at once and use the same object names, so each lookup names the dialog it
// searches.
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

// The list index is set before the choice is clicked. With the drive case the dialog comes up in
// file path mode with its list disabled, but setCurrentIndex works on a disabled list too.
TEST_P(SdCardOkTest, OkRemembersTheCardAndTheChoice)
{
    const bool filePath = GetParam();
    // Starts from the opposite choice: when the file path is to be chosen, 0 is stored and 1
    // expected afterwards. The value can then only be right if OK wrote it.
    Remember("/cards/one", filePath ? 0 : 1);
    CSdCardDlg dialog(false);
    Child<QComboBox>(&dialog, "driveList")->setCurrentIndex(2);
    Child<QRadioButton>(&dialog, filePath ? "radioFilePath" : "radioDrive")->click();
    dialog.show();
    Child<QPushButton>(&dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetDrive(), "/cards/two");
    EXPECT_EQ(dialog.GetMode(), filePath ? CSdCardDlg::kModeFilePath : CSdCardDlg::kModeDrive);
    // The card is written in file path mode as well, although its list is disabled there.
    EXPECT_EQ(RememberedDrive(), "/cards/two");
    EXPECT_EQ(RememberedUseFile(), filePath ? 1u : 0u);
}

// Without a card OK shows a message over the dialog and the dialog stays, in
// either mode.
TEST_P(SdCardOkTest, OkWithoutACardAsksForOneAndStays)
{
    const bool filePath = GetParam();
    // This sets a provider that returns no mounts. SetSdMountProvider({}) would be something else:
    // it goes back to the mounts of the machine.
    UseMounts({});
    Remember("/cards/one", filePath ? 1 : 0);
    qv700test::ScriptedInteraction ui;
    CSdCardDlg dialog(true);
    dialog.show();
    Child<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    // ASSERT rather than EXPECT, because shown[0] is read next and needs at least one message.
    ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_TXT_SELECTDRV"});
    EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(ui.shown[0].caption, Text("CRDD_DIALOG_SAVE_SD"));
    // A refused OK writes nothing: the old card stays remembered even though the list is empty.
    EXPECT_EQ(RememberedDrive(), "/cards/one");
    Child<QPushButton>(&dialog, "cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The parameter is true for the file path. Each of the two tests above runs once per value, with
// the name returned here as its suffix.
INSTANTIATE_TEST_SUITE_P(Choices, SdCardOkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FilePath" : "Drive"; });

// Everything but the number and the name stays zero, which is enough for the archive path. The
// name is the one under which the tests open the definitions.
MODEL_EDB Qv710()
{
    MODEL_EDB model{};
    model.ModelNo = 301;
    std::snprintf(model.ModelIndentName, sizeof model.ModelIndentName, "QV710");
    return model;
}

TEST_F(SdCardTest, TheArchivePathJoinsCardFolderAndFileName)
{
    // The definitions have to be in the store before a path can be built; the next test shows the
    // empty result without them.
    ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    const fs::path card = dataRoot() / "card";
    // The card folder is not created here, so a path comes back without the folder being on disk.
    const QString path = GetSdCardArchivePath(QString::fromStdString(card.string()), Qv710(), 1);
    EXPECT_EQ(fs::path(path.toStdString()), card / "QV700" / "AUTOPGM" / "QV710_0092P.crp");
}

// A missing key, or definitions the store does not have, give no path.
TEST_F(SdCardTest, NoPathWithoutBothKeys)
{
    const QString card = QString::fromStdString((dataRoot() / "card").string());
    // Asked before any definitions are copied, so neither key exists yet.
    EXPECT_TRUE(GetSdCardArchivePath(card, Qv710(), 1).isEmpty());

    ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    for (const char* key : {"FOLDER_AUTOPGM", "AUTOPGM_0092P"}) {
        // Starts each turn from the defaults again, so that one key at a time is empty and the
        // other keeps its value.
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        // An empty value counts like a missing key.
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).SetKeyValueString("SDCARD", key, ""), 1);
        EXPECT_TRUE(GetSdCardArchivePath(card, Qv710(), 1).isEmpty()) << key;
    }
}

// Definitions that climb out of the card give no path: nothing is read or
// written beside the card.
TEST_F(SdCardTest, NoPathThatLeavesTheCard)
{
    const QString card = QString::fromStdString((dataRoot() / "card").string());
    // Both kinds of separator are tried. "QV700/../.." goes one folder down and two up, ending one
    // above the card. The last case climbs in the file name: from QV700/AUTOPGM one step up would
    // still be on the card, yet it is refused too.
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

// Which mounts are offered as a card, for reading and for writing.
struct MountCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // In order: root, label, device, file system, the read-only flag and the two flags explained
    // at Card.
    SdMountEntry mount;
    bool read;
    // The result expected when FilterSdVolumes is asked with true. No row has write without read.
    bool write;
};

class SdMountFilterTest : public ::testing::TestWithParam<MountCase> {};

// One mount goes in, so each result holds one volume or none. An offered volume has to carry the
// root, label and read-only flag of its mount unchanged.
TEST_P(SdMountFilterTest, OnlyCardsAreOffered)
{
    const MountCase& c = GetParam();
    const std::vector<SdVolume> read = FilterSdVolumes({c.mount}, false);
    const std::vector<SdVolume> write = FilterSdVolumes({c.mount}, true);
    EXPECT_EQ(read.size(), c.read ? 1u : 0u);
    EXPECT_EQ(write.size(), c.write ? 1u : 0u);
    if (c.read) {
        EXPECT_EQ(read[0].root, c.mount.root);
        EXPECT_EQ(read[0].label, c.mount.label);
        EXPECT_EQ(read[0].readOnly, c.mount.readOnly);
    }
}

// Neighbouring rows show what decides. With the sixth field set /srv/card passes, but / and /boot
// do not. Without it /mnt/stick and /run/media/ann/SD pass and /home does not. Loop devices,
// squashfs and tmpfs are refused even below the media folders, and so is a mount with the last
// flag cleared.
INSTANTIATE_TEST_SUITE_P(
    Mounts, SdMountFilterTest,
    ::testing::Values(
        MountCase{"RemovableCard", {"/media/ann/CARD", "CARD", "/dev/sdb1", "vfat", false, true, true}, true, true},
        MountCase{
            "CardReaderOutsideMedia", {"/srv/card", "", "/dev/mmcblk0p1", "exfat", false, true, true}, true, true},
        MountCase{"UserMountedDisk", {"/mnt/stick", "", "/dev/sdc1", "ext4", false, false, true}, true, true},
        MountCase{"RunMedia", {"/run/media/ann/SD", "SD", "/dev/sdd1", "vfat", false, false, true}, true, true},
        MountCase{"LockedCard", {"/media/ann/LOCKED", "LOCKED", "/dev/sdb1", "vfat", true, true, true}, true, false},
        MountCase{"SystemRoot", {"/", "", "/dev/nvme0n1p2", "ext4", false, false, true}, false, false},
        MountCase{"RootOnAStick", {"/", "", "/dev/sda2", "ext4", false, true, true}, false, false},
        MountCase{"Boot", {"/boot", "", "/dev/sda1", "ext4", false, true, true}, false, false},
        MountCase{"BootEfi", {"/boot/efi", "", "/dev/sda1", "vfat", false, true, true}, false, false},
        MountCase{"FixedDisk", {"/home", "", "/dev/nvme0n1p3", "ext4", false, false, true}, false, false},
        MountCase{"SnapImage", {"/snap/core/1", "", "/dev/loop3", "squashfs", true, false, true}, false, false},
        MountCase{"ImageBelowMedia", {"/media/ann/disk", "", "/dev/loop7", "vfat", false, false, true}, false, false},
        MountCase{"SquashfsBelowMedia", {"/media/ann/img", "", "/dev/sde", "squashfs", true, true, true}, false, false},
        MountCase{"ReadOnlySystem", {"/usr", "", "/dev/sda3", "ext4", true, false, true}, false, false},
        MountCase{"Tmpfs", {"/mnt/ram", "", "tmpfs", "tmpfs", false, false, true}, false, false},
        MountCase{"NotReady", {"/media/ann/GONE", "", "/dev/sdb1", "vfat", false, true, false}, false, false},
        MountCase{"WindowsCard", {"E:\\", "SDCARD", "\\\\?\\Volume{1}\\", "FAT32", false, true, true}, true, true},
        MountCase{"WindowsSystemDrive", {"C:\\", "", "\\\\?\\Volume{2}\\", "NTFS", false, false, true}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdMountFilter, SortedByFolderEachOnce)
{
    // Goes in as b, a, b and /, and comes out as a, b: the second /media/b is merged and / is
    // dropped.
    const std::vector<SdVolume> volumes = FilterSdVolumes(
        {Card("/media/b"), Card("/media/a", "A"), Card("/media/b"), {"/", "", "/dev/sda1", "ext4", false, false, true}},
        true);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].root, "/media/a");
    EXPECT_EQ(volumes[1].root, "/media/b");
    // The label comes first with the folder in parentheses; without a label the folder stands
    // alone.
    EXPECT_EQ(SdVolumeText(volumes[0]), "A (/media/a)");
    EXPECT_EQ(SdVolumeText(volumes[1]), "/media/b");
}

TEST_F(SdCardTest, TheSystemListOffersMountedFoldersOnce)
{
    // Undoes the provider from SetUp, so the mounts of the machine running the test are read.
    // Their number is unknown, so only properties of each entry are checked, and an empty list
    // passes.
    SetSdMountProvider({});
    const std::vector<SdVolume> volumes = GetSdVolumes(false);
    QStringList roots;
    for (const SdVolume& volume : volumes) {
        roots.append(volume.root);
        EXPECT_NE(volume.root, "/");
        EXPECT_TRUE(fs::is_directory(volume.root.toStdString())) << volume.root.toStdString();
    }
    // removeDuplicates returns how many entries it removed, so 0 means every folder was listed
    // once.
    EXPECT_EQ(roots.removeDuplicates(), 0);
}

}  // namespace
