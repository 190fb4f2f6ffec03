// Binary-file utilities of CQV700crpArchive. No program of the suite uses
// them; they are kept for callers that cut and join binary files.

#include <cstdio>
#include <memory>
#include <string>

#include "FileIo.h"
#include "QV700crp/Archive.h"

using namespace qv700::crp;

namespace {

constexpr size_t kBlock = 64 * 1024;

std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

// Copies `source` from byte `offset` on, at most `length` bytes (all of the
// rest when `length` is negative), to the end of `out`.
bool copyBytes(const std::string& source, long long offset, long long length, AtomicWriter& out)
{
    std::FILE* f = std::fopen(source.c_str(), "rb");
    if (!f)
        return false;
    bool ok = offset == 0 || std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
    std::unique_ptr<char[]> block(new char[kBlock]);
    while (ok && length != 0) {
        const size_t want =
            length < 0 || static_cast<unsigned long long>(length) > kBlock ? kBlock : static_cast<size_t>(length);
        const size_t n = std::fread(block.get(), 1, want, f);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
        out.Write({block.get(), n});
        if (length > 0)
            length -= static_cast<long long>(n);
    }
    std::fclose(f);
    return ok;
}

}  // namespace

int CQV700crpArchive::AppendFile(const char* destination, const char* source)
{
    const std::string dest = text(destination);
    const std::string src = text(source);
    if (!IsFile(dest) || !IsFile(src))
        return 0;
    // The joined file replaces the destination only when it is complete.
    AtomicWriter out(dest, false);
    return out.IsOpen() && copyBytes(dest, 0, -1, out) && copyBytes(src, 0, -1, out) && out.Commit() ? 1 : 0;
}

int CQV700crpArchive::DivFileFromTop(const char* source, unsigned length, const char* destination)
{
    const std::string src = text(source);
    if (!IsFile(src) || text(destination).empty())
        return 0;
    AtomicWriter out(text(destination), false);
    return out.IsOpen() && copyBytes(src, 0, length, out) && out.Commit() ? 1 : 0;
}

int CQV700crpArchive::DivFileFromNext(const char* source, unsigned offset, const char* destination)
{
    if (GetIDCodeType(source) != 0x1A)
        return 0;
    const std::string src = text(source);
    if (!IsFile(src) || text(destination).empty())
        return 0;
    AtomicWriter out(text(destination), false);
    return out.IsOpen() && copyBytes(src, static_cast<long long>(offset) + 26, -1, out) && out.Commit() ? 1 : 0;
}

int CQV700crpArchive::GetNextMacID(const char* path, uint8_t* id)
{
    if (!id)
        return 0;
    *id = 0;
    const std::string file = text(path);
    if (!IsFile(file))
        return 0;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return 0;
    unsigned char block[128];
    const bool ok = std::fseek(f, 256, SEEK_SET) == 0 && std::fread(block, 1, sizeof block, f) == sizeof block;
    std::fclose(f);
    if (!ok)
        return 0;
    *id = block[123];  // byte 379 of the file
    return 1;
}

int CQV700crpArchive::GetIDCodeType(const char*)
{
    return 0;
}

int CQV700crpArchive::AnalyzeDivIDRecOffset(const char*, uint8_t)
{
    return 0;
}

int CQV700crpArchive::GetDivIDRecOffset(const char*)
{
    return 0;
}

int CQV700crpArchive::AppendDivIDRec(const char*, uint8_t)
{
    return 1;
}
