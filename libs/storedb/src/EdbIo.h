#pragma once
// Reading and writing records of the record database, shared by the tables.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "rdl/RecordDb.h"
#include "rdl/TestPoint.h"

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

// The database's write lock for one change of a table (AecrdbBeginUpdateDBC):
// while it is held no other program writes, and a table read on the
// connection is the table as it is now.
class TableUpdate {
public:
    explicit TableUpdate(HAECRDB db);
    // Undoes an update that was not committed.
    ~TableUpdate();
    TableUpdate(const TableUpdate&) = delete;
    TableUpdate& operator=(const TableUpdate&) = delete;

    bool IsOpen() const { return m_open; }
    // Ends the update, keeping what was written only when `written` is 1;
    // 1 when it was kept.
    int Commit(int written);

private:
    HAECRDB m_db;
    bool m_open = false;
};

// One change of a whole-table object: the table is read again and changed and
// written under the write lock, so a record another program changed since the
// object was loaded is kept rather than written back as it was.
//  - reload(): reads the table into the object;
//  - change(): changes the object in memory, false when it cannot;
//  - write(): writes the object's table, 1 on success.
// Without the lock the change is made to the object as it is and answers 0
// (the object keeps it, the database is not touched).
template <class Reload, class Change, class Write>
int UpdateTable(HAECRDB db, Reload reload, Change change, Write write)
{
    TableUpdate update(db);
    if (update.IsOpen()) {
        reload();
        if (!AecrbsTestPoint("store database: table read for a change"))
            return 0;
    }
    if (!change() || !update.IsOpen())
        return 0;
    return update.Commit(write());
}

}  // namespace qv700brc
