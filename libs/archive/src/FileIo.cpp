#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "rdl/Export.h"

namespace fs = std::filesystem;

namespace qv700::crp {

namespace {

// Large enough for whole records and few system calls; small enough to stay
// out of the allocator's mapped-per-call range. Never zeroed: only what a read
// or write fills is looked at.
constexpr size_t kBufferSize = 64 * 1024;

std::unique_ptr<char[]> NewBuffer()
{
    return std::unique_ptr<char[]>(new char[kBufferSize]);
}

thread_local int t_scratchWrites = 0;

std::FILE* openFile(const std::string& path, const char* mode)
{
#if defined(_WIN32)
    std::wstring wide = fs::path(path).wstring();
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(wide.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace

LineReader::LineReader(const std::string& path)
{
    m_file = openFile(path, "rb");
    if (m_file)
        m_buffer = NewBuffer();
}

LineReader::~LineReader()
{
    if (m_file)
        std::fclose(m_file);
}

bool LineReader::Fill()
{
    if (!m_file)
        return false;
    m_pos = 0;
    m_end = std::fread(m_buffer.get(), 1, kBufferSize, m_file);
    if (m_end == 0 && std::ferror(m_file))
        m_failed = true;
    return m_end > 0;
}

bool LineReader::Next(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !Fill())
            break;
        any = true;
        const char* start = m_buffer.get() + m_pos;
        const void* lf = std::memchr(start, '\n', m_end - m_pos);
        if (lf) {
            const size_t n = static_cast<const char*>(lf) - start;
            line.append(start, n);
            m_pos += n + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.append(start, m_end - m_pos);
        m_pos = m_end;
    }
    if (m_failed)
        return false;
    if (any && !line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

ScratchWrites::ScratchWrites()
{
    ++t_scratchWrites;
}

ScratchWrites::~ScratchWrites()
{
    --t_scratchWrites;
}

AtomicWriter::AtomicWriter(const std::string& target, bool durable) : m_target(target)
{
    m_file.Open(target, durable && t_scratchWrites == 0 ? CAtomicFileWriter::Durable : 0);
}

bool LineReader::CopyRestAsLines(AtomicWriter& out)
{
    // The file's bytes go out as they are, except that a LF without its CR
    // gets one and a last line without LF gets its line end.
    char previous = '\n';  // Next stopped after a line end
    for (;;) {
        if (m_pos == m_end && !Fill())
            break;
        const char* const block = m_buffer.get() + m_pos;
        const char* const end = m_buffer.get() + m_end;
        const char* from = block;
        for (const char* at = block; at < end;) {
            const char* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (!lf)
                break;
            if ((lf == block ? previous : lf[-1]) != '\r') {
                out.Write(std::string_view(from, lf - from));
                out.Write("\r\n");
                from = lf + 1;
            }
            at = lf + 1;
        }
        out.Write(std::string_view(from, end - from));
        previous = end[-1];
        m_pos = m_end;
    }
    if (m_failed)
        return false;
    if (previous != '\n')
        out.Write(previous == '\r' ? "\n" : "\r\n");
    return true;
}

void AtomicWriter::WriteLine(std::string_view line)
{
    Write(line);
    Write("\r\n");
}

bool CopyWholeFile(const std::string& from, const std::string& to, bool durable)
{
    std::FILE* in = openFile(from, "rb");
    if (!in)
        return false;
    AtomicWriter out(to, durable);
    bool ok = out.IsOpen();
    const std::unique_ptr<char[]> buffer = ok ? NewBuffer() : nullptr;
    while (ok) {
        const size_t got = std::fread(buffer.get(), 1, kBufferSize, in);
        if (got == 0) {
            ok = !std::ferror(in);
            break;
        }
        out.Write(std::string_view(buffer.get(), got));
    }
    std::fclose(in);
    return ok && out.Commit();
}

void RemoveFile(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove(path, ec);
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

bool PutPath(const std::string& text, char* out)
{
    if (!out || text.size() > static_cast<size_t>(QV700_MAX_PATH))
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace qv700::crp
