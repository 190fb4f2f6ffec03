/*
 * Exports a store's program file as a CSV file, with a row of column titles in front when asked
 * for. The constructors end in Load, which reads the store and model that ExportExecute relies on.
 * ExportExecute then settles the file number, the source path and the target in that order, and
 * either copies the source as it is or lets WriteWithTitles build the content. It returns 0 both
 * when the user cancels and when a step fails, but only a failure shows a message.
 */
#include "QV700csv/CsvExport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "CsvCommon.h"
#include "QV700csv/CsvLayout.h"
#include "QV700csv/FileListDlg.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<CQV700iniRegOesFILE_EXPORT> newExportSection(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFILE_EXPORT>(oes, model, storeNo);
}

}  // namespace

CQV700csvExport::CQV700csvExport() : CQV700csvExport(-1, 0) {}

CQV700csvExport::CQV700csvExport(int fileNo, int oes) : CQV700csvExport(CUserNo::GetActiveStoreNo(), fileNo, oes) {}

CQV700csvExport::CQV700csvExport(int storeNo, int fileNo, int oes) : m_storeNo(storeNo)
{
    Load(fileNo, oes);
}

CQV700csvExport::CQV700csvExport(int fileNo, const char* sourcePath, int oes) : CQV700csvExport(fileNo, oes)
{
    // Drops the default path Load has just set, so a null or too long sourcePath leaves the path
    // empty instead of naming another file.
    m_sourcePath[0] = '\0';
    if (sourcePath && std::strlen(sourcePath) <= static_cast<size_t>(QV700_MAX_PATH))
        std::snprintf(m_sourcePath, sizeof m_sourcePath, "%s", sourcePath);
}

CQV700csvExport CQV700csvExport::ForStore(int storeNo, int fileNo, int oes)
{
    return CQV700csvExport(storeNo, fileNo, oes);
}

void CQV700csvExport::Load(int fileNo, int oes)
{
    m_fileNo = fileNo;
    m_oes = oes ? 1 : 0;
    qv700::csv::ReadStoreAndModel(m_storeNo, m_oes, &m_store, &m_model);
    m_sourcePath[0] = '\0';
    // -1 stands for no file chosen yet: the path stays empty until ExportExecute has asked for
    // one.
    if (m_fileNo != -1)
        qv700::csv::NewPgmFile(m_storeNo, m_oes)->CreateDefaultFullPath(m_fileNo, m_sourcePath);
}

int CQV700csvExport::WriteWithTitles(const std::string& target) const
{
    CsvLayout layout;
    std::unique_ptr<char[]> file;
    size_t size = 0;
    // The layout and the source are both read before anything is written, so a failure here leaves
    // the target alone.
    if (!CCsvLayout::Load(m_model.ModelIndentName, m_storeNo, m_oes, m_fileNo, m_sourcePath, &layout) ||
        !qv700::csv::ReadFile(m_sourcePath, &file, &size))
        return 0;
    // The titles row ends with its own line break; the file's bytes follow unchanged.
    std::string content = CCsvLayout::TitlesRow(layout);
    content.append(file.get(), size);
    return AecrbsWriteFileAtomic(target.c_str(), content.data(), content.size());
}

int CQV700csvExport::ExportExecute()
{
    const auto files = qv700::csv::NewPgmFile(m_storeNo, m_oes);
    if (m_fileNo == -1) {
        CFileListDlg list(CFileListDlg::ModeExport, m_storeNo, m_oes);
        if (list.DoModal() != ECR_ANSWER_OK)
            return 0;
        // The choice is kept in the object, so a later call exports the same file without asking.
        // Cancelling leaves -1, and the next call asks again.
        m_fileNo = list.GetSelectedFileNo();
    }
    // Always the working copy, whatever the constructor noted.
    m_sourcePath[0] = '\0';
    if (!files->CreateMainteFullPath(m_fileNo, m_sourcePath)) {
        // Asking for a file name first would only end in a failure.
        qv700::csv::MessageBox("CRDS_ERR_EXPORT_NOFILE", "CRDS_TITLE_CSVOPERATION", ECR_ICON_STOP, true);
        return 0;
    }

    // Notes the directory before the dialog can change it; the destructor also covers the early
    // returns.
    qv700::csv::CurrentDirectory currentDirectory;
    char name[QV700_PATH_BUF] = {};
    files->CreatePgmFileName(m_fileNo, name, 0);
    const auto section = newExportSection(m_model.ModelIndentName, m_storeNo, m_oes);
    char stored[QV700_PATH_BUF] = {};
    section->GetExportPath(stored);
    const fs::path folder = qv700::csv::InitialFolder(stored);

    EcrFileRequest request;
    request.filter = "CSV File (*.CSV)|*.CSV";
    request.defaultExt = "CSV";
    // The dialog starts in the folder of the default name.
    request.defaultName = (folder.empty() ? fs::path(name) : folder / name).string();
    request.confirmOverwrite = true;
    bool titles = m_titles != 0;
    request.optionLabel = qv700::csv::Text("CRDS_EXPORT_TITLES");
    request.option = &titles;
    // A target set in advance skips the dialog, and m_titles then counts as it was set.
    std::string chosen = m_targetFile;
    if (chosen.empty()) {
        const int confirmed = GetEcrInteraction().ChooseSaveFile(request, &chosen);
        // Has to precede fs::absolute below, which resolves a relative name against the current
        // directory.
        currentDirectory.Restore();
        if (!confirmed || chosen.empty())
            return 0;
        // Taken over only after a confirmed dialog, so cancelling does not change the setting.
        m_titles = titles ? 1 : 0;
    }

    std::error_code ec;
    const fs::path target = fs::absolute(chosen, ec);
    // Written whole or not at all: a file already there stays as it was when
    // the copy fails.
    if (ec ||
        !(m_titles ? WriteWithTitles(target.string()) : AecrbsCopyFileAtomic(m_sourcePath, target.string().c_str()))) {
        qv700::csv::MessageBox("CRDS_ERR_EXPORT", "CRDS_TITLE_CSVOPERATION", ECR_ICON_STOP, true);
        return 0;
    }
    // The next export starts in this folder.
    section->SetExportPath(target.parent_path().string().c_str());
    return 1;
}
