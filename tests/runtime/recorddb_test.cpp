/*
 * Exercises the record database through its handle-based C functions, with plain SQLite
 * connections standing in for a competing program or preparing a foreign file. Tables are written
 * and read whole: a writer's records take effect only when it is closed, so the answer of the
 * close tells whether the table was replaced. Clear, backup and restore go through one sequence of
 * start, arguments, execute and end. The failure tests share a pattern: note the folder listing
 * and contents, provoke the failure, then compare everything with what was there before.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rdl/RecordDb.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;
using qv700test::readFile;
using qv700test::ScopedEnv;
using qv700test::writeFile;

namespace {

// Owns one database handle for the length of a scope. Copying is ruled out because two owners
// would delete the same handle twice.
struct Connection {
    HAECRDB h = AecrdbCreateDBC(0);
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        if (h)
            AecrdbDeleteDBC(h);
    }
    // Lets a Connection be passed straight to the C functions. The handle stays owned by the
    // Connection, so it must not be deleted through the result.
    operator HAECRDB() const { return h; }
};

// A test table: record n holds "No" = n and "Name" = names[n-1].
int writeNames(HAECRDB db, const char* table, const std::vector<std::string>& names)
{
    // A writer that cannot be made answers 0 just like a failed close, so callers have to check
    // for 1 only.
    HAECRDBSFW writer = AecrdbCreateSFW(db, table);
    if (!writer)
        return 0;
    // The two values stay pending until the record is appended. The answers of these calls are not
    // looked at, because a failed call makes the closing call answer 0 too. Index 0 is written as
    // "No" = "1", matching the reader's count from one.
    for (size_t i = 0; i < names.size(); ++i) {
        AecrdbSetDataSFW(writer, "No", std::to_string(i + 1).c_str());
        AecrdbSetDataSFW(writer, "Name", names[i].c_str());
        AecrdbWriteRecordSFW(writer);
    }
    return AecrdbDeleteSFW(writer);
}

// Fetches a whole table in record order and checks on the way that "No" equals the record number.
// Every test that reads through it thus also notices lost, doubled or reordered records.
std::vector<std::string> readNames(HAECRDB db, const char* table)
{
    std::vector<std::string> names;
    HAECRDBSFR reader = AecrdbCreateSFR(db, table);
    // An empty list is also the correct result for an empty table, so a missing reader is reported
    // as a failure of its own before returning.
    if (!reader) {
        ADD_FAILURE() << "no reader for " << table << ": " << AecrdbGetLastError(db);
        return names;
    }
    const int count = AecrdbReadRecordSFR(reader);
    for (int n = 1; n <= count; ++n) {
        // Fresh zeroed buffers in each round: a value that is not found shows up as an empty text
        // and not as the name of the record before.
        char no[16] = {};
        char name[256] = {};
        EXPECT_EQ(AecrdbGetDataSFR(reader, "No", n, no, sizeof no), 1);
        EXPECT_EQ(std::to_string(n), no);
        EXPECT_EQ(AecrdbGetDataSFR(reader, "Name", n, name, sizeof name), 1);
        names.push_back(name);
    }
    AecrdbDeleteSFR(reader);
    return names;
}

// Runs one database operation from start to end and returns the answer of its execution. An empty
// folder leaves the argument unset, which is right for a clear and lets a backup be tried with no
// folder at all.
int runOperation(HAECRDB db, int code, const fs::path& folder = {})
{
    if (!AecrdbStartDatabase(db, code) || !AecrdbSetDatabaseDialog(db, 0))
        return 0;
    if (!folder.empty() && !AecrdbSetArgByString(db, "CRDS_BACKUP", folder.string().c_str()))
        return 0;
    // The result is kept until the operation has been ended. The end must answer 1 even after a
    // failed execution, so that the same connection can start the next operation.
    const int result = AecrdbExecuteDatabase(db);
    EXPECT_EQ(AecrdbEndDatabase(db), 1);
    return result;
}

// Names in a folder, sorted; leftovers of an operation would show here.
std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order; only the sorted list can be compared
    // with an expected one. Subfolders appear by name, without their contents.
    std::sort(names.begin(), names.end());
    return names;
}

using RecordDbTest = DataRootTest;

}  // namespace

TEST_F(RecordDbTest, RoundTripNumbersRecordsFromOneAndIgnoresTableCase)
{
    Connection db;
    ASSERT_NE(db.h, nullptr);
    ASSERT_EQ(writeNames(db, "store", {"Alpha", "Beta", "Gamma"}), 1);
    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(readNames(db, "Store"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // A table that was never written still gets a reader, one with no records. A null reader
    // therefore means a failure, not an absent table.
    HAECRDBSFR never = AecrdbCreateSFR(db, "BRANCH");
    ASSERT_NE(never, nullptr);
    EXPECT_EQ(AecrdbReadRecordSFR(never), 0);
    AecrdbDeleteSFR(never);
}

TEST_F(RecordDbTest, GetDataCutsToTheBufferAndLeavesItUntouchedOnMisses)
{
    Connection db;
    HAECRDBSFW writer = AecrdbCreateSFW(db, "STORE");
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(AecrdbSetDataSFW(writer, "StoreName", "Alpha"), 1);
    EXPECT_EQ(AecrdbSetDataSFW(writer, "Comment", ""), 1);
    EXPECT_EQ(AecrdbWriteRecordSFW(writer), 1);
    // The writer has to be closed before the reader is made, as its record is not in the table
    // until then.
    ASSERT_EQ(AecrdbDeleteSFW(writer), 1);

    struct Case {
        const char* what;
        const char* key;
        int recordNo;
        // The stated size includes the terminator: "Alpha" needs 6, and with 4 only "Alp" fits.
        // Sizes of 0 or less leave no room even for the terminator and are refused.
        int size;
        int result;
        const char* text;  // expected text when result is 1
    } cases[] = {
        {"whole value", "StoreName", 1, 16, 1, "Alpha"},
        {"exact fit", "StoreName", 1, 6, 1, "Alpha"},
        {"cut to size - 1", "StoreName", 1, 4, 1, "Alp"},
        {"only the terminator", "StoreName", 1, 1, 1, ""},
        {"empty value", "Comment", 1, 16, 1, ""},
        {"size 0", "StoreName", 1, 0, 0, nullptr},
        {"negative size", "StoreName", 1, -1, 0, nullptr},
        {"record 0", "StoreName", 0, 16, 0, nullptr},
        {"record past the end", "StoreName", 2, 16, 0, nullptr},
        {"missing key", "Clerk", 1, 16, 0, nullptr},
        {"keys are exact", "storename", 1, 16, 0, nullptr},
    };
    HAECRDBSFR reader = AecrdbCreateSFR(db, "STORE");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(AecrdbReadRecordSFR(reader), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Larger than the biggest size in the cases (16), so that out[c.size] is still inside the
        // array and can show a write past the stated size.
        char out[20];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(AecrdbGetDataSFR(reader, c.key, c.recordNo, out, c.size), c.result);
        if (c.result) {
            EXPECT_STREQ(out, c.text);
            EXPECT_EQ(out[c.size], '#');  // nothing past the stated size
        } else {
            // The whole buffer is compared, since a miss must not write even a terminator at its
            // start.
            EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '#'));
        }
    }
    AecrdbDeleteSFR(reader);
}

TEST_F(RecordDbTest, WriterReplacesTheWholeTableAndOnlyThatTable)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"a", "b", "c"}), 1);
    ASSERT_EQ(writeNames(db, "BRANCH", {"north"}), 1);
    // Two records over three: a writer that only overwrote records by number would leave "c"
    // behind as the third.
    ASSERT_EQ(writeNames(db, "STORE", {"d", "e"}), 1);
    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(readNames(db, "BRANCH"), (std::vector<std::string>{"north"}));

    // A writer closed without a single record empties the table; it does not count as a writer
    // that had nothing to do.
    ASSERT_EQ(writeNames(db, "STORE", {}), 1);
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{});
}

TEST_F(RecordDbTest, ValuesNeverAppendedAreDiscarded)
{
    Connection db;
    HAECRDBSFW writer = AecrdbCreateSFW(db, "STORE");
    ASSERT_NE(writer, nullptr);
    AecrdbSetDataSFW(writer, "No", "1");
    AecrdbSetDataSFW(writer, "Name", "kept");
    AecrdbWriteRecordSFW(writer);
    // These values are set but never appended before the close. The close still succeeds and the
    // table ends with one record, so forgetting the append loses data without an error.
    AecrdbSetDataSFW(writer, "No", "2");
    AecrdbSetDataSFW(writer, "Name", "dropped");
    ASSERT_EQ(AecrdbDeleteSFW(writer), 1);
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"kept"});
}

// Every way a writer call can fail: the call answers 0, later calls on the
// writer answer 0, closing it answers 0 and the old table stays whole.
struct BadCall {
    const char* what;
    // A plain function pointer; the lambdas in the list below convert to it because they capture
    // nothing.
    int (*call)(HAECRDBSFW);
};

// Runs one test body for each bad call, so every kind of failure is held to the same rules.
class FailedWriterTest : public DataRootTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(FailedWriterTest, LeavesTheOldTableWhole)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"a", "b", "c"}), 1);

    HAECRDBSFW writer = AecrdbCreateSFW(db, "STORE");
    ASSERT_NE(writer, nullptr);
    // A good record is appended before the bad call, so there is something that a faulty close
    // could wrongly put into the table.
    EXPECT_EQ(AecrdbSetDataSFW(writer, "No", "1"), 1);
    EXPECT_EQ(AecrdbSetDataSFW(writer, "Name", "new"), 1);
    EXPECT_EQ(AecrdbWriteRecordSFW(writer), 1);
    EXPECT_EQ(GetParam().call(writer), 0);
    // This call and the next would be valid on a healthy writer. They answer 0 because the first
    // failure stays with the writer, so a caller may check only the close.
    EXPECT_EQ(AecrdbSetDataSFW(writer, "No", "2"), 0);
    EXPECT_EQ(AecrdbWriteRecordSFW(writer), 0);
    EXPECT_EQ(AecrdbDeleteSFW(writer), 0);
    EXPECT_STRNE(AecrdbGetLastError(db), "");

    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"a", "b", "c"}));
}

// EmptyRecord appends straight after the record written by the test body, when no value is
// pending. The names given to the cases become part of the test names, where only letters, digits
// and underscores may stand.
INSTANTIATE_TEST_SUITE_P(
    Calls, FailedWriterTest,
    ::testing::Values(BadCall{"NullKey", [](HAECRDBSFW w) { return AecrdbSetDataSFW(w, nullptr, "x"); }},
                      BadCall{"EmptyKey", [](HAECRDBSFW w) { return AecrdbSetDataSFW(w, "", "x"); }},
                      BadCall{"NullText", [](HAECRDBSFW w) { return AecrdbSetDataSFW(w, "Name", nullptr); }},
                      BadCall{"EmptyRecord", [](HAECRDBSFW w) { return AecrdbWriteRecordSFW(w); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RecordDbTest, CommitRefusedForALockKeepsTheOldTable)
{
    // Shortens the wait for a lock to 50 ms, so the refused commit answers soon.
    ScopedEnv busy("QV700_DB_BUSY_MS", "50");
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"a", "b", "c"}), 1);

    // Another program holds the write lock for longer than we wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((databasePath() / "QV700.db").string().c_str(), &other), SQLITE_OK);
    // The exclusive transaction holds the write lock until the rollback. Its deletion is never
    // committed, so a reader that saw uncommitted data would find an empty table here.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM records;", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(writeNames(db, "STORE", {"d"}), 0);
    EXPECT_STRNE(AecrdbGetLastError(db), "");
    // Readers are not blocked by the writer lock, and see only committed data.
    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"a", "b", "c"}));

    // Ends the other program's transaction and undoes its deletion, so the old names must still be
    // there.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"a", "b", "c"}));
    // The refused commit leaves nothing behind on the connection: the same write succeeds once the
    // lock is gone.
    EXPECT_EQ(writeNames(db, "STORE", {"d"}), 1);
}

TEST_F(RecordDbTest, ConnectionsSeeEachOthersCommittedWrites)
{
    Connection a;
    Connection b;
    ASSERT_EQ(writeNames(a, "STORE", {"from a"}), 1);
    EXPECT_EQ(readNames(b, "STORE"), std::vector<std::string>{"from a"});

    // Made before the other connection writes. Afterwards a new reader finds two records, while
    // this one must still count one and give "from a".
    HAECRDBSFR snapshot = AecrdbCreateSFR(a, "STORE");
    ASSERT_NE(snapshot, nullptr);
    ASSERT_EQ(writeNames(b, "STORE", {"from b", "again"}), 1);
    EXPECT_EQ(readNames(a, "STORE"), (std::vector<std::string>{"from b", "again"}));
    // A reader keeps the table as it was when it was made.
    char name[32] = {};
    EXPECT_EQ(AecrdbReadRecordSFR(snapshot), 1);
    EXPECT_EQ(AecrdbGetDataSFR(snapshot, "Name", 1, name, sizeof name), 1);
    EXPECT_STREQ(name, "from a");
    AecrdbDeleteSFR(snapshot);
}

// An update holds the write lock from its begin to its end: another
// connection cannot write in between, writers inside it are kept or undone
// with it, and a second begin on the same connection is refused.
TEST_F(RecordDbTest, AnUpdateIsKeptOrUndoneWholeAndKeepsOtherWritersOut)
{
    // No waiting at all: with the lock held on another connection of this same thread, waiting
    // could never help.
    ScopedEnv busy("QV700_DB_BUSY_MS", "0");
    Connection a;
    Connection b;
    ASSERT_EQ(writeNames(a, "STORE", {"a"}), 1);
    ASSERT_EQ(writeNames(a, "BRANCH", {"x"}), 1);
    // The undone round comes first and leaves "a" and "x" as they were, so the committed round
    // starts from the same tables and can use the same checks.
    for (const int commit : {0, 1}) {
        SCOPED_TRACE(commit);
        ASSERT_EQ(AecrdbBeginUpdateDBC(a), 1);
        // The refused second begin must not end or damage the open update; the writes that follow
        // still belong to it.
        EXPECT_EQ(AecrdbBeginUpdateDBC(a), 0);
        EXPECT_EQ(readNames(a, "STORE"), std::vector<std::string>{"a"});
        // Closing a writer inside the update makes its records visible on this connection only.
        // Whether they last is decided by the end of the update.
        EXPECT_EQ(writeNames(a, "STORE", {"a", "b"}), 1);
        EXPECT_EQ(writeNames(a, "BRANCH", {"y"}), 1);
        EXPECT_EQ(readNames(a, "STORE"), (std::vector<std::string>{"a", "b"}));  // its own writes
        EXPECT_EQ(readNames(b, "STORE"), std::vector<std::string>{"a"});         // not yet for others
        EXPECT_EQ(writeNames(b, "STORE", {"other"}), 0);                         // locked out
        EXPECT_EQ(AecrdbEndUpdateDBC(a, commit), 1);
        // The first end closed the update whichever way it went, so there is nothing left for a
        // second one to keep or undo.
        EXPECT_EQ(AecrdbEndUpdateDBC(a, commit), 0);  // nothing open any more
        if (!commit) {
            // Two tables were written, and both must be back: an undo of the last writer alone
            // would leave "b" in STORE.
            EXPECT_EQ(readNames(b, "STORE"), std::vector<std::string>{"a"});
            EXPECT_EQ(readNames(b, "BRANCH"), std::vector<std::string>{"x"});
        }
    }
    EXPECT_EQ(readNames(b, "STORE"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(readNames(b, "BRANCH"), std::vector<std::string>{"y"});
    EXPECT_EQ(writeNames(b, "STORE", {"other"}), 1);  // the lock went with the end

    // Another connection holds the lock: the begin is refused.
    ASSERT_EQ(AecrdbBeginUpdateDBC(b), 1);
    // The lock is taken at the begin and not at the first write, so a program learns that it
    // cannot update before it has done any work.
    EXPECT_EQ(AecrdbBeginUpdateDBC(a), 0);
    EXPECT_STRNE(AecrdbGetLastError(a), "");
    EXPECT_EQ(AecrdbEndUpdateDBC(b, 0), 1);
}

TEST_F(RecordDbTest, CheckDatabaseDirectoryTellsANewDatabaseOnce)
{
    // The test needs a data root in which no database folder exists yet; otherwise the first check
    // could not answer 1.
    ASSERT_FALSE(fs::exists(databasePath()));
    {
        Connection db;
        ASSERT_NE(db.h, nullptr);
        EXPECT_FALSE(fs::exists(databasePath()));  // a connection alone creates nothing
        // The answer has three values: 1 when the database was made by this call, 0 when it was
        // there already, and -1 on failure. It must not be read as plain success or failure.
        EXPECT_EQ(AecrdbCheckDatabaseDirectory(db), 1);
        EXPECT_TRUE(fs::is_regular_file(databasePath() / "QV700.db"));
        EXPECT_EQ(AecrdbCheckDatabaseDirectory(db), 0);
    }
    // A new connection gets 0 as well, so the answer rests on what is on disk and not on what one
    // connection remembers.
    Connection later;
    EXPECT_EQ(AecrdbCheckDatabaseDirectory(later), 0);
}

TEST_F(RecordDbTest, CheckDatabaseDirectoryFailsWhenTheFolderCannotBeMade)
{
    // A regular file under the folder's name stops the folder from being made whatever rights the
    // test runs with, which taking away permissions would not.
    writeFile(databasePath(), "a file where the folder belongs");
    Connection db;
    EXPECT_EQ(AecrdbCheckDatabaseDirectory(db), -1);
    // A writer needs the database as well, so the failure already shows when it is created and not
    // only at its close.
    EXPECT_EQ(AecrdbCreateSFW(db, "STORE"), nullptr);
    EXPECT_STRNE(AecrdbGetLastError(db), "");
}

TEST_F(RecordDbTest, ClearRemovesRecordsAndStoreFoldersOnly)
{
    Connection db;
    Connection other;
    ASSERT_EQ(writeNames(db, "STORE", {"a", "b"}), 1);
    ASSERT_EQ(writeNames(db, "BRANCH", {"north"}), 1);
    writeFile(databasePath() / "STORE001" / "ECR" / "MODEL.INI", "[x]\r\n");
    // A store folder without files has to go too; "OTHER" does not have a store folder's name and
    // has to stay.
    fs::create_directories(databasePath() / "STORE002");
    writeFile(databasePath() / "OTHER" / "keep.txt", "keep");
    // Makes the second connection use the database before the clear, so the checks below cover a
    // connection that was already open at that moment.
    ASSERT_EQ(readNames(other, "STORE").size(), 2u);

    ASSERT_EQ(runOperation(db, AECRDB_OP_CLEAR), 1) << AecrdbGetLastError(db);

    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{});
    EXPECT_EQ(readNames(db, "BRANCH"), std::vector<std::string>{});
    // The -shm and -wal files are SQLite's companions of a database in write-ahead logging mode.
    // The exact list also shows that no work folder is left over.
    EXPECT_EQ(entries(databasePath()), (std::vector<std::string>{"OTHER", "QV700.db", "QV700.db-shm", "QV700.db-wal"}));
    // Another program's connection goes on working on the cleared database.
    EXPECT_EQ(readNames(other, "STORE"), std::vector<std::string>{});
    EXPECT_EQ(writeNames(other, "STORE", {"after"}), 1);
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"after"});
}

TEST_F(RecordDbTest, BackupThenRestoreBringsRecordsAndStoreFilesBack)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"one", "two"}), 1);
    ASSERT_EQ(writeNames(db, "REGISTER", {"reg"}), 1);
    const fs::path store1 = databasePath() / "STORE001" / "MAINTE" / "FILE001P.TXT";
    writeFile(store1, "original");
    writeFile(databasePath() / "STORE002" / "x.txt", "x");

    // The folder holds an older backup: its store folders are replaced.
    const fs::path backup = dataRoot() / "backup";
    // The older backup holds a store that no longer exists and a database file that is not one.
    // Neither may survive: STORE009 would otherwise come back with a later restore.
    writeFile(backup / "STORE009" / "old.txt", "old");
    writeFile(backup / "QV700.db", "an older backup");
    ASSERT_EQ(runOperation(db, AECRDB_OP_BACKUP, backup), 1) << AecrdbGetLastError(db);
    // The backup's database is a single file without -wal or -shm companions, so the folder can be
    // copied as it stands.
    EXPECT_EQ(entries(backup), (std::vector<std::string>{"QV700.db", "STORE001", "STORE002"}));
    EXPECT_EQ(readFile(backup / "STORE001" / "MAINTE" / "FILE001P.TXT"), "original");

    // After the backup the live data is changed in every way a restore must undo: a table
    // replaced, another emptied, a file edited, a store folder removed and a new one added.
    ASSERT_EQ(writeNames(db, "STORE", {"changed"}), 1);
    ASSERT_EQ(writeNames(db, "REGISTER", {}), 1);
    writeFile(store1, "edited");
    fs::remove_all(databasePath() / "STORE002");
    writeFile(databasePath() / "STORE003" / "new.txt", "new");
    Connection other;
    // This connection has read the changed table before the restore, and must see the restored one
    // afterwards without being opened again.
    ASSERT_EQ(readNames(other, "STORE"), std::vector<std::string>{"changed"});

    ASSERT_EQ(runOperation(db, AECRDB_OP_RESTORE, backup), 1) << AecrdbGetLastError(db);
    EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(readNames(db, "REGISTER"), std::vector<std::string>{"reg"});
    EXPECT_EQ(readNames(other, "STORE"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(readFile(store1), "original");
    EXPECT_EQ(readFile(databasePath() / "STORE002" / "x.txt"), "x");
    // STORE003 was made after the backup and is gone: a restore replaces the set of store folders
    // and does not merge into it.
    EXPECT_EQ(entries(databasePath()),
              (std::vector<std::string>{"QV700.db", "QV700.db-shm", "QV700.db-wal", "STORE001", "STORE002"}));
    // The backup itself is left as it was.
    EXPECT_EQ(entries(backup), (std::vector<std::string>{"QV700.db", "STORE001", "STORE002"}));
}

// A restore that meets another program's running restore or clear fails and
// leaves that program's journal alone: it is what settles the other one
// should it be cut short.
TEST_F(RecordDbTest, ARestoreBesideAnotherLeavesItsJournal)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"one"}), 1);
    const fs::path backup = dataRoot() / "backup";
    fs::create_directories(backup);
    ASSERT_EQ(runOperation(db, AECRDB_OP_BACKUP, backup), 1) << AecrdbGetLastError(db);
    sqlite3* other = nullptr;
    // The lock file is opened as an SQLite database of its own; an exclusive transaction on it is
    // how a running restore or clear keeps others out.
    ASSERT_EQ(sqlite3_open((databasePath() / ".qv700-restore.lock").string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    writeFile(databasePath() / ".qv700-restore", "clear\n");
    EXPECT_EQ(runOperation(db, AECRDB_OP_RESTORE, backup), 0);
    // The journal must be neither removed nor rewritten by the refused restore, so its exact
    // content is compared.
    EXPECT_EQ(readFile(databasePath() / ".qv700-restore"), "clear\n");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    fs::remove(databasePath() / ".qv700-restore");
}

TEST_F(RecordDbTest, BackupRefusesAMissingFolderAndTheDatabaseItself)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"one"}), 1);
    writeFile(databasePath() / "STORE001" / "f.txt", "f");
    // Listed before the refused backups, so that any file or work folder they leave in the
    // database folder shows as a difference.
    const std::vector<std::string> before = entries(databasePath());

    struct Case {
        const char* what;
        fs::path folder;
    } cases[] = {
        {"no folder given", {}},
        {"missing folder", dataRoot() / "missing"},
        {"database folder", databasePath()},
        {"inside a store folder", databasePath() / "STORE001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runOperation(db, AECRDB_OP_BACKUP, c.folder), 0);
        EXPECT_STRNE(AecrdbGetLastError(db), "");
        EXPECT_EQ(entries(databasePath()), before);
        EXPECT_EQ(entries(databasePath() / "STORE001"), std::vector<std::string>{"f.txt"});
    }
    // A backup does not create its target folder, so a mistyped path is reported instead of being
    // filled.
    EXPECT_FALSE(fs::exists(dataRoot() / "missing"));
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"one"});
}

// Restores that must fail and change nothing. Each case prepares the folder
// given to the restore.
struct BadSource {
    const char* what;
    // Gets the live connection too, because one case needs a real backup before it can damage it.
    void (*prepare)(HAECRDB db, const fs::path& folder);
};

class FailedRestoreTest : public DataRootTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(FailedRestoreTest, ChangesNothing)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"live"}), 1);
    writeFile(databasePath() / "STORE001" / "f.txt", "live");
    // Only named here, not created; the MissingFolder case relies on that and prepares nothing.
    const fs::path source = dataRoot() / "source";
    GetParam().prepare(db, source);
    // Taken after the preparation, which may itself use the database, so that only the effects of
    // the restore are compared.
    const std::vector<std::string> before = entries(databasePath());

    EXPECT_EQ(runOperation(db, AECRDB_OP_RESTORE, source), 0);
    EXPECT_STRNE(AecrdbGetLastError(db), "");
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"live"});
    EXPECT_EQ(readFile(databasePath() / "STORE001" / "f.txt"), "live");
    EXPECT_EQ(entries(databasePath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FailedRestoreTest,
    ::testing::Values(BadSource{"MissingFolder", [](HAECRDB, const fs::path&) {}},
                      BadSource{"NoDatabaseFile",
                                [](HAECRDB, const fs::path& f) { writeFile(f / "STORE001" / "f.txt", "backup"); }},
                      BadSource{"GarbageFile",
                                [](HAECRDB, const fs::path& f) {
                                    writeFile(f / "QV700.db", std::string(8192, 'x'));
                                    // The store folder looks fine and differs from the live one.
                                    // If folders were moved in before the database file was
                                    // checked and not put back, f.txt would read "backup" instead
                                    // of "live".
                                    writeFile(f / "STORE001" / "f.txt", "backup");
                                }},
                      BadSource{"ForeignDatabase",
                                [](HAECRDB, const fs::path& f) {
                                    fs::create_directories(f);
                                    sqlite3* other = nullptr;
                                    sqlite3_open((f / "QV700.db").string().c_str(), &other);
                                    // A valid SQLite file without the tables of the record
                                    // database: that it can be opened is not enough to accept it.
                                    sqlite3_exec(other, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr,
                                                 nullptr);
                                    sqlite3_close(other);
                                }},
                      BadSource{"TruncatedBackup",
                                [](HAECRDB db, const fs::path& f) {
                                    fs::create_directories(f);
                                    ASSERT_EQ(runOperation(db, AECRDB_OP_BACKUP, f), 1);
                                    // Cuts a real backup down to its first 4096 bytes. The SQLite
                                    // header survives, so the damage shows only to a check that
                                    // looks beyond the start of the file.
                                    fs::resize_file(f / "QV700.db", 4096);
                                    writeFile(f / "STORE001" / "f.txt", "backup");
                                }}),
    [](const auto& info) { return std::string(info.param.what); });

// A clear or restore whose step fails after folders have moved (the test
// fault point QV700_TEST_POINT fails the N-th step: a folder move or the
// records) puts everything back: the old database whole, no work folder left.
TEST_F(RecordDbTest, ClearAndRestoreFailingMidwayKeepTheOldDatabaseWhole)
{
    const fs::path backup = dataRoot() / "backup";
    struct Case {
        const char* what;
        int code;
        fs::path folder;
    } cases[] = {{"clear", AECRDB_OP_CLEAR, {}}, {"restore", AECRDB_OP_RESTORE, backup}};
    Connection db;
    writeFile(databasePath() / "STORE001" / "f.txt", "backup 1");
    writeFile(databasePath() / "STORE004" / "f.txt", "backup 4");
    ASSERT_EQ(writeNames(db, "STORE", {"from backup"}), 1);
    fs::create_directories(backup);
    ASSERT_EQ(runOperation(db, AECRDB_OP_BACKUP, backup), 1) << AecrdbGetLastError(db);
    // From here the sets differ: the backup holds stores 1 and 4, the live database stores 1, 2
    // and 3. The restore thus has a folder to replace, one to add and two to take away.
    fs::remove_all(databasePath() / "STORE004");
    for (int n : {1, 2, 3})
        writeFile(databasePath() / ("STORE00" + std::to_string(n)) / "f.txt", "live " + std::to_string(n));
    ASSERT_EQ(writeNames(db, "STORE", {"live a", "live b"}), 1);
    const std::vector<std::string> before = entries(databasePath());

    for (const Case& c : cases) {
        int failed = 0;
        // Fails step 1, then step 2 and so on, until the chosen step lies beyond the last one and
        // the operation succeeds. A clear of three folders plus the records fails four times and
        // succeeds at step 5; the restore moves three out and two in, fails six times and succeeds
        // at step 7.
        for (int step = 1;; ++step) {
            const std::string plan = "fail:" + std::to_string(step);
            ScopedEnv fault("QV700_TEST_POINT", plan.c_str());
            if (runOperation(db, c.code, c.folder) == 1)
                break;
            ++failed;
            SCOPED_TRACE(std::string(c.what) + " failing at step " + std::to_string(step));
            // The message must name the test fault. An operation failing for another reason would
            // otherwise be counted as one of its steps.
            EXPECT_NE(std::string(AecrdbGetLastError(db)).find("test fault"), std::string::npos)
                << AecrdbGetLastError(db);
            // Records, folder names and file contents are checked after each failure, as the next
            // round starts from this same state.
            EXPECT_EQ(readNames(db, "STORE"), (std::vector<std::string>{"live a", "live b"}));
            EXPECT_EQ(entries(databasePath()), before);
            for (int n : {1, 2, 3})
                EXPECT_EQ(readFile(databasePath() / ("STORE00" + std::to_string(n)) / "f.txt"),
                          "live " + std::to_string(n));
            // Ends the otherwise unbounded loop should the operation fail at every step number.
            ASSERT_LT(step, 20) << "never succeeds";
        }
        // Every folder move and the records step were made to fail once.
        EXPECT_EQ(failed, c.code == AECRDB_OP_CLEAR ? 3 + 1 : 3 + 2 + 1) << c.what;
        // The last round went through; the database goes back for the next case.
        ASSERT_EQ(writeNames(db, "STORE", {"live a", "live b"}), 1);
        // A successful restore brings STORE004 in, while a clear removes all stores. Removing the
        // one and writing the other three again fits both outcomes.
        fs::remove_all(databasePath() / "STORE004");
        for (int n : {1, 2, 3})
            writeFile(databasePath() / ("STORE00" + std::to_string(n)) / "f.txt", "live " + std::to_string(n));
        EXPECT_EQ(entries(databasePath()), before);
    }
}

TEST_F(RecordDbTest, RestoreFromTheDatabaseFolderItselfIsRefused)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"live"}), 1);
    // Source and target are the same folder, so moving the live folders away would also take the
    // backup away.
    EXPECT_EQ(runOperation(db, AECRDB_OP_RESTORE, databasePath()), 0);
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"live"});
}

TEST_F(RecordDbTest, ConnectionInformationTouchesOnlyRegisterAndOes)
{
    Connection db;
    ASSERT_EQ(writeNames(db, "STORE", {"s1"}), 1);
    ASSERT_EQ(writeNames(db, "REGISTER", {"r1", "r2"}), 1);
    ASSERT_EQ(writeNames(db, "OES", {"o1"}), 1);
    writeFile(databasePath() / "STORE001" / "f.txt", "live");
    const fs::path folder = dataRoot() / "conn";
    fs::create_directories(folder);

    ASSERT_EQ(runOperation(db, AECRDB_OP_CONNINFO_BACKUP, folder), 1) << AecrdbGetLastError(db);
    // Only a database file is written, no store folders, and under another name than in a system
    // backup, so the two kinds cannot be taken for each other.
    EXPECT_EQ(entries(folder), std::vector<std::string>{"QV700CONN.db"});

    // STORE is changed as well, although it is not part of this backup: a restore that reached too
    // far would turn "s2" back into "s1".
    ASSERT_EQ(writeNames(db, "STORE", {"s2"}), 1);
    ASSERT_EQ(writeNames(db, "REGISTER", {"rX"}), 1);
    ASSERT_EQ(writeNames(db, "OES", {}), 1);
    ASSERT_EQ(runOperation(db, AECRDB_OP_CONNINFO_RESTORE, folder), 1) << AecrdbGetLastError(db);
    EXPECT_EQ(readNames(db, "STORE"), std::vector<std::string>{"s2"});
    EXPECT_EQ(readNames(db, "REGISTER"), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(readNames(db, "OES"), std::vector<std::string>{"o1"});
    EXPECT_EQ(readFile(databasePath() / "STORE001" / "f.txt"), "live");

    // A folder without the connection information, or with a system backup
    // only, restores nothing.
    const fs::path system = dataRoot() / "system";
    fs::create_directories(system);
    ASSERT_EQ(runOperation(db, AECRDB_OP_BACKUP, system), 1);
    // The folder holds a full backup with the REGISTER table in it, but not the connection file,
    // and no other file is used in its place.
    EXPECT_EQ(runOperation(db, AECRDB_OP_CONNINFO_RESTORE, system), 0);
    EXPECT_EQ(readNames(db, "REGISTER"), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(RecordDbTest, OperationsNeedAStartAndAKnownCode)
{
    Connection db;
    // Without a start each of these calls answers 0, the end included.
    EXPECT_EQ(AecrdbExecuteDatabase(db), 0);
    EXPECT_EQ(AecrdbSetDatabaseDialog(db, 1), 0);
    EXPECT_EQ(AecrdbSetArgByString(db, "CRDS_BACKUP", "x"), 0);
    EXPECT_EQ(AecrdbEndDatabase(db), 0);
    EXPECT_EQ(AecrdbStartDatabase(db, 7000401), 0);
    EXPECT_STRNE(AecrdbGetLastError(db), "");
    // The refused start has left no operation open, so there is still nothing to execute.
    EXPECT_EQ(AecrdbExecuteDatabase(db), 0);

    ASSERT_EQ(AecrdbStartDatabase(db, AECRDB_OP_CLEAR), 1);
    EXPECT_EQ(AecrdbSetDatabaseDialog(db, 1), 1);
    EXPECT_EQ(AecrdbExecuteDatabase(db), 1);
    EXPECT_EQ(AecrdbEndDatabase(db), 1);
    EXPECT_EQ(AecrdbExecuteDatabase(db), 0);  // ended
}

// Needs no data root, as a null handle has to be turned away before any database is touched.
TEST(RecordDbHandles, NullHandlesFail)
{
    // The text and its terminator fill all four bytes; it must come through the failed read
    // unchanged.
    char out[4] = "abc";
    EXPECT_EQ(AecrdbDeleteDBC(nullptr), 0);
    // The failure value here is -1, because 0 would say that the database already exists.
    EXPECT_EQ(AecrdbCheckDatabaseDirectory(nullptr), -1);
    EXPECT_EQ(AecrdbCreateSFR(nullptr, "STORE"), nullptr);
    EXPECT_EQ(AecrdbCreateSFW(nullptr, "STORE"), nullptr);
    EXPECT_EQ(AecrdbReadRecordSFR(nullptr), 0);
    EXPECT_EQ(AecrdbGetDataSFR(nullptr, "k", 1, out, sizeof out), 0);
    EXPECT_EQ(AecrdbSetDataSFW(nullptr, "k", "v"), 0);
    EXPECT_EQ(AecrdbWriteRecordSFW(nullptr), 0);
    EXPECT_EQ(AecrdbDeleteSFW(nullptr), 0);
    EXPECT_EQ(AecrdbDeleteSFR(nullptr), 0);
    EXPECT_EQ(AecrdbBeginUpdateDBC(nullptr), 0);
    EXPECT_EQ(AecrdbEndUpdateDBC(nullptr, 1), 0);
    EXPECT_EQ(AecrdbStartDatabase(nullptr, AECRDB_OP_CLEAR), 0);
    // Even without a connection the answer is an empty text and not null, so callers can print it
    // unchecked.
    EXPECT_STREQ(AecrdbGetLastError(nullptr), "");
    EXPECT_STREQ(out, "abc");
}
