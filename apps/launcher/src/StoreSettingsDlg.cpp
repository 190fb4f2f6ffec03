#include "StoreSettingsDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ConfigDlg.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Help.h"
#include "QV700crp/StoreJobs.h"
#include "QV700txt/PgmFile.h"
#include "basekit/Helpers.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"

using namespace qv700::st;

namespace {

// Most bytes of the name and clerk, and of the comment.
constexpr int kNameBytes = QV700EDB_NAME_SIZE - 1;
constexpr int kCommentBytes = QV700EDB_COMMENT_SIZE - 1;

// Names and comments are kept as UTF-8 in fields of fixed bytes: the edit
// counts bytes, not characters.
QLineEdit* Edit(QWidget* parent, const char* name, int bytes)
{
    return NewUtf8LineEdit(parent, name, bytes);
}

}  // namespace

// A mode other than ModeModify counts as ModeNew, so the rest of the class needs to tell only two
// cases apart.
CStoreSettingsDlg::CStoreSettingsDlg(int mode, int storeNo, int modelNo, QWidget* parent)
    : QDialog(parent), m_nMode(mode == ModeModify ? ModeModify : ModeNew), m_nStoreNo(storeNo), m_nModelNo(modelNo)
{
    setObjectName("storeSettingsDialog");
    setWindowTitle(m_nMode == ModeNew ? "CRDS_TITLE_CONFIG_STORE_NEW" : "CRDS_TITLE_CONFIG_STORE_MODIFY");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pName = Edit(this, "storeName", kNameBytes);
    m_pName->setMinimumWidth(280);
    m_pNumber = new QLabel(this);
    m_pNumber->setObjectName("storeNo");
    m_pBranchList = new QComboBox(this);
    m_pBranchList->setObjectName("branchList");
    m_pRegisterType = new QLabel(this);
    m_pRegisterType->setObjectName("registerType");
    // The model name comes from the database. Without this, QLabel would guess the format and
    // could take a name with angle brackets for markup.
    m_pRegisterType->setTextFormat(Qt::PlainText);
    m_pClerk = Edit(this, "clerk", kNameBytes);
    m_pComment = Edit(this, "comment", kCommentBytes);
    form->addRow(new QLabel("CRDC_STATIC_STORENAME", this), m_pName);
    form->addRow(new QLabel("CRDC_STATIC_STORENO", this), m_pNumber);
    form->addRow(new QLabel("CRDC_STATIC_BRANCHNAME", this), m_pBranchList);
    form->addRow(new QLabel("CRDC_STATIC_REGTYPE", this), m_pRegisterType);
    form->addRow(new QLabel("CRDC_STATIC_CLERK", this), m_pClerk);
    form->addRow(new QLabel("CRDC_STATIC_COMMENT", this), m_pComment);
    layout->addLayout(form);

    AddHelpOkCancelRow(this, *layout);

    PrepareEcrWindow(kModule, this);
    // Load comes last because it fills the widgets made above. Its result is kept rather than
    // acted on, since a constructor cannot return it; DoModal tests it.
    m_bReady = Load();
}

// The register block is written anew: the operating registers keep their
// addresses, moved up to the first entries.
bool CStoreSettingsDlg::WriteRegisterBlock(int storeNo, const char* now) const
{
    return CQV700edbRegister(storeNo).SetRegister(CQV700edbRegOesBase::MakeStoreBlock(storeNo, m_ipAddresses, now)) ==
           1;
}

// False when the store, its model, branch 0 or a branch of the table cannot be read. A register
// block that cannot be read is no failure: the address list stays empty, and the block written on
// OK then has no operating register.
bool CStoreSettingsDlg::Load()
{
    char number[4] = {};
    STORE_EDB store{};
    if (m_nMode == ModeModify) {
        if (!CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &store))
            return false;
        MODEL_EDB model{};
        if (!CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model))
            return false;
        // The record's model replaces the number given to the constructor, because accept writes
        // m_nModelNo back and the model must not change here.
        m_nModelNo = store.RegModelNo;
        // Not shown in the dialog, but kept so that accept can put it back: the panel takes '1' in
        // this field of the active store as data loaded. A new store starts with '0'.
        m_cReadedData = store.ReadedData;
        m_pName->setText(DbText(store.StoreName));
        m_pClerk->setText(DbText(store.Clerk));
        m_pComment->setText(DbText(store.Comment));
        m_pRegisterType->setText(DbText(model.ModelViewName));
    } else {
        m_cReadedData = '0';
    }
    CUserNo::ConvStoreNoToString(m_nStoreNo, number);
    m_pNumber->setText(QString::fromLatin1(number));

    // "No branch" first, then every branch in table order.
    CQV700edbBranch branches;
    BRANCH_EDB branch{};
    if (!branches.GetBranchFromBranchNo(0, &branch))
        return false;
    m_pBranchList->addItem(DbText(branch.BranchName), 0);
    // Index 0 is "no branch" and stays selected for a new store or when the store's branch is not
    // found. Otherwise it becomes the index of the item just added, so a match in the second table
    // row gives index 2.
    int select = 0;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        if (!branches.GetBranchFromIndex(i, &branch))
            return false;
        m_pBranchList->addItem(DbText(branch.BranchName), static_cast<int>(branch.BranchNo));
        if (m_nMode == ModeModify && branch.BranchNo == store.BranchNo)
            select = m_pBranchList->count() - 1;
    }
    m_pBranchList->setCurrentIndex(select);

    // The addresses of the registers in operation survive the rewrite of the
    // register block on OK.
    STORE_MANAGE block{};
    if (CQV700edbRegister(m_nStoreNo).GetRegister(&block)) {
        for (const MACHINE_EDB& machine : block.Machine) {
            if (machine.OperateStatus != '1')
                continue;
            uint32_t value = 0;
            CEcrSocket::ChangeIpAddress(machine.IPAddr, &value);
            m_ipAddresses.push_back(value);
        }
    }
    return true;
}

int CStoreSettingsDlg::DoModal()
{
    if (!m_bReady)
        return QDialog::Rejected;
    return exec();
}

void CStoreSettingsDlg::accept()
{
    if (!ConfirmSettings(this, m_pName->text(), "CRDS_ERR_STORENAME"))
        return;

    char now[QV700EDB_UPDATE_SIZE] = {};
    AecrbsGetNowDateTime(now);
    // Fields this dialog does not show start again from zero.
    STORE_EDB store{};
    store.StoreNo = std::atoi(m_pNumber->text().toLatin1().constData());
    CopyField(m_pName->text(), store.StoreName, sizeof store.StoreName);
    CopyField(m_pClerk->text(), store.Clerk, sizeof store.Clerk);
    CopyField(m_pComment->text(), store.Comment, sizeof store.Comment);
    store.BranchNo = m_pBranchList->currentData().toInt();
    store.RegModelNo = m_nModelNo;
    store.RegSelType = '0';
    std::memcpy(store.ChangeBusinessDay, "0000", sizeof store.ChangeBusinessDay);
    std::memcpy(store.Update, now, sizeof store.Update);
    store.ReadedData = m_cReadedData;

    // Saving is all or nothing: a step that fails undoes the steps done
    // before it, so no store is left without its definitions, programs or
    // register block and no folder of a store that was never added keeps its
    // number in use. The user is told and the dialog stays open.
    CQV700edbStore stores;
    STORE_EDB before{};
    const bool existed = stores.GetStoreFromStoreNo(store.StoreNo, &before) == 1;
    // A number still in the table (its folder gone) is that store's: adding
    // it again would overwrite its definitions, programs and registers.
    if (m_nMode == ModeNew ? existed : !existed) {
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    if (m_nMode == ModeNew) {
        // One creation for every front end: record, definitions, shipped
        // programming and register block, undone as a whole when a step fails.
        qv700::crp::ECreateStoreStep failed = qv700::crp::ECreateStoreStep::None;
        if (!qv700::crp::CreateStore(store, &failed, m_ipAddresses)) {
            DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
            return;
        }
        QDialog::accept();
        return;
    }
    // A changed store: its record, then its register block; a block that
    // cannot be written puts the record back.
    if (stores.UpdateStore(store) != 1) {
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    if (!WriteRegisterBlock(store.StoreNo, now)) {
        CQV700edbStore().UpdateStore(before);
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    QDialog::accept();
}
