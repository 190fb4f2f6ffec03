#pragma once
// The few calls that differ between operating systems.

#include <filesystem>

namespace qv700::rdl {

// Full path of the running executable; empty when it cannot be told.
std::filesystem::path executablePath();
// The platform's per-user application data folder for the suite.
std::filesystem::path defaultDataRoot();
// The running process's id.
unsigned long processId();

// Lock handles (see CFileLock): -1 when none. `create` makes a missing file;
// *busy (when given) tells a lock another holder has from a file that cannot
// be opened.
long long lockFile(const std::filesystem::path& path, bool create, bool* busy);
// A new file at `path`, locked from the moment it has that name; -1 when it
// cannot be made. The name must be the caller's alone (in a folder it made).
long long createLockedFile(const std::filesystem::path& path);
void unlockFile(long long handle);
// Removes the file of a held lock and gives the lock back.
void unlockAndRemove(long long handle, const std::filesystem::path& path);

}  // namespace qv700::rdl
