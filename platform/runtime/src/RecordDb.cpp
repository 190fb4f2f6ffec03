// The record database's connection and record access: a connection to the
// database folder, reading a table's records, replacing a table's records in
// one write, and the update bracket. The whole-database operations (clear,
// backup, restore) are in RecordDbMaintenance.cpp.
#include "rdl/RecordDb.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "RecordDbConnection.h"
#include "RecordDbSqlite.h"
#include "rdl/BasePath.h"

namespace fs = std::filesystem;
using namespace qv700::rdl::recdb;

namespace {

// Table names are matched without regard to case.
std::string TableName(const char* table)
{
    std::string name = table ? table : "";
    // Only ASCII a to z is folded, whatever the locale, so "orders" and "Orders" both become
    // "ORDERS" while other bytes stay as they are.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

}  // namespace

// Makes the connection object only; the folder is created and the database opened by the first
// EnsureOpen. The caller owns the handle and ends it with AecrdbDeleteDBC.
HAECRDB AecrdbCreateDBC(int /*flags*/)
{
    char folder[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(folder) || !folder[0])
        return nullptr;
    try {
        auto connection = std::make_unique<AecrdbConnection>();
        connection->folder = fs::path(folder);
        return connection.release();
    } catch (...) {
        return nullptr;
    }
}

// End the connection's writers first: each keeps a plain pointer to it. Readers hold their own
// copy of the records and may outlive it.
int AecrdbDeleteDBC(HAECRDB db)
{
    if (!db)
        return 0;
    delete db;
    return 1;
}

// Answers -1 on failure, 1 once after this connection has created the folder, otherwise 0. On a
// new folder two calls give 1, then 0; if the folder is then deleted, the next call gives 1 again.
int AecrdbCheckDatabaseDirectory(HAECRDB db)
{
    if (!db)
        return -1;
    try {
        std::error_code ec;
        // EnsureOpen returns at once while a database is open, so the old handle must be closed
        // here or the folder would not be created again.
        if (!fs::is_directory(db->folder, ec)) {
            // Gone since the connection opened it: start over as a new database.
            db->db.close();
            db->reportedNew = false;
            db->updating = false;  // closing ended it
        }
        if (!db->EnsureOpen())
            return -1;
        if (db->createdFolder && !db->reportedNew) {
            db->reportedNew = true;
            return 1;
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

// The stored name of a table on an open database; empty (with the reason
// kept) when there is no name or the database cannot be opened.
static std::string OpenTable(HAECRDB db, const char* table)
{
    // The name is checked before the open, so a call without one leaves the disk untouched.
    const std::string name = TableName(table);
    if (name.empty()) {
        db->Fail("no table name");
        return {};
    }
    return db->EnsureOpen() ? name : std::string();
}

// Loads the whole table into memory, so later writes do not show in a reader that exists already.
HAECRDBSFR AecrdbCreateSFR(HAECRDB db, const char* table)
{
    if (!db)
        return nullptr;
    try {
        const std::string name = OpenTable(db, table);
        if (name.empty())
            return nullptr;
        std::vector<Row> rows;
        std::string error;
        if (!loadRows(db->db.get(), {name}, rows, error)) {
            db->Fail("cannot read table " + name + ": " + error);
            return nullptr;
        }
        auto reader = std::make_unique<AecrdbReader>();
        for (Row& row : rows) {
            // Callers address records by int from 1 up; a number outside that range is skipped, as
            // the cast below could turn it into another record's number.
            if (row.recno < 1 || row.recno > INT_MAX)
                continue;
            const int recno = static_cast<int>(row.recno);
            reader->records[recno][std::move(row.key)] = std::move(row.value);
            // The count is the highest record number, not how many records exist: records 1, 2 and
            // 5 give 5, and asking for 3 then finds nothing.
            reader->count = std::max(reader->count, recno);
        }
        return reader.release();
    } catch (...) {
        db->Fail("out of memory");
        return nullptr;
    }
}

int AecrdbReadRecordSFR(HAECRDBSFR reader)
{
    return reader ? reader->count : 0;
}

int AecrdbGetDataSFR(HAECRDBSFR reader, const char* key, int recordNo, char* out, int size)
{
    if (!reader || !key || !out || size <= 0)
        return 0;
    const auto record = reader->records.find(recordNo);
    if (record == reader->records.end())
        return 0;
    const auto value = record->second.find(key);
    if (value == record->second.end())
        return 0;
    // A value that does not fit is cut and still counts as found: "HELLO" with size 4 gives "HEL"
    // and the terminator. The check for size above zero keeps the subtraction from wrapping.
    const size_t n = std::min(value->second.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, value->second.data(), n);
    out[n] = '\0';
    return 1;
}

int AecrdbDeleteSFR(HAECRDBSFR reader)
{
    if (!reader)
        return 0;
    delete reader;
    return 1;
}

// Rows gather in memory and reach the database only in AecrdbDeleteSFW, as the table's whole new
// content.
HAECRDBSFW AecrdbCreateSFW(HAECRDB db, const char* table)
{
    if (!db)
        return nullptr;
    try {
        const std::string name = OpenTable(db, table);
        if (name.empty())
            return nullptr;
        auto writer = std::make_unique<AecrdbWriter>();
        writer->connection = db;
        writer->table = name;
        return writer.release();
    } catch (...) {
        db->Fail("out of memory");
        return nullptr;
    }
}

// The first failure sticks: later calls answer 0 and the table keeps its old records, so a partly
// built set does not replace it.
int AecrdbSetDataSFW(HAECRDBSFW writer, const char* key, const char* text)
{
    if (!writer || writer->failed)
        return 0;
    try {
        if (!key || !*key)
            return writer->Fail("a value without a key");
        if (!text)
            return writer->Fail(std::string("no text for key ") + key);
        // Setting a key twice in one record keeps the last text. Empty text is a value; null is an
        // error.
        writer->pending[key] = text;
        return 1;
    } catch (...) {
        return writer->Fail("out of memory");
    }
}

int AecrdbWriteRecordSFW(HAECRDBSFW writer)
{
    if (!writer || writer->failed)
        return 0;
    try {
        // A record lives only through its keys: an empty one could not be
        // read back as written.
        if (writer->pending.empty())
            return writer->Fail("record " + std::to_string(writer->recordCount + 1) + " has no values");
        if (writer->recordCount == INT_MAX)
            return writer->Fail("too many records");
        ++writer->recordCount;
        for (auto& [key, value] : writer->pending)
            writer->rows.push_back(Row{writer->table, writer->recordCount, key, value});
        // The next record starts without keys, so it inherits nothing from this one.
        writer->pending.clear();
        return 1;
    } catch (...) {
        return writer->Fail("out of memory");
    }
}

// Writes the finished records and frees the writer, whatever the result, so a failed write cannot
// be retried with the same handle. Values set after the last AecrdbWriteRecordSFW are dropped.
int AecrdbDeleteSFW(HAECRDBSFW writer)
{
    if (!writer)
        return 0;
    std::unique_ptr<AecrdbWriter> owned(writer);
    if (writer->failed)
        return 0;  // nothing was written; the reason is on the connection already
    AecrdbConnection& c = *writer->connection;
    try {
        std::string error;
        // AecrdbCheckDatabaseDirectory may have closed the database since the writer was made.
        if (!c.EnsureOpen())
            return 0;
        if (!replaceRows(c.db.get(), {writer->table}, writer->rows, error)) {
            c.Fail("cannot write table " + writer->table + ": " + error);
            return 0;
        }
        return 1;
    } catch (...) {
        c.Fail("out of memory");
        return 0;
    }
}

int AecrdbBeginUpdateDBC(HAECRDB db)
{
    if (!db)
        return 0;
    try {
        // SQLite does not nest transactions, so a second begin is refused and the first stays
        // open.
        if (db->updating)
            return db->Fail("an update is open on this connection already");
        if (!db->EnsureOpen())
            return 0;
        std::string error;
        // IMMEDIATE takes the write lock now, before anything is read.
        if (!exec(db->db.get(), "BEGIN IMMEDIATE", error))
            return db->Fail("cannot start an update: " + error);
        db->updating = true;
        return 1;
    } catch (...) {
        return db->Fail("out of memory");
    }
}

int AecrdbEndUpdateDBC(HAECRDB db, int commit)
{
    if (!db || !db->updating)
        return 0;
    // Cleared before the outcome is known: a failed commit ends the bracket too, and a new update
    // can begin.
    db->updating = false;
    try {
        std::string error;
        if (commit && exec(db->db.get(), "COMMIT", error))
            return 1;
        // Reached on a requested discard, which counts as success, and after a failed COMMIT,
        // which can leave SQLite's transaction open.
        rollback(db->db.get());
        if (commit)
            return db->Fail("cannot commit the update: " + error);
        return 1;
    } catch (...) {
        rollback(db->db.get());
        return db->Fail("out of memory");
    }
}

// A successful call does not clear the text, so read it only after a failure. The pointer belongs
// to the connection and holds until the next failure or its deletion.
const char* AecrdbGetLastError(HAECRDB db)
{
    return db ? db->lastError.c_str() : "";
}
