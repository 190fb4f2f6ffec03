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

namespace {
constexpr const char* kModule = "QV700ST";
constexpr const char* kDriveSetting = "SDCARD_DRV";
constexpr const char* kUseFileSetting = "USE_SDDRV";
}  // namespace

CSdCardDlg::CSdCardDlg(bool save, QWidget* parent) : QDialog(parent)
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
    m_pDriveList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pDriveLabel->setBuddy(m_pDriveList);
    driveRow->addWidget(m_pDriveLabel);
    driveRow->addWidget(m_pDriveList, 1);
    layout->addLayout(driveRow);

    m_pRadioFilePath = new QRadioButton("CRDC_RADIO_TFILEPATH", this);
    m_pRadioFilePath->setObjectName("radioFilePath");
    layout->addWidget(m_pRadioFilePath);
    layout->addStretch();

    auto* group = new QButtonGroup(this);
    group->addButton(m_pRadioDrive);
    group->addButton(m_pRadioFilePath);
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

    // The remembered card is selected again while it is still there.
    char saved[QV700_PATH_BUF] = {};
    AecrbsGetRegistryCurrentUserSystemString(0, kDriveSetting, saved, sizeof saved);
    uint32_t useFile = 0;
    AecrbsGetRegistryCurrentUserSystemValueDW(0, kUseFileSetting, &useFile);
    m_pDriveList->addItems(GetSdVolumes());
    const int index = m_pDriveList->findText(QString::fromStdString(saved), Qt::MatchExactly);
    m_pDriveList->setCurrentIndex(index >= 0 ? index : (m_pDriveList->count() > 0 ? 0 : -1));
    if (useFile != 0)
        m_pRadioFilePath->click();
    else
        m_pRadioDrive->click();
}

void CSdCardDlg::OnRadioDrive()
{
    m_pDriveLabel->setEnabled(true);
    m_pDriveList->setEnabled(true);
    m_nMode = kModeDrive;
}

void CSdCardDlg::OnRadioFilePath()
{
    m_pDriveLabel->setEnabled(false);
    m_pDriveList->setEnabled(false);
    m_nMode = kModeFilePath;
}

void CSdCardDlg::accept()
{
    // A card is needed in both modes: the choice of the card is remembered
    // even when a file is chosen this time.
    if (m_pDriveList->currentIndex() < 0) {
        const std::string caption = windowTitle().toStdString();
        EcrMessageBox(kModule, "CRDS_TXT_SELECTDRV", caption.c_str(), ECR_ICON_EXCLAMATION);
        return;
    }
    m_strDrive = m_pDriveList->currentText();
    AecrbsSetRegistryCurrentUserSystemString(0, kDriveSetting, m_strDrive.left(QV700_MAX_PATH).toStdString().c_str());
    AecrbsSetRegistryCurrentUserSystemValueDW(0, kUseFileSetting, m_pRadioDrive->isChecked() ? 0 : 1);
    QDialog::accept();
}
