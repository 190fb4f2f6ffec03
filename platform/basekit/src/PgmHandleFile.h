#pragma once
// A program text file as the item access sees it: measured as the program text
// file library measures it (record 1 is the first line starting with record
// number 1 in 6, 5 or 4 digits; the record count follows from the size, less a
// trailing line that does not carry the last record number), and checked
// against the layout the definitions give.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "PgmHandleLayout.h"

struct PgmTextMeasure {
    uint64_t fileSize = 0;
    size_t dataOffset = 0;    // record 1
    size_t recordLength = 0;  // CR LF included; 0 when record 1 has no line end
    int recordCount = 0;
    int recordNoWidth = 0;

    // A file whose records are not as long as the layout says is not the file
    // the definitions describe (a file without a whole record passes: it has
    // none to read).
    bool Matches(const PgmFileLayout& layout) const;
};

// Measures a file from its beginning and its last record only.
bool MeasurePgmText(const char* path, PgmTextMeasure* measure);

// Reads one record (recordLength bytes) of a measured file.
bool ReadPgmTextRecord(const char* path, const PgmTextMeasure& measure, int recordNo, std::string* record);

// The whole file in memory, measured. The buffer carries kPadding zero bytes
// after the file, so a short field can be copied with one fixed-size copy.
class PgmTextFile {
public:
    static constexpr size_t kPadding = 64;

    bool Load(const char* path);
    const PgmTextMeasure& Measure() const { return m_measure; }
    // Start of record r (1-based); null beyond the records.
    char* Record(int recordNo);
    // Replaces the file with the buffer (temporary file and rename).
    bool Save(const char* path) const;

private:
    std::unique_ptr<char[]> m_data;
    PgmTextMeasure m_measure;
};

// A record as its layout says: its number in the file's width, its line end,
// and (for FieldFramed) the comma and quotes around one field.
bool RecordFramed(const char* record, int recordNo, const PgmTextMeasure& measure);
inline bool FieldFramed(const char* record, const PgmItemLayout& item, int recordNoWidth)
{
    const char* value = record + recordNoWidth + item.offset;
    return value[-2] == ',' && value[-1] == '"' && value[item.width] == '"';
}
