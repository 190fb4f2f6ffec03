#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "PgmChangeGuard.h"
#include "rdl/FileFault.h"

namespace fs = std::filesystem;

namespace qv700::rdl {

namespace {

// Pushes the file's data to the disk before the rename makes it visible, so a
// power cut cannot leave a renamed but empty file.
bool flushToDisk(std::FILE* f)
{
    if (std::fflush(f) != 0)
        return false;
#if defined(_WIN32)
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// A failed write: its cause is recorded for the user's message.
bool writeFailed(int error)
{
    AecrbsNoteWriteError(error);
    return false;
}

// Creates a new temporary file beside `target`; the name is unique because the
// open fails when the file exists. A failure records its cause.
std::FILE* createTemp(const fs::path& target, fs::path& temp)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    const fs::path folder = target.parent_path();
    int error = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~%06X.tmp", static_cast<unsigned>(random() & 0xFFFFFF));
        temp = folder / (target.filename().string() + suffix);
        if (std::FILE* f = std::fopen(temp.string().c_str(), "wbx"))
            return f;
        error = errno;
        if (error != EEXIST)
            break;
    }
    writeFailed(error);
    return nullptr;
}

// A new, empty temporary file beside `target`, closed; false when none could
// be made.
bool reserveTemp(const fs::path& target, fs::path& temp)
{
    std::FILE* f = createTemp(target, temp);
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// Whether `target` may be replaced: the test seam, and a file marked
// read-only is refused as an exclusive create over it would be.
bool mayReplace(const fs::file_status& old, bool replacing)
{
    if (const int error = AecrbsWriteFaultSeam())
        return writeFailed(error);
    if (replacing && (old.permissions() & fs::perms::owner_write) == fs::perms::none)
        return writeFailed(EROFS);
    return true;
}

// Device and file number of the file at `path`; false when they cannot be had.
bool fileIdentity(const fs::path& path, std::uint64_t& device, std::uint64_t& file)
{
#if defined(_WIN32)
    const HANDLE h = CreateFileW(path.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok)
        return false;
    device = info.dwVolumeSerialNumber;
    file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    device = static_cast<std::uint64_t>(st.st_dev);
    file = static_cast<std::uint64_t>(st.st_ino);
    return true;
#endif
}

}  // namespace

bool fileStamp(const fs::path& path, FileStamp& stamp)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return false;
    const auto mtime = fs::last_write_time(path, ec);
    if (ec)
        return false;
    stamp.size = size;
    stamp.mtime = mtime;
    return fileIdentity(path, stamp.device, stamp.file);
}

bool readWholeFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // One read of the size the file has now (character by character costs
    // more than the disk for files of megabytes), then whatever was added
    // meanwhile; a file that shrank simply ends early.
    std::string data;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > 0 && size < static_cast<std::uintmax_t>(data.max_size())) {
        data.resize(static_cast<size_t>(size));
        in.read(data.data(), static_cast<std::streamsize>(size));
        data.resize(static_cast<size_t>(in.gcount()));
    }
    char rest[64 * 1024];
    while (in && !in.bad()) {
        in.read(rest, sizeof rest);
        data.append(rest, static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
        return false;
    bytes = std::move(data);
    return true;
}

bool writeFileAtomic(const fs::path& target, std::string_view bytes, FileStamp* stamp)
{
    return writeFileAtomic(target, bytes, {}, stamp);
}

bool writeFileAtomic(const fs::path& target, std::string_view head, std::string_view body, FileStamp* stamp)
{
    // A store's working program file is replaced only through the change
    // gateway (rdl/PgmChange.h).
    if (RefusedOutsideGateway(target))
        return writeFailed(EPERM);
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    const bool replacing = !ec && fs::exists(old);
    if (!mayReplace(old, replacing))
        return false;
    fs::path temp;
    std::FILE* f = createTemp(target, temp);
    if (!f)
        return false;
    int error = 0;  // the first failure's system error
    auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno ? errno : EIO;
        return done;
    };
    bool ok = true;
    for (const std::string_view bytes : {head, body})
        ok = ok && step(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    ok = step(flushToDisk(f)) && ok;
    ok = step(std::fclose(f) == 0) && ok;
    if (ok && replacing) {
        fs::permissions(temp, old.permissions() & fs::perms::mask, ec);
        ok = !ec;
        error = ok ? error : ec.value();
    }
    // The rename keeps size and time, so the temporary file's stamp is the new
    // file's stamp, taken before anyone else can touch the target.
    if (ok && stamp)
        ok = step(fileStamp(temp, *stamp));
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
        error = ok ? error : ec.value();
    }
    if (!ok) {
        fs::remove(temp, ec);
        writeFailed(error);
    }
    return ok;
}

bool copyFileAtomic(const fs::path& from, const fs::path& target)
{
    if (RefusedOutsideGateway(target))
        return writeFailed(EPERM);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return false;
    const fs::file_status old = fs::status(target, ec);
    const bool replacing = !ec && fs::exists(old);
    if (!mayReplace(old, replacing))
        return false;
    fs::path temp;
    if (!reserveTemp(target, temp))
        return false;
    // The system copies the bytes itself (no pass through this process's
    // memory), then they are pushed to the disk before the rename.
    bool ok = fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec) && !ec;
    int error = ok ? 0 : ec.value();
    if (ok) {
        std::FILE* f = std::fopen(temp.string().c_str(), "rb+");
        ok = f && flushToDisk(f);
        if (f)
            ok = std::fclose(f) == 0 && ok;
        error = ok ? 0 : errno;
    }
    if (ok && replacing) {
        fs::permissions(temp, old.permissions() & fs::perms::mask, ec);
        ok = !ec;
        error = ok ? 0 : ec.value();
    }
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
        error = ok ? 0 : ec.value();
    }
    if (!ok) {
        fs::remove(temp, ec);
        writeFailed(error);
    }
    return ok;
}

bool keepFileAs(const fs::path& from, const fs::path& target)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return false;
    if (const int error = AecrbsWriteFaultSeam())
        return writeFailed(error);
    fs::path temp;
    if (!reserveTemp(target, temp))
        return false;
    fs::remove(temp, ec);
    // The name is taken afresh for the link: a file that appeared there in
    // between is never linked over.
    fs::create_hard_link(from, temp, ec);
    if (!ec)
        fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return copyFileAtomic(from, target);
    }
#if !defined(_WIN32)
    // The new name itself must reach the disk before the caller replaces
    // `from`.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return writeFailed(errno);
    const bool synced = fsync(dir) == 0;
    const int error = errno;
    ::close(dir);
    return synced || writeFailed(error);
#else
    return true;
#endif
}

}  // namespace qv700::rdl
