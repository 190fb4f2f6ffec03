// The record database's whole-database operations: clear, backup and restore
// of the database with its store folders, and backup and restore of the
// connection information, each journalled or atomic as described below, with
// their progress steps. Record access is in RecordDb.cpp.
#include "rdl/RecordDb.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "RecordDbConnection.h"
#include "RecordDbFiles.h"
#include "RecordDbSqlite.h"
#include "rdl/BasePath.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;
using namespace qv700::rdl::recdb;

namespace {

const std::vector<std::string> kConnInfoTables = {"REGISTER", "OES"};

std::mutex g_progressMutex;
AecrdbProgressFn g_progressFn = nullptr;
void* g_progressContext = nullptr;

// The steps of one operation, reported to the progress handler only when the
// connection asked for a display. The handler is taken once, at the start.
class Progress {
public:
    Progress(const AecrdbConnection& c, int total) : m_total(std::max(total, 1))
    {
        if (c.showProgress) {
            std::lock_guard lock(g_progressMutex);
            m_fn = g_progressFn;
            m_context = g_progressContext;
        }
        Report();
    }
    void Step()
    {
        if (m_done < m_total - 1)  // the last step is Finish()
            ++m_done;
        Report();
    }
    void Finish()
    {
        m_done = m_total;
        Report();
    }

private:
    void Report() const
    {
        if (m_fn)
            m_fn(m_context, m_done, m_total);
    }

    AecrdbProgressFn m_fn = nullptr;
    void* m_context = nullptr;
    int m_total;
    int m_done = 0;
};

// Number of store folders in `folder` (0 when it cannot be listed; the
// operation itself then reports the reason).
int StoreFolderCount(const fs::path& folder)
{
    std::vector<fs::path> stores;
    std::string ignored;
    listStoreFolders(folder, stores, ignored);
    return static_cast<int>(std::min<size_t>(stores.size(), INT_MAX - 2));
}

// Backing up into, or restoring from, the database folder itself or one of
// its store folders would overwrite what is being copied.
bool OverlapsDatabase(const fs::path& folder, const fs::path& database)
{
    if (isSameOrInside(folder, database) && isSameOrInside(database, folder))
        return true;
    std::vector<fs::path> stores;
    std::string ignored;
    listStoreFolders(database, stores, ignored);
    for (const fs::path& store : stores)
        if (isSameOrInside(folder, store))
            return true;
    return false;
}

// Puts moved entries back. Work folders are removed only when everything went
// back, so no user data is ever deleted with them.
bool Abandon(MoveLog& moves, const std::vector<fs::path>& workFolders, std::string& error)
{
    if (moves.undo()) {
        for (const fs::path& folder : workFolders)
            if (!folder.empty())
                removeQuietly(folder);
        return true;
    }
    error += " (some folders could not be moved back; they are kept in";
    for (const fs::path& folder : workFolders)
        if (!folder.empty()) {
            error += ' ';
            error += folder.string();
        }
    error += ")";
    return false;
}

bool ArgumentFolder(AecrdbConnection& c, fs::path& folder)
{
    if (!c.hasArgument || c.argument.empty())
        return c.Fail("no folder given");
    folder = fs::path(c.argument);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return c.Fail("the folder " + c.argument + " does not exist");
    return true;
}

bool BackupSystem(AecrdbConnection& c)
{
    fs::path target;
    if (!ArgumentFolder(c, target) || !c.EnsureOpen())
        return false;
    if (OverlapsDatabase(target, c.folder))
        return c.Fail("cannot back up into the database folder itself");

    // Steps: the records, each store folder, the swap.
    Progress progress(c, StoreFolderCount(c.folder) + 2);
    // Build the whole backup in a work folder inside the target first.
    std::string error;
    fs::path stage;
    if (!makeWorkFolder(target, "backup", stage, error))
        return c.Fail(error);
    {
        Db copy;
        if (!copy.createFresh(stage / kDbFileName, error) || !copyDatabase(c.db.get(), copy.get(), error) ||
            !exec(copy.get(), "PRAGMA journal_mode=DELETE", error)) {
            copy.close();
            removeQuietly(stage);
            return c.Fail("cannot copy the database: " + error);
        }
    }
    progress.Step();
    if (!copyStoreFolders(c.folder, stage, error, [&] { progress.Step(); })) {
        removeQuietly(stage);
        return c.Fail(error);
    }

    // Swap: the target's previous backup goes aside, the new one moves in.
    fs::path old;
    if (!makeWorkFolder(target, "old", old, error)) {
        removeQuietly(stage);
        return c.Fail(error);
    }
    MoveLog moves;
    std::vector<fs::path> previous;
    std::vector<fs::path> fresh;
    bool ok = listStoreFolders(target, previous, error) && listStoreFolders(stage, fresh, error);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path file = target / (std::string(kDbFileName) + suffix);
        std::error_code ec;
        if (fs::exists(file, ec))
            previous.push_back(file);
    }
    fresh.push_back(stage / kDbFileName);
    for (const fs::path& entry : previous)
        ok = ok && moves.move(entry, old / entry.filename(), error);
    for (const fs::path& entry : fresh)
        ok = ok && moves.move(entry, target / entry.filename(), error);
    if (!ok) {
        Abandon(moves, {old, stage}, error);
        return c.Fail("cannot replace the previous backup: " + error);
    }
    removeQuietly(old);
    removeQuietly(stage);
    progress.Finish();
    return true;
}

// The folder argument of a restore, which must hold the backup file `name`.
bool BackupFolder(AecrdbConnection& c, const char* name, const char* what, fs::path& source)
{
    if (!ArgumentFolder(c, source))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(source / name, ec))
        return c.Fail("the folder " + c.argument + " holds no " + what);
    return true;
}

// A restore's swap, and a clear, are journalled: before the first folder
// moves, the plan (the backup or "clear", the work folders, every move) is
// written beside the database; it goes when the swap has ended either way. A
// journal found later belongs to an operation that was cut short: when every
// move was made and the records are the backup's (a clear: none), it is
// finished; otherwise every move is undone. While a restore or clear runs it
// holds an exclusive lock on a small file, which the system drops when the
// process ends, so that no other process settles an operation that is still
// running.
constexpr const char* kRestoreJournal = ".qv700-restore";
constexpr const char* kRestoreLock = ".qv700-restore.lock";

struct RestorePlan {
    fs::path source;  // the backup; empty for a clear
    std::vector<fs::path> workFolders;
    std::vector<std::pair<fs::path, fs::path>> moves;
    bool clear = false;  // records: none
};

// The lock of a running restore; null when another process holds it.
sqlite3* TakeRestoreLock(const fs::path& folder)
{
    sqlite3* lock = nullptr;
    if (sqlite3_open_v2((folder / kRestoreLock).string().c_str(), &lock, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(lock);
        return nullptr;
    }
    return lock;
}

// Releases the lock and removes its file, which is then of no use.
void ReleaseRestoreLock(const fs::path& folder, sqlite3* lock)
{
    if (lock) {
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
        std::error_code ec;
        fs::remove(folder / kRestoreLock, ec);
    }
}

bool WriteRestorePlan(const fs::path& folder, const RestorePlan& plan, std::string& error)
{
    std::string text = plan.clear ? std::string("clear\n") : "source\t" + plan.source.string() + "\n";
    for (const fs::path& work : plan.workFolders)
        text += "work\t" + work.string() + "\n";
    for (const auto& [from, to] : plan.moves)
        text += "move\t" + from.string() + "\t" + to.string() + "\n";
    if (qv700::rdl::writeFileAtomic(folder / kRestoreJournal, text))
        return true;
    error = "cannot write " + (folder / kRestoreJournal).string();
    return false;
}

bool ReadRestorePlan(const fs::path& folder, RestorePlan& plan)
{
    std::string text;
    if (!qv700::rdl::readWholeFile(folder / kRestoreJournal, text))
        return false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;  // not written to its end: no journal of ours
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (kind == "source") {
            plan.source = rest;
        } else if (line == "clear") {
            plan.clear = true;
        } else if (kind == "work") {
            plan.workFolders.emplace_back(rest);
        } else if (kind == "move") {
            const size_t second = rest.find('\t');
            if (second == std::string::npos)
                return false;
            plan.moves.emplace_back(rest.substr(0, second), rest.substr(second + 1));
        } else {
            return false;
        }
    }
    return plan.clear != !plan.source.empty();
}

bool SameRecords(sqlite3* a, sqlite3* b)
{
    std::vector<Row> left, right;
    std::string error;
    if (!loadRows(a, {}, left, error) || !loadRows(b, {}, right, error) || left.size() != right.size())
        return false;
    auto order = [](const Row& x, const Row& y) {
        return std::tie(x.table, x.recno, x.key, x.value) < std::tie(y.table, y.recno, y.key, y.value);
    };
    std::sort(left.begin(), left.end(), order);
    std::sort(right.begin(), right.end(), order);
    return std::equal(left.begin(), left.end(), right.begin(), [](const Row& x, const Row& y) {
        return x.table == y.table && x.recno == y.recno && x.key == y.key && x.value == y.value;
    });
}

}  // namespace

void qv700::rdl::recdb::SettleInterruptedRestore(const fs::path& folder, sqlite3* live)
{
    std::error_code ec;
    if (!fs::exists(folder / kRestoreJournal, ec))
        return;
    sqlite3* lock = TakeRestoreLock(folder);
    if (!lock)
        return;  // the restore is still running
    RestorePlan plan;
    if (ReadRestorePlan(folder, plan)) {
        bool allMoved = true;
        for (const auto& [from, to] : plan.moves)
            allMoved = allMoved && fs::exists(to, ec) && !fs::exists(from, ec);
        bool finished = false;
        if (allMoved && plan.clear) {
            std::vector<Row> rows;
            std::string error;
            finished = loadRows(live, {}, rows, error) && rows.empty();
        } else if (allMoved) {
            Db from;
            std::string error;
            finished = from.openChecked(plan.source / kDbFileName, error) && SameRecords(from.get(), live);
        }
        bool undone = true;
        if (!finished) {
            for (auto move = plan.moves.rbegin(); move != plan.moves.rend(); ++move) {
                if (fs::exists(move->second, ec) && !fs::exists(move->first, ec)) {
                    fs::rename(move->second, move->first, ec);
                    undone = undone && !ec;
                }
            }
        }
        // Work folders are removed only when nothing of the user's is in them.
        if (finished || undone) {
            for (const fs::path& work : plan.workFolders)
                removeQuietly(work);
            fs::remove(folder / kRestoreJournal, ec);
        }
    } else {
        fs::remove(folder / kRestoreJournal, ec);
    }
    ReleaseRestoreLock(folder, lock);
}

namespace {

bool ClearDatabase(AecrdbConnection& c)
{
    if (!c.EnsureOpen())
        return false;
    std::string error;
    std::vector<fs::path> stores;
    if (!listStoreFolders(c.folder, stores, error))
        return c.Fail(error);
    // Store folders go aside first: the records are cleared only when every
    // folder could be moved, and the folders come back when the clear fails.
    // Journalled as a restore is, so that a kill leaves the old state or the
    // cleared one.
    Progress progress(c, static_cast<int>(std::min<size_t>(stores.size(), INT_MAX - 1)) + 1);
    fs::path trash;
    if (!stores.empty() && !makeWorkFolder(c.folder, "trash", trash, error))
        return c.Fail(error);
    RestorePlan plan;
    plan.clear = true;
    if (!trash.empty())
        plan.workFolders.push_back(trash);
    for (const fs::path& store : stores)
        plan.moves.emplace_back(store, trash / store.filename());
    // Without a folder to move the records' transaction is the whole clear:
    // nothing to journal.
    sqlite3* lock = nullptr;
    if (!plan.moves.empty() && !(lock = TakeRestoreLock(c.folder))) {
        removeQuietly(trash);
        return c.Fail("another restore or clear is running");
    }
    bool ok = !lock || WriteRestorePlan(c.folder, plan, error);
    MoveLog moves;
    for (const auto& [from, to] : plan.moves) {
        ok = ok && moves.move(from, to, error);
        if (ok)
            progress.Step();
    }
    // The records last, in one transaction: until it commits the folder
    // moves can still be undone.
    if (ok && (!AecrbsTestPoint("database: clear records") || !replaceRows(c.db.get(), {}, {}, error))) {
        error = "cannot clear the records: " + (error.empty() ? std::string("test fault") : error);
        ok = false;
    }
    std::error_code ec;
    if (!ok) {
        // The journal stays when a move could not be undone: the next start
        // tries again.
        if (Abandon(moves, {trash}, error) && lock)
            fs::remove(c.folder / kRestoreJournal, ec);
        ReleaseRestoreLock(c.folder, lock);
        return c.Fail(error);
    }
    if (lock)
        fs::remove(c.folder / kRestoreJournal, ec);
    ReleaseRestoreLock(c.folder, lock);
    if (!trash.empty())
        removeQuietly(trash);
    progress.Finish();
    return true;
}

bool RestoreSystem(AecrdbConnection& c)
{
    fs::path source;
    if (!BackupFolder(c, kDbFileName, "database backup", source))
        return false;
    if (!c.EnsureOpen())
        return false;
    if (OverlapsDatabase(source, c.folder))
        return c.Fail("cannot restore from the database folder itself");
    std::string error;
    Db from;
    if (!from.openChecked(source / kDbFileName, error))
        return c.Fail(error);

    // Steps: each store folder of the backup, then the swap with the records.
    Progress progress(c, StoreFolderCount(source) + 1);
    // Stage the store folders beside the live ones, so the swap is renames only.
    fs::path stage;
    if (!makeWorkFolder(c.folder, "restore", stage, error))
        return c.Fail(error);
    if (!copyStoreFolders(source, stage, error, [&] { progress.Step(); })) {
        removeQuietly(stage);
        return c.Fail(error);
    }
    fs::path trash;
    if (!makeWorkFolder(c.folder, "trash", trash, error)) {
        removeQuietly(stage);
        return c.Fail(error);
    }
    std::error_code ec;
    MoveLog moves;
    std::vector<fs::path> current;
    std::vector<fs::path> staged;
    bool ok = listStoreFolders(c.folder, current, error) && listStoreFolders(stage, staged, error);
    RestorePlan plan{source, {trash, stage}, {}};
    for (const fs::path& store : current)
        plan.moves.emplace_back(store, trash / store.filename());
    for (const fs::path& store : staged)
        plan.moves.emplace_back(store, c.folder / store.filename());
    sqlite3* lock = ok ? TakeRestoreLock(c.folder) : nullptr;
    if (ok && !lock) {
        error = "another restore is running";
        ok = false;
    }
    ok = ok && WriteRestorePlan(c.folder, plan, error);
    for (const auto& [from, to] : plan.moves)
        ok = ok && moves.move(from, to, error);
    // The records last: the copy is one transaction, and until it commits the
    // folder moves can still be undone.
    if (ok && (!AecrbsTestPoint("database: restore records") || !copyDatabase(from.get(), c.db.get(), error))) {
        if (error.empty())
            error = "test fault";
        error = "cannot restore the database: " + error;
        ok = false;
    }
    if (!ok) {
        // The journal stays when a move could not be undone: the next start
        // tries again. Without the lock it is another program's.
        if (Abandon(moves, {trash, stage}, error) && lock)
            fs::remove(c.folder / kRestoreJournal, ec);
        ReleaseRestoreLock(c.folder, lock);
        return c.Fail(error);
    }
    fs::remove(c.folder / kRestoreJournal, ec);
    ReleaseRestoreLock(c.folder, lock);
    removeQuietly(trash);
    removeQuietly(stage);
    progress.Finish();
    return true;
}

bool BackupConnInfo(AecrdbConnection& c)
{
    fs::path target;
    if (!ArgumentFolder(c, target) || !c.EnsureOpen())
        return false;
    Progress progress(c, 1);
    std::string error;
    std::vector<Row> rows;
    if (!loadRows(c.db.get(), kConnInfoTables, rows, error))
        return c.Fail("cannot read the connection information: " + error);
    // Written complete in a work folder, then renamed over the old file.
    fs::path stage;
    if (!makeWorkFolder(target, "conn", stage, error))
        return c.Fail(error);
    {
        Db out;
        if (!out.createFresh(stage / kConnInfoFileName, error) || !replaceRows(out.get(), {}, rows, error)) {
            out.close();
            removeQuietly(stage);
            return c.Fail("cannot write the connection information: " + error);
        }
    }
    std::error_code ec;
    fs::rename(stage / kConnInfoFileName, target / kConnInfoFileName, ec);
    removeQuietly(stage);
    if (ec)
        return c.Fail("cannot write " + (target / kConnInfoFileName).string() + ": " + ec.message());
    progress.Finish();
    return true;
}

bool RestoreConnInfo(AecrdbConnection& c)
{
    fs::path source;
    if (!BackupFolder(c, kConnInfoFileName, "connection information backup", source))
        return false;
    Progress progress(c, 1);
    std::string error;
    Db from;
    std::vector<Row> rows;
    if (!from.openChecked(source / kConnInfoFileName, error))
        return c.Fail(error);
    if (!loadRows(from.get(), kConnInfoTables, rows, error))
        return c.Fail("cannot read the connection information backup: " + error);
    from.close();
    if (!c.EnsureOpen())
        return false;
    if (!replaceRows(c.db.get(), kConnInfoTables, rows, error))
        return c.Fail("cannot restore the connection information: " + error);
    progress.Finish();
    return true;
}

bool IsOperation(int code)
{
    switch (code) {
        case AECRDB_OP_CLEAR:
        case AECRDB_OP_BACKUP:
        case AECRDB_OP_RESTORE:
        case AECRDB_OP_CONNINFO_BACKUP:
        case AECRDB_OP_CONNINFO_RESTORE:
            return true;
        default:
            return false;
    }
}

bool Started(AecrdbConnection& c)
{
    return c.opCode != 0 || c.Fail("no database operation was started");
}

}  // namespace

int AecrdbStartDatabase(HAECRDB db, int code)
{
    if (!db)
        return 0;
    if (!IsOperation(code)) {
        db->Fail("unknown database operation " + std::to_string(code));
        return 0;
    }
    db->opCode = code;
    db->showProgress = false;
    db->hasArgument = false;
    db->argument.clear();
    return 1;
}

int AecrdbSetDatabaseDialog(HAECRDB db, int show)
{
    if (!db || !Started(*db))
        return 0;
    db->showProgress = show != 0;
    return 1;
}

int AecrdbSetArgByString(HAECRDB db, const char* /*name*/, const char* value)
{
    if (!db || !Started(*db))
        return 0;
    if (!value) {
        db->Fail("no folder given");
        return 0;
    }
    try {
        db->argument = value;
        db->hasArgument = true;
        return 1;
    } catch (...) {
        db->Fail("out of memory");
        return 0;
    }
}

int AecrdbExecuteDatabase(HAECRDB db)
{
    if (!db || !Started(*db))
        return 0;
    try {
        switch (db->opCode) {
            case AECRDB_OP_CLEAR:
                return ClearDatabase(*db) ? 1 : 0;
            case AECRDB_OP_BACKUP:
                return BackupSystem(*db) ? 1 : 0;
            case AECRDB_OP_RESTORE:
                return RestoreSystem(*db) ? 1 : 0;
            case AECRDB_OP_CONNINFO_BACKUP:
                return BackupConnInfo(*db) ? 1 : 0;
            case AECRDB_OP_CONNINFO_RESTORE:
                return RestoreConnInfo(*db) ? 1 : 0;
            default:
                return 0;
        }
    } catch (const std::exception& e) {
        db->Fail(e.what());
        return 0;
    } catch (...) {
        db->Fail("unexpected failure");
        return 0;
    }
}

int AecrdbEndDatabase(HAECRDB db)
{
    if (!db || !Started(*db))
        return 0;
    db->opCode = 0;
    db->showProgress = false;
    db->hasArgument = false;
    db->argument.clear();
    return 1;
}

void AecrdbSetProgressHandler(AecrdbProgressFn fn, void* context)
{
    std::lock_guard lock(g_progressMutex);
    g_progressFn = fn;
    g_progressContext = fn ? context : nullptr;
}
