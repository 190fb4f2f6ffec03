#include "QV700txt/TextImport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/PgmFileRW.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/TestPoint.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kModule = "QV700txt";

// Copies `text` when it fits the buffer with its terminator; otherwise the
// buffer stays empty, so that no cut path ever names another file.
template <size_t N>
void copyWhole(char (&out)[N], const char* text)
{
    out[0] = '\0';
    if (text && std::strlen(text) < N)
        std::memcpy(out, text, std::strlen(text) + 1);
}

std::unique_ptr<CQV700iniRegOesFILEINF> newFileInf(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFILEINF>(oes, model, storeNo);
}

std::unique_ptr<CQV700iniRegOesFILE_IMPORT> newFileImport(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFILE_IMPORT>(oes, model, storeNo);
}

// Width of a field's value in a text record: a character field takes its byte
// length, any other field two characters per byte.
uint64_t valueWidth(const Field_Information& field)
{
    const uint64_t bytes = field.byteLength > 0 ? static_cast<uint64_t>(field.byteLength) : 0;
    return field.isChar == 1 ? bytes : 2 * bytes;
}

bool measured(const CQV700txtPgmFileRW& file)
{
    return file.GetRecordLength() != CQV700txtPgmFileRW::NotMeasured && file.GetRecordLength() > 0;
}

// The value between its opening and closing quote.
bool quoted(const char* record, uint32_t position, uint32_t width)
{
    return position >= 1 && record[position - 1] == '"' && record[position + width] == '"';
}

}  // namespace

CQV700txtImport::CQV700txtImport(int fileNo, int wholeFile, int storeNo, const char* modelIndentName,
                                 const char* source, const char* target, int oes)
    : m_fileNo(fileNo), m_wholeFile(wholeFile), m_storeNo(storeNo), m_oes(oes ? 1 : 0)
{
    copyWhole(m_modelIndentName, modelIndentName);
    copyWhole(m_source, source);
    copyWhole(m_target, target);
}

int CQV700txtImport::ImportExecute()
{
    m_detailResult = DetailFailed;
    int allRecords = 1;
    if (!SelectRange(allRecords))
        return 0;
    if (ImportFile(allRecords, m_source, m_target)) {
        m_detailResult = DetailSuccess;
        // The backup takes the new file's time: a recovery after an
        // interruption can then tell the file this import wrote from a file
        // another program wrote later.
        std::error_code ec;
        const std::string backup = GetBackupPath();
        if (!backup.empty() && fs::is_regular_file(backup, ec))
            fs::last_write_time(backup, fs::last_write_time(m_target, ec), ec);
    }
    return m_detailResult == DetailSuccess ? 1 : 0;
}

int CQV700txtImport::SelectRange(int& allRecords)
{
    allRecords = 1;
    if (m_presetRange >= 0) {
        if (m_presetRange == 0 && IsRangeAllOnly() == 1) {
            m_detailResult = DetailCancelled;
            return 0;
        }
        allRecords = m_presetRange;
        return 1;
    }
    EcrRangeRequest request;
    request.title = LoadLangText(kModule, "CRDS_TITLE_RANGE");
    request.message = LoadLangText(kModule, "CRDS_SUREMSG_READ");
    request.allLabel = LoadLangText(kModule, "CRDC_QV700TXT_RADIO_READALL");
    request.baseLabel = LoadLangText(kModule, "CRDC_QV700TXT_RADIO_READBASE");
    request.areaLabel = LoadLangText(kModule, "CRDC_QV700TXT_STATIC_READAREA");
    request.okLabel = LoadLangText(kModule, "CRDS_LABEL_OK");
    request.cancelLabel = LoadLangText(kModule, "CRDS_LABEL_CANCEL");
    request.allOnly = IsRangeAllOnly() == 1;
    int choice = 1;
    // A base-fields answer where that choice is not offered reads nothing
    // rather than everything.
    if (!GetEcrInteraction().ChooseImportRange(request, &choice) || (choice != 0 && choice != 1) ||
        (choice == 0 && request.allOnly)) {
        m_detailResult = DetailCancelled;
        return 0;
    }
    allRecords = choice;
    return 1;
}

int CQV700txtImport::IsRangeAllOnly()
{
    // A data file is always copied whole, and a file without base fields has
    // nothing to read field by field: offering the base fields would only
    // mislead.
    if (m_wholeFile)
        return 1;
    return CreateBaseFieldInfo(4) ? 0 : 1;
}

int CQV700txtImport::ImportFile(int allRecords, const char* source, const char* target)
{
    if (!source[0] || !target[0])
        return 0;
    if (m_wholeFile)
        return CopyWholeFile(source, target);
    return allRecords ? ReadAllRange(source, target) : ReadBaseRange(source, target);
}

int CQV700txtImport::ReadSource(CQV700txtPgmFileRW& from)
{
    if (m_sourceText.bytes)
        return from.ReadPgmText(std::move(m_sourceText));
    return from.ReadPgmFile();
}

int CQV700txtImport::CopyWholeFile(const char* source, const char* target)
{
    // A source made of records alone (a CSV file without its header lines)
    // keeps the target's header lines, as an all-records import does: the
    // pack and the converter rely on them, and a file exported and imported
    // again stays the same.
    const bool inMemory = m_sourceText.bytes != nullptr;
    CQV700txtPgmFileRW from(source);
    CQV700txtPgmFileRW to(target);
    const int read = ReadSource(from);
    if (read && from.GetHeaderLineCount() == 0 && to.ReadPgmFile() && to.GetHeaderLineCount() > 0) {
        return AecrbsPgmFileWrite(target, to.GetBuffer(), static_cast<size_t>(to.GetDataOffset()), from.GetBuffer(),
                                  from.GetFileSize())
                   ? 1
                   : 0;
    }
    // Text in memory that did not measure as a program file is still written
    // as it is, as a file would have been copied.
    if (inMemory)
        return from.GetBuffer() && AecrbsPgmFileWrite(target, nullptr, 0, from.GetBuffer(), from.GetFileSize()) ? 1 : 0;
    return AecrbsPgmFileCopy(source, target) ? 1 : 0;
}

int CQV700txtImport::ReadAllRange(const char* source, const char* target)
{
    CQV700txtPgmFileRW from(source);
    if (!ReadSource(from) || !measured(from))
        return 0;
    // The usual case, a whole file's records in the target's layout: the
    // new file is the target's header lines and the source's records, and
    // the target's old records need not be read at all.
    PgmFileHead head;
    const size_t data = from.GetFileSize() - static_cast<uint32_t>(from.GetDataOffset());
    if (CQV700txtPgmFileRW::MeasureHead(target, &head) == 1 && head.fieldCount == from.GetFieldCount() &&
        head.recordLength == from.GetRecordLength() && head.recordCount == from.GetRecordCount() &&
        head.fileSize - head.header.size() == data) {
        return AecrbsPgmFileWrite(target, head.header.data(), head.header.size(),
                                  from.GetBuffer() + from.GetDataOffset(), data)
                   ? 1
                   : 0;
    }
    CQV700txtPgmFileRW to(target);
    if (!to.ReadPgmFile() || !measured(to))
        return 0;
    if (from.GetFieldCount() != to.GetFieldCount() || from.GetRecordLength() != to.GetRecordLength()) {
        m_detailResult = DetailLayoutMismatch;
        return 0;
    }
    size_t bytes;
    if (from.GetRecordCount() == to.GetRecordCount())
        bytes = from.GetFileSize() - static_cast<uint32_t>(from.GetDataOffset());
    else
        bytes = static_cast<size_t>(from.GetRecordLength()) *
                static_cast<size_t>(std::min(from.GetRecordCount(), to.GetRecordCount()));
    // The target keeps its size: whatever of the source's data part does not
    // fit behind the target's header lines is left out.
    const size_t room = to.GetFileSize() - static_cast<uint32_t>(to.GetDataOffset());
    bytes = std::min(bytes, room);
    std::memcpy(to.GetBuffer() + to.GetDataOffset(), from.GetBuffer() + from.GetDataOffset(), bytes);
    return to.WritePgmFile();
}

int CQV700txtImport::CreateBaseFieldInfo(unsigned long recordNumberWidth)
{
    m_baseFields.clear();
    m_baseFieldCount = 0;
    m_layoutRecordLength = 0;
    if (!m_modelIndentName[0] || m_storeNo < 1)
        return 0;
    // Every field of the record takes its place in the text, programmable or
    // not, so the positions follow the whole record layout.
    Record_Information layout;
    if (!newFileInf(m_modelIndentName, m_storeNo, m_oes)->GetFileDef(m_fileNo, &layout))
        return 0;
    const auto import = newFileImport(m_modelIndentName, m_storeNo, m_oes);
    uint64_t position = static_cast<uint64_t>(recordNumberWidth) + 2;
    for (const Field_Information& field : layout.fields) {
        const uint64_t width = valueWidth(field);
        if (import->IsBaseField(field.fieldNo))
            m_baseFields.push_back({field.fieldNo, static_cast<uint32_t>(position), static_cast<uint32_t>(width)});
        position += width + 3;
        if (position > 0x7FFFFFFF) {  // no program file is that long
            m_baseFields.clear();
            return 0;
        }
    }
    // The last value's closing quote and CR LF end the record.
    m_layoutRecordLength = static_cast<uint32_t>(position);
    m_baseFieldCount = static_cast<int>(m_baseFields.size());
    return m_baseFieldCount > 0 ? 1 : 0;
}

int CQV700txtImport::ReadBaseRange(const char* source, const char* target)
{
    CQV700txtPgmFileRW from(source);
    CQV700txtPgmFileRW to(target);
    if (!ReadSource(from) || !to.ReadPgmFile() || !measured(from) || !measured(to))
        return 0;
    if (!CreateBaseFieldInfo(to.GetRecordNoWidth()))
        return 0;
    // Values are only copied between records laid out as the definitions say;
    // anything else would move text into the wrong field.
    if (to.GetRecordLength() != m_layoutRecordLength) {
        m_detailResult = DetailLayoutMismatch;
        return 0;
    }

    // Where the base fields sit in a source record: a full record has them
    // where the target has them (shifted by a different record-number width);
    // a base-only record has them back to back.
    const uint32_t fromWidth = from.GetRecordNoWidth();
    const uint32_t toWidth = to.GetRecordNoWidth();
    std::vector<uint32_t> fromPositions;
    uint64_t fromLength;
    if (from.GetFieldCount() == to.GetFieldCount()) {
        for (const BaseField& field : m_baseFields)
            fromPositions.push_back(field.position - toWidth + fromWidth);
        fromLength = static_cast<uint64_t>(m_layoutRecordLength) - toWidth + fromWidth;
    } else {
        uint64_t position = static_cast<uint64_t>(fromWidth) + 2;
        for (const BaseField& field : m_baseFields) {
            fromPositions.push_back(static_cast<uint32_t>(position));
            position += field.width + 3;
        }
        fromLength = position;
    }
    if (from.GetRecordLength() != fromLength) {
        m_detailResult = DetailLayoutMismatch;
        return 0;
    }

    const int records = std::min(from.GetRecordCount(), to.GetRecordCount());
    for (int r = 1; r <= records; ++r) {
        const char* in = from.GetRecord(r);
        char* out = to.GetRecord(r);
        if (!in || !out)
            return 0;
        for (size_t i = 0; i < m_baseFields.size(); ++i) {
            const BaseField& field = m_baseFields[i];
            if (!quoted(in, fromPositions[i], field.width) || !quoted(out, field.position, field.width)) {
                m_detailResult = DetailLayoutMismatch;
                return 0;
            }
            std::memcpy(out + field.position, in + fromPositions[i], field.width);
        }
    }
    return to.WritePgmFile();
}

namespace {

bool readWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The backup path, or "" when it would not fit a path buffer.
std::string backupPath(const char* target)
{
    std::string path = target;
    if (path.empty())
        return {};
    path += ".BAK";
    return path.size() <= static_cast<size_t>(QV700_MAX_PATH) ? path : std::string();
}

}  // namespace

std::string CQV700txtImport::GetBackupPath() const
{
    return backupPath(m_target);
}

int CQV700txtImport::ImportCreateBkup()
{
    const std::string backup = backupPath(m_target);
    if (backup.empty())
        return 0;
    // The import replaces the target whole, so the backup can be the old
    // file itself under a second name.
    return AecrbsKeepFileAs(m_target, backup.c_str()) ? 1 : 0;
}

int CQV700txtImport::ImportDeleteBkup()
{
    const std::string backup = backupPath(m_target);
    if (backup.empty())
        return 0;
    std::error_code ec;
    return fs::remove(backup, ec) && !ec ? 1 : 0;
}

namespace {

// Puts a backup back over its target with one rename. A backup that still is
// the target under a second name (nothing replaced the target) only loses
// that name: a rename between two names of one file changes nothing.
bool putBackupBack(const fs::path& backup, const fs::path& target)
{
    return AecrbsPgmFileRestore(backup.string().c_str(), target.string().c_str()) == 1;
}

}  // namespace

int CQV700txtImport::ImportRecoverBkup()
{
    const std::string backup = backupPath(m_target);
    std::error_code ec;
    if (backup.empty() || !fs::is_regular_file(backup, ec))
        return 0;
    // One rename replaces the target: deleting it first would leave no file
    // at all when the rename then failed.
    if (!AecrbsTestPoint("text import: put the backup back"))
        return 0;
    return putBackupBack(backup, m_target) ? 1 : 0;
}

int CQV700txtImport::RecoverInterruptedImport(const char* target)
{
    const std::string backup = backupPath(target ? target : "");
    if (backup.empty())
        return 0;
    std::error_code ec;
    // A backup copy cut short leaves its temporary file (name.~XXXXXX.tmp).
    const fs::path backupFile(backup);
    const std::string tempPrefix = backupFile.filename().string() + ".~";
    for (const auto& entry : fs::directory_iterator(backupFile.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(tempPrefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            fs::remove(entry.path(), ec);
    }
    ec.clear();
    if (!fs::is_regular_file(backupFile, ec))
        return ec || fs::exists(backupFile, ec) ? 0 : 1;
    std::string old, current;
    const bool unchanged = !fs::exists(target, ec) ||
                           fs::last_write_time(target, ec) == fs::last_write_time(backupFile, ec) ||
                           (readWhole(backup, &old) && readWhole(target, &current) && old == current);
    if (unchanged)
        return putBackupBack(backupFile, target) ? 1 : 0;
    return fs::remove(backupFile, ec) && !ec ? 1 : 0;
}

int CQV700txtImport::RecoverInterruptedImports(const char* folder)
{
    std::error_code ec;
    if (!folder || !folder[0] || !fs::is_directory(folder, ec))
        return 1;
    std::vector<std::string> targets;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // FILEnnnP.TXT.BAK, or the temporary file of such a backup.
        const size_t bak = name.find(".TXT.BAK");
        if (name.rfind("FILE", 0) == 0 && bak != std::string::npos)
            targets.push_back((entry.path().parent_path() / name.substr(0, bak + 4)).string());
    }
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    int ok = 1;
    for (const std::string& target : targets) {
        const std::string lockPath = ImportLockPath(target.c_str());
        if (lockPath.empty())
            continue;
        CFileLock lock(lockPath.c_str());
        if (!lock.IsLocked())
            continue;  // an import of this file is running
        ok &= RecoverInterruptedImport(target.c_str());
    }
    return ok;
}

std::string CQV700txtImport::ImportLockPath(const char* target)
{
    char root[QV700_PATH_BUF] = {};
    if (!target || !target[0] || !CBasePath::GetAppDataRootPath(root))
        return {};
    std::error_code ec;
    // The locks of all programs of the data root meet in one folder; they are
    // empty files, kept for the next import.
    const fs::path folder = fs::path(root) / "LOCK";
    fs::create_directories(folder, ec);
    if (ec)
        return {};
    fs::path full = fs::absolute(fs::path(target), ec);
    if (ec)
        full = fs::path(target);
    // FNV-1a of the full path: one lock per program file of any store.
    uint64_t hash = 1469598103934665603ull;
    for (const char c : full.lexically_normal().string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[48];
    std::snprintf(name, sizeof name, "IMPORT-%016llX.LCK", static_cast<unsigned long long>(hash));
    return (folder / name).string();
}

// Import from another store.

CQV700txtDbImport::CQV700txtDbImport(int fileNo, int oes)
    : CQV700txtDbImport(fileNo, CUserNo::GetActiveStoreNo(), nullptr, oes)
{
}

CQV700txtDbImport::CQV700txtDbImport(int fileNo, int storeNo, const char* target, int oes)
    : m_oes(oes ? 1 : 0), m_fileNo(fileNo), m_storeNo(storeNo)
{
    STORE_EDB store{};
    if (CQV700edbStore().GetStoreFromStoreNo(storeNo, &store))
        m_modelNo = m_oes ? store.OesModelNo : store.RegModelNo;
    if (target) {
        copyWhole(m_target, target);
    } else if (m_oes) {
        CQV700txtOesPgmFile(storeNo).CreateMainteFullPath(fileNo, m_target);
    } else {
        CQV700txtPgmFile(storeNo).CreateMainteFullPath(fileNo, m_target);
    }
}

int CQV700txtDbImport::ImportExecute()
{
    m_detailResult = CQV700txtImport::DetailFailed;
    MODEL_EDB model{};
    const int found = m_oes ? CQV700edbOesModel().GetModelFromModelNo(m_modelNo, &model)
                            : CQV700edbModel().GetModelFromModelNo(m_modelNo, &model);
    if (!found || !m_target[0])
        return 0;

    EcrStoreRequest request;
    request.messageIndex = 1;
    request.oes = m_oes == 1;
    int branchNo = QV700_NO_USER;
    int sourceStoreNo = QV700_NO_USER;
    if (!GetEcrInteraction().ChooseStore(request, &branchNo, &sourceStoreNo)) {
        m_detailResult = CQV700txtImport::DetailCancelled;
        return 0;
    }
    // Layouts belong to a model: a file of another model would be read into
    // the wrong fields.
    STORE_EDB sourceStore{};
    if (!CQV700edbStore().GetStoreFromStoreNo(sourceStoreNo, &sourceStore) ||
        (m_oes ? sourceStore.OesModelNo : sourceStore.RegModelNo) != m_modelNo) {
        EcrMessageBox(kModule, "CRDS_ERR_IMPORT_OTHERMODEL", nullptr, ECR_ICON_STOP);
        return 0;
    }
    char source[QV700_PATH_BUF] = {};
    const int present = m_oes ? CQV700txtOesPgmFile(sourceStoreNo).CreateMainteFullPath(m_fileNo, source)
                              : CQV700txtPgmFile(sourceStoreNo).CreateMainteFullPath(m_fileNo, source);
    if (!present)
        return 0;

    const int wholeFile = newFileInf(model.ModelIndentName, m_storeNo, m_oes)->IsDataFile(m_fileNo);
    CQV700txtImport import(m_fileNo, wholeFile, m_storeNo, model.ModelIndentName, source, m_target, m_oes);
    const int result = import.ImportExecute();
    m_detailResult = import.GetDetailResult();
    return result;
}
