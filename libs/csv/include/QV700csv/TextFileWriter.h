#pragma once
// Writes CSV rows as the record lines of a program text file.
//
// Line form: the first column bare, every further one in double quotes,
// separated by commas, the line ended by CR LF. Columns are written as they
// are (8-bit text, no escaping):
//   12 | APPLE | 150   ->  12,"APPLE","150"
//   7                  ->  7"
//   (no column)        ->  "
// The one-column and empty forms carry a lone quote; they are kept so that a
// file reads back the same way everywhere.
//
// The lines are collected and written at Close in one step (temporary file in
// the same folder, renamed over the target), so the target holds either its
// old content or every line, never part of them.

#include <string>
#include <vector>

#include "QV700csv/Export.h"

class QV700CSV_API CTextFileWriter {
public:
    CTextFileWriter();
    CTextFileWriter(const CTextFileWriter&) = delete;
    CTextFileWriter& operator=(const CTextFileWriter&) = delete;
    // Discards lines not yet written; the file stays as it was.
    virtual ~CTextFileWriter();

    // Starts a new content for `path`. 0 (error CRDS_ERR_CANNOTOPEN) when the
    // writer is open already, the path is empty or longer than 260
    // characters, names a folder, or its folder does not exist.
    int Open(const char* path);
    int IsOpen() const { return m_open ? 1 : 0; }
    // Adds one line; 0 when the writer is not open.
    int WriteLine(const std::vector<std::string>& columns);
    // Writes the lines to the file and closes. 1 on success; 0 (error
    // CRDS_ERR_CANNOTWRITE) when the file could not be replaced, which then
    // keeps its old content. Closing a closed writer answers 0.
    int Close();

    // Language key (module "QV700csv") of the last error, "" when none.
    const std::string& GetErrorKey() const { return m_error; }

    // One line in the form above, CR LF included.
    static std::string FormatLine(const std::vector<std::string>& columns);

private:
    std::string m_path;
    std::string m_content;
    std::string m_error;
    bool m_open = false;
};
