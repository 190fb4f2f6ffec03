#pragma once
// Reading and writing records of the record database, shared by the tables.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "rdl/RecordDb.h"

namespace qv700brc {

// Text of a fixed field up to its terminator, at most N-1 bytes: a caller may
// have filled the field to the last byte, and the text of a field never takes
// the terminator's place.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    const void* end = std::memchr(field, '\0', N - 1);
    return std::string(field, end ? static_cast<const char*>(end) - field : N - 1);
}

// Puts at most N-1 bytes of text into a field and zero-fills the rest.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text)
{
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

// Number converters of the active-user helpers (at most 3 characters).
using NumberToText = void (*)(int, char*);

// A reader on one table, closed when it goes out of scope.
class TableReader {
public:
    TableReader(HAECRDB db, const char* table);
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    bool IsOpen() const { return m_reader != nullptr; }
    // Why the table could not be read ("" when it was).
    const std::string& Error() const { return m_error; }
    // Number of records in the snapshot (0 when it cannot be told).
    int ReadRecordCount();

    // Each answers false and leaves *out untouched when the key cannot be read.
    bool Number(const char* key, int recordNo, int32_t* out);
    bool Flag(const char* key, int recordNo, char* out);  // first character
    template <std::size_t N>
    bool Text(const char* key, int recordNo, char (&out)[N])
    {
        return m_reader && AecrdbGetDataSFR(m_reader, key, recordNo, out, static_cast<int>(N)) == 1;
    }

private:
    HAECRDBSFR m_reader = nullptr;
    std::string m_error;
};

// A writer replacing one table. Every call after a failure is skipped, so a
// caller can write a whole table and ask Close once for the result.
class TableWriter {
public:
    TableWriter(HAECRDB db, const char* table);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    void Set(const char* key, const std::string& text);
    void Number(const char* key, int value, NumberToText conv);
    void Flag(const char* key, char flag);
    template <std::size_t N>
    void Text(const char* key, const char (&field)[N])
    {
        Set(key, FieldText(field));
    }
    void WriteRecord();

    // Closes the writer; 1 only when every call and the commit succeeded.
    int Close();

private:
    HAECRDBSFW m_writer = nullptr;
    bool m_ok = false;
};

}  // namespace qv700brc
