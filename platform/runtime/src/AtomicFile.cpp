#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "PgmChangeGuard.h"
#include "Platform.h"
#include "rdl/AtomicFileWriter.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace qv700::rdl {

namespace {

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
        // "x": a name that exists already is never taken over.
#if defined(_WIN32)
        std::FILE* f = _wfopen(temp.wstring().c_str(), L"wbx");
#else
        std::FILE* f = std::fopen(temp.c_str(), "wbx");
#endif
        if (f)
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
    CAtomicFileWriter out;
    if (!out.Open(target.string(), CAtomicFileWriter::Durable | CAtomicFileWriter::LikeTarget))
        return false;
    for (const std::string_view bytes : {head, body})
        out.Write(bytes.data(), bytes.size());
    if (!out.Finish())
        return false;
    // The rename keeps size and time, so the temporary file's stamp is the new
    // file's stamp, taken before anyone else can touch the target.
    if (stamp && !fileStamp(out.TempPath(), *stamp)) {
        out.Discard();
        return writeFailed(errno ? errno : EIO);
    }
    return out.Commit() == 1;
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
        // On the disk before the rename makes it visible, so a power cut
        // cannot leave a renamed but empty file.
        ok = f && syncFile(f);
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
    // The new name itself must reach the disk before the caller replaces
    // `from`.
    int error = 0;
    return syncFolder(target.parent_path(), &error) || writeFailed(error);
}

}  // namespace qv700::rdl

using namespace qv700::rdl;

namespace {

// Large enough for whole records and few system calls; small enough to stay
// out of the allocator's mapped-per-call range. Never zeroed: only what a
// write fills is looked at.
constexpr size_t kWriteBuffer = 64 * 1024;

}  // namespace

CAtomicFileWriter::~CAtomicFileWriter()
{
    Discard();
}

int CAtomicFileWriter::Failed(int error)
{
    if (m_errorText.empty() && error)
        m_errorText = std::strerror(error);
    AecrbsNoteWriteError(error);
    Discard();
    return 0;
}

int CAtomicFileWriter::Open(const std::string& target, int flags)
{
    Discard();
    m_target = target;
    m_flags = flags;
    m_replacing = m_finished = m_writeFailed = m_replaceFailed = false;
    m_error = 0;
    m_errorText.clear();
    if (const int error = AecrbsWriteFaultSeam())
        return Failed(error);
    std::error_code ec;
    const fs::path path(target);
    if (flags & LikeTarget) {
        const fs::file_status old = fs::status(path, ec);
        m_replacing = !ec && fs::exists(old);
        m_permissions = static_cast<unsigned>(old.permissions() & fs::perms::mask);
        if (m_replacing && (old.permissions() & fs::perms::owner_write) == fs::perms::none)
            return Failed(EROFS);
    }
    fs::path temp;
    m_file = createTemp(path, temp);
    if (!m_file) {
        if (const int error = errno)
            m_errorText = std::strerror(error);
        return 0;  // createTemp recorded the cause
    }
    m_temp = temp.string();
    m_buffer.reset(new char[kWriteBuffer]);
    std::setvbuf(m_file, m_buffer.get(), _IOFBF, kWriteBuffer);
    return 1;
}

int CAtomicFileWriter::Write(const void* data, size_t size)
{
    if (!m_file || m_writeFailed)
        return 0;
    if (size != 0 && std::fwrite(data, 1, size, m_file) != size) {
        m_writeFailed = true;
        m_error = errno;
        m_errorText = std::strerror(m_error);
        return 0;
    }
    return 1;
}

int CAtomicFileWriter::Patch(uint64_t offset, const void* data, size_t size)
{
    if (!m_file || m_writeFailed)
        return 0;
    if (std::fflush(m_file) != 0 || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fwrite(data, 1, size, m_file) != size || std::fseek(m_file, 0, SEEK_END) != 0) {
        m_writeFailed = true;
        m_error = errno;
        m_errorText = std::strerror(m_error);
        return 0;
    }
    return 1;
}

int CAtomicFileWriter::Finish()
{
    if (m_finished)
        return 1;
    if (!m_file)
        return 0;
    int error = m_error;  // the first failure's system error
    bool ok = !m_writeFailed && std::fflush(m_file) == 0;
    if (ok && (m_flags & Durable))
        ok = syncFile(m_file);
    error = ok || error ? error : errno;
    ok = std::fclose(m_file) == 0 && ok;
    error = ok || error ? error : errno;
    m_file = nullptr;
    if (ok && m_replacing) {
        std::error_code ec;
        fs::permissions(m_temp, static_cast<fs::perms>(m_permissions), ec);
        ok = !ec;
        error = ok ? error : ec.value();
    }
    if (!ok)
        return Failed(error);
    m_finished = true;
    return 1;
}

int CAtomicFileWriter::Commit()
{
    if (!Finish())
        return 0;
    int storeNo = 0, oes = 0, fileNo = 0;
    if (!InsideGateway() && AecrbsPgmFileOfPath(m_target.c_str(), &storeNo, &oes, &fileNo) == 1) {
        // Through the change gateway: its fault point and its observer.
        if (!AecrbsPgmFileMoveIn(m_temp.c_str(), m_target.c_str())) {
            m_replaceFailed = true;
            Discard();
            return 0;
        }
    } else {
        std::error_code ec;
        fs::rename(m_temp, m_target, ec);
        if (ec) {
            m_replaceFailed = true;
            m_errorText = ec.message();
            AecrbsNoteWriteError(ec.value());
            Discard();
            return 0;
        }
    }
    m_temp.clear();
    m_finished = false;
    // The new name reaches the disk too. The file is in place whatever this
    // answers, so a failure here fails nothing.
    if (m_flags & Durable)
        syncFolder(fs::path(m_target).parent_path(), nullptr);
    return 1;
}

void CAtomicFileWriter::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ec;
        fs::remove(m_temp, ec);
        m_temp.clear();
    }
    m_finished = false;
}

int AecrbsWriteFileAtomic(const char* path, const void* data, size_t size)
{
    return AecrbsWriteFileAtomicAfter(path, nullptr, 0, data, size);
}

int AecrbsWriteFileAtomicAfter(const char* path, const void* head, size_t headSize, const void* data, size_t size)
{
    if (!path || !*path || (!head && headSize) || (!data && size))
        return 0;
    return writeFileAtomic(path, std::string_view(static_cast<const char*>(head), headSize),
                           std::string_view(static_cast<const char*>(data), size))
               ? 1
               : 0;
}

int AecrbsCopyFileAtomic(const char* from, const char* to)
{
    if (!from || !*from || !to || !*to)
        return 0;
    return copyFileAtomic(from, to) ? 1 : 0;
}

int AecrbsKeepFileAs(const char* from, const char* to)
{
    if (!from || !*from || !to || !*to)
        return 0;
    return keepFileAs(from, to) ? 1 : 0;
}

int AecrbsFlushToDisk(const char* path)
{
    return path && *path && syncToVolume(fs::path(path)) ? 1 : 0;
}
