/*
 * Keeps the selected store for a window and lets the user pick another one. The selection lives in
 * a bar object without a visible window: CreateSSBar makes it and loads it from the active user,
 * the getters read it, ChangeSelectedStore overwrites it and CloseSSBar drops it. SelectStore is
 * independent of the bar; it runs the store dialog and returns the choice to the caller without
 * updating the bar.
 */
#include "QV700brc/SelectStore.h"

#include <QApplication>
#include <cstring>

#include "EdbIo.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/SelectStoreDlg.h"
#include "basekit/widgets/RegisterMessage.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

namespace {

constexpr const char* kChangeStoreMsg = "SelectStore_ChangeStoreMsg";

// Copies a model name into a caller's 21-byte buffer.
void CopyModelName(char* out, const char* name)
{
    if (!out)
        return;
    // Reads no further than the field's size, so a name without a terminator is fine; the last
    // byte of the buffer is kept for the terminator.
    const std::size_t n = strnlen(name, QV700EDB_MODEL_INDENT_SIZE - 1);
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// The identifying name of a register model; "" when it is not known.
void LookUpModelName(int modelNo, char (&name)[QV700EDB_MODEL_INDENT_SIZE])
{
    MODEL_EDB model{};
    if (CQV700edbModel().GetModelFromModelNo(modelNo, &model))
        SetFieldText(name, FieldText(model.ModelIndentName));
    else
        SetFieldText(name, "");
}

}  // namespace

CSelectStoreBarBase::CSelectStoreBarBase(int value) : m_nValue(value) {}

CSelectStoreBarBase::~CSelectStoreBarBase() = default;

// Starts from "nothing selected" and then takes over the active user. With no active store it
// stops there, leaving model -1 and an empty name.
int CSelectStoreBarBase::OnInitDialog()
{
    m_nBranchNo = QV700_NO_USER;
    m_nStoreNo = QV700_NO_USER;
    m_nModelNo = -1;
    SetFieldText(m_szModelName, "");
    int third = QV700_NO_USER;
    CUserNo::GetActiveUser(&m_nBranchNo, &m_nStoreNo, &third);
    if (m_nStoreNo == QV700_NO_USER)
        return 1;
    STORE_EDB store{};
    // If the store has no record, the model stays -1 and the lookup below runs with that number.
    if (CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &store))
        m_nModelNo = store.RegModelNo;
    LookUpModelName(m_nModelNo, m_szModelName);
    return 1;
}

void CSelectStoreBarBase::ResetComboData() {}

CSelectStore::CSelectStore(QWidget* parent) : m_parent(parent) {}

CSelectStore::~CSelectStore() = default;

// Returns 0 when a bar already exists, so CloseSSBar has to come first to load the active store
// afresh.
int CSelectStore::CreateSSBar(QWidget* /*parent*/, int value, QWidget* /*other*/)
{
    if (m_pBar)
        return 0;
    // Registered before the bar is made: if this fails, no bar is left behind without a message
    // number.
    const unsigned int msg = RegisterEcrMessage(kChangeStoreMsg);
    if (msg == 0)
        return 0;
    m_pBar = std::make_unique<CSelectStoreBarBase>(value);
    m_pBar->m_uNotifyMsg = msg;
    m_pBar->OnInitDialog();
    return 1;
}

int CSelectStore::CloseSSBar()
{
    m_pBar.reset();
    return 1;
}

void CSelectStore::ShowSSBar(int) {}

void CSelectStore::Update() {}

void CSelectStore::ShowSettingStoreDialog() {}

int CSelectStore::IsSelected() const
{
    // Without a bar the answer is 1; with one it depends on whether a store number is set.
    return !m_pBar || m_pBar->m_nStoreNo != QV700_NO_USER ? 1 : 0;
}

int CSelectStore::GetSelectedStore(int& branch, int& store, int& model, char* modelName) const
{
    // The numbers get their "none" values first, so they are defined even when there is no bar.
    branch = QV700_NO_USER;
    store = QV700_NO_USER;
    model = -1;
    if (!m_pBar)
        return 0;
    branch = m_pBar->m_nBranchNo;
    store = m_pBar->m_nStoreNo;
    model = m_pBar->m_nModelNo;
    CopyModelName(modelName, m_pBar->m_szModelName);
    return 1;
}

int CSelectStore::GetSelectedStoreWithOes(int& branch, int& store, int& model, int& oesModel, char* modelName,
                                          char* oesModelName) const
{
    const int found = GetSelectedStore(branch, store, model, modelName);
    oesModel = -1;
    if (!m_pBar)
        return found;
    oesModel = m_pBar->m_nOesModelNo;
    CopyModelName(oesModelName, m_pBar->m_szOesModelName);
    return found;
}

// Changes the bar's own fields and looks the name up again from the model number; the active user
// is not touched.
int CSelectStore::ChangeSelectedStore(int branch, int store, int model)
{
    if (!m_pBar)
        return 0;
    m_pBar->m_nBranchNo = branch;
    m_pBar->m_nStoreNo = store;
    m_pBar->m_nModelNo = model;
    m_pBar->ResetComboData();
    LookUpModelName(model, m_pBar->m_szModelName);
    return 1;
}

// Follows the bar's store to its record and from there to the register or OES model. The record is
// read afresh, so the model number held in the bar plays no part.
int CSelectStore::GetModelForSelectedStore(MODEL_EDB* out, int oes) const
{
    MODEL_EDB model{};
    model.ModelStatus = '0';  // as the model tables clear a record
    int found = 0;
    STORE_EDB store{};
    if (m_pBar && m_pBar->m_nStoreNo != QV700_NO_USER &&
        CQV700edbStore().GetStoreFromStoreNo(m_pBar->m_nStoreNo, &store)) {
        found = oes ? CQV700edbOesModel().GetModelFromModelNo(store.OesModelNo, &model)
                    : CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model);
    }
    // Also filled when nothing was found; the caller then gets the cleared record along with a
    // result of 0.
    if (out)
        *out = model;
    return found;
}

unsigned int CSelectStore::GetNotifyMsg() const
{
    return m_pBar ? m_pBar->m_uNotifyMsg : 0;
}

int CSelectStore::SelectStore(int& branch, int& store, int& model, int flag, int /*filter*/, int oesMode,
                              int importMode)
{
    // With importMode 1, a flag of 7 gives index 1 and a flag of 0 gives index 2; any other
    // importMode gives 0. Index 1 also keeps the dialog from changing the active store.
    int msgIndex = 0;
    if (importMode == 1)
        msgIndex = flag != 0 ? 1 : 2;
    CSelectStoreDlg dialog(msgIndex, oesMode != 0 ? 1 : 0, m_parent ? m_parent : QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    branch = dialog.GetBranchNo();
    store = dialog.GetStoreNo();
    model = dialog.GetModelNo();
    return 1;
}

int CConfigStore::CreateStore()
{
    return 0;
}

int CConfigStore::EditStore(int)
{
    return 0;
}
