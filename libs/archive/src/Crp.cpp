// Archive save and open of the active store.

#include "QV700crp/Crp.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "CrpOpen.h"
#include "FileIo.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/Archive.h"
#include "QV700txt/PgmFile.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmChange.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;
using namespace qv700::crp;

namespace {

// Both ways of saving go through PrepareSave, which loads the store and model records and yields
// the two paths an archive object packs from. Both ways of opening go through OpenInto, which
// turns a path and a target store into a request for ArchiveOpen::Open. Each save and open first
// calls RecoverInterruptedOpen, so that an earlier open cut short is dealt with before store data
// is read. The archive path and the store and model records are members that the next call
// overwrites, so one object serves one operation at a time.
constexpr const char* kModule = "QV700crp";

// The last element of a path: after the last path separator.
std::string lastElement(const std::string& path)
{
    // Both separators count on every platform: "a\b/c.crp" gives "c.crp", and a path ending in a
    // separator gives an empty string.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The overwrite question, its text formatted with the file's name.
bool confirmOverwrite(const std::string& path)
{
    EcrMessage message;
    message.module = kModule;
    message.key = "CRDS_PROMPT_OVERWRITE";
    message.text = LoadLangText(kModule, message.key.c_str());
    // The name goes in as it is: it is not a format of its own.
    if (const size_t at = message.text.find("%s"); at != std::string::npos)
        message.text.replace(at, 2, lastElement(path));
    message.icon = ECR_ICON_EXCLAMATION;
    message.buttons = ECR_BUTTONS_YESNO;
    return GetEcrInteraction().MessageBox(message) == ECR_ANSWER_YES;
}

// Asks for the archive to save into; false on cancel.
bool chooseArchivePath(std::string& path)
{
    // Declining the overwrite leads back to the file choice; only a cancel or an empty choice ends
    // the loop without a path.
    for (;;) {
        EcrFileRequest request;
        request.filter = LoadLangText(kModule, "CRDS_FILTER_CRP");
        std::string chosen;
        if (!GetEcrInteraction().ChooseSaveFile(request, &chosen) || chosen.empty())
            return false;
        // Only the last element is searched, so "/data.v2/shop" still becomes "/data.v2/shop.crp".
        // The extension must be added before the existence check, or the question would be about a
        // different file from the one written.
        if (lastElement(chosen).find('.') == std::string::npos)
            chosen += ".crp";
        std::error_code ec;
        if (!fs::exists(chosen, ec) || confirmOverwrite(chosen)) {
            path = chosen;
            return true;
        }
    }
}

}  // namespace

CQV700cmnCrpBase::CQV700cmnCrpBase()
{
    m_ModelList.InitMemberVariable();
    m_nUserMode = CUserNo::GetUserMode();
}

CQV700cmnCrp::CQV700cmnCrp() = default;
CQV700cmnCrz::CQV700cmnCrz() = default;

// The order of the chain matters: the store record supplies the model number, and the model record
// supplies the name that the definitions path is looked up with. The first failure ends it with 0,
// and the output buffers may then be only partly filled.
int CQV700cmnCrpBase::PrepareSave(int storeNo, char* definitionsPath, char* programFolder)
{
    m_nStoreNo = storeNo;
    m_StoreEdb = STORE_EDB{};
    m_ModelEdb = MODEL_EDB{};
    return CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &m_StoreEdb) &&
           m_ModelList.GetModelFromModelNo(m_StoreEdb.RegModelNo, &m_ModelEdb) &&
           CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, 0).GetDbIniFilePath(definitionsPath) &&
           CQV700txtPgmFile(m_nStoreNo).GetMaintePath(programFolder, 0);
}

// The user is asked only when the path is empty. A cancel returns 0 just as a failure does, but
// with the file fault cleared.
int CQV700cmnCrp::SaveCrpFile(std::string path)
{
    AecrbsSetFileFault(ECR_FAULT_NONE);
    if (path.empty() && !chooseArchivePath(path))
        return 0;
    return SaveStoreCrpFile(CUserNo::GetActiveStoreNo(), path);
}

int CQV700cmnCrp::SaveStoreCrpFile(int storeNo, const std::string& path)
{
    AecrbsSetFileFault(ECR_FAULT_NONE);  // a failed write records its cause for the message
    RecoverInterruptedOpen();
    if (path.empty() || !PutPath(path, m_szCrpFilePath))
        return 0;
    char definitions[QV700_PATH_BUF] = {};
    char folder[QV700_PATH_BUF] = {};
    if (!PrepareSave(storeNo, definitions, folder))
        return 0;
    CQV700crpArchive archive(definitions, folder, 0);
    return archive.PackCrpFile(m_szCrpFilePath, m_ModelEdb.ModelIndentName, -1);
}

int CQV700cmnCrz::SaveCrzFile(const char* path, int firstRecord, int lastRecord)
{
    return SaveStoreCrzFile(CUserNo::GetActiveStoreNo(), path, firstRecord, lastRecord);
}

// The record range is handed on as given. A null path returns 0, though the recovery has already
// run by then.
int CQV700cmnCrz::SaveStoreCrzFile(int storeNo, const char* path, int firstRecord, int lastRecord)
{
    RecoverInterruptedOpen();
    if (!path || !PutPath(path, m_szCrpFilePath))
        return 0;
    char definitions[QV700_PATH_BUF] = {};
    char folder[QV700_PATH_BUF] = {};
    if (!PrepareSave(storeNo, definitions, folder))
        return 0;
    CQV700crpArchive archive(definitions, folder, 0);
    return archive.PackCrzFile(m_szCrpFilePath, m_ModelEdb.ModelIndentName, firstRecord, lastRecord);
}

int CQV700cmnCrpBase::OpenCrpFile(std::string path, unsigned long, int*)
{
    return OpenInto(std::move(path), CUserNo::GetActiveStoreNo());
}

// The return value tells only whether the archive came in. What fails afterwards shows in the
// result's readError, found and marked, while the method still returns 1.
int CQV700cmnCrpBase::OpenStoreCrpFile(std::string path, int storeNo, StoreOpen* result)
{
    StoreOpen ignored;
    if (!result)
        result = &ignored;
    *result = StoreOpen{};
    const int reset = ResetsDataBase();
    // The file name must be taken here, because path is moved from in the next call. The scope
    // lives to the end of the method and so also spans the store update.
    CPgmChangeScope change(
        LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_OPEN", {std::filesystem::path(path).filename().string()}));
    if (!OpenInto(std::move(path), storeNo))
        return 0;
    // The archive is in. The store that took it is read back and its data
    // counts as loaded; a mark that cannot be written leaves the open as it is.
    result->storeNo = reset ? 1 : storeNo;
    CQV700edbStore stores;
    result->readError = stores.GetReadError();
    // After a reset store 1 is read back whatever number was passed: storeNo 5 still yields store
    // 1. A read error skips the lookup, which keeps an unreadable table apart from a missing
    // store.
    result->found = result->readError.empty() && stores.GetStoreFromStoreNo(result->storeNo, &result->store);
    if (!result->found)
        return 1;
    result->store.ReadedData = '1';
    result->marked = stores.UpdateStore(result->store) == 1;
    return 1;
}

// With a reset, storeNo is ignored and the model is the default one; otherwise the store must
// exist and its record decides the model.
int CQV700cmnCrpBase::OpenInto(std::string path, int storeNo)
{
    AecrbsSetFileFault(ECR_FAULT_NONE);
    RecoverInterruptedOpen();
    if (path.empty() || !PutPath(path, m_szCrpFilePath))
        return 0;
    OpenRequest request;
    request.archive = m_szCrpFilePath;
    request.reset = ResetsDataBase();
    int modelNo = 0;
    if (request.reset) {
        modelNo = CMdlInfo::GetDefaultActionECRId();
        // The mode's name for store 1.
        char name[sizeof m_StoreEdb.StoreName] = {};
        // The buffer is as large as the StoreName field, so the name fits the record that the
        // reset later adds.
        CUserNo::GetUserMode(name, sizeof name);
        request.storeName = name;
    } else {
        // Without a reset the archive goes into the given store's files,
        // which follow that store's own model.
        m_nStoreNo = storeNo;
        if (!CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &m_StoreEdb))
            return 0;
        modelNo = m_StoreEdb.RegModelNo;
    }
    m_ModelList.GetModelFromModelNo(modelNo, &m_ModelEdb);
    Machine_Information info{};
    if (!CMdlInfo::GetMcnInfoForModelNo(CMdlInfo::KindRegister, modelNo, &info))
        return 0;
    request.modelNo = modelNo;
    request.modelIndentName = info.IndentName;
    // A reset needs none of these paths: the staging step derives its own from the model name and
    // store 1.
    if (!request.reset) {
        char definitions[QV700_PATH_BUF] = {};
        char folder[QV700_PATH_BUF] = {};
        if (!CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, 0).GetDbIniFilePath(definitions) ||
            !CQV700txtPgmFile(m_nStoreNo).GetMaintePath(folder, 0))
            return 0;
        request.definitions = definitions;
        request.programFolder = folder;
        request.storeNo = m_nStoreNo;
    }
    // A 0 does not always mean the old state is intact. Once the journal is written, a swap that
    // fails twice leaves it in place, and the next recovery tries to finish it.
    return ArchiveOpen::Open(request);
}

int CQV700cmnCrpBase::RecoverInterruptedOpen()
{
    // Work files of conversions that were cut short go too.
    CProcessScratch::RemoveLeftOvers();
    // Gives 1 also when another process holds the lock, and 0 when the journal is not valid or the
    // swap fails again. The callers here ignore the result because Open repeats the check under
    // its own lock.
    return ArchiveOpen::Recover();
}

int CQV700cmnCrpBase::IsOpenInterrupted()
{
    // A journal whose lock is held elsewhere belongs to a running swap and gives 0, as does a
    // staging folder without a journal.
    return ArchiveOpen::Interrupted();
}

// Goes further than RecoverInterruptedOpen: a damaged journal is also decided on, from the folders
// found. The result is an OpenRecovery value, and report may be null.
int CQV700cmnCrpBase::SettleInterruptedOpen(std::string* report)
{
    CProcessScratch::RemoveLeftOvers();
    return ArchiveOpen::Settle(report);
}

int CQV700cmnCrpBase::ReadHeader(CRPFILEHEADER*)
{
    return 1;
}

// A null code is looked up as an empty one. out may be null for a mere existence check and stays
// untouched when nothing is found.
int CQV700cmnCrpBase::GetCrpModelDataFromRmCode(const char* rmCode, CRPMODELDATA* out)
{
    Machine_Information info{};
    const int found = CMdlInfo::GetMcnInfoForRmCode(CMdlInfo::KindRegister, rmCode ? rmCode : "", &info);
    if (found && out)
        CnvMcnInfoToModelDt(&info, out);
    return found;
}
