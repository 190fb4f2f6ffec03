/*
 * Builds the window that lists stores and branches and starts their settings dialogs, after a set
 * of small helpers that other dialogs use too. The two Fill methods rebuild the combo boxes from
 * the database with the number as item data, and that number, not the row, is what the button
 * handlers and ShowStoreDetails look up. After an accepted settings dialog the handler fills its
 * list again and selects the edited number. ShowStoreDetails keeps m_nCurrentStoreNo in step with
 * the selected store. Closing goes through reject, which compares the active user with the
 * database first.
 */
#include "ConfigDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "BranchSettingsDlg.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Help.h"
#include "QV700brc/SelectModel.h"
#include "QV700brc/SelectStore.h"
#include "StoreSettingsDlg.h"
#include "WorkState.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

namespace qv700::st {

QString Text(const char* key)
{
    return QString::fromStdString(LoadLangText(kModule, key));
}

// Reads the bytes as UTF-8, the encoding CopyField writes, so a name stored by one is shown intact
// by the other.
QString DbText(const char* text)
{
    return QString::fromUtf8(text);
}

// Bytes behind the terminator keep their old content. A null field or a size below 1 has no room
// even for the terminator, so nothing is written.
void CopyField(const QString& text, char* field, int size)
{
    if (!field || size <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // One byte is kept back for the terminator. With "Käse" (5 bytes: K, C3, A4, s, e) and size 3,
    // n starts at 2.
    qsizetype n = std::min<qsizetype>(bytes.size(), size - 1);
    // Never end inside a character: drop the lead of a cut sequence too.
    if (n < bytes.size()) {
        // bytes[n] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
        // lies inside a character and n moves back to its lead byte, which is then left out too.
        // In the example bytes[2] is A4, so n becomes 1; bytes[1] is C3, a lead byte, so the loop
        // stops and the field holds "K".
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, bytes.constData(), static_cast<size_t>(n));
    field[n] = '\0';
}

int DialogMessage(QWidget* dialog, const char* key, EcrMsgIcon icon, EcrMsgButtons buttons)
{
    // The caption is held in a local string because the call below takes a pointer into it.
    // Without a dialog the caption is empty.
    const std::string caption = dialog ? dialog->windowTitle().toStdString() : std::string();
    return EcrMessageBox(kModule, key, caption.c_str(), icon, buttons);
}

CColorButton* MakeButton(QWidget* dialog, const char* key, const char* name, unsigned int face)
{
    // The caption is still the key here. The dialog must run PrepareEcrWindow after making its
    // buttons, or the user sees the key.
    auto* button = new CColorButton(QString::fromLatin1(key), face, dialog);
    button->setObjectName(name);
    return button;
}

// The stretch takes up the free width, which pushes the `right` buttons to the edge even when
// there is no `left` one. The layout passed in takes over the row, while the buttons keep the
// parent they were made with.
void AddButtonRow(QBoxLayout& layout, QPushButton* left, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch();
    for (QPushButton* button : right)
        row->addWidget(button);
    layout.addLayout(row);
}

void AddHelpOkCancelRow(QDialog* dialog, QBoxLayout& layout)
{
    auto* help = MakeButton(dialog, "CRDC_BUTTON_HELP", "help", CColorButton::kHelpFace);
    // In a QDialog a focused auto-default button takes over the Enter key. Turning that off keeps
    // Enter from opening the manual when Help has the focus.
    help->setAutoDefault(false);
    auto* ok = MakeButton(dialog, "CRDC_BASEKIT_OK", "ok", CColorButton::kOkFace);
    ok->setDefault(true);
    auto* cancel = MakeButton(dialog, "CRDC_BASEKIT_CANCEL", "cancel", CColorButton::kCancelFace);
    AddButtonRow(layout, help, {ok, cancel});
    QObject::connect(help, &QPushButton::clicked, dialog, [dialog] { CQV700hlp::ShowHelpToolManual(dialog); });
    // accept and reject are virtual, so a settings dialog that overrides them gets its own version
    // called from these buttons.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// An empty name ends here without the save question; only the OK answer to that question gives
// true, so Cancel leaves the settings unsaved.
bool ConfirmSettings(QDialog* dialog, const QString& name, const char* emptyNameKey)
{
    if (name.isEmpty()) {
        DialogMessage(dialog, emptyNameKey, ECR_ICON_STOP);
        return false;
    }
    return DialogMessage(dialog, "CRDS_MSG_C_SAVECONFIG", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) == ECR_ANSWER_OK;
}

}  // namespace qv700::st

using namespace qv700::st;

namespace {

QLabel* DetailLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(200);
    // These labels show names from the database. Plain text keeps a name that contains markup
    // characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CConfigDlg::CConfigDlg(int currentStoreNo, QWidget* parent) : QDialog(parent), m_nCurrentStoreNo(currentStoreNo)
{
    setObjectName("configDialog");
    setWindowTitle("CRDD_DIALOG_CONFIG");
    auto* layout = new QVBoxLayout(this);

    auto* storeBox = new QGroupBox("CRDC_GROUP_STORE", this);
    auto* storeLayout = new QVBoxLayout(storeBox);
    auto* storeForm = new QFormLayout;
    m_pStoreList = new QComboBox(storeBox);
    m_pStoreList->setObjectName("storeList");
    m_pStoreList->setMinimumWidth(240);
    m_pStoreNo = DetailLabel(storeBox, "storeNo");
    m_pBranchName = DetailLabel(storeBox, "branchName");
    m_pRegisterType = DetailLabel(storeBox, "registerType");
    storeForm->addRow(new QLabel("CRDC_STATIC_STORENAME", storeBox), m_pStoreList);
    storeForm->addRow(new QLabel("CRDC_STATIC_STORENO", storeBox), m_pStoreNo);
    storeForm->addRow(new QLabel("CRDC_STATIC_BRANCHNAME", storeBox), m_pBranchName);
    storeForm->addRow(new QLabel("CRDC_STATIC_REGTYPE", storeBox), m_pRegisterType);
    storeLayout->addLayout(storeForm);
    m_pStoreNew = MakeButton(storeBox, "CRDC_BUTTON_STORE_NEW", "storeNew", CColorButton::kOkFace);
    m_pStoreModify = MakeButton(storeBox, "CRDC_BUTTON_STORE_MODIFY", "storeModify", CColorButton::kOkFace);
    AddButtonRow(*storeLayout, nullptr, {m_pStoreNew, m_pStoreModify});
    layout->addWidget(storeBox);

    auto* branchBox = new QGroupBox("CRDC_GROUP_BRANCH", this);
    auto* branchLayout = new QVBoxLayout(branchBox);
    auto* branchForm = new QFormLayout;
    m_pBranchList = new QComboBox(branchBox);
    m_pBranchList->setObjectName("branchList");
    m_pBranchList->setMinimumWidth(240);
    branchForm->addRow(new QLabel("CRDC_STATIC_BRANCHLIST", branchBox), m_pBranchList);
    branchLayout->addLayout(branchForm);
    m_pBranchNew = MakeButton(branchBox, "CRDC_BUTTON_BRANCH_NEW", "branchNew", CColorButton::kOkFace);
    m_pBranchModify = MakeButton(branchBox, "CRDC_BUTTON_BRANCH_MODIFY", "branchModify", CColorButton::kOkFace);
    AddButtonRow(*branchLayout, nullptr, {m_pBranchNew, m_pBranchModify});
    layout->addWidget(branchBox);

    auto* help = MakeButton(this, "CRDC_BUTTON_HELP", "help", CColorButton::kHelpFace);
    auto* back = MakeButton(this, "CRDC_BUTTON_BACK", "back", CColorButton::kCancelFace);
    back->setDefault(true);
    AddButtonRow(*layout, help, {back});

    // Back stays the only button that answers Enter, so the key cannot start a settings dialog by
    // accident.
    for (QPushButton* button :
         std::initializer_list<QPushButton*>{m_pStoreNew, m_pStoreModify, m_pBranchNew, m_pBranchModify, help})
        button->setAutoDefault(false);
    connect(m_pStoreNew, &QPushButton::clicked, this, [this] { OnStoreNew(); });
    connect(m_pStoreModify, &QPushButton::clicked, this, [this] { OnStoreModify(); });
    connect(m_pBranchNew, &QPushButton::clicked, this, [this] { OnBranchNew(); });
    connect(m_pBranchModify, &QPushButton::clicked, this, [this] { OnBranchModify(); });
    connect(help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(back, &QPushButton::clicked, this, &CConfigDlg::reject);

    PrepareEcrWindow(kModule, this);

    // The lists are filled after the texts, so that a name is never taken
    // for a key.
    m_bReady = FillBranchList(-1) && FillStoreList(m_nCurrentStoreNo) && ShowStoreDetails();
    // Connected only after the first fill, whose last step has already shown the details. From
    // here on a choice by the user updates the labels and m_nCurrentStoreNo.
    connect(m_pStoreList, &QComboBox::currentIndexChanged, this, [this] { ShowStoreDetails(); });
}

int CConfigDlg::DoModal()
{
    if (!m_bReady) {
        // The base version is called on purpose: the override would check the active store and
        // might open the store selection for a dialog that was never shown.
        QDialog::reject();
        return QDialog::Rejected;
    }
    return exec();
}

// Rows are added in database order without gaps, so the index i is also the row to select. A
// number that is not found, such as the constructor's -1, leaves the first row selected. A failed
// read returns at once, before the selection and the buttons are set.
bool CConfigDlg::FillBranchList(int selectBranchNo)
{
    m_pBranchList->clear();
    CQV700edbBranch branches;
    int select = 0;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        BRANCH_EDB branch{};
        if (!branches.GetBranchFromIndex(i, &branch))
            return false;
        if (branch.BranchNo == selectBranchNo)
            select = i;
        m_pBranchList->addItem(DbText(branch.BranchName), static_cast<int>(branch.BranchNo));
    }
    m_pBranchList->setCurrentIndex(m_pBranchList->count() > 0 ? select : -1);
    m_pBranchList->setEnabled(m_pBranchList->count() > 0);
    UpdateButtons();
    return true;
}

bool CConfigDlg::FillStoreList(int selectStoreNo)
{
    // Clearing the box and adding its first item both change the current index. Unblocked, each
    // change would run ShowStoreDetails in the middle of the fill and overwrite m_nCurrentStoreNo.
    // Since the final selection is silent too, callers must call ShowStoreDetails themselves
    // afterwards.
    const QSignalBlocker block(m_pStoreList);
    m_pStoreList->clear();
    CQV700edbStore stores;
    int select = 0;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB store{};
        if (!stores.GetStoreFromIndex(i, &store))
            return false;
        if (store.StoreNo == selectStoreNo)
            select = i;
        m_pStoreList->addItem(DbText(store.StoreName), static_cast<int>(store.StoreNo));
    }
    m_pStoreList->setCurrentIndex(m_pStoreList->count() > 0 ? select : -1);
    m_pStoreList->setEnabled(m_pStoreList->count() > 0);
    UpdateButtons();
    return true;
}

bool CConfigDlg::ShowStoreDetails()
{
    // Emptied first, so that a failed lookup below never leaves the details of the store shown
    // before.
    m_pStoreNo->clear();
    m_pBranchName->clear();
    m_pRegisterType->clear();
    // An empty list counts as success: the dialog must still open so that the first store can be
    // added. m_nCurrentStoreNo keeps its value then.
    if (m_pStoreList->currentIndex() < 0)
        return true;
    STORE_EDB store{};
    if (!CQV700edbStore().GetStoreFromStoreNo(m_pStoreList->currentData().toInt(), &store))
        return false;
    m_nCurrentStoreNo = store.StoreNo;
    char number[4] = {};
    CUserNo::ConvStoreNoToString(store.StoreNo, number);
    m_pStoreNo->setText(QString::fromLatin1(number));
    BRANCH_EDB branch{};
    // A branch or model that cannot be found only leaves its label empty; it does not make the
    // method fail, so the store can still be selected and modified.
    if (CQV700edbBranch().GetBranchFromBranchNo(store.BranchNo, &branch))
        m_pBranchName->setText(DbText(branch.BranchName));
    MODEL_EDB model{};
    if (CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model))
        m_pRegisterType->setText(DbText(model.ModelIndentName));
    return true;
}

// New is open while the table has room, Modify while a row is selected. Both Fill methods call
// this after setting their selection; the constructor's first call comes while the store list is
// still empty, and the store fill then corrects the store buttons.
void CConfigDlg::UpdateButtons()
{
    m_pStoreNew->setEnabled(m_pStoreList->count() < kMaxTableEntries);
    m_pStoreModify->setEnabled(m_pStoreList->currentIndex() >= 0);
    m_pBranchNew->setEnabled(m_pBranchList->count() < kMaxTableEntries);
    m_pBranchModify->setEnabled(m_pBranchList->currentIndex() >= 0);
}

void CConfigDlg::OnStoreNew()
{
    // The number comes from the store folders on disk; none is left when
    // all 64 exist, which the user is told before choosing a model.
    const int storeNo = CQV700edbStore().GetNewStoreNo();
    if (storeNo < 1) {
        DialogMessage(this, "CRDS_ERR_NOSTORENO", ECR_ICON_EXCLAMATION);
        return;
    }
    int model = 0;
    // Cancelling the model choice or the settings leaves the lists as they are.
    if (!CSelectModel(this).Select(1, model))
        return;
    CStoreSettingsDlg settings(CStoreSettingsDlg::ModeNew, storeNo, model, this);
    if (settings.DoModal() != QDialog::Accepted)
        return;
    FillStoreList(storeNo);
    ShowStoreDetails();
}

void CConfigDlg::OnStoreModify()
{
    if (m_pStoreList->currentIndex() < 0)
        return;
    const int storeNo = m_pStoreList->currentData().toInt();
    CStoreSettingsDlg settings(CStoreSettingsDlg::ModeModify, storeNo, 0, this);
    if (settings.DoModal() != QDialog::Accepted)
        return;
    FillStoreList(storeNo);
    ShowStoreDetails();
}

// No call to ShowStoreDetails follows, because the selected store's record is not touched by
// adding a branch. FillBranchList selects the new branch and updates the buttons.
void CConfigDlg::OnBranchNew()
{
    const int branchNo = CQV700edbBranch().GetNewBranchNo();
    CBranchSettingsDlg settings(CBranchSettingsDlg::ModeNew, branchNo, this);
    if (settings.DoModal() != QDialog::Accepted)
        return;
    FillBranchList(branchNo);
}

void CConfigDlg::OnBranchModify()
{
    if (m_pBranchList->currentIndex() < 0)
        return;
    const int branchNo = m_pBranchList->currentData().toInt();
    CBranchSettingsDlg settings(CBranchSettingsDlg::ModeModify, branchNo, this);
    if (settings.DoModal() != QDialog::Accepted)
        return;
    FillBranchList(branchNo);
    ShowStoreDetails();  // the store's branch name may have changed
}

void CConfigDlg::reject()
{
    int branch = QV700_NO_USER, store = QV700_NO_USER, third = QV700_NO_USER;
    CUserNo::GetActiveUser(&branch, &store, &third);
    // With no active store there is nothing to confirm, and the window just closes.
    if (store != QV700_NO_USER) {
        STORE_EDB active{};
        const bool found = CQV700edbStore().GetStoreFromStoreNo(store, &active) == 1;
        // Example: the active user is branch 1, store 5, and store 5's record now says branch 2.
        // The active user becomes branch 2, store 5, and the selection opens with these values. If
        // the record is not found, branch and store are both 0.
        if (!found || active.BranchNo != branch) {
            // The active store moved to another branch (or is gone): the
            // user confirms which store to work with.
            int newBranch = found ? active.BranchNo : 0;
            int newStore = found ? active.StoreNo : 0;
            int model = active.RegModelNo;
            CUserNo::SetActiveUser(newBranch, newStore, QV700_NO_USER);
            CSelectStore(this).SelectStore(newBranch, newStore, model, 0, 0, 0, 0);
        }
    }
    // Reached on every path, so the window closes whatever the user did in the store selection.
    QDialog::reject();
}
