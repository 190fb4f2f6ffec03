#pragma once
// The history of a store's programming: every change of a store's working
// program files, recorded by the change gateway (rdl/PgmChange.h) in the
// same step as the change itself, so that any earlier state can be shown,
// compared and brought back byte for byte.
//
// Where: <database>/STOREnnn/HISTORY.db, one SQLite file per store (register
// and OES files alike). It lives and goes with the store folder: the system
// backup and restore carry it, removing the store removes it, an archive
// does not hold it.
//
// What an entry holds: its ID, the local time, the program, the description
// and the user's note of the change scope (CPgmChangeScope), and per file the
// lines that changed (each changed record as its common start and end with
// the old and new middle, compressed). The first recorded change of a file
// also keeps the file as it was before (its baseline), so the history can
// rebuild every state from the baseline forwards and from the live file
// backwards.
//
// IDs: the store's own running number times 1000 plus the store number
// (2003 is store 3's second entry), unique within the data root and telling
// the store without a look-up.
//
// One unit with the file change: before a file is replaced the gateway
// checks the live file against the checksum the history last recorded (a
// change made outside the suite becomes an entry of its own first), writes
// the entry durably, then replaces the file; an entry whose replacement never
// happened (a kill in between) is told by the live file's checksum and
// dropped when the history is next read or written. History that cannot be
// written refuses the change with the cause (rdl/FileFault.h).

#include <cstdint>
#include <string>
#include <vector>

#include "rdl/Export.h"

// The history file's name inside a store folder.
inline constexpr const char* PGMHISTORY_FILE_NAME = "HISTORY.db";

// One program file of an entry.
struct PgmHistoryFile {
    int oes = 0;      // 1: the OES terminal's file
    int fileNo = 0;   // FILEnnnP.TXT
    int records = 0;  // lines that changed (records, or header lines)
    bool existedBefore = true;
    bool existsAfter = true;
};

struct PgmHistoryEntry {
    long long id = 0;
    int storeNo = 0;
    std::string time;  // local time, "YYYY-MM-DD hh:mm:ss"
    std::string program;
    std::string description;  // "" when the change named none
    std::string note;
    bool outside = false;  // found changed outside the suite
    std::vector<PgmHistoryFile> files;
};

// Retention: entries older than `days` days, or the oldest while the store's
// history is larger than `megabytes`, are folded into the baselines at the
// next change (0: no limit). Kept in the user settings.
struct PgmHistoryRetention {
    int days = 90;
    int megabytes = 200;
};
QV700RDL_API PgmHistoryRetention AecrbsGetHistoryRetention();
QV700RDL_API int AecrbsSetHistoryRetention(const PgmHistoryRetention& retention);

// The description of an entry as people read it: the one the change gave,
// else "Changed outside the suite" or "Changed in the item editor" (the
// program's name in the user's language).
QV700RDL_API std::string AecrbsHistoryDescription(const PgmHistoryEntry& entry);

// The store an ID belongs to (0 for no valid ID).
QV700RDL_API int AecrbsHistoryStoreOf(long long id);

// The store's entries, oldest first (settled first: an entry whose change
// never happened is dropped). 1 also for a store without history (none); 0
// when the history cannot be read, with the cause recorded.
QV700RDL_API int AecrbsHistoryList(int storeNo, std::vector<PgmHistoryEntry>* entries);
// One entry; 0 when there is none of that ID.
QV700RDL_API int AecrbsHistoryEntry(long long id, PgmHistoryEntry* entry);

// The bytes of a program file in the state just after entry `id` (or just
// before it, `before` 1). *exists 0 when the file did not exist then. A file
// the history never saw change is its live bytes. 0 when it cannot be
// rebuilt (the cause recorded).
QV700RDL_API int AecrbsHistoryFileAt(long long id, int before, int oes, int fileNo, std::string* bytes, int* exists);
// The files (oes, file number) changed by entries after `id`, which a
// restore of `id` brings back.
QV700RDL_API int AecrbsHistoryFilesSince(long long id, std::vector<PgmHistoryFile>* files);

// Brings the store's program files back to their state just after entry
// `id`, as one new change through the gateway (described as such); the
// history itself is never rewritten. `dryRun` 1: only *files is filled. 1
// on success; 0 with the cause recorded and every file as it was.
QV700RDL_API int AecrbsHistoryRestore(long long id, int dryRun, std::vector<PgmHistoryFile>* files);

// Folds entries beyond the retention into the baselines now. *removed the
// number of entries folded.
QV700RDL_API int AecrbsHistoryPrune(int storeNo, const PgmHistoryRetention& retention, int* removed);
// The history file's size in bytes (0 without history).
QV700RDL_API long long AecrbsHistorySize(int storeNo);
