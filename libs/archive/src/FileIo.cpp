/*
 * Reads text line by line and writes or copies files whole, with output reaching its target only
 * through Commit. A caller takes lines from LineReader, passes them on to an AtomicWriter, and can
 * hand the remainder over in blocks with CopyRestAsLines. Writing returns no result, so a caller
 * learns of success from IsOpen and Commit. A per-thread count links ScratchWrites to the
 * AtomicWriter constructor.
 */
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

// A count rather than a flag, so nested ScratchWrites work: the inner one's end leaves the outer
// in force.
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

bool LineReader::Next(std::string& line)
{
    std::string_view text;
    bool ended = false;
    switch (m_reader.Next(text, ended)) {
        case CLineReader::Line:
            line.assign(text);
            // Takes off one CR at most: "ab\r\r\n" gives "ab\r".
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        case CLineReader::ReadError:
            m_failed = true;
            break;
        default:
            break;
    }
    // End and error look alike here; only Failed tells them apart.
    line.clear();
    return false;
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
    // The count is read just here, so a ScratchWrites made later does not change an open writer.
    m_file.Open(target, durable && t_scratchWrites == 0 ? CAtomicFileWriter::Durable : 0);
}

bool LineReader::CopyRestAsLines(AtomicWriter& out)
{
    // The file's bytes go out as they are, except that a LF without its CR
    // gets one and a last line without LF gets its line end.
    char previous = '\n';  // Next stopped after a line end
    std::string_view rest;
    CLineReader::Result got;
    while ((got = m_reader.NextBlock(rest)) == CLineReader::Line) {
        const char* const block = rest.data();
        const char* const end = block + rest.size();
        const char* from = block;
        for (const char* at = block; at < end;) {
            const char* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (!lf)
                break;
            // A CR LF pair may straddle two blocks: with "ab\r" then "\n", `previous` holds the CR
            // and no second one is added.
            if ((lf == block ? previous : lf[-1]) != '\r') {
                // Lines already ending in CR LF stay in the pending run. For "a\nb\r\n" this
                // writes "a" and CR LF, and "b\r\n" goes out after the loop.
                out.Write(std::string_view(from, lf - from));
                out.Write("\r\n");
                from = lf + 1;
            }
            at = lf + 1;
        }
        out.Write(std::string_view(from, end - from));
        previous = end[-1];
    }
    if (got == CLineReader::ReadError) {
        m_failed = true;
        return false;
    }
    // With nothing left to copy, `previous` is still LF and no blank line is added.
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
        // Zero bytes means end or error; an empty source is a valid copy.
        if (got == 0) {
            ok = !std::ferror(in);
            break;
        }
        out.Write(std::string_view(buffer.get(), got));
    }
    std::fclose(in);
    // After a failed read Commit is skipped, so the target keeps its old content.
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
    // Dots are resolved in the text alone, so the path need not exist.
    return ec ? path : abs.lexically_normal().string();
}

bool PutPath(const std::string& text, char* out)
{
    // The terminating zero needs the last byte: 260 characters fit in 261.
    if (!out || text.size() > static_cast<size_t>(QV700_MAX_PATH))
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace qv700::crp
