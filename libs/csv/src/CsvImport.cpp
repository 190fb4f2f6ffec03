#include "QV700csv/CsvImport.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "CodePage.h"
#include "CsvCommon.h"
#include "QV700csv/ArchiveBase.h"
#include "QV700csv/FileListDlg.h"
#include "QV700csv/TextFileReader.h"
#include "QV700csv/TextFileWriter.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/TextImport.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/TestPoint.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<CQV700iniRegOesFILE_IMPORT> newImportSection(const char* model, int storeNo, int oes)
{
    if (oes)
        return std::make_unique<CQV700iniOesFILE_IMPORT>(model, storeNo);
    return std::make_unique<CQV700iniFILE_IMPORT>(model, storeNo);
}

int isDataFile(const char* model, int storeNo, int oes, int fileNo)
{
    if (oes)
        return CQV700iniOesFILEINF(model, storeNo).IsDataFile(fileNo) ? 1 : 0;
    return CQV700iniFILEINF(model, storeNo).IsDataFile(fileNo) ? 1 : 0;
}

// A unique empty file in the temporary folder; "" when none can be made.
std::string newTempFile(const char* prefix)
{
    char folder[QV700_PATH_BUF] = {};
    char path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder) || !CBasePath::CreateTempFileName(folder, prefix, ".TMP", path))
        return {};
    return path;
}

void removeFile(const std::string& path)
{
    std::error_code ec;
    if (!path.empty())
        fs::remove(path, ec);
}

bool isKind(unsigned c)
{
    return c == 'C' || c == 'H' || c == 'F' || c == 'c' || c == 'h' || c == 'f';
}

// A record-kind line: "C", "H" or "F" in quotes, or the letter alone.
bool isHeaderLine(const std::vector<unsigned>& start)
{
    if (start.empty())
        return false;
    if (isKind(start[0]))
        return true;
    return start.size() >= 3 && start[0] == '"' && isKind(start[1]) && start[2] == '"';
}

void readDataError()
{
    qv700::csv::MessageBox("CRDS_ERR_READDATAERR", "CRDS_TITLEMSG_DATAREAD", ECR_ICON_EXCLAMATION, true);
}

// The import failed and its old file could not be put back: the user must
// know where the old contents are.
void restoreError(const std::string& backup, const char* target)
{
    EcrMessage message;
    message.module = "QV700csv";
    message.key = "CRDS_ERR_RESTOREBKUP";
    message.text = LoadLangText(message.module.c_str(), message.key.c_str());
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", backup}, {"%2", target}}) {
        const size_t at = message.text.find(mark);
        if (at != std::string::npos)
            message.text.replace(at, mark.size(), value);
    }
    message.caption = qv700::csv::Text("CRDS_TITLEMSG_DATAREAD");
    message.icon = ECR_ICON_STOP;
    message.foreground = true;
    GetEcrInteraction().MessageBox(message);
}

}  // namespace

CQV700csvImport::CQV700csvImport() : CQV700csvImport(-1, 0) {}

CQV700csvImport::CQV700csvImport(int fileNo, int oes) : m_fileNo(fileNo), m_oes(oes ? 1 : 0)
{
    m_storeNo = CUserNo::GetActiveStoreNo();
    STORE_EDB store{};
    qv700::csv::ReadStoreAndModel(m_storeNo, m_oes, &store, &m_model);
    m_modelNo = m_oes ? store.OesModelNo : store.RegModelNo;
    if (m_fileNo != -1)
        qv700::csv::NewPgmFile(m_storeNo, m_oes)->CreateMainteFullPath(m_fileNo, m_target);
}

CQV700csvImport::CQV700csvImport(int fileNo, int storeNo, const char* target, int oes)
    : m_fileNo(fileNo), m_storeNo(storeNo), m_oes(oes ? 1 : 0)
{
    STORE_EDB store{};
    qv700::csv::ReadStoreAndModel(m_storeNo, m_oes, &store, &m_model);
    m_modelNo = m_oes ? store.OesModelNo : store.RegModelNo;
    // A path that does not fit is not cut: a cut path names another file.
    if (target && std::strlen(target) <= static_cast<size_t>(QV700_MAX_PATH))
        std::snprintf(m_target, sizeof m_target, "%s", target);
}

int CQV700csvImport::ImportExecute()
{
    if (m_fileNo == -1) {
        CFileListDlg list(CFileListDlg::ModeImport, m_storeNo, m_oes);
        if (list.DoModal() != ECR_ANSWER_OK)
            return 0;
        m_fileNo = list.GetSelectedFileNo();
    }
    // Always the store's working copy.
    m_target[0] = '\0';
    qv700::csv::NewPgmFile(m_storeNo, m_oes)->CreateMainteFullPath(m_fileNo, m_target);
    STORE_EDB store{};
    qv700::csv::ReadStoreAndModel(m_storeNo, m_oes, &store, &m_model);
    // One import of a file at a time: the lock is held until this import is
    // done, so that no other program takes this import's backup for the
    // leftover of one cut short.
    const std::string lockPath = CQV700txtImport::ImportLockPath(m_target);
    CFileLock importLock(lockPath.c_str());
    if (lockPath.empty() || !importLock.IsLocked()) {
        EcrMessageBox(qv700::csv::kModule, "CRDS_ERR_IMPORT_RUNNING", nullptr, ECR_ICON_STOP);
        return 0;
    }
    // An import of this file cut short earlier is settled before this one
    // makes its own backup.
    CQV700txtImport::RecoverInterruptedImport(m_target);

    char source[QV700_PATH_BUF] = {};
    if (!SelectSourceFile(source))
        return 0;
    const int dataFile = isDataFile(m_model.ModelIndentName, m_storeNo, m_oes, m_fileNo);

    const std::string normalised = newTempFile("CSV");
    const int converted = ConvertCsvFile(source, normalised);
    if (!converted && m_refused) {
        // Reading the file as it is would put the very bytes the register
        // cannot show, or the rows that do not match, into the program file:
        // the import ends here, after the conversion's message, with nothing
        // touched.
        removeFile(normalised);
        return 0;
    }
    // After any other failed conversion the chosen file itself is imported;
    // the text import decides whether it fits.
    const std::string importSource = converted ? normalised : std::string(source);

    CQV700txtImport import(m_fileNo, dataFile, m_storeNo, m_model.ModelIndentName, importSource.c_str(), m_target,
                           m_oes);
    if (!import.ImportCreateBkup()) {
        removeFile(normalised);
        readDataError();
        return 0;
    }
    // The steps below pass test fault points (rdl/TestPoint.h), so that tests
    // can fail or kill an import between them.
    const bool imported = AecrbsTestPoint("csv import: backup made") && import.ImportExecute();
    if (imported) {
        bool checked = AecrbsTestPoint("csv import: file replaced") != 0;
        if (checked && m_archive) {
            const std::string binary = newTempFile("BIN");
            try {
                checked = !binary.empty() && m_archive->PackBinFile(binary.c_str(), "", m_fileNo) != 0;
            } catch (const char*) {
                // The interface itself converts nothing.
                checked = false;
            }
            removeFile(binary);
        }
        if (checked) {
            AecrbsTestPoint("csv import: checked");
            import.ImportDeleteBkup();
            removeFile(normalised);
            return 1;
        }
    } else if (import.GetDetailResult() == CQV700txtImport::DetailCancelled) {
        import.ImportDeleteBkup();
        removeFile(normalised);
        return 0;
    }
    removeFile(normalised);
    if (!import.ImportRecoverBkup()) {
        restoreError(import.GetBackupPath(), m_target);
        return 0;
    }
    readDataError();
    return 0;
}

int CQV700csvImport::SelectSourceFile(char* path)
{
    qv700::csv::CurrentDirectory currentDirectory;
    const auto section = newImportSection(m_model.ModelIndentName, m_storeNo, m_oes);
    char stored[QV700_PATH_BUF] = {};
    section->GetImportPath(stored);

    EcrFileRequest request;
    request.filter = "CSV File (*.CSV)|*.CSV";
    request.defaultExt = "CSV";
    request.initialFolder = qv700::csv::InitialFolder(stored).string();
    std::string chosen;
    const int confirmed = GetEcrInteraction().ChooseOpenFile(request, &chosen);
    currentDirectory.Restore();
    if (!confirmed || chosen.empty())
        return 0;

    std::error_code ec;
    const fs::path full = fs::absolute(chosen, ec);
    const std::string text = full.string();
    if (ec || text.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        qv700::csv::MessageBox("CRDS_ERR_CANNOTOPEN", nullptr, ECR_ICON_EXCLAMATION, false);
        return 0;
    }
    // The next import starts in this folder.
    section->SetImportPath(full.parent_path().string().c_str());
    std::memcpy(path, text.c_str(), text.size() + 1);
    return 1;
}

int CQV700csvImport::ConvertCsvFile(const std::string& source, const std::string& dest)
{
    std::string error;
    m_refused = false;
    if (NormaliseCsvFile(source.c_str(), dest.c_str(), CMdlInfo::GetCodePage(m_model.ModelIndentName), &error))
        return 1;
    m_refused = error.empty() || error == "CRDS_ERR_CSV_LAYOUT";
    qv700::csv::MessageBox(error.empty() ? "CRDS_ERR_READDATAERR" : error.c_str(), nullptr, ECR_ICON_EXCLAMATION,
                           false);
    return 0;
}

int CQV700csvImport::CountHeaderLines(const char* path)
{
    std::ifstream in(fs::path(path ? path : ""), std::ios::binary);
    if (!path || !path[0] || !in)
        return -1;
    std::istreambuf_iterator<char> it(in), end;
    auto next = [&]() -> int {
        if (it == end)
            return -1;
        const int b = static_cast<unsigned char>(*it);
        ++it;
        return b;
    };
    // The byte-order mark decides how characters are read, as for the rows.
    int unit = 1;
    bool bigEndian = false;
    std::vector<int> pending;
    {
        int b0 = next(), b1 = b0 < 0 ? -1 : next();
        if (b0 == 0xFF && b1 == 0xFE) {
            unit = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            unit = 2;
            bigEndian = true;
        } else if (b0 == 0xEF && b1 == 0xBB) {
            const int b2 = next();
            if (b2 != 0xBF)
                pending = {b0, b1, b2};
        } else {
            pending = {b0, b1};
        }
    }
    size_t at = 0;
    auto byte = [&]() -> int { return at < pending.size() ? pending[at++] : next(); };
    auto character = [&]() -> long {
        const int a = byte();
        if (a < 0 || unit == 1)
            return a;
        const int b = byte();
        if (b < 0)
            return -1;
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };

    int headers = 0;
    long c = character();
    while (headers < 3 && c >= 0) {
        std::vector<unsigned> start;
        while (c >= 0 && c != '\r' && c != '\n') {
            if (start.size() < 3)
                start.push_back(static_cast<unsigned>(c));
            c = character();
        }
        if (!isHeaderLine(start))
            break;
        ++headers;
        // CR LF, LF or CR ends a line, as for the rows.
        if (c == '\r') {
            c = character();
            if (c == '\n')
                c = character();
        } else if (c == '\n') {
            c = character();
        }
    }
    return headers;
}

int CQV700csvImport::NormaliseCsvFile(const char* source, const char* dest, const char* codePage, std::string* errorKey)
{
    errorKey->clear();
    auto fail = [&](const std::string& key) {
        *errorKey = key;
        removeFile(dest ? dest : "");
        return 0;
    };
    const int headers = CountHeaderLines(source);
    if (headers < 0)
        return fail("CRDS_ERR_CANNOTOPEN");
    CTextFileReader reader;
    if (!reader.Open(source, codePage))
        return fail(reader.GetErrorKey());
    CTextFileWriter writer;
    if (!writer.Open(dest))
        return fail(writer.GetErrorKey());

    std::vector<std::u16string> columns;
    std::vector<std::string> line;
    // Records have one fixed layout: every row must have the values of the
    // first one, each as long. A row cut short (a file that was not saved to
    // its end) or a value a spreadsheet shortened (leading zeros dropped, a
    // name not padded) would otherwise shift every record after it, or be
    // left out without a word.
    std::vector<size_t> widths;
    for (int row = 0;; ++row) {
        const int read = reader.ReadRow(&columns);
        if (read == 0)
            break;
        if (read < 0)
            return fail(reader.GetErrorKey());
        if (row < headers)
            continue;
        // A blank line holds nothing to import.
        if (columns.size() == 1 && columns[0].empty())
            continue;
        line.resize(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!qv700::csv::FromUtf16(columns[i], codePage, &line[i]))
                return fail("");
        }
        if (widths.empty()) {
            for (const std::string& value : line)
                widths.push_back(value.size());
        } else if (line.size() != widths.size() ||
                   !std::equal(line.begin(), line.end(), widths.begin(),
                               [](const std::string& value, size_t width) { return value.size() == width; })) {
            return fail("CRDS_ERR_CSV_LAYOUT");
        }
        writer.WriteLine(line);
    }
    reader.Close();
    if (!writer.Close())
        return fail(writer.GetErrorKey());
    return 1;
}
