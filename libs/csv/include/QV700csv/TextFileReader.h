#pragma once
// Reads the rows of a CSV file through the CSV reader (Rowsplit), each row as
// its columns' UTF-16 texts.
//
// The file is streamed: memory follows the longest row. The encoding is the
// reader's decision (byte-order mark, else UTF-8 when the whole file is valid
// UTF-8, else the 8-bit code page given to Open). The row buffer lives in a
// private heap made with the object and freed with it.

#include <string>
#include <vector>

#include "QV700csv/Export.h"

class QV700CSV_API CTextFileReader {
public:
    CTextFileReader();
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;
    // Closes an open file and frees the heap.
    virtual ~CTextFileReader();

    // Opens `path` (native narrow path). `codePage` is the 8-bit code page of
    // files that are neither marked nor UTF-8 (null: windows-1252). 0 (error
    // CRDS_ERR_CANNOTOPEN) when the file cannot be opened or one is open.
    int Open(const char* path, const char* codePage);
    int IsOpen() const { return m_handle >= 0 ? 1 : 0; }
    // The next row: 1 and its columns, 0 at the end of the file, -1 when the
    // row cannot be read (error CRDS_ERR_FORMAT). A failed file stays failed.
    int ReadRow(std::vector<std::u16string>* columns);
    void Close();

    // Language key (module "QV700csv") of the last error, "" when none.
    const std::string& GetErrorKey() const { return m_error; }
    // The reader's own reason of the last error, for diagnosis.
    const std::string& GetReason() const { return m_reason; }

private:
    void Fail(const char* key);

    void* m_heap = nullptr;
    long m_handle = -1;
    // Rowsplit's buffer descriptor (Scsv_Buffer): pointer, then size.
    char* m_buffer = nullptr;
    unsigned long m_bufferSize = 0;
    std::string m_error;
    std::string m_reason;
};
