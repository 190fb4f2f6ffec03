#pragma once
// What the launcher keeps of its working data between starts, and the test
// for work not saved yet, without windows: the time stamp of the last open,
// save or new with the archive path of that moment (so that changes never
// saved, after a crash or a "No" at exit, are found at the next start), and
// the folder of the archive last opened or saved (where the archive file
// dialogs start). All per user, in the runtime's per-user settings.

#include <cstdint>
#include <optional>
#include <string>

namespace qv700::st {

// Seconds since 1970.
int64_t Now();

// True when a MAINTE program file (FILE*P.TXT, any case) of store `storeNo`
// was last written after `stamp`, compared in whole seconds.
bool ProgramFilesChangedSince(int storeNo, int64_t stamp);

// The save prompt's test: outside user mode 1, data state 3 and changed.
bool IsUnsavedWork(int userMode, int state, bool modified);

// The kept time stamp and archive path ("WORK_SAVED_TIME", "WORK_ARCHIVE").
struct SavedWork {
    int64_t stamp = 0;
    std::string archivePath;
};
void KeepSavedWork(const SavedWork& work);
// Nothing when no stamp is kept.
std::optional<SavedWork> KeptSavedWork();

// The folder of `archivePath` kept as the folder of the last archive
// ("LAST_CRP_FOLDER").
void RememberArchiveFolder(const std::string& archivePath);
// That folder while it exists, else "".
std::string LastArchiveFolder();

}  // namespace qv700::st
