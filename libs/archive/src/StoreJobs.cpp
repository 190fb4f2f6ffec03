#include "QV700crp/StoreJobs.h"

#include <filesystem>
#include <system_error>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;

namespace qv700::crp {

namespace {

fs::path storeFolder(int storeNo)
{
    char path[QV700_PATH_BUF] = {};
    char name[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(path) || !CBasePath::CreateStoreNoDirName(storeNo, name) ||
        !AecrbsAddPath(path, name))
        return {};
    return fs::path(path);
}

}  // namespace

int CreateStore(STORE_EDB store, ECreateStoreStep* failed, const std::vector<uint32_t>& addresses)
{
    ECreateStoreStep ignored = ECreateStoreStep::None;
    if (!failed)
        failed = &ignored;
    *failed = ECreateStoreStep::None;
    auto fail = [failed](ECreateStoreStep step) {
        *failed = step;
        return 0;
    };

    CQV700edbStore stores;
    if (stores.GetReadError()[0])
        return fail(ECreateStoreStep::Record);
    STORE_EDB existing{};
    if (store.StoreNo == 0)
        store.StoreNo = stores.GetNewStoreNo();
    if (store.StoreNo <= 0 || stores.GetStoreCnt() >= QV700EDB_STORE_MAX ||
        stores.GetStoreFromStoreNo(store.StoreNo, &existing))
        return fail(ECreateStoreStep::Number);
    MODEL_EDB model{};
    if (!CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model))
        return fail(ECreateStoreStep::Definitions);

    // What this call made goes again when a later step fails: the folder when
    // it made it, else the definitions copy it wrote into a folder left
    // behind (a store whose record is gone).
    const fs::path folder = storeFolder(store.StoreNo);
    std::error_code ec;
    const bool folderExisted = !folder.empty() && fs::exists(folder, ec);
    CQV700iniReg definitions(model.ModelIndentName, store.StoreNo, 0);
    char ini[QV700_PATH_BUF] = {};
    definitions.GetDbIniFilePath(ini);
    const bool iniExisted = ini[0] && fs::exists(ini, ec);
    bool recordAdded = false;
    auto undo = [&](ECreateStoreStep step) {
        if (recordAdded)
            CQV700edbStore().DeleteStore(store);
        if (!folderExisted && !folder.empty())
            fs::remove_all(folder, ec);
        else if (!iniExisted && ini[0])
            fs::remove(ini, ec);
        return fail(step);
    };

    // The shipped programming comes in as one change of the new store.
    CPgmChangeScope change(LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_CREATE", {std::to_string(store.StoreNo)}));
    // The definitions copy makes the store's folder, which reserves its number.
    if (!AecrbsTestPoint("create store: definitions") || definitions.CopyDefaultIniFileToDbIniFile(0) != 1)
        return undo(ECreateStoreStep::Definitions);
    if (!AecrbsTestPoint("create store: record") || stores.AddStore(store) != 1)
        return undo(ECreateStoreStep::Record);
    recordAdded = true;
    if (!AecrbsTestPoint("create store: programs") ||
        CQV700txtPgmFile(store.StoreNo).CopyPgmFileDefaultToMainte(-1, 1) != 1)
        return undo(ECreateStoreStep::Programs);
    if (!AecrbsTestPoint("create store: registers") ||
        CQV700edbRegister(store.StoreNo)
                .SetRegister(CQV700edbRegOesBase::MakeStoreBlock(store.StoreNo, addresses, store.Update)) != 1)
        return undo(ECreateStoreStep::Registers);
    return store.StoreNo;
}

}  // namespace qv700::crp
