/*
 * Asks whether to read or write an SD card or to use a file instead, and which card is meant. The
 * constructor reads the remembered card and choice, lets Refresh fill the list, and then clicks
 * the matching radio button so that its handler sets the mode and enables the card row. OK demands
 * a selected card, then stores both values for the next time. GetDrive is empty until OK has
 * succeeded, while GetMode follows the radio buttons at once.
 */
#include "SdCardDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>

#include "SdCardPath.h"
#include "basekit/Interaction.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"

namespace {
constexpr const char* kModule = "QV700ST";
constexpr const char* kDriveSetting = "SDCARD_DRV";
// Stored as 0 for the card and 1 for a file; the constructor takes any value but 0 as a file.
constexpr const char* kUseFileSetting = "USE_SDDRV";
}  // namespace

CSdCardDlg::CSdCardDlg(bool save, QWidget* parent) : QDialog(parent), m_bSave(save)
{
    setObjectName("sdCardDialog");
    setWindowTitle(save ? "CRDD_DIALOG_SAVE_SD" : "CRDD_DIALOG_OPEN_SD");

    auto* layout = new QVBoxLayout(this);
    m_pRadioDrive = new QRadioButton(save ? "CRDC_RADIO_TDRIVE_W" : "CRDC_RADIO_TDRIVE_R", this);
    m_pRadioDrive->setObjectName("radioDrive");
    layout->addWidget(m_pRadioDrive);

    // The card list sits under its choice, indented like a sub-option.
    auto* driveRow = new QHBoxLayout;
    driveRow->addSpacing(24);
    m_pDriveLabel = new QLabel("CRDC_STATIC_DLTR", this);
    m_pDriveLabel->setObjectName("driveLabel");
    m_pDriveList = new QComboBox(this);
    m_pDriveList->setObjectName("driveList");
    m_pDriveList->setMinimumContentsLength(24);
    // The width follows the fixed length of 24 characters and not the entries, so other cards
    // after a refresh do not resize the list.
    m_pDriveList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Shown while the current index is -1, that is, while no card is selected.
    m_pDriveList->setPlaceholderText(QString::fromStdString(LoadXmlResString(kModule, "CRDS_TXT_CHOOSECARD")));
    m_pDriveLabel->setBuddy(m_pDriveList);
    // A card put in while the dialog is open is found with Refresh.
    m_pRefresh = new CColorButton("CRDC_BUTTON_REFRESH", CColorButton::kOkFace, this);
    m_pRefresh->setObjectName("refresh");
    connect(m_pRefresh, &QPushButton::clicked, this, [this]() { Refresh(); });
    driveRow->addWidget(m_pDriveLabel);
    driveRow->addWidget(m_pDriveList, 1);
    driveRow->addWidget(m_pRefresh);
    layout->addLayout(driveRow);

    m_pRadioFilePath = new QRadioButton("CRDC_RADIO_TFILEPATH", this);
    m_pRadioFilePath->setObjectName("radioFilePath");
    layout->addWidget(m_pRadioFilePath);
    layout->addStretch();

    auto* group = new QButtonGroup(this);
    group->addButton(m_pRadioDrive);
    group->addButton(m_pRadioFilePath);
    // The clicked signal is also sent by click(), which the constructor relies on to run the same
    // handlers as the user does.
    connect(m_pRadioDrive, &QRadioButton::clicked, this, [this]() { OnRadioDrive(); });
    connect(m_pRadioFilePath, &QRadioButton::clicked, this, [this]() { OnRadioFilePath(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new CColorButton("CRDC_BASEKIT_OK", CColorButton::kOkFace, this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new CColorButton("CRDC_BASEKIT_CANCEL", CColorButton::kCancelFace, this);
    cancel->setObjectName("cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    PrepareEcrWindow(kModule, this);

    // The remembered card is selected again while it is still there; no
    // other card is chosen for the user.
    char saved[QV700_PATH_BUF] = {};
    AecrbsGetRegistryCurrentUserSystemString(0, kDriveSetting, saved, sizeof saved);
    uint32_t useFile = 0;
    AecrbsGetRegistryCurrentUserSystemValueDW(0, kUseFileSetting, &useFile);
    m_strDrive = QString::fromStdString(saved);
    // The list is still empty here, so Refresh falls back to the remembered card in m_strDrive.
    // The member is cleared afterwards, as it must hold only a card confirmed by OK.
    Refresh();
    m_strDrive.clear();
    if (useFile != 0)
        m_pRadioFilePath->click();
    else
        m_pRadioDrive->click();
}

void CSdCardDlg::Refresh()
{
    // Read before the list is cleared, since clearing loses the selection.
    const QString chosen = m_pDriveList->currentIndex() >= 0 ? m_pDriveList->currentData().toString() : m_strDrive;
    m_pDriveList->clear();
    // A card that cannot be written is no place to save to.
    for (const SdVolume& volume : GetSdVolumes(m_bSave))
        m_pDriveList->addItem(SdVolumeText(volume), volume.root);
    // Looked up by root folder, not by row: if the second of two cards is chosen and the first is
    // pulled out, the choice moves from row 1 to row 0. If the chosen card itself is gone,
    // findData answers -1 and nothing is selected.
    m_pDriveList->setCurrentIndex(chosen.isEmpty() ? -1 : m_pDriveList->findData(chosen));
}

void CSdCardDlg::OnRadioDrive()
{
    m_pDriveLabel->setEnabled(true);
    m_pDriveList->setEnabled(true);
    m_pRefresh->setEnabled(true);
    m_nMode = kModeDrive;
}

// Disabling the list keeps its selection, so accept can still read and remember the card in this
// mode.
void CSdCardDlg::OnRadioFilePath()
{
    m_pDriveLabel->setEnabled(false);
    m_pDriveList->setEnabled(false);
    m_pRefresh->setEnabled(false);
    m_nMode = kModeFilePath;
}

void CSdCardDlg::accept()
{
    // A card is needed in both modes: the choice of the card is remembered
    // even when a file is chosen this time.
    if (m_pDriveList->currentIndex() < 0) {
        // Held in a variable so that the pointer from c_str() stays valid during the message box.
        const std::string caption = windowTitle().toStdString();
        EcrMessageBox(kModule, "CRDS_TXT_SELECTDRV", caption.c_str(), ECR_ICON_EXCLAMATION);
        return;
    }
    m_strDrive = m_pDriveList->currentData().toString();
    // Only the remembered copy is cut to QV700_MAX_PATH characters; GetDrive returns the root
    // folder in full.
    AecrbsSetRegistryCurrentUserSystemString(0, kDriveSetting, m_strDrive.left(QV700_MAX_PATH).toStdString().c_str());
    AecrbsSetRegistryCurrentUserSystemValueDW(0, kUseFileSetting, m_pRadioDrive->isChecked() ? 0 : 1);
    QDialog::accept();
}
