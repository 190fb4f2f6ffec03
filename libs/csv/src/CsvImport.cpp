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

#include "CsvCommon.h"
#include "QV700csv/ArchiveBase.h"
#include "QV700csv/CsvLayout.h"
#include "QV700csv/FileListDlg.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/TextImport.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmChange.h"
#include "rdl/TestPoint.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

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

void readDataError()
{
    // A failed write names its cause: a full disk is no file that does not fit.
    qv700::csv::MessageBox(AecrbsFileFaultKey("CRDS_ERR_READDATAERR"), "CRDS_TITLEMSG_DATAREAD", ECR_ICON_EXCLAMATION,
                           true);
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
    AecrbsSetFileFault(ECR_FAULT_NONE);  // a failed write records its cause for the message
    if (m_fileNo == -1) {
        CFileListDlg list(CFileListDlg::ModeImport, m_storeNo, m_oes);
        if (list.DoModal() != ECR_ANSWER_OK)
            return 0;
        m_fileNo = list.GetSelectedFileNo();
    }
    // Always the store's working copy.
    m_target[0] = '\0';
    qv700::csv::NewPgmFile(m_storeNo, m_oes)->CreateMainteFullPath(m_fileNo, m_target);
    if (!m_target[0]) {
        // The store's folder and the file name do not fit in a path: there
        // is no file to lock, read or replace.
        EcrMessageBox(qv700::csv::kModule, "CRDS_ERR_IMPORT_NOPATH", nullptr, ECR_ICON_STOP);
        return 0;
    }
    // The store and its model were read when the import was made (one
    // operation: they do not change meanwhile).
    // One import of a file at a time: the lock is held until this import is
    // done, so that no other program takes this import's backup for the
    // leftover of one cut short.
    const std::string lockPath = CQV700txtImport::ImportLockPath(m_target);
    CFileLock importLock(lockPath.c_str());
    if (lockPath.empty() || !EcrWaitForLock(importLock)) {
        EcrMessageBox(qv700::csv::kModule, "CRDS_ERR_IMPORT_RUNNING", nullptr, ECR_ICON_STOP);
        return 0;
    }
    // An import of this file cut short earlier is settled before this one
    // makes its own backup.
    CQV700txtImport::RecoverInterruptedImport(m_target);

    char source[QV700_PATH_BUF] = {};
    if (!SelectSourceFile(source))
        return 0;
    // The import, and its roll-back when a step fails, are one change.
    CPgmChangeScope change(
        LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_CSVIMPORT",
                         {std::filesystem::path(source).filename().string(), std::to_string(m_fileNo)}));
    const int dataFile = isDataFile(m_model.ModelIndentName, m_storeNo, m_oes, m_fileNo);

    // Only values the conversion checked against their fields ever reach the
    // program file: a file it cannot read is refused like a value that does
    // not fit, never imported as it is (its bytes could be anything, a NUL or
    // a line break inside a name among them). Nothing is touched then.
    PgmTextBuffer normalised;
    if (!ConvertCsvFile(source, &normalised))
        return 0;
    // The normalised records go to the text import in memory.
    CQV700txtImport import(m_fileNo, dataFile, m_storeNo, m_model.ModelIndentName, source, m_target, m_oes);
    import.SetSourceText(std::move(normalised));
    if (m_range >= 0)
        import.SetRange(m_range);
    if (!import.ImportCreateBkup()) {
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
            return 1;
        }
    } else if (import.GetDetailResult() == CQV700txtImport::DetailCancelled) {
        import.ImportDeleteBkup();
        return 0;
    }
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
    const auto section = qv700::csv::NewImportSection(m_model.ModelIndentName, m_storeNo, m_oes);
    char stored[QV700_PATH_BUF] = {};
    section->GetImportPath(stored);

    // A file given in advance is taken as a file chosen in the dialog.
    std::string chosen = m_source;
    if (chosen.empty()) {
        EcrFileRequest request;
        request.filter = "CSV File (*.CSV)|*.CSV";
        request.defaultExt = "CSV";
        request.initialFolder = qv700::csv::InitialFolder(stored).string();
        const int confirmed = GetEcrInteraction().ChooseOpenFile(request, &chosen);
        currentDirectory.Restore();
        if (!confirmed || chosen.empty())
            return 0;
    }

    std::error_code ec;
    const fs::path full = fs::absolute(chosen, ec);
    const std::string text = full.string();
    if (ec || text.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        qv700::csv::MessageBox("CRDS_ERR_CANNOTOPEN", nullptr, ECR_ICON_EXCLAMATION, false);
        return 0;
    }
    // The next import starts in this folder (written only when it changes:
    // the definitions file is rewritten whole for it).
    const std::string folder = full.parent_path().string();
    if (folder != stored)
        section->SetImportPath(folder.c_str());
    std::memcpy(path, text.c_str(), text.size() + 1);
    return 1;
}

int CQV700csvImport::ConvertCsvFile(const char* source, PgmTextBuffer* records)
{
    CsvLayout layout;
    CsvProblem problem;
    if (!CCsvLayout::Load(m_model.ModelIndentName, m_storeNo, m_oes, m_fileNo, m_target, &layout)) {
        // Without the file's layout no value can be put in its place.
        qv700::csv::MessageBox("CRDS_ERR_READDATAERR", nullptr, ECR_ICON_EXCLAMATION, false);
        return 0;
    }
    if (CCsvLayout::Normalise(source, records, layout, &problem))
        return 1;
    if (problem.key == "CRDS_ERR_FORMAT" && problem.row > 0)
        problem.key = "CRDS_ERR_FORMAT_ROW";
    EcrMessage message;
    message.module = qv700::csv::kModule;
    message.key = problem.key;
    message.text = CCsvLayout::Message(problem);
    message.icon = ECR_ICON_EXCLAMATION;
    GetEcrInteraction().MessageBox(message);
    return 0;
}
