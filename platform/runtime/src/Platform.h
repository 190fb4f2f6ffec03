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

// Lock handles (see CFileLock): -1 when none.
long long lockFile(const std::filesystem::path& path);
void unlockFile(long long handle);

}  // namespace qv700::rdl
