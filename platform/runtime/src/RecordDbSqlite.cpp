/*
 * Opens and checks SQLite files that keep records as rows of one table, and reads, replaces or
 * copies that content. Each open goes through Db::open; openLive and openChecked then let inspect
 * classify the file, and a refusal closes the connection, so a Db holds a handle only after
 * success. The remaining functions work on the raw handle and report failure as false plus an
 * error text. Writes of several statements run in a transaction or savepoint, so a failure
 * part-way leaves nothing half done.
 */
#include "RecordDbSqlite.h"

#include "SqliteStmt.h"

#include <climits>
#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace qv700::rdl::recdb {

namespace {

// "QV70": marks a file as one of our record databases.
constexpr int kApplicationId = 0x51563730;
constexpr int kSchemaVersion = 1;
// The primary key allows one value per key of a record. WITHOUT ROWID stores the rows in key
// order, the order loadRows asks for.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS records("
    " tbl TEXT NOT NULL, recno INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY(tbl, recno, key)) WITHOUT ROWID";

// Answers the first column of the first row as an integer.
bool queryInt(sqlite3* db, const char* sql, long long& value, std::string& error)
{
    Stmt stmt(db, sql, error);
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        error = rc == SQLITE_DONE ? std::string("no result") : std::string(sqlite3_errmsg(db));
        return false;
    }
    value = sqlite3_column_int64(stmt.get(), 0);
    return true;
}

enum class Kind { Ours, Empty, Foreign };

// False means a query failed; a readable file that is not ours gives true with Foreign. A new
// zero-byte file has id 0 and 0 objects, so it is Empty, while id 0 with 3 objects is Foreign.
bool inspect(sqlite3* db, Kind& kind, std::string& error)
{
    long long appId = 0;
    long long objects = 0;
    if (!queryInt(db, "PRAGMA application_id", appId, error) ||
        !queryInt(db, "SELECT count(*) FROM sqlite_master", objects, error))
        return false;
    if (appId == 0 && objects == 0) {
        kind = Kind::Empty;
        return true;
    }
    kind = Kind::Foreign;
    if (appId != kApplicationId)
        return true;
    // The id alone does not prove the layout. Without a records table this query gives no rows, so
    // the file stays Foreign.
    Stmt stmt(db, "SELECT name FROM pragma_table_info('records')", error);
    if (!stmt)
        return false;
    std::set<std::string> columns;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        columns.insert(columnText(stmt.get(), 0));
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    if (columns == std::set<std::string>{"tbl", "recno", "key", "value"})
        kind = Kind::Ours;
    return true;
}

bool createSchema(sqlite3* db, std::string& error)
{
    const std::string sql = std::string(kCreateSchema) + "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    return exec(db, sql.c_str(), error);
}

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

void rollback(sqlite3* db)
{
    // A failed COMMIT may already have ended the transaction.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Db::close()
{
    if (m_db) {
        // The v2 call accepts statements that are not finalized yet and frees the connection after
        // the last of them. openChecked depends on this, as its check statement is still alive
        // when it closes.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Db::open(const fs::path& file, int flags, std::string& error)
{
    close();
    const int rc = sqlite3_open_v2(utf8(file).c_str(), &m_db, flags, nullptr);
    // A failed open usually still yields a handle, which carries the message and has to be closed;
    // it is null only when SQLite could not allocate one.
    if (rc != SQLITE_OK) {
        error = "cannot open " + utf8(file) + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs());
    return true;
}

bool Db::openLive(const fs::path& file, std::string& error)
{
    if (!open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return false;
    Kind kind = Kind::Foreign;
    if (!inspect(m_db, kind, error)) {
        error = utf8(file) + ": " + error;
        close();
        return false;
    }
    // If two processes both find the file Empty, the second waits at BEGIN IMMEDIATE; its repeated
    // inspect then answers Ours, so it skips createSchema and just commits.
    if (kind == Kind::Empty) {
        // Another process may be creating the same file: decide under the write lock.
        if (!exec(m_db, "BEGIN IMMEDIATE", error) || !inspect(m_db, kind, error) ||
            (kind == Kind::Empty && !createSchema(m_db, error)) ||
            (kind != Kind::Foreign && !exec(m_db, "COMMIT", error))) {
            rollback(m_db);
            close();
            return false;
        }
        if (kind == Kind::Empty)
            kind = Kind::Ours;
    }
    if (kind != Kind::Ours) {
        // A file found Foreign under the write lock skipped the COMMIT, so its transaction is
        // still open here. If the first inspect found it, none is open and the call does nothing.
        rollback(m_db);
        error = utf8(file) + " is not a record database of this suite";
        close();
        return false;
    }
    // WAL lets readers go on while another connection writes. Where the file
    // system cannot share the WAL index, the rollback journal still works.
    std::string ignored;
    // This has to follow the COMMIT, because SQLite cannot switch to WAL inside a transaction.
    exec(m_db, "PRAGMA journal_mode=WAL", ignored);
    return true;
}

bool Db::openChecked(const fs::path& file, std::string& error)
{
    if (!open(file, SQLITE_OPEN_READONLY, error))
        return false;
    Kind kind = Kind::Foreign;
    if (!inspect(m_db, kind, error)) {
        error = utf8(file) + " is damaged or not a database: " + error;
        close();
        return false;
    }
    if (kind != Kind::Ours) {
        error = utf8(file) + " is not a record database of this suite";
        close();
        return false;
    }
    Stmt check(m_db, "PRAGMA quick_check", error);
    // An intact database answers with the single row "ok"; otherwise the first row describes a
    // problem, and one step is enough to tell.
    const bool ok = check && sqlite3_step(check.get()) == SQLITE_ROW && columnText(check.get(), 0) == "ok";
    if (!ok) {
        error = utf8(file) + " is damaged";
        close();
        return false;
    }
    return true;
}

// Meant for a path with no database yet: nothing is inspected first, and IF NOT EXISTS would keep
// an existing records table with its rows.
bool Db::createFresh(const fs::path& file, std::string& error)
{
    if (!open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return false;
    if (!exec(m_db, "BEGIN IMMEDIATE", error) || !createSchema(m_db, error) || !exec(m_db, "COMMIT", error)) {
        rollback(m_db);
        error = utf8(file) + ": " + error;
        close();
        return false;
    }
    return true;
}

int busyTimeoutMs()
{
    constexpr int kDefault = 5000;
    const char* text = std::getenv("QV700_DB_BUSY_MS");
    if (!text || !*text)
        return kDefault;
    char* end = nullptr;
    // The whole text must be a number: "250" gives 250, while "5s" and "-1" give the default. "0"
    // is accepted and means no waiting.
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0)
        return kDefault;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool loadRows(sqlite3* db, const std::vector<std::string>& tables, std::vector<Row>& rows, std::string& error)
{
    std::string sql = "SELECT tbl, recno, key, value FROM records";
    if (!tables.empty()) {
        sql += " WHERE tbl IN (?";
        for (size_t i = 1; i < tables.size(); ++i)
            sql += ",?";
        sql += ")";
    }
    sql += " ORDER BY tbl, recno, key";
    Stmt stmt(db, sql, error);
    if (!stmt)
        return false;
    for (size_t i = 0; i < tables.size(); ++i) {
        if (!bindText(stmt.get(), static_cast<int>(i) + 1, tables[i])) {
            error = sqlite3_errmsg(db);
            return false;
        }
    }
    // A failed prepare or bind leaves the caller's rows as they were; from here on the old content
    // is gone, and a failed read returns an empty list rather than a partial one.
    rows.clear();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        rows.push_back(Row{columnText(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1), columnText(stmt.get(), 2),
                           columnText(stmt.get(), 3)});
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        rows.clear();
        return false;
    }
    return true;
}

bool replaceRows(sqlite3* db, const std::vector<std::string>& tables, const std::vector<Row>& rows, std::string& error)
{
    // Inside an open update the replacement is a savepoint of it: undone
    // alone on failure, committed with the update.
    const bool nested = !sqlite3_get_autocommit(db);
    // IMMEDIATE takes the write lock now (waiting up to the busy timeout), so
    // the commit cannot be refused half-way for a lock.
    if (!exec(db, nested ? "SAVEPOINT replace_rows" : "BEGIN IMMEDIATE", error))
        return false;
    // The reason is taken by value because callers pass error itself, and because SQLite's message
    // buffer must be copied before the rollback statements overwrite it.
    auto fail = [&](std::string reason) {
        error = std::move(reason);
        // ROLLBACK TO undoes the changes but keeps the savepoint on the stack, so RELEASE has to
        // remove it.
        if (nested)
            sqlite3_exec(db, "ROLLBACK TO replace_rows; RELEASE replace_rows", nullptr, nullptr, nullptr);
        else
            rollback(db);
        return false;
    };
    if (tables.empty()) {
        if (!exec(db, "DELETE FROM records", error))
            return fail(error);
    } else {
        Stmt del(db, "DELETE FROM records WHERE tbl = ?", error);
        if (!del)
            return fail(error);
        for (const std::string& table : tables) {
            // A statement that has been stepped must be reset before it can be bound again.
            sqlite3_reset(del.get());
            if (!bindText(del.get(), 1, table) || sqlite3_step(del.get()) != SQLITE_DONE)
                return fail(sqlite3_errmsg(db));
        }
    }
    Stmt insert(db, "INSERT INTO records(tbl, recno, key, value) VALUES(?, ?, ?, ?)", error);
    if (!insert)
        return fail(error);
    // Two rows with the same table, recno and key violate the primary key and undo the whole
    // replacement. Rows are not matched against tables: one naming an unlisted table is added to
    // what that table already holds.
    for (const Row& row : rows) {
        sqlite3_reset(insert.get());
        if (!bindText(insert.get(), 1, row.table) || sqlite3_bind_int64(insert.get(), 2, row.recno) != SQLITE_OK ||
            !bindText(insert.get(), 3, row.key) || !bindText(insert.get(), 4, row.value) ||
            sqlite3_step(insert.get()) != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
    }
    if (!exec(db, nested ? "RELEASE replace_rows" : "COMMIT", error))
        return fail(error);
    return true;
}

bool copyDatabase(sqlite3* from, sqlite3* to, std::string& error)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        error = sqlite3_errmsg(to);
        return false;
    }
    // All pages in one step: one read transaction on the source, one write
    // transaction on the target, so the copy is consistent and all-or-nothing.
    const int rc = sqlite3_backup_step(backup, -1);
    // Finish is needed even after a failed step, to free the backup object and end its
    // transactions. Its result does not replace rc: after a busy or locked step it can still be
    // SQLITE_OK.
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        return false;
    }
    if (finish != SQLITE_OK) {
        error = sqlite3_errmsg(to);
        return false;
    }
    return true;
}

}  // namespace qv700::rdl::recdb
