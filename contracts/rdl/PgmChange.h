#pragma once
// The change gateway: the one way a program file in a store's working folder
// (<database>/STOREnnn/ECR|OES/MAINTE/FILEnnnP.TXT) is replaced.
//
// Every writer of program files (the program-item access, the text import and
// its roll-back, the copies of the shipped programming, the logo editor, the
// CSV import) replaces a store's working file through AecrbsPgmFileWrite,
// AecrbsPgmFileCopy or AecrbsPgmFileRestore. The runtime's whole-file writers
// refuse such a file from anywhere else, so no change of a store's
// programming can pass beside the gateway. The gateway knows which store,
// terminal and file a path is, the program making the change (set once at
// its start) and what the change is about (the scope the caller opened); it
// is where the history of a store's programming and change notifications
// hang (AecrbsSetPgmChangeObserver). The archive open replaces whole folders
// under its own journal (docs/archive.md): the gateway's multi-file form,
// reported to the observer per store.
//
// Files that are no store's working program file pass straight to the
// whole-file writers, so a caller need not tell the two apart.

#include <cstddef>
#include <string>
#include <vector>

#include "rdl/Export.h"

// The program that changes a store's programming ("QV700PR", "qv700", ...);
// set once at the program's start. "" until set.
QV700RDL_API void AecrbsSetChangeProgram(const char* program);
QV700RDL_API std::string AecrbsGetChangeProgram();

// What the changes made on this thread while the scope lives are about: a
// short description in the user's words ("CSV import of prices.csv into
// PLUs") and the user's own note, if any. The changes made while the
// outermost scope lives are one change (one history entry); the innermost
// scope that gives a description names it (a job's own words before the
// command line that started it), the outermost note goes with it.
class QV700RDL_API CPgmChangeScope {
public:
    explicit CPgmChangeScope(const std::string& description, const std::string& note = std::string());
    ~CPgmChangeScope();
    CPgmChangeScope(const CPgmChangeScope&) = delete;
    CPgmChangeScope& operator=(const CPgmChangeScope&) = delete;

    // The description and note of this thread's open scope ("" when none).
    static std::string Description();
    static std::string Note();

private:
    bool m_outer;
};

// One replacement, as the observer hears of it.
struct PgmChangeEvent {
    int storeNo = 0;
    int oes = 0;     // 1: the store's OES terminal
    int fileNo = 0;  // -1: the store's whole working folder (the archive open)
    std::string path;
    std::string program;
    std::string description;
    std::string note;
};
// Called on the changing thread after each replacement is in place. One
// observer per process; null removes it.
using PgmChangeObserver = void (*)(const PgmChangeEvent& change, void* context);
QV700RDL_API void AecrbsSetPgmChangeObserver(PgmChangeObserver observer, void* context);
// The multi-file form (the archive open's swap of a store's folders): the
// gateway's step before the swap begins (its fault point, then the store's
// history entry for every file the swap changes; 0 with the cause recorded
// when it fails, and nothing may be changed then), and the observer told
// once the swap is through. `historyStoreFolder`: a store folder that comes
// in whole with the swap and takes the store's history along (the store
// made again by an archive open in the single-store modes); null when the
// store folder stays.
struct PgmFolderSwap {
    int oes = 0;
    std::string live;   // the MAINTE folder now
    std::string fresh;  // the MAINTE folder that replaces it
};
QV700RDL_API int AecrbsPgmChangeBegin(int storeNo, const std::vector<PgmFolderSwap>& swaps,
                                      const char* historyStoreFolder);
QV700RDL_API void AecrbsNotifyPgmChange(int storeNo, int oes, int fileNo, const char* path);

// Whether `path` names a program file of a store's working folder: 1 with
// its store, terminal (0 register, 1 OES) and file number, else 0.
QV700RDL_API int AecrbsPgmFileOfPath(const char* path, int* storeNo, int* oes, int* fileNo);

// The replacements, each atomic as AecrbsWriteFileAtomicAfter,
// AecrbsCopyFileAtomic and a rename make them. A store's working file passes
// the gateway's fault point ("program file change"; a test that fails it
// sees the write fail as a full disk makes it fail) and, once in place, the
// observer. 1 on success; on failure the old file is untouched and the cause
// recorded (rdl/FileFault.h).
QV700RDL_API int AecrbsPgmFileWrite(const char* path, const void* head, size_t headSize, const void* data, size_t size);
QV700RDL_API int AecrbsPgmFileCopy(const char* from, const char* to);
// Moves a finished file (written and flushed beside `to`, as a streaming
// writer makes it) over `to` by a rename.
QV700RDL_API int AecrbsPgmFileMoveIn(const char* from, const char* to);
// Removes the file (a state in which it did not exist, brought back).
QV700RDL_API int AecrbsPgmFileRemove(const char* path);
// Puts a backup made with AecrbsKeepFileAs back over `path` by a rename (the
// backup's name is gone afterwards); a backup that is still the same file
// as `path` is only removed. A roll-back: it passes no fault point.
QV700RDL_API int AecrbsPgmFileRestore(const char* backup, const char* path);
