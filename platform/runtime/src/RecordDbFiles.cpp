/*
 * Finds, copies and renames the store folders that lie beside the database file, using error codes
 * so that file system failures come back as false with a text. A name test filters each directory
 * listing, and the copy works from that filtered list. Renames go through a log that is written
 * only after a success, so undoing it touches nothing that was not moved.
 */
#include "RecordDbFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

#include "rdl/BasePath.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;

namespace qv700::rdl::recdb {

bool isStoreFolderName(const std::string& name)
{
    if (name.size() != 8 || name.compare(0, 5, "STORE") != 0)
        return false;
    if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The digit check above keeps std::stoi from throwing. Forming the name again from the number,
    // 12 for "STORE012", leaves the runtime's own rule with the last word.
    char formed[QV700_PATH_BUF] = {};
    return CBasePath::CreateStoreNoDirName(std::stoi(name.substr(5)), formed) && name == formed;
}

bool listStoreFolders(const fs::path& folder, std::vector<fs::path>& out, std::string& error)
{
    out.clear();
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return !ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirEc;
        if (it->is_directory(dirEc) && isStoreFolderName(it->path().filename().string()))
            out.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + folder.string() + ": " + ec.message();
        out.clear();
        return false;
    }
    // Directory order is unspecified; with three fixed digits, name order is also number order.
    std::sort(out.begin(), out.end());
    return true;
}

bool makeWorkFolder(const fs::path& parent, const char* purpose, fs::path& out, std::string& error)
{
    std::mt19937 gen(std::random_device{}() ^
                     static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // The buffer leaves room for a `purpose` of 47 characters; a longer one would cut into the
        // random digits.
        std::snprintf(name, sizeof name, ".qv700-%s-%08X", purpose, static_cast<unsigned>(gen()));
        const fs::path candidate = parent / name;
        // create_directory answers false for an existing folder, so two
        // processes never share one.
        if (fs::create_directory(candidate, ec)) {
            out = candidate;
            return true;
        }
        // No error code means the name was taken, so another is tried; a real error would only
        // repeat.
        if (ec)
            break;
    }
    error = "cannot create a work folder in " + parent.string() + (ec ? ": " + ec.message() : std::string());
    return false;
}

bool copyStoreFolders(const fs::path& from, const fs::path& to, std::string& error, const std::function<void()>& copied)
{
    std::vector<fs::path> folders;
    if (!listStoreFolders(from, folders, error))
        return false;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        // Without an overwrite option, a file already present in the target makes the copy fail.
        // Folders copied before a failure stay in `to`.
        fs::copy(folder, to / folder.filename(), fs::copy_options::recursive, ec);
        if (ec) {
            error = "cannot copy " + folder.string() + ": " + ec.message();
            return false;
        }
        if (copied)
            copied();
    }
    return true;
}

void removeQuietly(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool isSameOrInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec1, ec2, ec3, ec4;
    const fs::path a = fs::weakly_canonical(fs::absolute(inner, ec1), ec2);
    const fs::path b = fs::weakly_canonical(fs::absolute(outer, ec3), ec4);
    if (ec1 || ec2 || ec3 || ec4)
        return false;
    // Compares whole path components: "/data/ab" against "/data/a" gives "../ab", which is
    // outside, while equal paths give ".".
    const fs::path rel = a.lexically_relative(b);
    return !rel.empty() && *rel.begin() != "..";
}

bool MoveLog::move(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code ec;
    if (!AecrbsTestPoint("database: move")) {
        error = "cannot move " + from.string() + " to " + to.string() + ": test fault";
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) {
        error = "cannot move " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    m_done.push_back({from, to});
    return true;
}

bool MoveLog::undo()
{
    bool ok = true;
    // Newest first, because a later move may occupy the place an earlier one vacated. After live
    // to old and staging to live, live must be emptied before old can return.
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) {
        std::error_code ec;
        fs::rename(it->to, it->from, ec);
        ok = ok && !ec;
    }
    m_done.clear();
    return ok;
}

}  // namespace qv700::rdl::recdb
