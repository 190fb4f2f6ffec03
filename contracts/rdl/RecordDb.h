#pragma once
// The record database: named tables of numbered records, each a set of
// key/text pairs, kept in an SQLite file in the database folder.
//
// The database is that file together with the store folders beside it.
// Several processes may hold connections at the same time.

#include "rdl/Export.h"

struct AecrdbConnection;
struct AecrdbReader;
struct AecrdbWriter;
using HAECRDB = AecrdbConnection*;
using HAECRDBSFR = AecrdbReader*;
using HAECRDBSFW = AecrdbWriter*;

// Whole-database operation codes.
inline constexpr int AECRDB_OP_CLEAR = 7000101;
inline constexpr int AECRDB_OP_BACKUP = 7000201;
inline constexpr int AECRDB_OP_RESTORE = 7000301;
inline constexpr int AECRDB_OP_CONNINFO_BACKUP = 7000501;
inline constexpr int AECRDB_OP_CONNINFO_RESTORE = 7000601;

// Connection. `flags` is reserved (0). Null on failure.
QV700RDL_API HAECRDB AecrdbCreateDBC(int flags);
QV700RDL_API int AecrdbDeleteDBC(HAECRDB db);
// Makes sure the database folder exists. Answers 1 when it did not and was
// created now (a new, empty database), 0 when it was there already, -1 when it
// cannot be created.
QV700RDL_API int AecrdbCheckDatabaseDirectory(HAECRDB db);

// Reader: a snapshot of one table taken when it is created. A table that was
// never written reads as empty.
QV700RDL_API HAECRDBSFR AecrdbCreateSFR(HAECRDB db, const char* table);
QV700RDL_API int AecrdbReadRecordSFR(HAECRDBSFR reader);  // record count
// Copies the text of `key` of record `recordNo` (from 1) into `out`, cut to
// size - 1. 0 (and `out` untouched) when the record or key does not exist.
QV700RDL_API int AecrdbGetDataSFR(HAECRDBSFR reader, const char* key, int recordNo, char* out, int size);
QV700RDL_API int AecrdbDeleteSFR(HAECRDBSFR reader);

// Writer: values are set by key, then appended as one record. Deleting the
// writer replaces the table with exactly the records written, in one
// transaction. When any call on the writer failed, or the commit fails, the
// table keeps its old records whole and the delete answers 0.
QV700RDL_API HAECRDBSFW AecrdbCreateSFW(HAECRDB db, const char* table);
QV700RDL_API int AecrdbSetDataSFW(HAECRDBSFW writer, const char* key, const char* text);
QV700RDL_API int AecrdbWriteRecordSFW(HAECRDBSFW writer);
QV700RDL_API int AecrdbDeleteSFW(HAECRDBSFW writer);

// Update: tables read and written back as one change, so that two programs
// changing different records of one table never lose each other's change.
// Begin takes the database's write lock (waiting for it up to the busy
// timeout); until End no other connection writes, a reader created on this
// connection sees the tables as they are now, and writers deleted on it write
// inside the update. End with `commit` 1 keeps what they wrote; with 0, or
// when the commit fails, every table is as it was before Begin. Begin answers
// 0 when the lock cannot be had or an update is open on the connection
// already; End answers 1 when the update was committed (commit 1) or undone
// (commit 0), 0 without an open update or when the commit failed.
QV700RDL_API int AecrdbBeginUpdateDBC(HAECRDB db);
QV700RDL_API int AecrdbEndUpdateDBC(HAECRDB db, int commit);

// Whole-database operations: start with a code, optionally ask for a progress
// display and set the folder argument (backup and restore: the one string
// argument, whatever its name), execute, end.
//  - clear: removes every table and every store folder;
//  - backup: copies the database file (online backup) and the store folders
//    into the folder;
//  - restore: brings both back from the folder; everything is staged first and
//    swapped in at the end, so a failure leaves the current database whole;
//  - connection information: the REGISTER and OES tables only.
QV700RDL_API int AecrdbStartDatabase(HAECRDB db, int code);
QV700RDL_API int AecrdbSetDatabaseDialog(HAECRDB db, int show);
QV700RDL_API int AecrdbSetArgByString(HAECRDB db, const char* name, const char* value);
QV700RDL_API int AecrdbExecuteDatabase(HAECRDB db);
QV700RDL_API int AecrdbEndDatabase(HAECRDB db);

// Progress of the whole-database operations that asked for a display
// (AecrdbSetDatabaseDialog(db, 1)). The runtime shows nothing itself: the
// process's handler is called on the calling thread while the operation runs,
// with the steps done so far and their total (done 0 first, then growing;
// done == total once the work is through). A step is the records, one store
// folder, or the final swap. Operations without a display never call it. One
// handler per process; null removes it. It is taken when an operation starts.
using AecrdbProgressFn = void (*)(void* context, int done, int total);
QV700RDL_API void AecrdbSetProgressHandler(AecrdbProgressFn fn, void* context);

// Reason for the last failure on this connection ("" when none).
QV700RDL_API const char* AecrdbGetLastError(HAECRDB db);
