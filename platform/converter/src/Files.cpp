#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "Converter.h"
#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plinkw {

namespace {

// The reader starts small and grows (up to room for two longest lines) only
// when a line does not fit; most pack files have short lines.
constexpr size_t kFirstReadBuffer = size_t{64} << 10;
constexpr size_t kReadBuffer = 2 * kMaxLine;
constexpr size_t kWriteBuffer = size_t{64} << 10;

std::FILE* openToRead(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        fail(kInput, "the file \"" + path + "\" does not exist");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        fail(kInput, "the file \"" + path + "\" cannot be opened");
    return f;
}

// The data must be on the disk before the rename makes it visible, so that a
// power cut never leaves a renamed but empty file.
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

}  // namespace

std::string nativePath(std::string path)
{
#if !defined(_WIN32)
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

// ---------------------------------------------------------------------------

LineReader::LineReader(const std::string& path)
    : m_file(openToRead(path)),
      m_buffer(std::make_unique_for_overwrite<char[]>(kFirstReadBuffer)),
      m_capacity(kFirstReadBuffer)
{
}

LineReader::~LineReader()
{
    std::fclose(m_file);
}

bool LineReader::next(std::string_view& line)
{
    for (;;) {
        const char* start = m_buffer.get() + m_pos;
        if (const void* lf = std::memchr(start, '\n', m_end - m_pos)) {
            const size_t length = static_cast<const char*>(lf) - start;
            ++m_lineNo;
            if (length == 0 || start[length - 1] != '\r')
                fail(kPackFormat, "pack line " + std::to_string(m_lineNo) + " does not end with CR LF");
            if (length - 1 > kMaxLine)
                fail(kPackFormat, "pack line " + std::to_string(m_lineNo) + " is longer than " +
                                      std::to_string(kMaxLine) + " characters");
            line = std::string_view(start, length - 1);
            m_pos += length + 1;
            return true;
        }
        if (m_eof) {
            if (m_pos == m_end)
                return false;
            fail(kPackFormat, "pack line " + std::to_string(m_lineNo + 1) + ", the last one, has no line end");
        }
        if (m_end - m_pos > kMaxLine + 1)
            fail(kPackFormat, "pack line " + std::to_string(m_lineNo + 1) + " is longer than " +
                                  std::to_string(kMaxLine) + " characters");
        // Move the unfinished line to the front and read behind it.
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
        if (m_end == m_capacity) {
            const size_t grown = std::min(2 * m_capacity, kReadBuffer);
            auto buffer = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(buffer.get(), m_buffer.get(), m_end);
            m_buffer = std::move(buffer);
            m_capacity = grown;
        }
        const size_t got = std::fread(m_buffer.get() + m_end, 1, m_capacity - m_end, m_file);
        if (got == 0) {
            if (std::ferror(m_file))
                fail(kInput, "the pack text file cannot be read");
            m_eof = true;
        }
        m_end += got;
    }
}

// ---------------------------------------------------------------------------

InputFile::InputFile(const std::string& path) : m_file(openToRead(path))
{
    std::error_code ec;
    m_size = fs::file_size(path, ec);
    if (ec) {
        std::fclose(m_file);
        fail(kInput, "the size of \"" + path + "\" cannot be read");
    }
}

InputFile::~InputFile()
{
    std::fclose(m_file);
}

bool InputFile::read(void* data, size_t size)
{
    if (size == 0)
        return true;
    const size_t got = std::fread(data, 1, size, m_file);
    if (got != size && std::ferror(m_file))
        fail(kInput, "the binary file cannot be read");
    return got == size;
}

// ---------------------------------------------------------------------------

OutputFile::OutputFile(const std::string& target)
    : m_target(target), m_buffer(std::make_unique_for_overwrite<char[]>(kWriteBuffer))
{
    const fs::path path(target);
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
        fail(kOutput, "the folder of \"" + target + "\" does not exist");
    if (fs::is_directory(path, ec))
        fail(kOutput, "\"" + target + "\" is a folder");
    // A store's working program file changes only through the suite's change
    // gateway: the caller has the converter write elsewhere and puts it in.
    if (AecrbsPgmFileOfPath(target.c_str(), nullptr, nullptr, nullptr)) {
        AecrbsNoteWriteError(EPERM);
        fail(kOutput, "\"" + target + "\" is a store's working program file");
    }
    static thread_local std::mt19937 random{std::random_device{}()};
    int error = AecrbsWriteFaultSeam();
    for (int attempt = 0; attempt < 50 && !m_file && error == 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~%06X.tmp", static_cast<unsigned>(random() & 0xFFFFFF));
        m_temp = target + suffix;
        // "x": never two writers on one temporary file.
        m_file = std::fopen(m_temp.c_str(), "wbx");
        if (!m_file && errno != EEXIST)
            error = errno;
    }
    if (!m_file) {
        // The caller's message names the cause (a full disk is no damaged archive).
        AecrbsNoteWriteError(error);
        fail(kOutput, "no temporary file can be created beside \"" + target + "\"");
    }
}

OutputFile::~OutputFile()
{
    if (m_committed)
        return;
    if (m_file)
        std::fclose(m_file);
    std::error_code ec;
    fs::remove(m_temp, ec);
}

void OutputFile::writeFailed()
{
    const int error = errno;
    AecrbsNoteWriteError(error);
    fail(kOutput, "\"" + m_target + "\" cannot be written: " + std::strerror(error));
}

void OutputFile::flushBuffer()
{
    if (m_used && std::fwrite(m_buffer.get(), 1, m_used, m_file) != m_used)
        writeFailed();
    m_used = 0;
}

void OutputFile::write(const void* data, size_t size)
{
    if (size == 0)
        return;
    const auto* p = static_cast<const char*>(data);
    if (size > kWriteBuffer - m_used) {
        flushBuffer();
        if (size >= kWriteBuffer) {
            if (std::fwrite(p, 1, size, m_file) != size)
                writeFailed();
            m_size += size;
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, p, size);
    m_used += size;
    m_size += size;
}

void OutputFile::patch(uint64_t offset, const void* data, size_t size)
{
    flushBuffer();
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0 || std::fwrite(data, 1, size, m_file) != size ||
        std::fseek(m_file, 0, SEEK_END) != 0)
        writeFailed();
}

void OutputFile::commit()
{
    flushBuffer();
    const bool ok = flushToDisk(m_file);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ok || !closed)
        writeFailed();
    std::error_code ec;
    fs::rename(m_temp, m_target, ec);
    if (ec) {
        AecrbsNoteWriteError(ec.value());
        fail(kOutput, "\"" + m_target + "\" cannot be replaced: " + ec.message());
    }
    m_committed = true;
}

}  // namespace plinkw
