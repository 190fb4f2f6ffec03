#pragma once
// One program text file, loaded whole into memory and measured.
//
// Layout: header lines (identification "C", header "H"/"h", file "F"/"f"),
// then fixed-length records, each starting with its record number (4, 5 or 6
// digits) and ending with CR LF. Callers edit records in place in the buffer
// (record r at GetBuffer() + GetDataOffset() + (r - 1) * GetRecordLength())
// and write the file back; the size written is the size read, so edits must
// keep every record's length.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "QV700txt/Export.h"
#include "rdl/Export.h"

// Program text held in memory (records, or a whole file): `size` bytes
// followed by a terminating zero.
struct PgmTextBuffer {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};

// What ReadPgmFile measures, taken from a file's start and its last record.
struct PgmFileHead {
    std::string header;  // the header lines, as the file holds them
    uint32_t fileSize = 0;
    uint32_t recordLength = 0;
    uint32_t fieldCount = 0;
    uint32_t recordNoWidth = 0;
    int recordCount = 0;
};

class QV700TXT_API CQV700txtPgmFileRW {
public:
    static constexpr uint32_t NotMeasured = 0xFFFFFFFFu;

    explicit CQV700txtPgmFileRW(const char* path);
    CQV700txtPgmFileRW(const CQV700txtPgmFileRW&) = delete;
    CQV700txtPgmFileRW& operator=(const CQV700txtPgmFileRW&) = delete;

    // Loads and measures the file; an object is read once (a second call
    // answers 0 and keeps the first result).
    int ReadPgmFile();
    // Takes program text already in memory instead of reading the path, and
    // measures it as ReadPgmFile does (the same once-only rule). The path
    // still names where WritePgmFile writes.
    int ReadPgmText(PgmTextBuffer text);
    // Replaces the file at the path with the buffer (atomically).
    int WritePgmFile();
    // The record count ReadPgmFile would measure, from the file's first lines
    // and its last record, without loading the file; -1 when it cannot be read.
    static int CountRecords(const char* path);
    // The measures ReadPgmFile would take and the header lines, from the
    // file's first 64 KiB and its last record, without loading the file.
    // 1 measured; 0 when that part does not hold the header lines and a whole
    // record 1 (only a full read can tell); -1 when the file cannot be read
    // or holds no record.
    static int MeasureHead(const char* path, PgmFileHead* head);

    uint32_t GetFileSize() const { return m_fileSize; }
    int GetHeaderLineCount() const { return m_headerLineCount; }
    int GetRecordCount() const { return m_recordCount; }
    int GetDataOffset() const { return m_dataOffset; }
    uint32_t GetRecordLength() const { return m_recordLength; }  // NotMeasured until measured
    uint32_t GetFieldCount() const { return m_fieldCount; }
    uint32_t GetRecordNoWidth() const { return m_recordNoWidth; }
    // The whole file and a terminating zero; null until read.
    char* GetBuffer() { return m_buffer.get(); }
    const char* GetBuffer() const { return m_buffer.get(); }
    // Record r (from 1); null when r is not a record of the file.
    char* GetRecord(int recordNo);
    const char* GetPath() const { return m_path; }

private:
    // Index of the first occurrence of `pattern` in the zero-terminated text,
    // or all bits set when there is none.
    static unsigned long SearchString(const char* text, const char* pattern);
    // Moves the data offset past the header lines of the zero-terminated
    // text to record 1 and notes the record-number width; 0 when no line
    // begins like record 1.
    int FindRecord1(const char* text);
    // 1 when `record` (6 bytes at least) carries the record count's number.
    int IsLastRecord(const char* record) const;
    // Takes the loaded bytes and measures them.
    int Measure(std::unique_ptr<char[]> bytes, size_t size);

    uint32_t m_fileSize = 0;
    int m_headerLineCount = 0;
    int m_recordCount = 0;
    int m_dataOffset = 0;
    uint32_t m_recordLength = NotMeasured;
    uint32_t m_fieldCount = 0;
    uint32_t m_recordNoWidth = 0;
    std::unique_ptr<char[]> m_buffer;
    char m_path[QV700_PATH_BUF] = {};
};
