#pragma once
// The few calls that differ between operating systems.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace qv700::rdl {

// Full path of the running executable; empty when it cannot be told.
std::filesystem::path executablePath();
// The platform's per-user application data folder for the suite.
std::filesystem::path defaultDataRoot();
// The user's documents folder: the system's known folder on Windows,
// XDG_DOCUMENTS_DIR elsewhere, else Documents in the home folder, else the
// home folder; empty when there is none.
std::filesystem::path documentsFolder();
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

// Pushes what was written to `f` to the disk: the C library's buffer, then the
// system's. False when either fails (errno tells why).
bool syncFile(std::FILE* f);
// Pushes a folder's entries (a file renamed into it) to the disk; on Windows a
// rename needs nothing more. False with *error (when given) set on failure.
bool syncFolder(const std::filesystem::path& folder, int* error);
// Pushes the file at `path`, its folder's entry and the rest of its volume to
// the disk (a card about to be taken out).
bool syncToVolume(const std::filesystem::path& path);

// A whole file mapped for reading: its bytes straight from the system's
// cache, without a copy or fresh memory to fill (a program file of megabytes
// that is only compared). Closed before the file is replaced.
class ReadMapping {
public:
    ReadMapping() = default;
    ~ReadMapping();
    ReadMapping(const ReadMapping&) = delete;
    ReadMapping& operator=(const ReadMapping&) = delete;

    // False when the file exists but cannot be read (errno tells why); a
    // missing file maps as none (Exists false).
    bool Open(const std::filesystem::path& path);
    bool Exists() const { return m_exists; }
    std::string_view Bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void Close();
    const void* m_data = nullptr;
    size_t m_size = 0;
    bool m_exists = false;
    void* m_handles[2] = {nullptr, nullptr};  // Windows: the file and its mapping
};

}  // namespace qv700::rdl
