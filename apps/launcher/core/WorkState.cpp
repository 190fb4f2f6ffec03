/*
 * Reads and sets which store is active, derives its data state from the store record, and builds a
 * fresh store 1 for the single-store modes. The lookups start from a zeroed STORE_EDB, so a store
 * that is not found comes out as kStateNoData without a branch of its own.
 */
#include "WorkState.h"

#include <algorithm>
#include <cstring>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "QV700crp/StoreJobs.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"

namespace qv700::st {

namespace {

// Copies `text` into a record field of `size` bytes, cut to fit.
void SetField(char* field, size_t size, const char* text)
{
    // One byte is held back for the terminator, so size must be at least 1. A text of 10 bytes in
    // a field of 8 keeps its first 7.
    const size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace

int StateOfStore(const STORE_EDB& store)
{
    return store.ReadedData == '1' ? kStateLoaded : kStateNoData;
}

ActiveStoreView ReadActiveStore()
{
    ActiveStoreView view;
    int third = QV700_NO_USER;
    view.branchNo = QV700_NO_USER;
    view.storeNo = QV700_NO_USER;
    CUserNo::GetActiveUser(&view.branchNo, &view.storeNo, &third);
    STORE_EDB record{};
    // With no active store or no record for it, modelNo keeps its -1 and the zeroed record yields
    // the no-data state below.
    if (view.storeNo != QV700_NO_USER && CQV700edbStore().GetStoreFromStoreNo(view.storeNo, &record))
        view.modelNo = record.RegModelNo;
    view.state = StateOfStore(record);
    return view;
}

int ActiveStoreOnRecord()
{
    const int storeNo = CUserNo::GetActiveStoreNo();
    STORE_EDB record{};
    return storeNo != QV700_NO_USER && CQV700edbStore().GetStoreFromStoreNo(storeNo, &record) ? storeNo : QV700_NO_USER;
}

int StateOfStoreNo(int storeNo)
{
    STORE_EDB record{};
    CQV700edbStore().GetStoreFromStoreNo(storeNo, &record);
    return StateOfStore(record);
}

void ActivateStoreAt(int index)
{
    STORE_EDB store{};
    // A negative index or a failed read clears the active user, rather than leaving the previous
    // store active.
    if (index >= 0 && CQV700edbStore().GetStoreFromIndex(index, &store))
        CUserNo::SetActiveUser(store.BranchNo, store.StoreNo, QV700_NO_USER);
    else
        CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
}

int ReinitWorkingStore(const MODEL_EDB& model)
{
    // Must come before the clear, which would otherwise empty a multi-store database.
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti)
        return 0;
    // A failed clear leaves the database whole; adding store 1 then fails.
    CQV700mntSysInit().ClearDataBase();

    STORE_EDB store{};
    store.StoreNo = 1;
    char name[256] = {};
    // Called for the text it writes into name, which becomes the store's name; the returned mode
    // is not needed here.
    CUserNo::GetUserMode(name, sizeof name);
    SetField(store.StoreName, sizeof store.StoreName, name);
    store.BranchNo = 0;
    store.RegModelNo = model.ModelNo;
    store.OesModelNo = 0;
    SetField(store.ChangeBusinessDay, sizeof store.ChangeBusinessDay, "0000");
    AecrbsGetNowDateTime(store.Update);
    if (!qv700::crp::CreateStore(store, nullptr))
        return 0;
    // Only after CreateStore has succeeded, and with the same branch 0 and store 1 as the record
    // above.
    CUserNo::SetActiveUser(0, 1, QV700_NO_USER);
    return 1;
}

int LookUpRegModel(int modelNo, MODEL_EDB* out)
{
    return CQV700edbModel().GetModelFromModelNo(modelNo, out);
}

}  // namespace qv700::st
