#include "QV700crp/StoreJobs.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700ini/FileRecords.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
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

namespace {

// One side of a copy: the store's terminal, its model, its layout of the
// file and where the file is.
struct CopySide {
    STORE_EDB store{};
    MODEL_EDB model{};
    std::string codePage;
    Record_Information layout;
    std::string path;
};

std::string say(const char* key, std::initializer_list<std::string> args)
{
    return LoadLangTextWith("QV700crp", key, args);
}

bool readSide(int storeNo, int oes, int fileNo, CopySide* side, std::string* reason)
{
    if (!CQV700edbStore().GetStoreFromStoreNo(storeNo, &side->store)) {
        *reason = say("CRDS_COPY_ERR_STORE", {std::to_string(storeNo)});
        return false;
    }
    const int modelNo = oes ? side->store.OesModelNo : side->store.RegModelNo;
    const bool found = oes ? CQV700edbOesModel().GetModelFromModelNo(modelNo, &side->model)
                           : CQV700edbModel().GetModelFromModelNo(modelNo, &side->model);
    char definitions[QV700_PATH_BUF] = {};
    if (!modelNo || !found || !CQV700iniReg(side->model.ModelIndentName, storeNo, oes).GetDbIniFilePath(definitions)) {
        *reason = say("CRDS_COPY_ERR_TERMINAL", {std::to_string(storeNo)});
        return false;
    }
    const char* codePage = CMdlInfo::GetCodePage(side->model.ModelNo);
    side->codePage = codePage ? codePage : "";
    if (!qv700::ini::NewSection<CQV700iniRegOesFILEINF>(oes, definitions)->GetFileDef(fileNo, &side->layout)) {
        *reason = say("CRDS_COPY_ERR_NOFILE", {std::to_string(fileNo), std::to_string(storeNo)});
        return false;
    }
    char path[QV700_PATH_BUF] = {};
    std::unique_ptr<CQV700txtRegOesPgmFile> files;
    if (oes)
        files = std::make_unique<CQV700txtOesPgmFile>(storeNo);
    else
        files = std::make_unique<CQV700txtPgmFile>(storeNo);
    files->CreateMainteFullPath(fileNo, path);
    side->path = path;
    return true;
}

bool readWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

FileCopyResult CopyProgramFile(int fileNo, int oes, int from, int to, bool dryRun)
{
    FileCopyResult result;
    CopySide source, target;
    if (!readSide(from, oes, fileNo, &source, &result.reason) || !readSide(to, oes, fileNo, &target, &result.reason))
        return result;
    // The same layout: the same code page, and field for field the same
    // number, length and kind.
    if (source.codePage != target.codePage) {
        result.reason =
            say("CRDS_COPY_ERR_CODEPAGE", {std::to_string(to), source.codePage, target.codePage, std::to_string(from)});
        return result;
    }
    const auto& a = source.layout.fields;
    const auto& b = target.layout.fields;
    bool same = a.size() == b.size() && source.layout.totalLength == target.layout.totalLength;
    for (size_t i = 0; same && i < a.size(); ++i)
        same = a[i].fieldNo == b[i].fieldNo && a[i].byteLength == b[i].byteLength && a[i].isChar == b[i].isChar;
    if (!same) {
        result.reason = say("CRDS_COPY_ERR_LAYOUT", {std::to_string(fileNo), std::to_string(from), std::to_string(to)});
        return result;
    }
    std::string bytes, present;
    if (source.path.empty() || !readWhole(source.path, &bytes)) {
        result.reason = say("CRDS_COPY_ERR_READ", {source.path});
        return result;
    }
    if (!target.path.empty() && readWhole(target.path, &present) && present == bytes) {
        result.outcome = FileCopyResult::Same;
        return result;
    }
    if (dryRun) {
        result.outcome = FileCopyResult::Copied;
        return result;
    }
    CPgmChangeScope change(
        LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_COPY", {std::to_string(fileNo), std::to_string(from)}));
    AecrbsSetFileFault(ECR_FAULT_NONE);
    if (target.path.empty() || AecrbsPgmFileWrite(target.path.c_str(), nullptr, 0, bytes.data(), bytes.size()) != 1) {
        result.reason = say(AecrbsFileFaultKey("CRDS_COPY_ERR_WRITE"), {target.path});
        return result;
    }
    result.outcome = FileCopyResult::Copied;
    return result;
}

}  // namespace qv700::crp
