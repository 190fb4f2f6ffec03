#pragma once
// Replacing one program file of a store with the rows of a CSV file.
//
// The chosen file is first normalised into a temporary text file to the
// file's record layout (CCsvLayout, QV700csv/CsvLayout.h): up to three
// leading header lines and a row of field titles are left out, every value is
// checked and put back into its field's width, texts in the model's 8-bit
// code page. A value that does not fit ends the import with a message naming
// its row and column, before anything is written. The text import of the program text file library then copies
// the records into the store's working (MAINTE) copy, after a backup; when an
// archive object is attached, the result is converted once into the
// register's binary form as a check. Whenever the text import or the check
// fails the backup is put back, so the program file then holds exactly its
// old bytes. Temporary files are deleted on every path.

#include <string>

#include "QV700brc/Records.h"
#include "QV700csv/Export.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/Export.h"

class CQV700csvArchiveBase;

class QV700CSV_API CQV700csvImport {
public:
    // The active store; file -1 lets the user choose from the import list.
    CQV700csvImport();
    CQV700csvImport(int fileNo, int oes);
    // The given store; `target` is noted, but the import always replaces the
    // store's MAINTE copy of the file.
    CQV700csvImport(int fileNo, int storeNo, const char* target, int oes);
    CQV700csvImport(const CQV700csvImport&) = default;
    CQV700csvImport& operator=(const CQV700csvImport&) = default;
    ~CQV700csvImport() = default;

    // The object that checks the imported file (not owned; null: no check).
    void SetArchiveBase(CQV700csvArchiveBase* archive) { m_archive = archive; }
    // Answers given in advance by a front end that asked the user itself or
    // took them from its options, so that ImportExecute asks nothing: the CSV
    // file to read (taken as a file chosen in the dialog: made absolute, its
    // folder remembered for the next import) and the range (1 every record,
    // 0 the base fields only).
    void SetSourceFile(const std::string& path) { m_source = path; }
    void SetRange(int allRecords) { m_range = allRecords ? 1 : 0; }

    // Runs the import. Non-zero on success; 0 when the user cancelled (the
    // file list, the file dialog or the range dialog: no message) or the
    // import failed (the user is told; the program file is unchanged).
    int ImportExecute();

    int GetStoreNo() const { return m_storeNo; }
    int GetFileNo() const { return m_fileNo; }
    const char* GetTargetPath() const { return m_target; }

private:
    int SelectSourceFile(char* path);
    // CCsvLayout::Normalise with the file's layout, and its message.
    int ConvertCsvFile(const char* source, PgmTextBuffer* records);

    int m_fileNo = -1;
    int m_storeNo = -1;
    int m_modelNo = 0;
    char m_target[QV700_PATH_BUF] = {};
    MODEL_EDB m_model{};
    CQV700csvArchiveBase* m_archive = nullptr;
    std::string m_source;  // empty: asked for
    int m_range = -1;      // -1: asked for
    int m_oes = 0;
};
