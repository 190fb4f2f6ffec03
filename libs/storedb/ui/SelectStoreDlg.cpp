/*
 * Lets the user choose a branch and one of its stores, and shows the model that goes with the
 * store. The three parts depend on each other in that order: the branch fills the store list, and
 * the store decides the model name. exec() loads them before showing anything, and the change
 * signals reload what lies below the changed list. accept() reads the records again, keeps the
 * result for the getters and, where the mode asks for it, makes the choice the active store.
 */
#include "QV700brc/SelectStoreDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "EdbIo.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

namespace {

const char* MessageKey(int msgIndex)
{
    switch (msgIndex) {
        case 1:
            return "CRDS_MSG_SELECTSTORE_IMPORT_PRO";
        case 2:
            return "CRDS_MSG_SELECTSTORE_IMPORT_OTHER";
        default:
            return "CRDS_MSG_SELECTSTORE_FROMBAR";
    }
}

// Selects the entry whose item data is `number`, else the first.
void SelectNumber(QComboBox* list, int number)
{
    // findData gives -1 for a number that is not listed, for example an active store of another
    // branch.
    const int found = list->findData(number);
    list->setCurrentIndex(found >= 0 ? found : 0);
}

}  // namespace

CSelectStoreDlg::CSelectStoreDlg(int msgIndex, int oesFlag, QWidget* parent)
    : QDialog(parent), m_nMsgIndex(msgIndex), m_nOesFlag(oesFlag)
{
    setObjectName("selectStoreDialog");
    setWindowTitle("CRDD_DIALOG_SELECTSTORE");
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(QString::fromLatin1(MessageKey(msgIndex)), this);
    message->setObjectName("message");
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* grid = new QGridLayout;
    m_pBranchList = new QComboBox(this);
    m_pBranchList->setObjectName("branchList");
    m_pStoreList = new QComboBox(this);
    m_pStoreList->setObjectName("storeList");
    m_pModelName = new QLabel(this);
    m_pModelName->setObjectName("modelName");
    m_pModelName->setTextFormat(Qt::PlainText);
    grid->addWidget(new QLabel("CRDC_STATIC_BRANCH", this), 0, 0);
    grid->addWidget(m_pBranchList, 0, 1);
    grid->addWidget(new QLabel("CRDC_STATIC_STORE", this), 1, 0);
    grid->addWidget(m_pStoreList, 1, 1);
    grid->addWidget(new QLabel("CRDC_STATIC_MODEL", this), 2, 0);
    grid->addWidget(m_pModelName, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    AddButtonRow(*this, *layout, "CRDS_LABEL_OK", "CRDS_LABEL_CANCEL");

    // Texts and reading direction before the lists: names from the database
    // are never taken for keys.
    PrepareEcrWindow(kModule, this);
    // With the OES flag set the branch is fixed to the one preselected in ResetBranchList.
    m_pBranchList->setEnabled(m_nOesFlag == 0);
    setMinimumWidth(360);

    // The store list is refilled with its signals blocked, so the model name has to be refreshed
    // here explicitly.
    connect(m_pBranchList, &QComboBox::currentIndexChanged, this, [this] {
        ResetStoreList();
        ResetModelName();
    });
    connect(m_pStoreList, &QComboBox::currentIndexChanged, this, [this] { ResetModelName(); });
}

// The order matters, since each step reads the selection made by the one before. The chain stops
// at the first step that finds nothing.
int CSelectStoreDlg::OnInitDialog()
{
    return ResetBranchList() && ResetStoreList() && ResetModelName() ? 1 : 0;
}

// Loads the lists on each run and answers Rejected without showing the dialog if there is no
// branch, store or model to offer.
int CSelectStoreDlg::exec()
{
    if (!OnInitDialog()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

int CSelectStoreDlg::ResetBranchList()
{
    // Clearing and adding would otherwise fire currentIndexChanged for half-filled lists.
    const QSignalBlocker blocker(m_pBranchList);
    m_pBranchList->clear();
    const CQV700edbStore stores;
    // Stores without a branch are offered under "not used", listed only when
    // there is such a store.
    if (stores.GetStoreCntFromBranchNo(0) > 0)
        m_pBranchList->addItem(QText("CRDS_CMN_BRANCH_STR_NOTUSE"), 0);
    const CQV700edbBranch branches;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        BRANCH_EDB branch{};
        // Number 0 is skipped because it already stands for the "not used" entry above.
        if (!branches.GetBranchFromIndex(i, &branch) || branch.BranchNo == 0)
            continue;
        if (stores.GetStoreCntFromBranchNo(branch.BranchNo) > 0)
            m_pBranchList->addItem(DbText(FieldText(branch.BranchName).c_str()), branch.BranchNo);
    }
    if (m_pBranchList->count() == 0)
        return 0;
    // Preselects the active branch. If that is 4 and branch 4 has no stores, it is not in the list
    // and the first entry is taken.
    SelectNumber(m_pBranchList, CUserNo::GetActiveBranchNo());
    return 1;
}

// Refills the stores of the selected branch. It returns 0 when none can be listed, and the list
// then stays empty.
int CSelectStoreDlg::ResetStoreList()
{
    const QSignalBlocker blocker(m_pStoreList);
    m_pStoreList->clear();
    const int branchNo = SelectedNumber(m_pBranchList);
    if (branchNo < 0)
        return 0;
    const CQV700edbStore stores;
    const int count = stores.GetStoreCntFromBranchNo(branchNo);
    for (int i = 0; i < count; ++i) {
        STORE_EDB store{};
        // An unreadable record or a store number of 0 is left out, so the list can be shorter than
        // count.
        if (stores.GetStoreFromIndex(branchNo, i, &store) && store.StoreNo != 0)
            m_pStoreList->addItem(DbText(FieldText(store.StoreName).c_str()), static_cast<int>(store.StoreNo));
    }
    if (m_pStoreList->count() == 0)
        return 0;
    SelectNumber(m_pStoreList, CUserNo::GetActiveStoreNo());
    return 1;
}

int CSelectStoreDlg::ResetModelName()
{
    // Cleared first, so a failed lookup shows no name instead of that of the previous store.
    m_pModelName->clear();
    STORE_EDB store{};
    MODEL_EDB model{};
    const int storeNo = SelectedNumber(m_pStoreList);
    if (storeNo < 0 || !CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) || !LookUpModel(store, &model))
        return 0;
    // Shown as it is: a view name is plain text, never a format.
    m_pModelName->setText(DbText(FieldText(model.ModelViewName).c_str()));
    return 1;
}

// The OES flag decides both which model number of the store is used and which table it is looked
// up in.
int CSelectStoreDlg::LookUpModel(const STORE_EDB& store, MODEL_EDB* model) const
{
    return m_nOesFlag ? CQV700edbOesModel().GetModelFromModelNo(store.OesModelNo, model)
                      : CQV700edbModel().GetModelFromModelNo(store.RegModelNo, model);
}

int CSelectStoreDlg::SelectedNumber(const QComboBox* list) const
{
    // -1 means no selection. It cannot be mixed up with 0, which is a valid branch entry.
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

void CSelectStoreDlg::accept()
{
    const int branchNo = SelectedNumber(m_pBranchList);
    const int storeNo = SelectedNumber(m_pStoreList);
    STORE_EDB store{};
    MODEL_EDB model{};
    // The records are read again rather than taken from the label, so a store or model that can no
    // longer be found is not accepted.
    if (branchNo < 0 || storeNo < 0 || !CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) ||
        !LookUpModel(store, &model))
        return;  // stays open
    // Kept before closing, for callers that read the getters after exec().
    m_nBranchNo = branchNo;
    m_nStoreNo = storeNo;
    m_nModelNo = model.ModelNo;
    SetFieldText(m_szModelName, FieldText(model.ModelIndentName));
    // The source store of an import is only answered; everywhere else the
    // choice becomes the active store.
    if (m_nMsgIndex != 1 && !m_bChooseOnly && CUserNo::SetActiveUser(branchNo, storeNo, QV700_NO_USER) != 1)
        return;
    QDialog::accept();
}
