#include "Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <shlobj.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv700::rdl {

std::filesystem::path executablePath()
{
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH * 4] = {};
    DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer))
        return {};
    return std::filesystem::path(buffer);
#else
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
#endif
}

std::filesystem::path defaultDataRoot()
{
#if defined(_WIN32)
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return std::filesystem::path(appData) / "QV700";
    return std::filesystem::temp_directory_path() / "QV700";
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "QV700";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "QV700";
    return std::filesystem::temp_directory_path() / "QV700";
#endif
}

std::filesystem::path documentsFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
#if defined(_WIN32)
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &known))) {
        fs::path path(known);
        CoTaskMemFree(known);
        if (fs::is_directory(path, ec))
            return path;
    }
    const char* home = std::getenv("USERPROFILE");
#else
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && fs::is_directory(xdg, ec))
        return xdg;
    const char* home = std::getenv("HOME");
#endif
    if (!home || !home[0])
        return {};
    if (fs::is_directory(fs::path(home) / "Documents", ec))
        return fs::path(home) / "Documents";
    return fs::is_directory(home, ec) ? fs::path(home) : fs::path();
}

unsigned long processId()
{
#if defined(_WIN32)
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(getpid());
#endif
}

long long lockFile(const std::filesystem::path& path, bool create, bool* busy)
{
    if (busy)
        *busy = false;
#if defined(_WIN32)
    // No sharing: a second open, in this process or another, fails until the
    // handle is closed; the handle is not inherited by started programs.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (busy)
            *busy = GetLastError() == ERROR_SHARING_VIOLATION;
        return -1;
    }
    return reinterpret_cast<long long>(h);
#else
    // flock belongs to the open file description: two descriptors of one
    // process exclude each other too. Close-on-exec keeps started programs
    // from holding it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (busy)
                *busy = errno == EWOULDBLOCK;
            ::close(fd);
            return -1;
        }
        // A holder may remove the file as it lets go (unlockAndRemove): a
        // lock on a file that no longer has the name locks nothing, so the
        // name is opened again.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
#endif
}

long long createLockedFile(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // The exclusive open is the lock: made and locked in one step.
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<long long>(h);
#else
    // open and flock are two steps: the file is locked under a name of its
    // own and only then given its name, so nobody sees it unlocked.
    const std::filesystem::path hidden =
        path.parent_path() / (path.filename().string() + ".new" + std::to_string(static_cast<unsigned long>(getpid())));
    const int fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(hidden.c_str(), path.c_str()) != 0) {
        ::unlink(hidden.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

void unlockFile(long long handle)
{
    if (handle < 0)
        return;
#if defined(_WIN32)
    CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
    ::close(static_cast<int>(handle));
#endif
}

void unlockAndRemove(long long handle, const std::filesystem::path& path)
{
    if (handle < 0)
        return;
    std::error_code ec;
#if defined(_WIN32)
    // An open file cannot be removed; another program may open it between
    // the two steps, and then it stays, held by that program.
    unlockFile(handle);
    std::filesystem::remove(path, ec);
#else
    // Removed while still held: whoever opened the file meanwhile finds it
    // gone once it has the lock (see lockFile) and opens the name afresh.
    std::filesystem::remove(path, ec);
    unlockFile(handle);
#endif
}

bool syncFile(std::FILE* f)
{
    if (std::fflush(f) != 0)
        return false;
#if defined(_WIN32)
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

bool syncFolder(const std::filesystem::path& folder, int* error)
{
#if defined(_WIN32)
    // A rename is in the volume's journal once it answers.
    (void)folder;
    (void)error;
    return true;
#else
    const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        if (error)
            *error = errno;
        return false;
    }
    const bool synced = fsync(dir) == 0;
    if (!synced && error)
        *error = errno;
    ::close(dir);
    return synced;
#endif
}

bool syncToVolume(const std::filesystem::path& path)
{
#if defined(_WIN32)
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    // The folder entry lives in the volume's own structures: flushing the
    // volume writes it. That needs rights an ordinary user may lack, and
    // removable drives are written through by default, so a refusal is no
    // failure.
    std::error_code ec;
    const std::wstring root = std::filesystem::absolute(path, ec).root_name().wstring();
    if (root.size() == 2 && root[1] == L':') {
        const std::wstring device = L"\\\\.\\" + root;
        HANDLE volume = CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (volume != INVALID_HANDLE_VALUE) {
            FlushFileBuffers(volume);
            CloseHandle(volume);
        }
    }
    return flushed;
#else
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    bool flushed = ::fsync(file) == 0;
    // The folder's entry of the file (a new file, or one renamed into
    // place) is written with the folder.
    std::error_code ec;
    flushed = syncFolder(std::filesystem::absolute(path, ec).parent_path(), nullptr) && flushed;
    // Then everything else of the volume: folders made for the file, the
    // file system's own tables.
#if defined(__linux__)
    flushed = ::syncfs(file) == 0 && flushed;
#else
    ::sync();
#endif
    ::close(file);
    return flushed;
#endif
}

ReadMapping::~ReadMapping()
{
    Close();
}

void ReadMapping::Close()
{
#if defined(_WIN32)
    if (m_data)
        UnmapViewOfFile(m_data);
    for (void* handle : m_handles)
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
#else
    if (m_data)
        munmap(const_cast<void*>(m_data), m_size);
#endif
    m_data = nullptr;
    m_size = 0;
    m_exists = false;
    m_handles[0] = m_handles[1] = nullptr;
}

bool ReadMapping::Open(const std::filesystem::path& path)
{
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return !ec || ec == std::errc::no_such_file_or_directory;
#if defined(_WIN32)
    HANDLE file =
        CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = EACCES;
        return false;
    }
    m_handles[0] = file;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        errno = EIO;
        return false;
    }
    m_exists = true;
    m_size = static_cast<size_t>(size.QuadPart);
    if (m_size == 0)
        return true;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        m_size = 0;
        errno = EIO;
        return false;
    }
    m_handles[1] = mapping;
    m_data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!m_data) {
        m_size = 0;
        errno = EIO;
        return false;
    }
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno ? errno : EISDIR;
        ::close(fd);
        errno = error;
        return false;
    }
    m_exists = true;
    m_size = static_cast<size_t>(info.st_size);
    if (m_size > 0) {
#if defined(MAP_POPULATE)
        constexpr int kFlags = MAP_PRIVATE | MAP_POPULATE;
#else
        constexpr int kFlags = MAP_PRIVATE;
#endif
        void* data = mmap(nullptr, m_size, PROT_READ, kFlags, fd, 0);
        if (data == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            m_size = 0;
            errno = error;
            return false;
        }
        m_data = data;
    }
    ::close(fd);
    return true;
#endif
}

}  // namespace qv700::rdl
