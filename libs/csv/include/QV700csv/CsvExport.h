#pragma once
// Saving one program file of a store as a CSV file.
//
// A program text file already is comma-separated values: the export copies
// the store's working (MAINTE) copy unchanged, 8-bit text in the model's code
// page, header lines included, to a file the user names. Reading that file
// back with the CSV import gives the same program file byte for byte. On
// request a row of field titles goes first, for spreadsheet users.
//
// The file name is asked through the interaction seam (ChooseSaveFile); the
// dialog starts in the folder of the last export ("FILE_EXPORT" / "INIPATH"
// of the store's definitions copy) while it exists, else in the user's
// documents folder. The process's current directory is the same afterwards.

#include <string>

#include "QV700brc/Records.h"
#include "QV700csv/Export.h"
#include "rdl/Export.h"

class QV700CSV_API CQV700csvExport {
public:
    // The active store; file -1 lets the user choose from the export list.
    CQV700csvExport();
    CQV700csvExport(int fileNo, int oes);
    // The source path is noted but the export always copies the MAINTE file.
    CQV700csvExport(int fileNo, const char* sourcePath, int oes);
    CQV700csvExport(const CQV700csvExport&) = default;
    CQV700csvExport& operator=(const CQV700csvExport&) = default;
    ~CQV700csvExport() = default;

    // Program file `fileNo` of store `storeNo` (-1: the user chooses from the
    // export list), register (oes 0) or OES terminal: the front ends pass the
    // store they work on.
    static CQV700csvExport ForStore(int storeNo, int fileNo, int oes);
    // The file to write, given in advance by a front end that asked the user
    // itself or took it from its options: ExportExecute then asks nothing
    // (the remembered export folder still follows it, as after the dialog).
    void SetTargetFile(const std::string& path) { m_targetFile = path; }
    // 1: the file starts with a row of field titles for spreadsheet users
    // (CCsvLayout::TitlesRow), which the import skips. Off by default, so
    // that the export is a copy of the program file. The save dialog offers
    // the same choice as a check box.
    void SetTitlesRow(int titles) { m_titles = titles ? 1 : 0; }
    int GetTitlesRow() const { return m_titles; }

    // Runs the export. 1 when the file was written; 0 when the user cancelled
    // the list or the save dialog, or when the file could not be written (the
    // user is told, and a file already at the chosen path is unchanged).
    int ExportExecute();

    int GetStoreNo() const { return m_storeNo; }
    int GetFileNo() const { return m_fileNo; }
    const char* GetSourcePath() const { return m_sourcePath; }

private:
    CQV700csvExport(int storeNo, int fileNo, int oes);
    void Load(int fileNo, int oes);
    // The titles row and the program file, written atomically to `target`.
    int WriteWithTitles(const std::string& target) const;

    int m_storeNo = -1;
    int m_fileNo = -1;
    char m_sourcePath[QV700_PATH_BUF] = {};
    STORE_EDB m_store{};
    MODEL_EDB m_model{};
    int m_oes = 0;
    int m_titles = 0;
    std::string m_targetFile;  // empty: asked for
};
