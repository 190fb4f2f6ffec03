/*
 * Builds the folder and file names of a store's program files, copies model defaults into the
 * store's maintenance folder, and compares two program files. The shared base class does the work
 * and asks its register or OES variant for whatever differs: folder names, root path and
 * definition readers. Load sets the store number and the maintenance path and must come first,
 * because most methods refuse a store number below 1. Store and model records, and the default
 * folder that depends on them, are read on first need and then kept until the next Load.
 */
#include "QV700txt/PgmFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/PgmChange.h"
#include "rdl/SplitData.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kModule = "QV700txt";

// The error_code overload does not throw; a path that cannot be queried counts as absent.
bool exists(const char* path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Refuses a path that is too long and leaves the target untouched, so a cut path can never name
// another file.
bool copyPath(const char* from, char* to)
{
    if (std::strlen(from) > static_cast<size_t>(QV700_MAX_PATH))
        return false;
    std::memcpy(to, from, std::strlen(from) + 1);
    return true;
}

// First line of a file, at most 1023 characters, without its line end.
bool readFirstLine(const char* path, std::string& line)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[1024] = {};
    in.getline(buffer, sizeof buffer);
    // Only bad() is a failure here: an empty file or a line longer than the buffer sets failbit,
    // yet what was read is still usable.
    if (in.bad())
        return false;
    line = buffer;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

}  // namespace

// Fills the three paths in order and stops at the first failure, so definitionsPath may already be
// set when 0 is returned. The default path is not checked: a result of 1 vouches for the first two
// only.
int GetStorePathInfo(int storeNo, const MODEL_EDB& model, int oes, char* definitionsPath, char* maintePath,
                     char* defaultPath)
{
    if (storeNo < 1 || !definitionsPath || !maintePath || !defaultPath)
        return 0;
    CQV700iniReg ini(model.ModelIndentName, storeNo, oes ? 1 : 0);
    if (ini.GetDbIniFilePath(definitionsPath) != 1)
        return 0;
    std::unique_ptr<CQV700txtRegOesPgmFile> files;
    if (oes)
        files = std::make_unique<CQV700txtOesPgmFile>(storeNo);
    else
        files = std::make_unique<CQV700txtPgmFile>(storeNo);
    if (files->GetMaintePath(maintePath, 0) != 1)
        return 0;
    files->GetDefaultPath(defaultPath);
    return 1;
}

CQV700txtRegOesPgmFile::CQV700txtRegOesPgmFile() = default;
CQV700txtRegOesPgmFile::~CQV700txtRegOesPgmFile() = default;

// Reaches the variant's own folder-name method through GetMaintePath, so it must run when the
// derived object exists, not from the base constructor. Clearing the flag makes the next
// ReadRecords fetch the records of the new store.
void CQV700txtRegOesPgmFile::Load(int storeNo, bool oes)
{
    m_storeNo = storeNo;
    m_oes = oes;
    m_recordsRead = false;
    GetMaintePath(m_maintePath, 0);
}

void CQV700txtRegOesPgmFile::ReadRecords() const
{
    if (m_recordsRead)
        return;
    // Set before the work, because GetDefaultPath below calls ReadRecords again; that inner call
    // must return at once or the two would recurse without end.
    m_recordsRead = true;
    // Cleared first, so the records of an earlier store do not survive a lookup that finds
    // nothing.
    m_store = STORE_EDB{};
    m_model = MODEL_EDB{};
    if (m_storeNo < 1)
        return;
    CQV700edbStore stores;
    stores.GetStoreFromStoreNo(m_storeNo, &m_store);
    if (m_oes) {
        CQV700edbOesModel models;
        models.GetModelFromModelNo(m_store.OesModelNo, &m_model);
    } else {
        CQV700edbModel models;
        models.GetModelFromModelNo(m_store.RegModelNo, &m_model);
    }
    // The DEFAULT folder follows the model.
    m_defaultPath[0] = '\0';
    const_cast<CQV700txtRegOesPgmFile*>(this)->GetDefaultPath(m_defaultPath);
}

const STORE_EDB& CQV700txtRegOesPgmFile::GetStoreRecord() const
{
    ReadRecords();
    return m_store;
}

const MODEL_EDB& CQV700txtRegOesPgmFile::GetModelRecord() const
{
    ReadRecords();
    return m_model;
}

// Joins data folder, store folder, model folder and MAINTE in a local buffer, so out stays
// unchanged if any part fails. The folder is made only when create is 1; if that fails the result
// is 0 although out already holds the path.
int CQV700txtRegOesPgmFile::GetMaintePath(char* out, int create)
{
    if (m_storeNo < 1 || !out)
        return 0;
    char path[QV700_PATH_BUF] = {};
    char store[QV700_PATH_BUF] = {};
    char terminal[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(path) || !CBasePath::CreateStoreNoDirName(m_storeNo, store) ||
        !CreateRegOesModelNoDirName(terminal) || !AecrbsAddPath(path, store) || !AecrbsAddPath(path, terminal) ||
        !AecrbsAddPath(path, "MAINTE"))
        return 0;
    std::memcpy(out, path, std::strlen(path) + 1);
    if (create == 1 && !exists(path) && !AecrbsMakeDirectoryEx(path))
        return 0;
    return 1;
}

// Yields the variant's root, then the model's name, then the default folder. It reports no status;
// with a store number below 1, out keeps its old content, so callers should empty it beforehand.
void CQV700txtRegOesPgmFile::GetDefaultPath(char* out)
{
    if (!out)
        return;
    ReadRecords();
    if (m_storeNo >= 1 && GetRegOesPath(out) == 1) {
        AecrbsAddPath(out, m_model.ModelIndentName);
        AddDefDirName(out);
    }
}

void CQV700txtRegOesPgmFile::CreatePgmFileName(int fileNo, char* out, int withExt)
{
    if (m_storeNo < 1 || !out)
        return;
    // The cast makes the null pointer pick the overload taking a const char*, which does the
    // formatting.
    CreatePgmFileName(fileNo, out, static_cast<const char*>(nullptr), withExt);
}

// File 36 gives FILE036P.DAT with both withExt and datExt at 1, FILE036P.TXT with withExt alone,
// and FILE036P otherwise. With withFolder the maintenance folder goes in front, and out becomes
// empty if that folder is not known or the join fails.
void CQV700txtRegOesPgmFile::CreatePgmFileName(int fileNo, char* out, int withExt, int datExt, int withFolder)
{
    if (m_storeNo < 1 || !out)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "FILE%03dP%s", fileNo, withExt == 1 ? (datExt == 1 ? ".DAT" : ".TXT") : "");
    if (withFolder) {
        char path[QV700_PATH_BUF];
        std::memcpy(path, m_maintePath, sizeof path);
        if (!path[0] || !AecrbsAddPath(path, name))
            path[0] = '\0';
        std::memcpy(out, path, std::strlen(path) + 1);
    } else {
        std::memcpy(out, name, std::strlen(name) + 1);
    }
}

void CQV700txtRegOesPgmFile::CreatePgmFileName(int fileNo, char* out, const char*, int withExt)
{
    if (!out)
        return;
    // out needs room for 32 characters, as the limit here is fixed and not taken from the caller.
    std::snprintf(out, 32, "FILE%03dP%s", fileNo, withExt == 1 ? ".TXT" : "");
}

// Returns 1 only if the file exists. On 0, out may still hold the full path of a file that is not
// there.
int CQV700txtRegOesPgmFile::CreateDefaultFullPath(int fileNo, char* out)
{
    if (m_storeNo < 1 || !out)
        return 0;
    char name[32];
    CreatePgmFileName(fileNo, name, 1);
    char path[QV700_PATH_BUF];
    // Must come before the copy below, since m_defaultPath is filled by ReadRecords and not by
    // Load.
    ReadRecords();
    std::memcpy(path, m_defaultPath, sizeof path);
    // Without its folder the name alone would be a file of the working folder.
    if (!path[0] || !AecrbsAddPath(path, name)) {
        out[0] = '\0';
        return 0;
    }
    copyPath(path, out);
    return exists(out) ? 1 : 0;
}

// Same contract as CreateDefaultFullPath: 0 with a filled out means the file is missing, 0 with an
// empty out means no path could be built. CopyPgmFileDefaultToMainte depends on this difference.
int CQV700txtRegOesPgmFile::CreateMainteFullPath(int fileNo, char* out)
{
    if (m_storeNo < 1 || !out)
        return 0;
    char name[32];
    CreatePgmFileName(fileNo, name, 1);
    char path[QV700_PATH_BUF];
    std::memcpy(path, m_maintePath, sizeof path);
    if (!path[0] || !AecrbsAddPath(path, name)) {
        out[0] = '\0';
        return 0;
    }
    copyPath(path, out);
    return exists(out) ? 1 : 0;
}

void CQV700txtRegOesPgmFile::ConvFileNoToString(int fileNo, char* out, int digits)
{
    if (!out)
        return;
    if (digits < 0)
        digits = 0;
    // The clamp bounds the padding, so any int fits the 16 characters. Digits is a minimum width:
    // 7 with 3 digits gives 007, while 1234 stays 1234.
    if (digits > 9)
        digits = 9;
    std::snprintf(out, 16, "%0*d", digits, fileNo);
}

void CQV700txtRegOesPgmFile::ConvFieldNoToString(int fieldNo, char* out)
{
    if (out)
        std::snprintf(out, 16, "%03d", fieldNo);
}

int CQV700txtRegOesPgmFile::ConvFileNoToInt(const char* text)
{
    // atoi stops at the first character that is not a digit, so text such as 036P.TXT gives 36;
    // text without a leading number gives 0.
    return text ? std::atoi(text) : 0;
}
int CQV700txtRegOesPgmFile::ConvFieldNoToInt(const char* text)
{
    return ConvFileNoToInt(text);
}

int CQV700txtRegOesPgmFile::GetFileNoFromFileName(const char* path)
{
    if (!path)
        return 0;
    // Either separator, on every system: paths come from definitions and
    // archives written on any of them.
    const std::string whole(path);
    const auto slash = whole.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (name.size() <= 4)
        return 0;
    // Skips the first four characters without checking them: FILE036P.TXT leaves 036P.TX, which
    // converts to 36.
    return ConvFileNoToInt(name.substr(4, 7).c_str());
}

// Copies one file, or with fileNo -1 every file the definitions list. A failed file does not stop
// the loop; the rest are still tried and the result is 0 at the end.
int CQV700txtRegOesPgmFile::CopyPgmFileDefaultToMainte(int fileNo, int overwrite)
{
    if (m_storeNo < 1)
        return 0;
    ReadRecords();
    // The factory returns a newly allocated reader, which this pointer owns and deletes.
    std::unique_ptr<CQV700iniRegOesPGMFILES> files(NewCQV700iniRegOesPGMFILES(m_model.ModelIndentName, m_storeNo));
    // Every file of the store is named by its definitions copy: without it
    // there is nothing to copy, which is a failure, not a success.
    char definitions[QV700_PATH_BUF] = {};
    if (fileNo == -1 && (!files->GetDbIniFilePath(definitions) || !exists(definitions)))
        return 0;
    const int count = fileNo == -1 ? files->GetValueCount() : 1;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        int no = fileNo;
        if (fileNo == -1)
            files->GetValueFromIndex(i, &no);
        char source[QV700_PATH_BUF] = {};
        char target[QV700_PATH_BUF] = {};
        if (!CreateDefaultFullPath(no, source))
            continue;  // the model has no default of this file
        const bool present = CreateMainteFullPath(no, target) == 1;
        // The return value alone cannot tell a file not yet copied, which is the normal case, from
        // a missing folder; the empty target can.
        if (!target[0]) {
            ok = false;
            continue;
        }
        if (!overwrite && present)
            continue;
        const std::string folder = fs::path(target).parent_path().string();
        // Load only builds the maintenance path without creating it, so the folder may not exist
        // before the first copy.
        if (!AecrbsMakeDirectoryEx(folder.c_str())) {
            ok = false;
            continue;
        }
        // A copy that fails (full disk) is a failure too; the old file stays.
        if (!AecrbsPgmFileCopy(source, target))
            ok = false;
    }
    return ok ? 1 : 0;
}

// Differing first lines, compared without regard to case, only raise a message and the check goes
// on. What fails the comparison is a data file whose first copy is smaller: 1000 bytes against
// 1200 returns 0, equal or larger returns 1.
int CQV700txtRegOesPgmFile::DiffPgmFile(int fileNo, char* firstPath, char* secondPath, std::string caption)
{
    if (m_storeNo < 1 || !firstPath || !secondPath || !exists(firstPath) || !exists(secondPath))
        return 0;
    std::string first, second;
    if (!readFirstLine(firstPath, first) || !readFirstLine(secondPath, second))
        return 0;
    if (!EqualNoCase(first.c_str(), second.c_str()))
        EcrMessageBox(kModule, "CRDS_ERR_READDATA_TYPE", caption.c_str(), ECR_ICON_EXCLAMATION, ECR_BUTTONS_OK, true);
    ReadRecords();
    std::unique_ptr<CQV700iniRegOesFILEINF> info(NewCQV700iniRegOesFILEINF(m_model.ModelIndentName, m_storeNo));
    if (info->IsDataFile(fileNo)) {
        std::error_code e1, e2;
        const auto size1 = fs::file_size(firstPath, e1);
        const auto size2 = fs::file_size(secondPath, e2);
        // The sizes are compared only if both could be read; otherwise this test is passed over.
        if (!e1 && !e2 && size1 < size2) {
            EcrMessageBox(kModule, "CRDS_ERR_READDATA", caption.c_str(), ECR_ICON_EXCLAMATION, ECR_BUTTONS_OK, true);
            return 0;
        }
    }
    return 1;
}

// Register variant.

CQV700iniRegOesFILEINF* CQV700txtPgmFile::NewCQV700iniRegOesFILEINF(const char* modelIndentName, int storeNo)
{
    // Ownership goes to the caller, as with the other New methods; the base class puts the result
    // in a unique_ptr.
    return new CQV700iniFILEINF(modelIndentName, storeNo);
}

CQV700iniRegOesFILEINF* CQV700txtPgmFile::NewCQV700iniRegOesFILEINF(const char* definitionsPath)
{
    // Opens the definitions by their path, with no model name or store number needed.
    return new CQV700iniFILEINF(definitionsPath);
}

CQV700iniRegOesPGMFILES* CQV700txtPgmFile::NewCQV700iniRegOesPGMFILES(const char* modelIndentName, int storeNo)
{
    return new CQV700iniPGMFILES(modelIndentName, storeNo);
}

int CQV700txtPgmFile::CreateRegOesModelNoDirName(char* out)
{
    // Becomes the model level of the maintenance path, below the store folder.
    return CBasePath::CreateModelNoDirName(out);
}
int CQV700txtPgmFile::GetRegOesPath(char* out)
{
    return CBasePath::GetRegisterPath(out);
}
void CQV700txtPgmFile::AddDefDirName(char* path)
{
    // Changes the path in place; GetDefaultPath calls it last, after the model's name.
    AecrbsAddPath(path, "DEFAULT");
}

// OES variant.

CQV700iniRegOesFILEINF* CQV700txtOesPgmFile::NewCQV700iniRegOesFILEINF(const char* modelIndentName, int storeNo)
{
    // The OES counterparts must return the OES readers throughout, or file numbers would be looked
    // up in the register's definitions.
    return new CQV700iniOesFILEINF(modelIndentName, storeNo);
}

CQV700iniRegOesFILEINF* CQV700txtOesPgmFile::NewCQV700iniRegOesFILEINF(const char* definitionsPath)
{
    return new CQV700iniOesFILEINF(definitionsPath);
}

CQV700iniRegOesPGMFILES* CQV700txtOesPgmFile::NewCQV700iniRegOesPGMFILES(const char* modelIndentName, int storeNo)
{
    return new CQV700iniOesPGMFILES(modelIndentName, storeNo);
}

int CQV700txtOesPgmFile::CreateRegOesModelNoDirName(char* out)
{
    return CBasePath::CreateOesModelNoDirName(out);
}
int CQV700txtOesPgmFile::GetRegOesPath(char* out)
{
    // Root of the OES default folders; GetDefaultPath appends to it only when this returns 1.
    return CBasePath::GetOesPath(out);
}
void CQV700txtOesPgmFile::AddDefDirName(char* path)
{
    AecrbsAddPath(path, "DEFAULT");
}
