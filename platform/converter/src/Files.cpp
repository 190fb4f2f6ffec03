#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Converter.h"
#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace plinkw {

namespace {

// The reader starts small and grows (up to room for two longest lines) only
// when a line does not fit; most pack files have short lines.
constexpr size_t kFirstReadBuffer = size_t{64} << 10;
constexpr size_t kReadBuffer = 2 * kMaxLine;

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

OutputFile::OutputFile(const std::string& target) : m_target(target)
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
    // A failure records its cause: the caller's message names it (a full
    // disk is no damaged archive).
    if (!m_file.Open(target, CAtomicFileWriter::Durable))
        fail(kOutput, "no temporary file can be created beside \"" + target + "\"");
}

void OutputFile::writeFailed()
{
    if (m_file.ReplaceFailed())
        fail(kOutput, "\"" + m_target + "\" cannot be replaced: " + m_file.ErrorText());
    fail(kOutput, "\"" + m_target + "\" cannot be written: " + m_file.ErrorText());
}

void OutputFile::write(const void* data, size_t size)
{
    if (!m_file.Write(data, size))
        writeFailed();
    m_size += size;
}

void OutputFile::patch(uint64_t offset, const void* data, size_t size)
{
    if (!m_file.Patch(offset, data, size))
        writeFailed();
}

void OutputFile::commit()
{
    if (!m_file.Commit())
        writeFailed();
}

}  // namespace plinkw
