/*
 * Keeps a SQLite history of each store's program files: a baseline per file, followed by deltas
 * that can be applied in both directions. A change is written in two steps: FileRecording::Begin
 * commits an unconfirmed row before the file is replaced, and Finish confirms or deletes it. Rows
 * left over from an interrupted change are decided by Settle, which compares checksums with the
 * live file and runs before entries are read or added. Changes made within one scope of a thread
 * share an entry through t_scopeEntries until EndScope tidies it. Restoring goes back through the
 * gateway and is therefore recorded like other changes, while pruning folds the oldest entries
 * into the baselines.
 */
#include "rdl/PgmHistory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "HistoryDelta.h"
#include "PgmChangeGuard.h"
#include "PgmHistoryRecord.h"
#include "Platform.h"
#include "RecordDbSqlite.h"
#include "Settings.h"
#include "SqliteStmt.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;

namespace qv700::rdl::history {

namespace {

// "QVHS": marks a file as a program-file history of ours.
constexpr int kApplicationId = 0x51564853;
// Milliseconds, used for the wait on the lock file and as SQLite's busy timeout.
constexpr int kLockWaitMs = 5000;
// Lies in the store folder, beside the history it guards.
constexpr const char* kLockName = "HISTORY.lck";

// The rows of one file, ordered by entry and step, form a chain: each starts where the one before
// it ended, and the baseline is the state before the first row kept. The partial index on
// confirmed=0 holds the undecided rows alone, which keeps the search in Settle cheap. Sizes are -1
// where there was no file.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    " id INTEGER PRIMARY KEY, seq INTEGER NOT NULL, at INTEGER NOT NULL, time TEXT NOT NULL,"
    " program TEXT NOT NULL, description TEXT NOT NULL, note TEXT NOT NULL, outside INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS changes("
    " entry INTEGER NOT NULL, step INTEGER NOT NULL, oes INTEGER NOT NULL, file INTEGER NOT NULL,"
    " before_sum INTEGER NOT NULL, before_size INTEGER NOT NULL,"
    " after_sum INTEGER NOT NULL, after_size INTEGER NOT NULL,"
    " lines INTEGER NOT NULL, delta BLOB NOT NULL, confirmed INTEGER NOT NULL,"
    " PRIMARY KEY(entry, step));"
    "CREATE INDEX IF NOT EXISTS changes_file ON changes(oes, file, entry, step);"
    "CREATE INDEX IF NOT EXISTS changes_open ON changes(confirmed) WHERE confirmed=0;"
    "CREATE TABLE IF NOT EXISTS baselines("
    " oes INTEGER NOT NULL, file INTEGER NOT NULL, sum INTEGER NOT NULL, size INTEGER NOT NULL,"
    " content BLOB NOT NULL, PRIMARY KEY(oes, file));";

// A state of a file: its checksum and size, size -1 when there is no file.
struct Version {
    // The defaults describe a missing file. An empty file has size 0, so the two do not compare
    // equal.
    uint64_t sum = 0;
    long long size = -1;
    bool operator==(const Version& other) const { return sum == other.sum && size == other.size; }
    bool operator!=(const Version& other) const { return !(*this == other); }
};

// `bytes` is ignored when the file does not exist, so that all missing files have the same
// version.
Version versionOf(const Pieces& bytes, bool exists)
{
    return exists ? Version{Checksum(bytes), static_cast<long long>(bytes.size())} : Version{};
}

Version versionOf(std::string_view bytes, bool exists)
{
    return versionOf(Pieces{{}, bytes}, exists);
}

// The cause of a failed history write, for the message of the refused change.
bool noteSqliteFault(sqlite3* db)
{
    // The mask reduces an extended code to its primary one: 778 (a failed write) becomes 10 (an
    // I/O error). A null handle, left by an open that could not even allocate one, counts as a
    // general error. The result is false throughout, so that callers can return this call
    // directly.
    const int code = db ? (sqlite3_extended_errcode(db) & 0xFF) : SQLITE_ERROR;
    AecrbsNoteWriteError(code == SQLITE_FULL                              ? ENOSPC
                         : code == SQLITE_READONLY                        ? EROFS
                         : code == SQLITE_PERM || code == SQLITE_CANTOPEN ? EACCES
                                                                          : 0);
    return false;
}

// An empty path stands for failure, and callers test for it before they use the folder.
fs::path storeFolderOf(int storeNo)
{
    char database[QV700_PATH_BUF] = {};
    char name[16] = {};
    if (storeNo < 1 || !CBasePath::GetDataBasePath(database) || !CBasePath::CreateStoreNoDirName(storeNo, name))
        return {};
    return fs::path(database) / name;
}

std::string fileName(int fileNo)
{
    char name[16] = {};
    // Pads to three digits: 7 gives "FILE007P.TXT".
    std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
    return name;
}

fs::path livePath(const fs::path& storeFolder, int oes, int fileNo)
{
    return storeFolder / (oes ? "OES" : "ECR") / "MAINTE" / fileName(fileNo);
}

// The whole file; false when it cannot be read. A missing file is read as
// none (*exists false).
bool readBytes(const fs::path& path, std::string* bytes, bool* exists)
{
    std::error_code ec;
    *exists = fs::is_regular_file(path, ec);
    bytes->clear();
    // A missing file is a valid answer, with *exists false. Another error, such as a refused
    // access, fails the call; otherwise an unreadable file would pass for a deleted one, and
    // Settle would judge its row by that.
    if (!*exists)
        return !ec || ec == std::errc::no_such_file_or_directory;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not reach the conversion to size_t below.
    if (size < 0)
        return false;
    in.seekg(0);
    bytes->resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(bytes->data(), size)) || size == 0;
}

std::string nowText(std::time_t now)
{
    std::tm tm{};
    AecrbsLocalTime(now, &tm);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// A version kept in two columns, its checksum and its size.
Version versionAt(sqlite3_stmt* stmt, int column)
{
    // SQLite integers are signed, so a checksum is stored by its bit pattern: one with all bits
    // set is kept as -1 and comes back unchanged through the cast.
    return {static_cast<uint64_t>(sqlite3_column_int64(stmt, column)), sqlite3_column_int64(stmt, column + 1)};
}

std::string columnBlob(sqlite3_stmt* stmt, int column)
{
    // SQLite returns a null pointer for a blob of length zero as well, so null is read as empty
    // bytes.
    const void* blob = sqlite3_column_blob(stmt, column);
    return blob ? std::string(static_cast<const char*>(blob), static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

bool bindBlob(sqlite3_stmt* stmt, int index, std::string_view bytes)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as the result of
    // Compress may be passed.
    return sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// One change row as the rebuilding of states reads it.
struct ChangeRow {
    long long entry = 0;
    int step = 0;
    Version before, after;
    bool confirmed = true;
    std::string delta;  // compressed; "" for none
};

// One store's history file, locked for the time it is used.
class History {
public:
    // `create`: make the file when there is none (a change is recorded);
    // otherwise a store without history opens as none (IsNone).
    bool Open(const fs::path& storeFolder, bool create, const fs::path& file = {})
    {
        m_storeFolder = storeFolder;
        const fs::path path = file.empty() ? storeFolder / PGMHISTORY_FILE_NAME : file;
        std::error_code ec;
        // Success without a database: m_db stays null, so a caller that passes create=false must
        // ask IsNone before it runs a query.
        if (!create && !fs::exists(path, ec)) {
            m_none = true;
            return true;
        }
        // Taken before the database is opened and held until this object goes, so it covers
        // several transactions in a row, such as Settle followed by a new change.
        m_lock = std::make_unique<CFileLock>((storeFolder / kLockName).string().c_str());
        if (!m_lock->IsLocked() && !m_lock->WaitFor(kLockWaitMs)) {
            // A lock that is merely held by somebody else is noted as 0; one that could not be
            // taken for another reason is noted as a refused access.
            AecrbsNoteWriteError(m_lock->IsBusy() ? 0 : EACCES);
            return false;
        }
        // SQLite normally hands back a connection even when the open fails; the cause is read from
        // it, and the destructor closes it.
        if (sqlite3_open_v2(path.string().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            return noteSqliteFault(m_db);
        sqlite3_busy_timeout(m_db, kLockWaitMs);
        // The write-ahead log stays between programs (a checkpoint now and
        // then as it grows), instead of being folded in, flushed and made
        // again by every program that records a change.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::string error;
        long long appId = 0;
        if (!queryInt("PRAGMA application_id", &appId))
            return noteSqliteFault(m_db);
        // 0 is a new database without a mark. Another mark belongs to a foreign file, which is
        // turned away before the journal mode or the tables are changed.
        if (appId != 0 && appId != kApplicationId) {
            AecrbsSetFileFault(ECR_FAULT_DAMAGED);
            return false;
        }
        // With FULL each commit is flushed to the disk, which Begin of a recording relies on: the
        // row must be there before the program file is replaced.
        if (!recdb::exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", error))
            return noteSqliteFault(m_db);
        // The mark is set in the same transaction as the tables. If that is interrupted, the file
        // still reads as 0 and is set up again at the next opening.
        if (appId == 0) {
            const std::string init = std::string("BEGIN IMMEDIATE;") + kSchema +
                                     "PRAGMA application_id=" + std::to_string(kApplicationId) + ";COMMIT;";
            if (!recdb::exec(m_db, init.c_str(), error)) {
                recdb::rollback(m_db);
                return noteSqliteFault(m_db);
            }
        }
        return true;
    }
    ~History()
    {
        // Ends a transaction left open by an early return, so callers may simply return on an
        // error. The lock is released after this body, once the database is closed.
        if (m_db) {
            recdb::rollback(m_db);
            sqlite3_close_v2(m_db);
        }
    }

    bool IsNone() const { return m_none; }
    sqlite3* Db() const { return m_db; }
    const fs::path& StoreFolder() const { return m_storeFolder; }

    bool Exec(const char* sql)
    {
        std::string error;
        if (recdb::exec(m_db, sql, error))
            return true;
        return noteSqliteFault(m_db);
    }
    // IMMEDIATE takes the write lock at once, so a busy database shows up here and not halfway
    // through the changes.
    bool Begin() { return Exec("BEGIN IMMEDIATE"); }
    // Durable before the file it records is replaced.
    bool Commit()
    {
        if (Exec("COMMIT"))
            return true;
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
        // refused.
        recdb::rollback(m_db);
        return false;
    }
    // A confirmation a kill may lose: the next reading settles it again.
    bool CommitLight()
    {
        std::string error;
        recdb::exec(m_db, "PRAGMA synchronous=NORMAL", error);
        const bool ok = Commit();
        recdb::exec(m_db, "PRAGMA synchronous=FULL", error);
        return ok;
    }

    // False means a failed statement or no row at all. The queries on possibly empty tables use
    // COALESCE so that they still yield a row.
    bool queryInt(const char* sql, long long* value)
    {
        std::string error;
        Stmt stmt(m_db, sql, error);
        if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW)
            return false;
        *value = sqlite3_column_int64(stmt.get(), 0);
        return true;
    }

    // A statement on one file, its terminal bound to ?1 and its number to ?2;
    // null when it cannot be made.
    std::unique_ptr<Stmt> FileStatement(const char* sql, int oes, int fileNo)
    {
        std::string error;
        auto stmt = std::make_unique<Stmt>(m_db, sql, error);
        if (!*stmt)
            return nullptr;
        sqlite3_bind_int(stmt->get(), 1, oes);
        sqlite3_bind_int(stmt->get(), 2, fileNo);
        return stmt;
    }

    // The file's rows, oldest first.
    bool Rows(int oes, int fileNo, std::vector<ChangeRow>* rows)
    {
        std::string error;
        // Entry IDs grow with each new entry, so ordering by entry and then step gives the order
        // in which the changes were made. Unconfirmed rows are included; callers settle the
        // history first.
        Stmt stmt(m_db,
                  "SELECT entry, step, before_sum, before_size, after_sum, after_size, confirmed, delta FROM changes"
                  " WHERE oes=?1 AND file=?2 ORDER BY entry, step",
                  error);
        if (!stmt)
            return noteSqliteFault(m_db);
        sqlite3_bind_int(stmt.get(), 1, oes);
        sqlite3_bind_int(stmt.get(), 2, fileNo);
        rows->clear();
        int rc = 0;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            ChangeRow row;
            row.entry = sqlite3_column_int64(stmt.get(), 0);
            row.step = sqlite3_column_int(stmt.get(), 1);
            row.before = {static_cast<uint64_t>(sqlite3_column_int64(stmt.get(), 2)),
                          sqlite3_column_int64(stmt.get(), 3)};
            row.after = {static_cast<uint64_t>(sqlite3_column_int64(stmt.get(), 4)),
                         sqlite3_column_int64(stmt.get(), 5)};
            row.confirmed = sqlite3_column_int(stmt.get(), 6) != 0;
            row.delta = columnBlob(stmt.get(), 7);
            rows->push_back(std::move(row));
        }
        return rc == SQLITE_DONE || noteSqliteFault(m_db);
    }

    // The baseline of a file: false when it has none.
    bool Baseline(int oes, int fileNo, Version* version, std::string* bytes)
    {
        const auto stmt =
            FileStatement("SELECT sum, size, content FROM baselines WHERE oes=?1 AND file=?2", oes, fileNo);
        // A file without a baseline and a failed query give the same answer, false.
        if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW)
            return false;
        *version = versionAt(stmt->get(), 0);
        // A caller interested in the version alone passes null and saves the unpacking.
        if (bytes && !Decompress(columnBlob(stmt->get(), 2), bytes))
            return false;
        return true;
    }
    bool PutBaseline(int oes, int fileNo, std::string_view bytes, const Version& version)
    {
        std::string error;
        // A file has one baseline; REPLACE lets the pruning move it forwards.
        Stmt stmt(m_db, "INSERT OR REPLACE INTO baselines(oes, file, sum, size, content) VALUES(?1, ?2, ?3, ?4, ?5)",
                  error);
        if (!stmt)
            return noteSqliteFault(m_db);
        sqlite3_bind_int(stmt.get(), 1, oes);
        sqlite3_bind_int(stmt.get(), 2, fileNo);
        sqlite3_bind_int64(stmt.get(), 3, static_cast<long long>(version.sum));
        sqlite3_bind_int64(stmt.get(), 4, version.size);
        bindBlob(stmt.get(), 5, Compress(bytes));
        return sqlite3_step(stmt.get()) == SQLITE_DONE || noteSqliteFault(m_db);
    }

    // What the history last recorded of the file; nullopt when it never
    // recorded it.
    std::optional<Version> Known(int oes, int fileNo)
    {
        // The newest row's new state is the answer. When the pruning has folded all rows of the
        // file, the baseline holds that state instead.
        const auto stmt = FileStatement(
            "SELECT after_sum, after_size FROM changes WHERE oes=?1 AND file=?2 ORDER BY entry DESC, step DESC LIMIT 1",
            oes, fileNo);
        if (stmt && sqlite3_step(stmt->get()) == SQLITE_ROW)
            return versionAt(stmt->get(), 0);
        Version version;
        if (Baseline(oes, fileNo, &version, nullptr))
            return version;
        return std::nullopt;
    }

    // The file as it was after the last row of `rows` up to `count` rows,
    // from the live file backwards when it is what the history recorded
    // last, else from the baseline forwards.
    bool StateAfter(int oes, int fileNo, const std::vector<ChangeRow>& rows, size_t count, std::string* bytes,
                    bool* exists)
    {
        std::string live;
        bool liveExists = false;
        // Read in both cases, since its version decides in which direction the state is rebuilt.
        if (!readBytes(livePath(m_storeFolder, oes, fileNo), &live, &liveExists))
            return false;
        // No rows means no recorded change of this file, so the live content is the answer for
        // each point in time.
        if (rows.empty()) {
            *bytes = std::move(live);
            *exists = liveExists;
            return true;
        }
        std::string delta;
        // With three rows and a count of 1, rows 3 and 2 are undone in that order, which leaves
        // the state after row 1. This works only from exactly the content the last row produced,
        // hence the comparison of versions.
        if (versionOf(live, liveExists) == rows.back().after) {
            for (size_t i = rows.size(); i > count; --i) {
                std::string earlier;
                if (!Decompress(rows[i - 1].delta, &delta) || !ApplyBackward(live, delta, &earlier))
                    return false;
                live = std::move(earlier);
            }
            *bytes = std::move(live);
        } else {
            Version base;
            if (!Baseline(oes, fileNo, &base, bytes))
                return false;
            // The baseline is the state before the first row, so a count of 1 applies just that
            // row and a count of 0 leaves the baseline as it is.
            for (size_t i = 0; i < count; ++i) {
                std::string later;
                if (!Decompress(rows[i].delta, &delta) || !ApplyForward(*bytes, delta, &later))
                    return false;
                *bytes = std::move(later);
            }
        }
        *exists = (count == 0 ? rows.front().before : rows[count - 1].after).size >= 0;
        // A count of 0 asks for the state before the first row, so that row's old version tells
        // whether the file existed; otherwise the new version of the last counted row does.
        if (!*exists)
            bytes->clear();
        return true;
    }

    // Rows whose replacement was not seen through: kept when the live file
    // is their new state, dropped when it is still their old one. `forWrite`:
    // a row whose file is neither counts as done (the change about to be
    // recorded then finds the file changed outside the suite).
    bool Settle(bool forWrite)
    {
        struct Open {
            long long entry;
            int step, oes, fileNo;
            Version before, after;
        };
        // The rows are gathered first and the statement ends with its block, so that no query on
        // the table is still running when the rows are updated or deleted.
        std::vector<Open> open;
        {
            std::string error;
            Stmt stmt(m_db,
                      "SELECT entry, step, oes, file, before_sum, before_size, after_sum, after_size FROM changes"
                      " WHERE confirmed=0",
                      error);
            if (!stmt)
                return noteSqliteFault(m_db);
            while (sqlite3_step(stmt.get()) == SQLITE_ROW)
                open.push_back(
                    {sqlite3_column_int64(stmt.get(), 0),
                     sqlite3_column_int(stmt.get(), 1),
                     sqlite3_column_int(stmt.get(), 2),
                     sqlite3_column_int(stmt.get(), 3),
                     {static_cast<uint64_t>(sqlite3_column_int64(stmt.get(), 4)), sqlite3_column_int64(stmt.get(), 5)},
                     {static_cast<uint64_t>(sqlite3_column_int64(stmt.get(), 6)),
                      sqlite3_column_int64(stmt.get(), 7)}});
        }
        if (open.empty())
            return true;
        if (!Begin())
            return false;
        for (const Open& row : open) {
            std::string live;
            bool exists = false;
            // A file that cannot be read decides nothing; its row stays open for a later call.
            if (!readBytes(livePath(m_storeFolder, row.oes, row.fileNo), &live, &exists))
                continue;
            const Version now = versionOf(live, exists);
            const char* sql = nullptr;
            // For a row from A to B: a live file B confirms it and a live file A drops it. With a
            // live file C a reader leaves the row open, but a writer confirms it, and addChange
            // then records the step from B to C as made outside.
            if (now == row.after || (forWrite && now != row.before))
                sql = "UPDATE changes SET confirmed=1 WHERE entry=?1 AND step=?2";
            else if (now == row.before)
                sql = "DELETE FROM changes WHERE entry=?1 AND step=?2";
            if (!sql)
                continue;
            std::string error;
            Stmt stmt(m_db, sql, error);
            if (!stmt)
                return noteSqliteFault(m_db);
            sqlite3_bind_int64(stmt.get(), 1, row.entry);
            sqlite3_bind_int(stmt.get(), 2, row.step);
            if (sqlite3_step(stmt.get()) != SQLITE_DONE)
                return noteSqliteFault(m_db);
        }
        // An entry whose last row has just been dropped would show a change without files, so it
        // goes too.
        return Exec("DELETE FROM entries WHERE id NOT IN (SELECT entry FROM changes)") && CommitLight();
    }

    // A new entry of the open transaction.
    bool NewEntry(int storeNo, bool outside, long long* id)
    {
        long long seq = 0;
        // The ID carries the store number in its last three digits: after 12007 the division gives
        // 12, and the next entry of store 7 becomes 13007. IDs therefore rise with time, which the
        // ordering of rows and the pruning rely on. When the newest entry has been deleted, its
        // number is given out again.
        if (!queryInt("SELECT COALESCE(MAX(id), 0) / 1000 FROM entries", &seq))
            return noteSqliteFault(m_db);
        ++seq;
        *id = seq * 1000 + storeNo;
        const std::time_t now = std::time(nullptr);
        std::string error;
        Stmt stmt(m_db,
                  "INSERT INTO entries(id, seq, at, time, program, description, note, outside)"
                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                  error);
        if (!stmt)
            return noteSqliteFault(m_db);
        sqlite3_bind_int64(stmt.get(), 1, *id);
        sqlite3_bind_int64(stmt.get(), 2, seq);
        sqlite3_bind_int64(stmt.get(), 3, static_cast<long long>(now));
        bindText(stmt.get(), 4, nowText(now));
        // Nobody in the suite made an outside change, so the program and texts of this thread must
        // not be credited with it. The time stored is when the change was noticed.
        bindText(stmt.get(), 5, outside ? std::string() : AecrbsGetChangeProgram());
        bindText(stmt.get(), 6, outside ? std::string() : CPgmChangeScope::Description());
        bindText(stmt.get(), 7, outside ? std::string() : CPgmChangeScope::Note());
        sqlite3_bind_int(stmt.get(), 8, outside ? 1 : 0);
        return sqlite3_step(stmt.get()) == SQLITE_DONE || noteSqliteFault(m_db);
    }

    bool AddRow(long long entry, int oes, int fileNo, const Version& before, const Version& after, const Delta& delta,
                bool confirmed, int* step)
    {
        long long last = 0;
        std::string error;
        {
            // Steps are numbered across all files of an entry, so three files changed in one scope
            // get 1, 2 and 3 and can be told apart by entry and step.
            Stmt stmt(m_db, "SELECT COALESCE(MAX(step), 0) FROM changes WHERE entry=?1", error);
            if (!stmt)
                return noteSqliteFault(m_db);
            sqlite3_bind_int64(stmt.get(), 1, entry);
            if (sqlite3_step(stmt.get()) != SQLITE_ROW)
                return noteSqliteFault(m_db);
            last = sqlite3_column_int64(stmt.get(), 0);
        }
        *step = static_cast<int>(last + 1);
        Stmt stmt(m_db,
                  "INSERT INTO changes(entry, step, oes, file, before_sum, before_size, after_sum, after_size, lines,"
                  " delta, confirmed) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                  error);
        if (!stmt)
            return noteSqliteFault(m_db);
        sqlite3_bind_int64(stmt.get(), 1, entry);
        sqlite3_bind_int(stmt.get(), 2, *step);
        sqlite3_bind_int(stmt.get(), 3, oes);
        sqlite3_bind_int(stmt.get(), 4, fileNo);
        sqlite3_bind_int64(stmt.get(), 5, static_cast<long long>(before.sum));
        sqlite3_bind_int64(stmt.get(), 6, before.size);
        sqlite3_bind_int64(stmt.get(), 7, static_cast<long long>(after.sum));
        sqlite3_bind_int64(stmt.get(), 8, after.size);
        sqlite3_bind_int(stmt.get(), 9, delta.lines);
        // An empty std::string still has a non-null data pointer, so an empty blob is bound; NULL
        // would break the column's NOT NULL rule.
        bindBlob(stmt.get(), 10, delta.encoded.empty() ? std::string() : Compress(delta.encoded));
        // An unconfirmed row awaits Finish or Settle; one written as confirmed describes a state
        // the file already has.
        sqlite3_bind_int(stmt.get(), 11, confirmed ? 1 : 0);
        return sqlite3_step(stmt.get()) == SQLITE_DONE || noteSqliteFault(m_db);
    }

    // A roll-back of the file's newest row in the newest entry (the file goes
    // from `now` back to `back`, what it was before that row): the row goes,
    // and its entry when nothing else is left in it. False when the
    // roll-back is not of that row.
    bool TakeBack(int oes, int fileNo, const Version& now, const Version& back)
    {
        // If A to B was recorded and the file now goes back from B to A, `now` is B and `back` is
        // A, and the row can vanish as if nothing had happened. Needs the caller's open
        // transaction, since the row and its entry must go together.
        const auto stmt = FileStatement(
            "SELECT entry, step, before_sum, before_size, after_sum, after_size FROM changes"
            " WHERE oes=?1 AND file=?2 ORDER BY entry DESC, step DESC LIMIT 1",
            oes, fileNo);
        if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW)
            return false;
        const long long entry = sqlite3_column_int64(stmt->get(), 0);
        const int step = sqlite3_column_int(stmt->get(), 1);
        const Version before = versionAt(stmt->get(), 2);
        const Version after = versionAt(stmt->get(), 4);
        long long newest = 0;
        // A newer entry, even one for another file, stops this; the roll-back is then recorded as
        // a change of its own.
        if (after != now || before != back || !queryInt("SELECT COALESCE(MAX(id), 0) FROM entries", &newest) ||
            newest != entry)
            return false;
        return DeleteRow(entry, step) && Exec("DELETE FROM entries WHERE id NOT IN (SELECT entry FROM changes)");
    }

    bool DeleteRow(long long entry, int step)
    {
        std::string error;
        Stmt stmt(m_db, "DELETE FROM changes WHERE entry=?1 AND step=?2", error);
        if (!stmt)
            return false;
        sqlite3_bind_int64(stmt.get(), 1, entry);
        sqlite3_bind_int(stmt.get(), 2, step);
        // A row that is not there counts as deleted: SQLite reports DONE for a DELETE that matches
        // nothing.
        return sqlite3_step(stmt.get()) == SQLITE_DONE;
    }

private:
    fs::path m_storeFolder;
    // Released after the destructor's body, that is, after the database has been closed.
    std::unique_ptr<CFileLock> m_lock;
    sqlite3* m_db = nullptr;
    // True when there was no history file and none was to be made; m_db is then null.
    bool m_none = false;
};

// The entry this thread's open change scope writes into, per history file.
thread_local std::map<std::string, long long> t_scopeEntries;
// Stores the thread changed while its scope was open (for the retention).
thread_local std::set<int> t_scopeStores;

// Records one file's change in the open transaction: the baseline at its
// first change, an entry of its own for a change made outside the suite,
// then the row (unconfirmed) in entry *entry, or a new one when it is 0
// (*newEntry then tells).
// The two versions of one file change and what they are.
struct Change {
    // These are views, not copies: the mappings or strings behind them must outlive the Change, up
    // to the end of addChange.
    std::string_view before;
    Pieces after;
    Version was, will;
    Delta delta;
};

// The change from `before` to `after`: the delta, and for a large file the
// two checksums beside it on threads of their own (a whole PLU file is
// hashed twice while its lines are compared).
Change measureChange(std::string_view before, bool beforeExists, const Pieces& after, bool afterExists)
{
    Change change;
    change.before = before;
    change.after = after;
    // 1 MiB, counted over both versions together: two versions of 600 KiB each already use the
    // threads.
    constexpr size_t kLarge = size_t{1} << 20;
    if (before.size() + after.size() < kLarge) {
        change.was = versionOf(before, beforeExists);
        change.will = versionOf(after, afterExists);
        change.delta = MakeDelta(before, after);
        return change;
    }
    // Each thread fills a member of its own and the delta is made on the calling thread, so no
    // lock is needed. Both are joined before the return, because they refer to this function's
    // locals.
    std::thread was([&] { change.was = versionOf(before, beforeExists); });
    std::thread will([&] { change.will = versionOf(after, afterExists); });
    change.delta = MakeDelta(before, after);
    was.join();
    will.join();
    return change;
}

// Runs inside the caller's transaction and leaves the roll-back to the caller. *step is set when
// the row for the change is added; a recording starts it at 0 and so can tell afterwards whether
// there is a row to finish.
bool addChange(History& h, int storeNo, int oes, int fileNo, const Change& change, long long* entry, int* step,
               bool* newEntry)
{
    const std::string_view before = change.before;
    const Version& was = change.was;
    const Version& will = change.will;
    const Delta& delta = change.delta;
    *newEntry = false;
    // Three cases: a file never recorded gets its present content as the baseline, a file that is
    // as recorded needs nothing more, and one that differs first gets an entry for the outside
    // change.
    const std::optional<Version> known = h.Known(oes, fileNo);
    if (!known) {
        if (!h.PutBaseline(oes, fileNo, before, was))
            return false;
    } else if (*known != was) {
        // Changed beside the suite since the last recorded change: that
        // change first, so that every state can be rebuilt byte for byte.
        std::vector<ChangeRow> rows;
        std::string last;
        bool lastExists = false;
        if (!h.Rows(oes, fileNo, &rows))
            return false;
        // Built forwards: the live file is no longer what was recorded.
        Version base;
        if (!h.Baseline(oes, fileNo, &base, &last))
            return false;
        std::string delta;
        // Replays all rows from the baseline, which yields the content the history last knew; the
        // delta of the outside change needs those old bytes.
        for (const ChangeRow& row : rows) {
            std::string next;
            if (!Decompress(row.delta, &delta) || !ApplyForward(last, delta, &next)) {
                // A delta that no longer fits means the chain is broken. Going on would add rows
                // on top of a state that cannot be rebuilt.
                AecrbsSetFileFault(ECR_FAULT_DAMAGED);
                return false;
            }
            last = std::move(next);
        }
        // A known version equal to the default one means the file was recorded as absent, so the
        // outside change created it.
        lastExists = *known != Version{};
        long long outside = 0;
        int outsideStep = 0;
        // This row is confirmed from the start, as the file already holds the new content. Its
        // entry is made before the one for the present change, so the IDs keep the true order
        // unless the scope already has an entry.
        if (!h.NewEntry(storeNo, true, &outside) ||
            !h.AddRow(outside, oes, fileNo, *known, was, MakeDelta(lastExists ? last : "", before), true, &outsideStep))
            return false;
    }
    // Equal versions need no row; *step and *entry then keep the values the caller gave them.
    if (was == will)
        return true;
    long long present = 0;
    // The entry remembered by the scope may have gone since, for instance when a roll-back took
    // its last row. A row added under such an ID would belong to no entry, so a new one is made.
    if (*entry) {
        const std::string probe = "SELECT COUNT(*) FROM entries WHERE id=" + std::to_string(*entry);
        if (!h.queryInt(probe.c_str(), &present) || !present)
            *entry = 0;
    }
    if (!*entry) {
        if (!h.NewEntry(storeNo, false, entry))
            return false;
        *newEntry = true;
    }
    // Written as unconfirmed, because the file has not been replaced yet.
    return h.AddRow(*entry, oes, fileNo, was, will, delta, false, step);
}

// Whether the history holds more than the retention keeps: its oldest entry
// older than the days kept, or its file larger than the size kept. Cheap:
// the pruning itself runs only then.
bool pruneDue(History& h, const PgmHistoryRetention& retention)
{
    // 0 days switches this limit off. With 30 days the oldest entry may be up to 2,592,000 seconds
    // old.
    if (retention.days > 0) {
        long long oldest = 0;
        if (h.queryInt("SELECT at FROM entries ORDER BY id LIMIT 1", &oldest) &&
            oldest < static_cast<long long>(std::time(nullptr)) - retention.days * 86400LL)
            return true;
    }
    if (retention.megabytes > 0) {
        long long size = 0;
        // The write-ahead log is not folded in when a program closes the database, so it can hold
        // a good part of the history and is counted with it. A part that is missing adds nothing.
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto part = fs::file_size(h.StoreFolder() / (std::string(PGMHISTORY_FILE_NAME) + suffix), ec);
            if (!ec)
                size += static_cast<long long>(part);
        }
        return size > retention.megabytes * 1024LL * 1024LL;
    }
    return false;
}

// Folds what the retention no longer keeps; run with the store's history
// closed (the pruning takes its lock).
void prune(int storeNo, const PgmHistoryRetention& retention)
{
    int removed = 0;
    // The outcome is dropped on purpose: the change itself is already made, and a later one finds
    // the pruning still due.
    static_cast<void>(AecrbsHistoryPrune(storeNo, retention, &removed));
}

// The entries of an open history, oldest first (`only`: that ID alone).
bool listEntries(History& h, int storeNo, long long only, std::vector<PgmHistoryEntry>* entries)
{
    std::string error;
    Stmt stmt(h.Db(),
              std::string("SELECT id, time, program, description, note, outside FROM entries") +
                  (only ? " WHERE id=?1" : "") + " ORDER BY id",
              error);
    if (!stmt)
        return noteSqliteFault(h.Db());
    if (only)
        sqlite3_bind_int64(stmt.get(), 1, only);
    // Keeps positions, not pointers, because the vector moves its elements as it grows.
    std::map<long long, size_t> at;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        PgmHistoryEntry entry;
        entry.id = sqlite3_column_int64(stmt.get(), 0);
        entry.storeNo = storeNo;
        entry.time = columnText(stmt.get(), 1);
        entry.program = columnText(stmt.get(), 2);
        entry.description = columnText(stmt.get(), 3);
        entry.note = columnText(stmt.get(), 4);
        entry.outside = sqlite3_column_int(stmt.get(), 5) != 0;
        at[entry.id] = entries->size();
        entries->push_back(std::move(entry));
    }
    // Several changes of one file within an entry become one line, with their counts added up:
    // steps of 3 and 2 lines show as 5.
    Stmt files(h.Db(),
               std::string("SELECT entry, oes, file, SUM(lines), MIN(step), MAX(step) FROM changes") +
                   (only ? " WHERE entry=?1" : "") + " GROUP BY entry, oes, file ORDER BY entry, oes, file",
               error);
    if (!files)
        return noteSqliteFault(h.Db());
    if (only)
        sqlite3_bind_int64(files.get(), 1, only);
    while (sqlite3_step(files.get()) == SQLITE_ROW) {
        const auto found = at.find(sqlite3_column_int64(files.get(), 0));
        // Rows without an entry in the list have nowhere to go.
        if (found == at.end())
            continue;
        PgmHistoryFile file;
        file.oes = sqlite3_column_int(files.get(), 1);
        file.fileNo = sqlite3_column_int(files.get(), 2);
        file.records = sqlite3_column_int(files.get(), 3);
        (*entries)[found->second].files.push_back(file);
    }
    // Whether each file existed before and after the entry.
    Stmt ends(h.Db(), "SELECT before_size FROM changes WHERE entry=?1 AND oes=?2 AND file=?3 ORDER BY step LIMIT 1",
              error);
    Stmt last(h.Db(), "SELECT after_size FROM changes WHERE entry=?1 AND oes=?2 AND file=?3 ORDER BY step DESC LIMIT 1",
              error);
    if (!ends || !last)
        return noteSqliteFault(h.Db());
    for (PgmHistoryEntry& entry : *entries)
        for (PgmHistoryFile& file : entry.files) {
            // A file created and then rewritten in one entry has -1 in its first row and a real
            // size in its last, so it reads as new: not there before, there afterwards.
            for (sqlite3_stmt* s : {ends.get(), last.get()}) {
                // The two statements serve all files in turn, and SQLite refuses new values for a
                // statement that has been stepped and not reset.
                sqlite3_reset(s);
                sqlite3_bind_int64(s, 1, entry.id);
                sqlite3_bind_int(s, 2, file.oes);
                sqlite3_bind_int(s, 3, file.fileNo);
                const bool present = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) >= 0;
                (s == ends.get() ? file.existedBefore : file.existsAfter) = present;
            }
        }
    return true;
}

}  // namespace

// The gateway's recording of one file change.

struct FileRecording::State {
    // Holds the store's lock for as long as the State lives, so other programs wait between Begin
    // and Finish.
    History history;
    int storeNo = 0;
    long long entry = 0;
    // 0 until a row has been added.
    int step = 0;
    bool newEntry = false;
    // True while a committed row still waits for Finish.
    bool open = false;
};

FileRecording::FileRecording() = default;

FileRecording::~FileRecording()
{
    // A recording given up without Finish, say by an early return, withdraws its row.
    if (m_state && m_state->open)
        Finish(false);
}

bool FileRecording::Begin(int storeNo, int oes, int fileNo, const fs::path& target, const NewBytes& bytes)
{
    if (!AecrbsTestPointNamed("history: record")) {
        AecrbsNoteWriteError(ENOSPC);
        return false;
    }
    // Drops the file name, MAINTE and the terminal: STORE001/ECR/MAINTE/FILE001P.TXT leads to
    // STORE001.
    const fs::path storeFolder = target.parent_path().parent_path().parent_path();
    // Both versions straight from the system's cache: only compared here.
    ReadMapping old, fresh;
    // A target that does not exist is fine, as the change then creates it; a source file that does
    // not exist is an error.
    if (!old.Open(target) || (bytes.file && (!fresh.Open(bytes.file) || !fresh.Exists()))) {
        // errno may be 0 when the failure did not come from a system call, and a refused access is
        // noted then.
        AecrbsNoteWriteError(errno ? errno : EACCES);
        return false;
    }
    // A view into the mapping, so `old` and `fresh` must stay open until addChange has written the
    // delta.
    const std::string_view before = old.Bytes();
    const bool beforeExists = old.Exists();
    const Pieces after = bytes.file ? Pieces{{}, fresh.Bytes()} : Pieces{bytes.head, bytes.data};
    const bool afterExists = !bytes.absent;
    // Nothing changes: nothing to record (the file is still replaced, by
    // the same bytes).
    if (beforeExists == afterExists && before.size() == after.size() &&
        before.substr(0, after.head.size()) == after.head && before.substr(after.head.size()) == after.body)
        return true;
    // Measured before the history is opened, so the store's lock is not held while the lines are
    // compared.
    const Change change = measureChange(before, beforeExists, after, afterExists);
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.storeNo = storeNo;
    // Settle comes before the new transaction, because it runs one of its own and because
    // addChange relies on the last row being decided. After a failure here `open` is still false,
    // so Finish has nothing to withdraw.
    if (!s.history.Open(storeFolder, true) || !s.history.Settle(true) || !s.history.Begin())
        return false;
    if (bytes.rollBack && s.history.TakeBack(oes, fileNo, change.was, change.will)) {
        // The change rolled back goes from the history with the file's
        // return (a roll-back is never refused: when this cannot be written,
        // the history finds the file changed outside the suite next time).
        static_cast<void>(s.history.Commit());
        return true;
    }
    // The changes of one scope make one entry.
    const bool scoped = ScopeDepth() > 0;
    const std::string key = storeFolder.string();
    // Outside a scope the entry stays 0, which makes addChange start a new one.
    if (const auto found = t_scopeEntries.find(key); scoped && found != t_scopeEntries.end())
        s.entry = found->second;
    // The commit belongs to Begin: the row must be durable before the caller replaces the file.
    if (!addChange(s.history, storeNo, oes, fileNo, change, &s.entry, &s.step, &s.newEntry) || !s.history.Commit()) {
        recdb::rollback(s.history.Db());
        return false;
    }
    // Without a row there is nothing to confirm, and Finish returns at once.
    s.open = s.step > 0;
    if (scoped) {
        // Remembered for the next change in this scope, which joins the same entry.
        t_scopeEntries[key] = s.entry;
        t_scopeStores.insert(storeNo);
    }
    // A kill from here leaves the entry written and the file unchanged: the
    // next reading of the history drops the entry.
    if (!AecrbsTestPointNamed("history: recorded"))
        return false;
    return true;
}

void FileRecording::Finish(bool replaced)
{
    if (!m_state || !m_state->open)
        return;
    State& s = *m_state;
    // Cleared first, so that the destructor does not finish the same row a second time.
    s.open = false;
    sqlite3* db = s.history.Db();
    // If no transaction can be started the row stays unconfirmed, and the next Settle decides it.
    if (s.history.Begin()) {
        bool ok = true;
        if (replaced) {
            std::string error;
            Stmt stmt(db, "UPDATE changes SET confirmed=1 WHERE entry=?1 AND step=?2", error);
            if (stmt) {
                sqlite3_bind_int64(stmt.get(), 1, s.entry);
                sqlite3_bind_int(stmt.get(), 2, s.step);
                ok = sqlite3_step(stmt.get()) == SQLITE_DONE;
            }
        } else {
            ok = s.history.DeleteRow(s.entry, s.step) &&
                 s.history.Exec("DELETE FROM entries WHERE id NOT IN (SELECT entry FROM changes)");
            // The entry was made for this change and is gone with its only row, so the scope must
            // forget its ID. Outside a scope there is nothing to erase.
            if (s.newEntry)
                t_scopeEntries.erase(s.history.StoreFolder().string());
        }
        // What is not settled here is settled by the checksums next time.
        if (!ok || !s.history.CommitLight())
            recdb::rollback(db);
    }
    const int storeNo = s.storeNo;
    const PgmHistoryRetention retention = AecrbsGetHistoryRetention();
    // Within a scope the check is left to EndScope, so a long import does not prune between its
    // files.
    const bool due = replaced && ScopeDepth() == 0 && pruneDue(s.history, retention);
    // Closes the history and releases the lock before the pruning, which opens the same history
    // again and would otherwise wait for this very object.
    m_state.reset();
    if (due)
        prune(storeNo, retention);
}

bool RecordFolderSwap(int storeNo, const std::vector<FolderChange>& changes, const fs::path& historyFolder)
{
    if (!AecrbsTestPointNamed("history: record")) {
        AecrbsNoteWriteError(ENOSPC);
        return false;
    }
    const fs::path live = storeFolderOf(storeNo);
    // True when the new store folder is prepared beside the live one and will bring its own
    // history file along.
    const bool elsewhere = !historyFolder.empty() && historyFolder != live;
    History h;
    if (elsewhere) {
        // The store folder comes in whole: it takes the live history along,
        // settled, and the swap's entry is written into the copy.
        std::error_code ec;
        if (fs::exists(live / PGMHISTORY_FILE_NAME, ec)) {
            History current;
            // A store without history cannot get here, as its file was just found. Settling
            // compares with the live files, which are still the old ones.
            if (!current.Open(live, false) || !current.Settle(true))
                return false;
            std::string error;
            // Copies the database together with what is still in its write-ahead log, which a
            // plain copy of the main file would miss. SQLite refuses a target file that already
            // has content.
            Stmt stmt(current.Db(), "VACUUM INTO ?1", error);
            if (!stmt || !bindText(stmt.get(), 1, (historyFolder / PGMHISTORY_FILE_NAME).string()) ||
                sqlite3_step(stmt.get()) != SQLITE_DONE)
                return noteSqliteFault(current.Db());
        }
        // Makes a new history when the live store had none to copy.
        if (!h.Open(historyFolder, true))
            return false;
    } else if (!h.Open(live, true) || !h.Settle(true)) {
        return false;
    }
    if (!h.Begin())
        return false;
    // Shared by all folders and files of the swap: the first difference creates the entry and the
    // later ones join it. If nothing differs it stays 0 and no entry is written.
    long long entry = 0;
    for (const FolderChange& change : changes) {
        std::set<int> files;
        // Takes the names from both sides, so that files the swap adds and files it removes are
        // found as well. A folder that cannot be listed contributes no names.
        for (const fs::path& folder : {change.live, change.fresh}) {
            std::error_code ec;
            for (const auto& item : fs::directory_iterator(folder, ec)) {
                int f = 0;
                const std::string name = item.path().filename().string();
                // %3d also accepts blanks and signs, so the name is built again from the number
                // and compared: "FILE 12P.TXT" scans as 12 but does not match "FILE012P.TXT".
                if (name.size() == 12 && std::sscanf(name.c_str(), "FILE%3dP.TXT", &f) == 1 && fileName(f) == name)
                    files.insert(f);
            }
        }
        for (const int fileNo : files) {
            ReadMapping live, fresh;
            if (!live.Open(change.live / fileName(fileNo)) || !fresh.Open(change.fresh / fileName(fileNo))) {
                AecrbsNoteWriteError(errno ? errno : EACCES);
                return false;
            }
            // The existence is compared too, since a missing file and an empty one both have no
            // bytes.
            if (live.Exists() == fresh.Exists() && live.Bytes() == fresh.Bytes())
                continue;
            const Change measured =
                measureChange(live.Bytes(), live.Exists(), Pieces{{}, fresh.Bytes()}, fresh.Exists());
            // One entry for the whole swap.
            int step = 0;
            bool made = false;
            // The rows stay unconfirmed, and no Finish follows for a swap: the next Settle keeps
            // them if the new files are in place and drops them if the old ones still are. On an
            // error the destructor of the history rolls the whole entry back.
            if (!addChange(h, storeNo, change.oes, fileNo, measured, &entry, &step, &made))
                return false;
        }
    }
    return h.Commit();
}

void EndScope()
{
    std::map<std::string, long long> entries;
    // Emptied before anything can fail, so the next scope on this thread starts without old
    // entries.
    entries.swap(t_scopeEntries);
    std::set<int> stores;
    stores.swap(t_scopeStores);
    const PgmHistoryRetention retention = AecrbsGetHistoryRetention();
    std::set<std::string> due;
    for (const auto& [folder, entry] : entries) {
        History h;
        // A history that cannot be opened is passed over; its entry simply keeps the lines that
        // came to nothing.
        if (!h.Open(folder, false) || h.IsNone() || !h.Begin())
            continue;
        // A file the scope's changes left as it was (an import rolled
        // back) loses its lines.
        std::string error;
        // Compares the old state of a file's first row with the new state of its last: A to B and
        // then B to A give the same text on both sides. Checksum and size are joined with a colon
        // so that one comparison covers both.
        Stmt stmt(h.Db(),
                  "SELECT oes, file FROM changes c WHERE entry=?1 GROUP BY oes, file HAVING"
                  " (SELECT before_sum || ':' || before_size FROM changes WHERE entry=?1 AND oes=c.oes AND file=c.file"
                  "  ORDER BY step LIMIT 1) ="
                  " (SELECT after_sum || ':' || after_size FROM changes WHERE entry=?1 AND oes=c.oes AND file=c.file"
                  "  ORDER BY step DESC LIMIT 1)",
                  error);
        std::vector<std::pair<int, int>> unchanged;
        if (stmt) {
            sqlite3_bind_int64(stmt.get(), 1, entry);
            while (sqlite3_step(stmt.get()) == SQLITE_ROW)
                unchanged.emplace_back(sqlite3_column_int(stmt.get(), 0), sqlite3_column_int(stmt.get(), 1));
        }
        bool ok = static_cast<bool>(stmt);
        for (const auto& [oes, fileNo] : unchanged) {
            // Unconfirmed rows are spared, as Settle still has to decide them.
            Stmt drop(h.Db(), "DELETE FROM changes WHERE entry=?1 AND oes=?2 AND file=?3 AND confirmed=1", error);
            ok = ok && drop;
            if (drop) {
                sqlite3_bind_int64(drop.get(), 1, entry);
                sqlite3_bind_int(drop.get(), 2, oes);
                sqlite3_bind_int(drop.get(), 3, fileNo);
                ok = ok && sqlite3_step(drop.get()) == SQLITE_DONE;
            }
        }
        // When all files of the scope ended as they began, the entry itself disappears too.
        if (!ok || !h.Exec("DELETE FROM entries WHERE id NOT IN (SELECT entry FROM changes)") || !h.CommitLight())
            recdb::rollback(h.Db());
        // Just noted here, because `h` still holds the store's lock, which the pruning needs for
        // itself.
        if (pruneDue(h, retention))
            due.insert(folder);
    }
    // The entries are kept by folder while the pruning asks for a store number; the folder's text
    // links the two.
    for (const int storeNo : stores)
        if (due.count(storeFolderOf(storeNo).string()))
            prune(storeNo, retention);
}

}  // namespace qv700::rdl::history

using namespace qv700::rdl;
using namespace qv700::rdl::history;

// A missing setting leaves the default that the structure starts with. Negative values become 0,
// which means no limit.
PgmHistoryRetention AecrbsGetHistoryRetention()
{
    PgmHistoryRetention retention;
    retention.days = std::max(0, readSettingInt(SettingsFile::Settings, "History", "KeepDays", retention.days));
    retention.megabytes =
        std::max(0, readSettingInt(SettingsFile::Settings, "History", "KeepMegabytes", retention.megabytes));
    return retention;
}

int AecrbsSetHistoryRetention(const PgmHistoryRetention& retention)
{
    // Limits the values as the reading does. If the first setting cannot be written, the second is
    // not tried.
    return writeSetting(SettingsFile::Settings, "History", "KeepDays",
                        std::to_string(std::max(0, retention.days)).c_str()) &&
                   writeSetting(SettingsFile::Settings, "History", "KeepMegabytes",
                                std::to_string(std::max(0, retention.megabytes)).c_str())
               ? 1
               : 0;
}

std::string AecrbsHistoryDescription(const PgmHistoryEntry& entry)
{
    // A description recorded with the change comes first, then the text for outside changes, then
    // a text made for the program, and last a general one with the program's name put in.
    if (!entry.description.empty())
        return entry.description;
    if (entry.outside)
        return LoadLangText("Basekit", "CRDS_HISTORY_OUTSIDE");
    // For a program recorded as "ABC" the key is CRDS_HISTORY_BY_ABC.
    const std::string key = "CRDS_HISTORY_BY_" + entry.program;
    const std::string text = LoadXmlResString("Basekit", key.c_str());
    return text.empty() ? LoadLangTextWith("Basekit", "CRDS_HISTORY_BY", {entry.program}) : text;
}

int AecrbsHistoryStoreOf(long long id)
{
    // Reverses the numbering of NewEntry: 13007 gives store 7. IDs below 1000 have no sequence
    // number, and remainders of 0 and 999 name no store, so they give 0.
    const int storeNo = static_cast<int>(id % 1000);
    return id >= 1000 && storeNo >= 1 && storeNo <= 998 ? storeNo : 0;
}

int AecrbsHistoryList(int storeNo, std::vector<PgmHistoryEntry>* entries)
{
    // Emptied first, so a failed call does not leave the entries of an earlier one.
    entries->clear();
    History h;
    const fs::path folder = storeFolderOf(storeNo);
    if (folder.empty() || !h.Open(folder, false))
        return 0;
    // A store that has recorded nothing is a success with an empty list.
    if (h.IsNone())
        return 1;
    // Settling first keeps an entry out of the list when its file was never replaced.
    return h.Settle(false) && listEntries(h, storeNo, 0, entries) ? 1 : 0;
}

int AecrbsHistoryEntry(long long id, PgmHistoryEntry* entry)
{
    const int storeNo = AecrbsHistoryStoreOf(id);
    History h;
    // An ID without a valid store gives store 0, for which the folder is empty, so the call fails
    // at the next test.
    const fs::path folder = storeFolderOf(storeNo);
    if (folder.empty() || !h.Open(folder, false) || h.IsNone())
        return 0;
    std::vector<PgmHistoryEntry> entries;
    // Settling can delete the very entry asked for; the list is then empty and the call fails.
    if (!h.Settle(false) || !listEntries(h, storeNo, id, &entries) || entries.empty())
        return 0;
    *entry = std::move(entries.front());
    return 1;
}

int AecrbsHistoryFileAt(long long id, int before, int oes, int fileNo, std::string* bytes, int* exists)
{
    const int storeNo = AecrbsHistoryStoreOf(id);
    const fs::path folder = storeFolderOf(storeNo);
    History h;
    if (folder.empty() || !h.Open(folder, false))
        return 0;
    bool present = false;
    // Without a history the live file is the only state known, whatever the ID.
    if (h.IsNone()) {
        if (!readBytes(livePath(folder, oes, fileNo), bytes, &present))
            return 0;
        *exists = present ? 1 : 0;
        return 1;
    }
    std::vector<ChangeRow> rows;
    if (!h.Settle(false) || !h.Rows(oes, fileNo, &rows))
        return 0;
    // The rows are sorted by entry, so the counted ones are the first rows of the list. With rows
    // of entries 1007, 2007 and 3007 and the ID 2007, `before` gives 1 and otherwise the count is
    // 2. An entry counts with all of its steps or with none.
    const size_t count = static_cast<size_t>(std::count_if(
        rows.begin(), rows.end(), [&](const ChangeRow& row) { return before ? row.entry < id : row.entry <= id; }));
    if (!h.StateAfter(oes, fileNo, rows, count, bytes, &present)) {
        AecrbsSetFileFault(ECR_FAULT_DAMAGED);
        return 0;
    }
    *exists = present ? 1 : 0;
    return 1;
}

int AecrbsHistoryFilesSince(long long id, std::vector<PgmHistoryFile>* files)
{
    files->clear();
    const int storeNo = AecrbsHistoryStoreOf(id);
    const fs::path folder = storeFolderOf(storeNo);
    History h;
    if (folder.empty() || !h.Open(folder, false))
        return 0;
    if (h.IsNone())
        return 1;
    if (!h.Settle(false))
        return 0;
    std::string error;
    // The entry itself is left out: restoring means the state right after it, so only later
    // changes matter.
    Stmt stmt(h.Db(), "SELECT DISTINCT oes, file FROM changes WHERE entry>?1 ORDER BY oes, file", error);
    if (!stmt)
        return 0;
    sqlite3_bind_int64(stmt.get(), 1, id);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        PgmHistoryFile file;
        file.oes = sqlite3_column_int(stmt.get(), 0);
        file.fileNo = sqlite3_column_int(stmt.get(), 1);
        files->push_back(file);
    }
    return 1;
}

// Takes the store's files back to how they were right after the entry. A dry run fills the list of
// files and stops there.
int AecrbsHistoryRestore(long long id, int dryRun, std::vector<PgmHistoryFile>* files)
{
    PgmHistoryEntry entry;
    if (!AecrbsHistoryEntry(id, &entry))
        return 0;
    std::vector<PgmHistoryFile> since;
    if (!AecrbsHistoryFilesSince(id, &since))
        return 0;
    const fs::path folder = storeFolderOf(entry.storeNo);
    struct Put {
        PgmHistoryFile file;
        // Both contents are kept in memory: `then` is what gets written, and `now` is needed to
        // undo it if a later file fails.
        std::string now, then;
        bool nowExists = false, thenExists = false;
    };
    std::vector<Put> puts;
    // All contents are rebuilt before the first file is written, so a state that cannot be rebuilt
    // ends the call while the files are still untouched.
    for (const PgmHistoryFile& file : since) {
        Put put;
        put.file = file;
        int thenExists = 0;
        if (!readBytes(livePath(folder, file.oes, file.fileNo), &put.now, &put.nowExists) ||
            !AecrbsHistoryFileAt(id, 0, file.oes, file.fileNo, &put.then, &thenExists))
            return 0;
        put.thenExists = thenExists != 0;
        // Changed since, but back at the wanted content already; writing it would add nothing.
        if (put.nowExists == put.thenExists && put.now == put.then)
            continue;
        // Measured in the direction of the restore, from the present content to the old one, and
        // so are the two flags below.
        put.file.records = MakeDelta(put.now, put.then).lines;
        put.file.existedBefore = put.nowExists;
        put.file.existsAfter = put.thenExists;
        puts.push_back(std::move(put));
    }
    if (files) {
        files->clear();
        for (const Put& put : puts)
            files->push_back(put.file);
    }
    // Reached with the list already filled, so the caller sees the files in a dry run and in a
    // real one. Nothing to put back counts as success.
    if (dryRun || puts.empty())
        return 1;
    // Gathers all files of the restore in one entry. If it fails and is undone, the end of the
    // scope also removes the lines of files that are back where they started.
    CPgmChangeScope scope(LoadLangTextWith("Basekit", "CRDS_HISTORY_RESTORE_DESC", {std::to_string(id)}));
    // All or nothing: a file that cannot be put back takes back those before it.
    for (size_t i = 0; i < puts.size(); ++i) {
        const Put& put = puts[i];
        const std::string path = livePath(folder, put.file.oes, put.file.fileNo).string();
        const bool ok = put.thenExists
                            ? AecrbsPgmFileWrite(path.c_str(), nullptr, 0, put.then.data(), put.then.size()) == 1
                            : AecrbsPgmFileRemove(path.c_str()) == 1;
        if (ok)
            continue;
        // Fetched before the undoing, whose own writes may set another fault; it is put back below
        // so that the caller sees why the restore failed.
        const int fault = AecrbsGetFileFault();
        // Goes backwards from the file before the failed one: with i at 2 it undoes 1 and then 0,
        // and with i at 0 nothing. The test precedes the decrement, so the unsigned index does not
        // wrap inside the loop.
        for (size_t j = i; j-- > 0;) {
            const Put& back = puts[j];
            const std::string undo = livePath(folder, back.file.oes, back.file.fileNo).string();
            if (back.nowExists)
                AecrbsPgmFileWrite(undo.c_str(), nullptr, 0, back.now.data(), back.now.size());
            else
                AecrbsPgmFileRemove(undo.c_str());
        }
        AecrbsSetFileFault(fault);
        return 0;
    }
    return 1;
}

int AecrbsHistoryPrune(int storeNo, const PgmHistoryRetention& retention, int* removed)
{
    *removed = 0;
    const fs::path folder = storeFolderOf(storeNo);
    History h;
    if (folder.empty() || !h.Open(folder, false))
        return 0;
    // With both limits switched off nothing is to be folded, which is a success.
    if (h.IsNone() || (retention.days <= 0 && retention.megabytes <= 0))
        return 1;
    if (!h.Settle(false))
        return 0;
    // The entries to fold, oldest first: older than the days kept, or while
    // the history holds more than the size kept (the newest entry stays).
    long long total = 0, baselines = 0;
    // Adds up the packed contents, not the file on the disk, because the space of a folded entry
    // can be subtracted from this sum row by row.
    if (!h.queryInt("SELECT COALESCE(SUM(LENGTH(delta)), 0) FROM changes", &total) ||
        !h.queryInt("SELECT COALESCE(SUM(LENGTH(content)), 0) FROM baselines", &baselines))
        return 0;
    total += baselines;
    // The extreme values stand for a limit that is switched off: no time lies before the first and
    // no sum exceeds the second, so the loop needs no special cases.
    const long long cutoff =
        retention.days > 0 ? static_cast<long long>(std::time(nullptr)) - retention.days * 86400LL : LLONG_MIN;
    const long long limit = retention.megabytes > 0 ? retention.megabytes * 1024LL * 1024LL : LLONG_MAX;
    std::vector<long long> fold;
    {
        std::string error;
        Stmt stmt(h.Db(),
                  "SELECT e.id, e.at, COALESCE((SELECT SUM(LENGTH(delta)) FROM changes WHERE entry=e.id), 0)"
                  " FROM entries e ORDER BY e.id",
                  error);
        if (!stmt)
            return 0;
        std::vector<std::tuple<long long, long long, long long>> all;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW)
            all.emplace_back(sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1),
                             sqlite3_column_int64(stmt.get(), 2));
        // Stops at the first entry that is young enough while the sum fits, so the folded entries
        // are an unbroken run from the oldest. With packed deltas of 40, 30 and 20 MB, baselines
        // of 30 MB and a limit of 100 MB, the sum of 120 falls to 80 after the first entry and the
        // loop ends there. The bound leaves out the newest entry.
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            const auto& [id, at, size] = all[i];
            if (at >= cutoff && total <= limit)
                break;
            fold.push_back(id);
            total -= size;
        }
    }
    if (fold.empty())
        return 1;
    if (!h.Begin())
        return 0;
    // Each file's baseline moves forwards over the folded rows.
    std::set<std::pair<int, int>> touched;
    {
        std::string error;
        // The folded entries are the oldest ones, so a single comparison with the last of them
        // selects all their rows.
        Stmt stmt(h.Db(), "SELECT DISTINCT oes, file FROM changes WHERE entry<=?1", error);
        if (!stmt)
            return 0;
        sqlite3_bind_int64(stmt.get(), 1, fold.back());
        while (sqlite3_step(stmt.get()) == SQLITE_ROW)
            touched.emplace(sqlite3_column_int(stmt.get(), 0), sqlite3_column_int(stmt.get(), 1));
    }
    for (const auto& [oes, fileNo] : touched) {
        std::vector<ChangeRow> rows;
        Version base;
        std::string bytes;
        if (!h.Rows(oes, fileNo, &rows) || !h.Baseline(oes, fileNo, &base, &bytes))
            return 0;
        std::string delta;
        for (const ChangeRow& row : rows) {
            // The rows come in order of their entries, so the first newer one ends the file's
            // part; it stays and now follows directly on the new baseline.
            if (row.entry > fold.back())
                break;
            std::string next;
            if (!Decompress(row.delta, &delta) || !ApplyForward(bytes, delta, &next)) {
                // Returning here leaves the transaction open for the destructor to roll back, so
                // baselines already moved for other files return to what they were.
                AecrbsSetFileFault(ECR_FAULT_DAMAGED);
                return 0;
            }
            bytes = std::move(next);
            // Moves along with the content, since the baseline is stored with the version it
            // stands for.
            base = row.after;
        }
        // A file that was gone after the last folded row gets an empty content with size -1, which
        // keeps it apart from an existing empty file.
        if (!h.PutBaseline(oes, fileNo, base.size >= 0 ? bytes : std::string(), base))
            return 0;
    }
    std::string error;
    Stmt dropChanges(h.Db(), "DELETE FROM changes WHERE entry<=?1", error);
    Stmt dropEntries(h.Db(), "DELETE FROM entries WHERE id<=?1", error);
    if (!dropChanges || !dropEntries)
        return 0;
    // The rows are deleted in the same transaction that moved the baselines. If one went without
    // the other, the remaining deltas would no longer fit their baseline.
    sqlite3_bind_int64(dropChanges.get(), 1, fold.back());
    sqlite3_bind_int64(dropEntries.get(), 1, fold.back());
    if (sqlite3_step(dropChanges.get()) != SQLITE_DONE || sqlite3_step(dropEntries.get()) != SQLITE_DONE || !h.Commit())
        return 0;
    // Gives the freed pages back to the disk. SQLite refuses it inside a transaction, hence after
    // the commit, and its failure does not matter to the result, as the entries are already
    // folded.
    h.Exec("VACUUM");
    *removed = static_cast<int>(fold.size());
    return 1;
}

long long AecrbsHistorySize(int storeNo)
{
    const fs::path folder = storeFolderOf(storeNo);
    if (folder.empty())
        return 0;
    long long size = 0;
    // Takes neither lock nor connection, so the figure is a snapshot. A store without history has
    // neither file and gives 0.
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto part = fs::file_size(folder / (std::string(PGMHISTORY_FILE_NAME) + suffix), ec);
        if (!ec)
            size += static_cast<long long>(part);
    }
    return size;
}
