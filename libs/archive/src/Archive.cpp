// CQV700crpArchive: construction, chains, the converter call and model
// lookups. The pack text file is in ArchivePack.cpp, the binary-file
// utilities in ArchiveBinary.cpp.

#include "QV700crp/Archive.h"
#include "QV700crp/ConverterCall.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileIo.h"
#include "QV700ini/ModelSections.h"
#include "basekit/Interaction.h"
#include "converter/Plinkw.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/IniReg.h"
#include "rdl/MdlInfo.h"
#include "rdl/Module.h"
#include "rdl/Profile.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;
using namespace qv700::crp;

namespace {

constexpr const char* kModule = "QV700crp";

// One converter call at a time in the process: the converter keeps global
// state of its own and is not re-entrant.
int g_converterInUse = 0;

std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

int temporaryFile(const char* name, char* out)
{
    CProcessScratch scratch;
    char path[QV700_PATH_BUF] = {};
    if (!out || !PutPath(scratch.GetPath(), path) || !AecrbsAddPath(path, name))
        return 0;
    std::memcpy(out, path, std::strlen(path) + 1);
    return 1;
}

// Makes `folder` the current directory and returns to the old one at the end.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder)
    {
        std::error_code ec;
        m_old = fs::current_path(ec);
        if (ec)
            m_old.clear();
        if (folder.empty())
            return;
        fs::current_path(folder, ec);
        m_ok = !ec;
    }
    ~CurrentDirectory()
    {
        if (!m_old.empty()) {
            std::error_code ec;
            fs::current_path(m_old, ec);
        }
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    bool Ok() const { return m_ok; }

private:
    fs::path m_old;
    bool m_ok = true;
};

}  // namespace

CQV700crpArchive::CQV700crpArchive() = default;

CQV700crpArchive::CQV700crpArchive(const char* definitionsPath, const char* programFolder, int modeFlag)
    : m_nModeFlag(modeFlag)
{
    // A path too long for its field is left empty, which every step refuses.
    PutPath(text(definitionsPath), m_szIniFilePath);
    PutPath(text(programFolder), m_szPgmFolderPath);
}

CQV700crpArchive::CQV700crpArchive(const CQV700crpArchive& other) = default;
CQV700crpArchive& CQV700crpArchive::operator=(const CQV700crpArchive& other) = default;

CQV700crpArchive::~CQV700crpArchive()
{
    RemoveFile(m_szBinFilePath);
    RemoveFile(m_szPackFilePath);
}

int CQV700crpArchive::CreateBinaryFilePath(char* out)
{
    return temporaryFile("PgmFile.bin", out);
}

int CQV700crpArchive::CreateTextPackFilePath(char* out)
{
    return temporaryFile("PgmFile.txt", out);
}

uint32_t CQV700crpArchive::GetFileCommConvFlags() const
{
    if (!m_szIniFilePath[0])
        return 0;
    char name[21] = {};
    CQV700iniReg(m_szIniFilePath, 1).GetModelIndentName(name);
    return CMdlInfo::GetFileCommConv(name);
}

// Chains.

int CQV700crpArchive::PackCrpFile(const char* archivePath, const char* modelIndentName, int fileNo)
{
    if (!PutPath(text(archivePath), m_szCrpFilePath))
        return 0;
    GetCrpModelDataFromIndentName(modelIndentName, &m_ModelData);
    return ConvertPgmFileToPackTextFile(fileNo, -1, -1, 0) && ConvertPackTextFileToBinaryFile(nullptr) &&
                   ConvertBinaryFileToCrpFile(nullptr, 0)
               ? 1
               : 0;
}

int CQV700crpArchive::PackCrzFile(const char* archivePath, const char* modelIndentName, int firstRecord, int lastRecord)
{
    if (!PutPath(text(archivePath), m_szCrpFilePath))
        return 0;
    GetOes92ModelDataFromIndentName(modelIndentName, &m_ModelData);
    return ConvertPgmFileToPackTextFile(4, firstRecord, lastRecord, 1) && ConvertPackTextFileToBinaryFile(nullptr) &&
                   ConvertBinaryFileToCrpFile(nullptr, 0)
               ? 1
               : 0;
}

int CQV700crpArchive::PackBinFile(const char* binPath, const char*, int fileNo)
{
    int result = 0;
    if (binPath && ConvertPgmFileToPackTextFile(fileNo, -1, -1, 0))
        result = ConvertPackTextFileToBinaryFile(binPath);
    // The binary file is the caller's from here on.
    m_szBinFilePath[0] = '\0';
    return result;
}

int CQV700crpArchive::UnPackCrpFile(const char* archivePath)
{
    if (!PutPath(text(archivePath), m_szCrpFilePath))
        return 0;
    return ConvertCrpFileToBinaryFile() && ConvertBinaryFileToPackTextFile() && ConvertPackTextFileToPgmFile() ? 1 : 0;
}

int CQV700crpArchive::UnPackBinFile(const char* binPath, int fileNo)
{
    if (!PutPath(AbsolutePath(text(binPath)), m_szBinFilePath) || !binPath || !*binPath) {
        m_szBinFilePath[0] = '\0';
        return 0;
    }
    const int read = ConvertBinaryFileToPackTextFile();
    // The caller's binary file stays, whatever happened.
    m_szBinFilePath[0] = '\0';
    if (!read || !ConvertPackTextFileToPgmFile())
        return 0;
    if (fileNo == 4 || fileNo == -1)
        return ConvertFILE004InitValue();
    return 1;
}

// Steps.

int CQV700crpArchive::ConvertPackTextFileToBinaryFile(const char* binPath)
{
    char path[QV700_PATH_BUF] = {};
    if (binPath) {
        if (!*binPath || !PutPath(AbsolutePath(binPath), path))
            return 0;
    } else if (!CreateBinaryFilePath(path)) {
        return 0;
    }
    std::memcpy(m_szBinFilePath, path, sizeof path);
    RemoveFile(m_szBinFilePath);
    return RunConverter('S');
}

int CQV700crpArchive::ConvertBinaryFileToPackTextFile()
{
    if (!CreateTextPackFilePath(m_szPackFilePath))
        return 0;
    RemoveFile(m_szPackFilePath);
    return RunConverter('R');
}

int CQV700crpArchive::RunConverter(char letter)
{
    const std::string definitions = AbsolutePath(m_szIniFilePath);
    const std::string pack = AbsolutePath(m_szPackFilePath);
    const fs::path binary = AbsolutePath(m_szBinFilePath);
    // A double quote would end an argument of the command line early.
    for (const std::string& s : {definitions, pack, binary.string()})
        if (s.empty() || s.find('"') != std::string::npos)
            return 0;
    // The converter needs the definitions, and the bracket below must not
    // create a file that was not there.
    if (!IsFile(definitions))
        return 0;
    CQV700crpAutoPgmFolder folder(definitions, binary.parent_path().string());
    const std::string& copy = folder.Definitions();
    if (copy.empty() || copy.find('"') != std::string::npos)
        return 0;
    const std::string command =
        std::string(1, letter) + " \"" + pack + "\" \"" + binary.filename().string() + "\" -lc -d\"" + copy + "\" -T";
    return CallConverterDLL(command.c_str());
}

int CQV700crpArchive::ConvertBinaryFileToCrpFile(const char*, int)
{
    const fs::path archive = m_szCrpFilePath;
    if (archive.empty())
        return 0;
    const std::string folder = archive.parent_path().string();
    if (!folder.empty() && !AecrbsMakeDirectoryEx(folder.c_str()))
        return 0;
    // Replaced as a whole: a failed copy keeps the old archive. The last
    // step of a save, after the pack and the binary were written; tests fail
    // it through the fault point.
    if (!AecrbsTestPoint("archive save: replace the archive"))
        return 0;
    return AecrbsCopyFileAtomic(m_szBinFilePath, m_szCrpFilePath) ? 1 : 0;
}

int CQV700crpArchive::ConvertCrpFileToBinaryFile()
{
    if (!CreateBinaryFilePath(m_szBinFilePath))
        return 0;
    if (!IsFile(m_szCrpFilePath))
        return 0;
    std::error_code ec;
    if (fs::equivalent(m_szCrpFilePath, m_szBinFilePath, ec)) {
        // An archive kept as the temporary binary file itself would be
        // deleted with it; it has to be opened from elsewhere.
        m_szBinFilePath[0] = '\0';
        return 0;
    }
    RemoveFile(m_szBinFilePath);
    // A working copy, deleted with this object: it need not be pushed to the
    // disk, the archive itself stays untouched.
    return CopyWholeFile(m_szCrpFilePath, m_szBinFilePath, false) ? 1 : 0;
}

CQV700crpAutoPgmFolder::CQV700crpAutoPgmFolder(const std::string& definitions, const std::string& folder)
{
    // One copy per bracket: brackets of one process never share a file.
    static std::atomic<unsigned> counter{0};
    const fs::path source = definitions;
    const char* scratch = m_scratch.GetPath();
    if (!*scratch || source.filename().empty())
        return;
    const fs::path copy = fs::path(scratch) / ("CONV" + std::to_string(++counter) + "-" + source.filename().string());
    // One write: the definitions as read (their parse is usually cached
    // already) with the key changed.
    if (copy.string().size() > static_cast<size_t>(QV700_MAX_PATH) ||
        !CQV700iniOesCF::CopyWithPath_FOLDER_AUTOPGM(definitions.c_str(), copy.string().c_str(), folder.c_str()))
        return;
    m_copy = copy.string();
}

CQV700crpAutoPgmFolder::~CQV700crpAutoPgmFolder()
{
    if (!m_copy.empty())
        RemoveFile(m_copy);
}

ConverterCallResult RunConverterCommand(const char* command)
{
    if (!command)
        return CONVERTER_NO_FOLDER;
    // The converter writes its log into the current directory: this
    // program's own scratch folder, so that two programs converting at the
    // same time never write, read or delete each other's log.
    const CProcessScratch scratch;
    if (!*scratch.GetPath())
        return CONVERTER_NO_FOLDER;
    CurrentDirectory current(scratch.GetPath());
    if (!current.Ok())
        return CONVERTER_NO_FOLDER;

    HAECRBSMODULE module = g_converterInUse ? nullptr : AecrbsLoadModule(PLINKW_MODULE);
    if (!module)
        return CONVERTER_NOT_LOADED;
    g_converterInUse = 1;
    ConverterCallResult result = CONVERTER_NO_ENTRY;
    if (auto entry = reinterpret_cast<PFN_InitP_LINKW>(AecrbsGetModuleProc(module, PLINKW_ENTRY)))
        result = entry(command, 0) == 0 ? CONVERTER_DONE : CONVERTER_FAILED;
    AecrbsFreeModule(module);
    g_converterInUse = 0;

    char log[QV700_PATH_BUF] = {};
    std::snprintf(log, sizeof log, "%s", scratch.GetPath());
    if (!AecrbsAddPath(log, "ECR.LOG"))
        return result;
    if (result == CONVERTER_FAILED) {
        // Kept for diagnosis where the failure message says: ECR.LOG of the
        // database folder (the temporary folder while there is none), the
        // log of the last conversion that failed, replaced whole.
        char kept[QV700_PATH_BUF] = {};
        std::error_code ec;
        if (AecrbsGetQV700DataBasePath(kept) != 1 || !fs::is_directory(kept, ec))
            CBasePath::GetLocalTemporaryPath(kept);
        if (kept[0] && AecrbsAddPath(kept, "ECR.LOG") && fs::exists(log, ec))
            AecrbsCopyFileAtomic(log, kept);
    }
    RemoveFile(log);
    return result;
}

int CQV700crpArchive::CallConverterDLL(const char* command)
{
    const ConverterCallResult result = RunConverterCommand(command);
    if (result == CONVERTER_NOT_LOADED)
        EcrMessageBox(kModule, "CRDS_ERR_LOADCONVDLL", "", ECR_ICON_STOP);
    else if (result == CONVERTER_FAILED)
        EcrMessageBox(kModule, AecrbsFileFaultKey("CRDS_ERR_CONVPGMFILE"), "", ECR_ICON_STOP);
    return result == CONVERTER_DONE ? 1 : 0;
}

// Model lookups.

namespace {

int fillModel(int found, const Machine_Information& info, CRPMODELDATA* out)
{
    if (found && out)
        CnvMcnInfoToModelDt(&info, out);
    return found;
}

}  // namespace

int CQV700crpArchive::GetCrpModelDataFromIndentName(const char* indentName, CRPMODELDATA* out)
{
    Machine_Information info{};
    return fillModel(CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindRegister, indentName ? indentName : "", &info),
                     info, out);
}

int CQV700crpArchive::GetOes92ModelDataFromIndentName(const char* indentName, CRPMODELDATA* out)
{
    Machine_Information info{};
    return fillModel(CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindOes, indentName ? indentName : "", &info), info,
                     out);
}

int CQV700crpArchive::GetOesModelFromIDCode(uint8_t idCode, CRPMODELDATA* out)
{
    Machine_Information info{};
    return fillModel(CMdlInfo::GetMcnInfoForIDCode(CMdlInfo::KindOes, idCode, &info), info, out);
}

int CQV700crpArchive::GetOesModelFromModelNo(int modelNo, CRPMODELDATA* out)
{
    Machine_Information info{};
    return fillModel(CMdlInfo::GetMcnInfoForModelNo(CMdlInfo::KindOes, modelNo, &info), info, out);
}

std::string CQV700crpArchive::GetArchiveModelName(const char* path)
{
    // The file header: the mark at 0, the model's identifying name at 24
    // (at most 20 characters, zero-padded).
    char header[128] = {};
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return {};
    const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    if (!read || std::memcmp(header, "QV700BIN", 8) != 0)
        return {};
    return std::string(header + 24, strnlen(header + 24, 21));
}
