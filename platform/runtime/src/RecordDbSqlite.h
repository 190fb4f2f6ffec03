#pragma once
// SQLite side of the record database: one generic table
//   records(tbl, recno, key, value)
// holding every record table. Table names are stored upper-cased; keys as
// given. Files of ours carry our application id, so a foreign or broken file
// is refused instead of being written into.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qv700::rdl::recdb {

inline constexpr const char* kDbFileName = "QV700.db";
inline constexpr const char* kConnInfoFileName = "QV700CONN.db";

// One key of one record.
struct Row {
    std::string table;
    long long recno = 0;
    std::string key;
    std::string value;
};

// Owns one sqlite3 connection.
class Db {
public:
    Db() = default;
    ~Db() { close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* get() const { return m_db; }
    explicit operator bool() const { return m_db != nullptr; }
    void close();

    // The live database: created with its schema when new, WAL journal, busy
    // timeout. Refuses a file that is not ours.
    bool openLive(const std::filesystem::path& file, std::string& error);
    // An existing file of ours, read-only, checked for damage.
    bool openChecked(const std::filesystem::path& file, std::string& error);
    // A new file of ours (rollback journal, so the file stands alone).
    bool createFresh(const std::filesystem::path& file, std::string& error);

private:
    bool open(const std::filesystem::path& file, int flags, std::string& error);
    sqlite3* m_db = nullptr;
};

// Milliseconds a connection waits for another one's lock: QV700_DB_BUSY_MS,
// else 5000.
int busyTimeoutMs();

bool exec(sqlite3* db, const char* sql, std::string& error);
// Ends an open transaction without keeping anything.
void rollback(sqlite3* db);

// Rows of the given tables (all tables when `tables` is empty), read in one
// statement, so they are one consistent snapshot.
bool loadRows(sqlite3* db, const std::vector<std::string>& tables, std::vector<Row>& rows, std::string& error);

// In one write transaction (a savepoint of the transaction that is open on
// `db`, if any): removes every row of the given tables (all tables
// when empty) and inserts `rows`. On any failure the transaction is rolled
// back and the tables keep their old content.
bool replaceRows(sqlite3* db, const std::vector<std::string>& tables, const std::vector<Row>& rows, std::string& error);

// Copies the whole content of `from` over `to` with the online backup API, as
// one write transaction on `to`.
bool copyDatabase(sqlite3* from, sqlite3* to, std::string& error);

}  // namespace qv700::rdl::recdb
