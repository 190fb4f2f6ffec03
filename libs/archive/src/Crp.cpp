// Archive save and open of the active store.

#include "QV700crp/Crp.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileIo.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "QV700crp/Archive.h"
#include "QV700txt/PgmFile.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;
using namespace qv700::crp;

namespace {

constexpr const char* kModule = "QV700crp";

// The last element of a path: after the last path separator.
std::string lastElement(const std::string& path)
{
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
    for (;;) {
        EcrFileRequest request;
        request.filter = LoadLangText(kModule, "CRDS_FILTER_CRP");
        std::string chosen;
        if (!GetEcrInteraction().ChooseSaveFile(request, &chosen) || chosen.empty())
            return false;
        if (lastElement(chosen).find('.') == std::string::npos)
            chosen += ".crp";
        std::error_code ec;
        if (!fs::exists(chosen, ec) || confirmOverwrite(chosen)) {
            path = chosen;
            return true;
        }
    }
}

// The header line of a program text file names its model: "H","<name>".
bool namesModel(const std::string& header, const std::string& model)
{
    if (header.compare(0, 5, "\"H\",\"") != 0 && header.compare(0, 5, "\"h\",\"") != 0)
        return false;
    const size_t end = header.find('"', 5);
    return end != std::string::npos && header.compare(5, end - 5, model) == 0;
}

// The program files split into `folder` are at least one, and all of them
// belong to `model`.
bool holdsModelFiles(const std::string& folder, const std::string& model)
{
    int files = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("FILE", 0) != 0)
            continue;
        LineReader in(entry.path().string());
        std::string line, header;
        if (!in.Next(line) || !in.Next(header) || !namesModel(header, model))
            return false;
        ++files;
    }
    return !ec && files > 0;
}

std::string temporaryPath(const char* name)
{
    char path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(path) || !AecrbsAddPath(path, name))
        return {};
    return path;
}

}  // namespace

CQV700cmnCrpBase::CQV700cmnCrpBase()
{
    m_ModelList.InitMemberVariable();
    m_nUserMode = CUserNo::GetUserMode();
}

CQV700cmnCrp::CQV700cmnCrp() = default;
CQV700cmnCrz::CQV700cmnCrz() = default;

void CQV700cmnCrpBase::PrepareSave(char* definitionsPath, char* programFolder)
{
    m_nStoreNo = CUserNo::GetActiveStoreNo();
    CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &m_StoreEdb);
    m_ModelList.GetModelFromModelNo(m_StoreEdb.RegModelNo, &m_ModelEdb);
    CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, 0).GetDbIniFilePath(definitionsPath);
    CQV700txtPgmFile(m_nStoreNo).GetMaintePath(programFolder, 0);
}

int CQV700cmnCrp::SaveCrpFile(std::string path)
{
    if (path.empty() && !chooseArchivePath(path))
        return 0;
    if (!PutPath(path, m_szCrpFilePath))
        return 0;
    char definitions[QV700_PATH_BUF] = {};
    char folder[QV700_PATH_BUF] = {};
    PrepareSave(definitions, folder);
    CQV700crpArchive archive(definitions, folder, 0);
    return archive.PackCrpFile(m_szCrpFilePath, m_ModelEdb.ModelIndentName, -1);
}

int CQV700cmnCrz::SaveCrzFile(const char* path, int firstRecord, int lastRecord)
{
    if (!path || !PutPath(path, m_szCrpFilePath))
        return 0;
    char definitions[QV700_PATH_BUF] = {};
    char folder[QV700_PATH_BUF] = {};
    PrepareSave(definitions, folder);
    CQV700crpArchive archive(definitions, folder, 0);
    return archive.PackCrzFile(m_szCrpFilePath, m_ModelEdb.ModelIndentName, firstRecord, lastRecord);
}

int CQV700cmnCrpBase::OpenCrpFile(std::string path, unsigned long, int*)
{
    if (path.empty() || !PutPath(path, m_szCrpFilePath))
        return 0;
    int modelNo = 0;
    if (ResetsDataBase()) {
        modelNo = CMdlInfo::GetDefaultActionECRId();
    } else {
        // Without a reset the archive goes into the active store's files,
        // which follow that store's own model.
        m_nStoreNo = CUserNo::GetActiveStoreNo();
        if (!CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &m_StoreEdb))
            return 0;
        modelNo = m_StoreEdb.RegModelNo;
    }
    m_ModelList.GetModelFromModelNo(modelNo, &m_ModelEdb);
    Machine_Information info{};
    if (!CMdlInfo::GetMcnInfoForModelNo(CMdlInfo::KindRegister, modelNo, &info))
        return 0;
    // Nothing is reset or overwritten before the archive proved readable.
    if (!CheckCrpFile(info.IndentName))
        return 0;
    if (InitDataBase() != 1)
        return 0;
    return CrpFileToDataBase(0, info.IndentName);
}

int CQV700cmnCrpBase::CheckCrpFile(const char* modelIndentName)
{
    // The definitions the open will use: the model's shipped file when the
    // database is reset, else the active store's copy. The converter works on
    // a copy of them and the files go into a scratch folder, so nothing of the
    // store is touched.
    char definitions[QV700_PATH_BUF] = {};
    const int found = ResetsDataBase()
                          ? CQV700iniReg(modelIndentName, 1, 0).GetDefaultIniFilePath(definitions)
                          : CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, 0).GetDbIniFilePath(definitions);
    const std::string folder = temporaryPath("CrpCheck");
    if (!found || folder.empty())
        return 0;
    // The scratch folder is removed below whatever happens: its files need
    // not reach the disk.
    ScratchWrites scratch;
    std::error_code ec;
    fs::remove_all(folder, ec);
    int ok = 0;
    bool refused = false;
    char copy[QV700_PATH_BUF] = {};
    const std::string name = std::string(modelIndentName) + ".INI";
    if (AecrbsMakeDirectoryEx(folder.c_str()) && PutPath(folder, copy) && AecrbsAddPath(copy, name.c_str()) &&
        AecrbsCopyFileAtomic(definitions, copy)) {
        CQV700crpArchive archive(copy, folder.c_str(), 0);
        std::memcpy(archive.m_szCrpFilePath, m_szCrpFilePath, sizeof m_szCrpFilePath);
        // A converter that cannot read the archive has said so itself.
        if (archive.ConvertCrpFileToBinaryFile() && archive.ConvertBinaryFileToPackTextFile()) {
            ok = archive.ConvertPackTextFileToPgmFile() && holdsModelFiles(folder, modelIndentName);
            refused = !ok;
        }
    }
    fs::remove_all(folder, ec);
    if (refused)
        EcrMessageBox(kModule, "CRDS_ERR_CRPFOREIGN", "", ECR_ICON_STOP);
    return ok;
}

int CQV700cmnCrpBase::InitDataBase()
{
    if (!ResetsDataBase())
        return 1;
    if (!CQV700mntSysInit().ClearDataBase())
        return 0;
    STORE_EDB store{};
    store.StoreNo = 1;
    // The mode's name for store 1, cut to the field.
    CUserNo::GetUserMode(store.StoreName, sizeof store.StoreName);
    store.RegModelNo = m_ModelEdb.ModelNo;
    store.OesModelNo = 0;
    std::strcpy(store.ChangeBusinessDay, "0000");
    AecrbsGetNowDateTime(store.Update);
    CQV700edbStore().AddStore(store);
    if (CQV700iniReg(m_ModelEdb.ModelIndentName, 1, 0).CopyDefaultIniFileToDbIniFile(0) != 1)
        return 0;
    if (CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1) != 1)
        return 0;
    CUserNo::SetActiveUser(0, 1, QV700_NO_USER);
    return 1;
}

int CQV700cmnCrpBase::CrpFileToDataBase(int, const char*)
{
    m_nStoreNo = CUserNo::GetActiveStoreNo();
    char definitions[QV700_PATH_BUF] = {};
    char folder[QV700_PATH_BUF] = {};
    CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, 0).GetDbIniFilePath(definitions);
    CQV700txtPgmFile(m_nStoreNo).GetMaintePath(folder, 0);
    CQV700crpArchive archive(definitions, folder, 0);
    if (!archive.UnPackCrpFile(m_szCrpFilePath))
        return 0;
    // What was opened must make an archive again: packed and converted once
    // more. An archive is the converter's binary file byte for byte, so the
    // check ends there; a copy of it would prove nothing more.
    const bool packed = archive.ConvertPgmFileToPackTextFile(-1, -1, -1, 0) != 0;
    return packed && archive.ConvertPackTextFileToBinaryFile(nullptr) != 0 ? 1 : 0;
}

int CQV700cmnCrpBase::ReadHeader(CRPFILEHEADER*)
{
    return 1;
}

int CQV700cmnCrpBase::GetCrpModelDataFromRmCode(const char* rmCode, CRPMODELDATA* out)
{
    Machine_Information info{};
    const int found = CMdlInfo::GetMcnInfoForRmCode(CMdlInfo::KindRegister, rmCode ? rmCode : "", &info);
    if (found && out)
        CnvMcnInfoToModelDt(&info, out);
    return found;
}
