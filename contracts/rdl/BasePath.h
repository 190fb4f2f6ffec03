#pragma once
// Folders and files of the suite.
//
// Install root: read-only programs and resources. Found from the running
// executable (the folder holding `resources/`, searched upwards from it), or
// QV700_INSTALL_DIR.
// Data root: per-user writable data. QV700_DATA_DIR, else the platform's
// per-user application data folder. The store database lives in the data
// folder option when the user set one, else in <data root>/DATABASE.
//
// Every out-buffer of a path holds QV700_PATH_BUF (261) bytes. Operations
// answer 1 on success and 0 on failure (an out-buffer is then left empty or
// untouched, as stated).

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "rdl/Export.h"

class QV700RDL_API CBasePath {
public:
    static int GetInstallPath(char* out);
    static int GetDataBasePath(char* out);        // store database folder
    static int GetAppDataRootPath(char* out);     // data root
    static int GetLocalTemporaryPath(char* out);  // <data root>/TEMP, created on demand
    static int GetLangPath(char* out);            // <install>/resources/lang
    static int GetModelsPath(char* out);          // <install>/resources/models

    // Terminal paths holding one folder per model (named by its identifying name).
    static int GetRegisterPath(char* out);  // <models>/ECR
    static int GetOesPath(char* out);       // <models>/OES

    // Folder names inside the database folder: "STORE%03d" of the store number
    // (0 for numbers below 1 or above 999), and the terminal folder of a store.
    static int CreateStoreNoDirName(int storeNo, char* out);
    static int CreateModelNoDirName(char* out);     // "ECR"
    static int CreateOesModelNoDirName(char* out);  // "OES"

    // Last folder used for a system backup or restore ("" when none).
    static int GetBackupFolder(char* out);
    static int SetBackupFolder(const char* folder);

    // Creates a new empty file named <prefix><unique><ext> in `folder` and
    // gives its full path. `ext` may be empty or start with a dot.
    static int CreateTempFileName(const char* folder, const char* prefix, const char* ext, char* out);
};

// An exclusive lock on the file at `path` (created when missing), held while
// the object lives. Another holder, in this process or another, cannot take
// it meanwhile; the system drops it when the holding process dies, however it
// ends, so a lock never outlives its program. Programs started by the holder
// do not inherit it.
class QV700RDL_API CFileLock {
public:
    enum Mode {
        CreateWhenMissing,  // the lock file is made when there is none
        ExistingOnly,       // a probe: a missing file is not made, nothing is locked
    };
    explicit CFileLock(const char* path, Mode mode = CreateWhenMissing);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool IsLocked() const { return m_handle >= 0; }
    // Not locked because another holder has the lock (not because the file
    // cannot be opened or made).
    bool IsBusy() const { return m_busy; }
    // Tries again until the lock is taken or `milliseconds` have passed;
    // answers IsLocked().
    bool WaitFor(int milliseconds);
    void Unlock();
    // Removes the lock file, then gives the lock back: a lock that leaves
    // nothing behind. A program that opened the file meanwhile takes the
    // name afresh.
    void UnlockAndRemove();

private:
    std::string m_path;
    Mode m_mode = CreateWhenMissing;
    long long m_handle = -1;
    bool m_busy = false;
};

// The running process's own scratch folder, <data root>/TEMP/RUN<pid>-<unique>:
// made when the first object of the process asks for it, shared by every
// object that holds one and removed when the last one goes. Work files of one
// program therefore never meet those of another program running at the same
// time. The folder's lock (.lock inside it) is held from the moment the
// folder can be found under its name until it is removed. A folder left by a
// process that died (its lock is free) is removed, under its lock, when the
// next process makes its own.
class QV700RDL_API CProcessScratch {
public:
    CProcessScratch();
    ~CProcessScratch();
    CProcessScratch(const CProcessScratch& other);
    CProcessScratch& operator=(const CProcessScratch& other);
    // The folder; "" when it could not be made.
    const char* GetPath() const;
    // Removes the folders of processes that died, without making one; for
    // programs to call at start.
    static void RemoveLeftOvers();

private:
    bool m_held = false;
};

// Appends `more` to `path` (a QV700_PATH_BUF buffer) with exactly one
// separator between them. A backslash inside `more` is a path separator.
// Answers 0 and leaves `path` unchanged when the result would not fit.
QV700RDL_API int AecrbsAddPath(char* path, const char* more);

// Creates one folder (its parent must exist). 1 when it exists afterwards.
QV700RDL_API int AecrbsMakeDirectory(const char* path);
// Creates a folder with every missing level. 1 when it exists afterwards.
QV700RDL_API int AecrbsMakeDirectoryEx(const char* path);

// Replaces the file at `path` with `size` bytes of `data`: a temporary file
// in the same folder is written, flushed and renamed over the target, so a
// crash or a full disk leaves the old or the new file, never half of one. The
// folder must exist. 1 on success; on failure the old file is untouched.
QV700RDL_API int AecrbsWriteFileAtomic(const char* path, const void* data, size_t size);
// The same with the new file made of `headSize` bytes of `head` followed by
// `size` bytes of `data`: no joined copy of the two is needed. 1 on success.
QV700RDL_API int AecrbsWriteFileAtomicAfter(const char* path, const void* head, size_t headSize, const void* data,
                                            size_t size);
// Copies `from` over `to` the same way. 1 on success.
QV700RDL_API int AecrbsCopyFileAtomic(const char* from, const char* to);
// Makes `to` a backup of `from` as it is now, which later replacements of
// `from` (every write of the suite replaces files whole, by a rename) leave
// alone: a second name of the same file where the file system has them (no
// bytes copied), else a copy as AecrbsCopyFileAtomic makes it. 1 on success.
QV700RDL_API int AecrbsKeepFileAs(const char* from, const char* to);

// Pushes the file at `path` out to its disk: the file, its folder's entry and
// the rest of its volume (a card that is about to be taken out). 1 when the
// system reports no failure.
QV700RDL_API int AecrbsFlushToDisk(const char* path);

// The user's documents folder (where file dialogs start): the system's known
// folder on Windows, XDG_DOCUMENTS_DIR elsewhere, else Documents in the home
// folder, else the home folder. 0 and "" when there is none.
QV700RDL_API int AecrbsGetDocumentsFolder(char* out);

// `time` as the local calendar time, the same on every system (thread-safe).
// 1 on success.
QV700RDL_API int AecrbsLocalTime(std::time_t time, std::tm* out);
// Local date and time as 12 characters "YYYYMMDDhhmm"; `out` holds 13 bytes.
QV700RDL_API int AecrbsGetNowDateTime(char* out);

QV700RDL_API int AecrbsGetQV700DataBasePath(char* out);
QV700RDL_API int AecrbsGetQV700AppDataRootPath(char* out);

// Per-user settings kept in the data root. The first argument is reserved
// (callers pass 0). A missing text reads as "" and answers 0; a missing value
// answers 0 and leaves *value untouched.
QV700RDL_API int AecrbsGetRegistryCurrentUserSystemString(int reserved, const char* name, char* out, int size);
QV700RDL_API int AecrbsSetRegistryCurrentUserSystemString(int reserved, const char* name, const char* value);
QV700RDL_API int AecrbsGetRegistryCurrentUserSystemValueDW(int reserved, const char* name, uint32_t* value);
QV700RDL_API int AecrbsSetRegistryCurrentUserSystemValueDW(int reserved, const char* name, uint32_t value);
