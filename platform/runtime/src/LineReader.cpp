/*
 * Reads a file through one buffer, either line by line or in blocks. The unread bytes lie between
 * m_pos and m_end, and both ways of reading advance m_pos, so they can be mixed without losing
 * bytes. The views returned point into the buffer and hold only until the next call.
 */
#include "rdl/LineReader.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr size_t kFirstBuffer = size_t{64} << 10;

}  // namespace

CLineReader::~CLineReader()
{
    if (m_file)
        std::fclose(m_file);
}

int CLineReader::Open(const std::string& path)
{
    if (m_file)
        std::fclose(m_file);
#if defined(_WIN32)
    m_file = _wfopen(std::filesystem::path(path).wstring().c_str(), L"rb");
#else
    m_file = std::fopen(path.c_str(), "rb");
#endif
    m_pos = m_end = 0;
    m_eof = m_failed = false;
    if (!m_file)
        return 0;
    if (!m_buffer) {
        m_buffer.reset(new char[kFirstBuffer]);
        m_capacity = kFirstBuffer;
    }
    return 1;
}

bool CLineReader::Fill()
{
    // Needs free room behind m_end, because a read of zero bytes would look like the end of the
    // file.
    const size_t got = std::fread(m_buffer.get() + m_end, 1, m_capacity - m_end, m_file);
    if (got == 0) {
        m_failed = m_failed || std::ferror(m_file) != 0;
        m_eof = true;
        return false;
    }
    m_end += got;
    return true;
}

CLineReader::Result CLineReader::Next(std::string_view& line, bool& ended, size_t limit)
{
    if (!m_file)
        return End;
    for (;;) {
        const char* start = m_buffer.get() + m_pos;
        if (const void* lf = std::memchr(start, '\n', m_end - m_pos)) {
            const size_t length = static_cast<const char*>(lf) - start;
            line = std::string_view(start, length);
            // False only for a last line without '\n'; a '\r' stays in the line.
            ended = true;
            m_pos += length + 1;
            return Line;
        }
        // Complete lines already in the buffer are returned before the error is reported.
        if (m_failed)
            return ReadError;
        if (m_eof) {
            if (m_pos == m_end)
                return End;
            line = std::string_view(start, m_end - m_pos);
            ended = false;
            m_pos = m_end;
            return Line;
        }
        // m_pos stays put, so calling again with the same limit gives TooLong again.
        if (m_end - m_pos > limit)
            return TooLong;
        // Move the unfinished line to the front and read behind it.
        std::memmove(m_buffer.get(), start, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
        // Doubled only when the unfinished line fills the buffer: 64 KiB, then 128 KiB.
        if (m_end == m_capacity) {
            const size_t grown = 2 * m_capacity;
            std::unique_ptr<char[]> buffer(new char[grown]);
            std::memcpy(buffer.get(), m_buffer.get(), m_end);
            m_buffer = std::move(buffer);
            m_capacity = grown;
        }
        Fill();
    }
}

CLineReader::Result CLineReader::NextBlock(std::string_view& block)
{
    if (!m_file)
        return End;
    if (m_pos == m_end) {
        // Everything was handed out, so the refill can use the whole buffer. A block may end in
        // the middle of a line.
        m_pos = m_end = 0;
        if (!Fill())
            return m_failed ? ReadError : End;
    }
    block = std::string_view(m_buffer.get() + m_pos, m_end - m_pos);
    m_pos = m_end;
    return Line;
}
