#include "AtomicFile.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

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

// Creates a new temporary file beside `target`; the name is unique because the
// open fails when the file exists.
std::FILE* createTemp(const fs::path& target, fs::path& temp)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 50; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~%06X.tmp", static_cast<unsigned>(random() & 0xFFFFFF));
        temp = folder / (target.filename().string() + suffix);
        if (std::FILE* f = std::fopen(temp.string().c_str(), "wbx"))
            return f;
        std::error_code ec;
        if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
            return nullptr;
    }
    return nullptr;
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
    return true;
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
    fs::path temp;
    std::FILE* f = createTemp(target, temp);
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = flushToDisk(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    // The rename keeps size and time, so the temporary file's stamp is the new
    // file's stamp, taken before anyone else can touch the target.
    if (ok && stamp)
        ok = fileStamp(temp, *stamp);
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

}  // namespace qv700::rdl
