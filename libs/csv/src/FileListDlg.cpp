/*
 * Offers the program files open to CSV export or import and keeps the number of the one chosen.
 * BuildList takes the file numbers from the section that m_mode selects and pairs each with a
 * title for the store's model. DoModal shows the titles alone and uses the returned index to find
 * the row in that same list. m_selectedFileNo is set just before ECR_ANSWER_OK; a cancel leaves it
 * as it was.
 */
#include "QV700csv/FileListDlg.h"

#include <cstdlib>
#include <memory>

#include "CodePage.h"
#include "CsvCommon.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/PgmFile.h"
#include "rdl/MdlInfo.h"

namespace {

// Shown under its own title in the export list.
constexpr int kDataIntegrationFile = 92;

}  // namespace

CFileListDlg::CFileListDlg(int mode, int storeNo, int oes) : m_mode(mode), m_storeNo(storeNo), m_oes(oes ? 1 : 0) {}

std::vector<CFileListDlg::Entry> CFileListDlg::BuildList() const
{
    std::vector<Entry> list;
    STORE_EDB store{};
    MODEL_EDB model{};
    qv700::csv::ReadStoreAndModel(m_storeNo, m_oes, &store, &model);
    const char* name = model.ModelIndentName;

    const auto titles = qv700::ini::NewSection<CQV700iniRegOesPGMFILES>(m_oes, name, m_storeNo);
    std::vector<int> files;
    if (m_mode == ModeExport) {
        const auto section = qv700::ini::NewSection<CQV700iniRegOesFILE_EXPORT>(m_oes, name, m_storeNo);
        for (int i = 0; i < section->GetValueCount(); ++i) {
            int fileNo = 0;
            section->GetValueFromIndex(i, &fileNo);
            files.push_back(fileNo);
        }
    } else {
        // This section holds base fields as well as files, so its getters carry "File" in their
        // names.
        const auto section = qv700::ini::NewSection<CQV700iniRegOesFILE_IMPORT>(m_oes, name, m_storeNo);
        for (int i = 0; i < section->GetFileValueCount(); ++i) {
            int fileNo = 0;
            section->GetFileValueFromIndex(i, &fileNo);
            files.push_back(fileNo);
        }
    }

    for (const int fileNo : files) {
        char id[16] = {};
        CQV700txtRegOesPgmFile::ConvFileNoToString(fileNo, id, 3);
        char title[qv700::ini::kNameBufferSize] = {};
        titles->GetValueFromFileNo(fileNo, title);
        // Names are 8-bit text of the model's code page.
        Entry entry{id, qv700::csv::ToUtf8(title, CMdlInfo::GetCodePage(name))};
        // An import list keeps the model's own title for file 92.
        if (m_mode == ModeExport && fileNo == kDataIntegrationFile)
            entry.title = qv700::csv::Text("CRDS_FILELIST_DATAINTEGRATION");
        list.push_back(entry);
    }
    return list;
}

int CFileListDlg::DoModal()
{
    // Built once: request.items repeats its order, so an index into one is valid for the other.
    const std::vector<Entry> list = BuildList();
    EcrListRequest request;
    request.title = qv700::csv::Text("CRDD_FILELIST");
    request.message = qv700::csv::Text("CRDS_FILELIST_TITLEMSG");
    for (const Entry& entry : list)
        request.items.push_back(entry.title);
    for (;;) {
        // Reset in each round, so a row from an earlier round cannot pass for a choice.
        int index = -1;
        if (!GetEcrInteraction().ChooseFromList(request, &index))
            return ECR_ANSWER_CANCEL;
        // With an empty list no index passes, and only cancelling ends the loop.
        if (index >= 0 && index < static_cast<int>(list.size())) {
            // The file number is the leading digits of the row's id.
            m_selectedFileNo = std::atoi(list[static_cast<size_t>(index)].id.c_str());
            return ECR_ANSWER_OK;
        }
        // OK without a row: the list stays.
        qv700::csv::MessageBox("CRDS_ERR_NOTSELECT", "CRDS_TITLE_CSVOPERATION", ECR_ICON_EXCLAMATION, true);
    }
}
