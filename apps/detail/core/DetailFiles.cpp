/*
 * Answers questions about a store's program files from definitions objects built anew in each call
 * out of the model name and store number. LoadRows supplies the file numbers and paths that
 * callers later hand back to MenuCommands and CheckOpen. Since no result is kept, CheckOpen looks
 * at the disk again and can disagree with a list loaded earlier.
 */
#include "DetailFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700ini/Section.h"
#include "QV700txt/PgmFile.h"
#include "basekit/TextCode.h"
#include "rdl/MdlInfo.h"

namespace {

bool IsFile(const std::string& path)
{
    // The error_code overload reports failure as false instead of throwing. A directory is not a
    // regular file and also gives false.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

CDetailFiles::CDetailFiles(std::string modelIndentName, int storeNo)
    : m_model(std::move(modelIndentName)), m_storeNo(storeNo)
{
}

std::vector<DetailFileRow> CDetailFiles::LoadRows() const
{
    std::vector<DetailFileRow> rows;
    const CQV700iniFILEINF fileInf(m_model.c_str(), m_storeNo);
    const int count = fileInf.GetPgmIconsValueCount();
    if (count == 0)
        return rows;
    const CQV700iniPGMICONTITLE titles(m_model.c_str(), m_storeNo);
    CQV700txtPgmFile files(m_storeNo);
    const char* codePage = CMdlInfo::GetCodePage(m_model.c_str());
    for (int i = 0; i < count; ++i) {
        DetailFileRow row;
        fileInf.GetPgmIconsValueFromIndex(i, &row.fileNo);
        char title[qv700::ini::kNameBufferSize] = {};
        titles.GetValueFromFileNo(row.fileNo, title);
        char text[QV700_PATH_BUF] = {};
        CQV700txtPgmFile::ConvFileNoToString(row.fileNo, text, 3);
        row.number = text;
        // The buffer still holds the number from the step before; clearing it keeps that text out
        // of the name if the next call writes nothing.
        text[0] = '\0';
        files.CreatePgmFileName(row.fileNo, text, 1);
        row.name = text;
        text[0] = '\0';
        if (files.CreateMainteFullPath(row.fileNo, text) != 1)
            continue;  // no working copy: nothing to show
        row.path = text;
        // An empty title falls back to the file name. Without a code page, or when the conversion
        // fails, the title's bytes are taken unconverted.
        if (title[0] == '\0')
            row.title = row.name;
        else if (!codePage || !EcrTextToUtf8(title, codePage, &row.title))
            row.title = title;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> CDetailFiles::MenuCommands(int fileNo) const
{
    std::vector<int> commands;
    if (CQV700iniQV700DT_POPUPMENU(m_model.c_str(), m_storeNo).IsPopupMenu(fileNo) == 1)
        return commands;
    const bool dataFile = CQV700iniFILEINF(m_model.c_str(), m_storeNo).IsDataFile(fileNo) == 1;
    commands.push_back(dataFile ? DTCMD_CREATE : DTCMD_OPEN);
    // Export and import share one separator: a file with both gives 336, 0, 337, 342, one with
    // import alone 336, 0, 342.
    bool separated = false;
    if (CQV700iniFILE_EXPORT(m_model.c_str(), m_storeNo).IsExportFile(fileNo) == 1) {
        commands.insert(commands.end(), {DTCMD_SEPARATOR, DTCMD_WRITECSV});
        separated = true;
    }
    if (CQV700iniFILE_IMPORT(m_model.c_str(), m_storeNo).IsImportFile(fileNo) == 1) {
        if (!separated)
            commands.push_back(DTCMD_SEPARATOR);
        commands.push_back(DTCMD_READCSV);
    }
    return commands;
}

DetailOpen CDetailFiles::CheckOpen(int fileNo, const std::string& path) const
{
    // Tested before the path, so a data file answers DataFile even when its copy is gone.
    if (CQV700iniFILEINF(m_model.c_str(), m_storeNo).IsDataFile(fileNo) == 1)
        return DetailOpen::DataFile;
    return IsFile(path) ? DetailOpen::Start : DetailOpen::Missing;
}

std::string CDetailFiles::EditorCommandLine(const std::string& path)
{
    // For example, the path a"b becomes "a"""b" /LAUNCHREG.
    std::string line = "\"";
    for (char c : path)
        line += c == '"' ? std::string("\"\"\"") : std::string(1, c);
    return line + "\"" + kEditorSwitch;
}
