/*
 * Works out the folders for the installation, application data, database and temporary files, and
 * writes each path into a buffer of the caller, returning 1 or 0. Both roots come from an
 * environment variable if it is set, otherwise from a search or a platform default, and
 * AecrbsAddPath then appends the subfolders in place. It takes no buffer size, so every buffer
 * must have the full QV700_PATH_BUF length. No root is cached: a changed variable takes effect at
 * the next call.
 */
#include "rdl/BasePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "Platform.h"
#include "rdl/MdlInfo.h"

namespace fs = std::filesystem;
using namespace qv700::rdl;

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Copies a path into a QV700_PATH_BUF buffer; fails when it does not fit.
int putPath(const std::string& path, char* out)
{
    if (!out)
        return 0;
    // An empty path is a failure too. The limit leaves out the terminator, which the copy below
    // adds as one more byte.
    if (path.empty() || path.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

std::string envPath(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The install root holds resources/models. Searched upwards from the running
// executable, so the programs run from the build tree without installing.
std::string findInstallRoot()
{
    // The override is taken as it stands, without looking for resources/models in it.
    if (auto env = envPath("QV700_INSTALL_DIR"); !env.empty())
        return env;
    fs::path exe = executablePath();
    std::error_code ec;
    // For /a/build/bin/prog this tries /a/build/bin, /a/build, /a and then /.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "resources" / "models", ec))
            return dir.string();
        // A root folder is its own parent, so without this test the loop would never end.
        if (dir == dir.parent_path())
            break;
    }
    // Nothing found: the executable's own folder serves as the root, though the models are not
    // there.
    return exe.parent_path().string();
}

int joinedPath(char* out, std::initializer_list<const char*> parts)
{
    if (!CBasePath::GetInstallPath(out))
        return 0;
    for (const char* part : parts) {
        // A part that does not fit clears the buffer, so no half-built path is left behind.
        if (!AecrbsAddPath(out, part)) {
            out[0] = '\0';
            return 0;
        }
    }
    return 1;
}

}  // namespace

int CBasePath::GetInstallPath(char* out)
{
    return putPath(findInstallRoot(), out);
}

int CBasePath::GetAppDataRootPath(char* out)
{
    std::string root = envPath("QV700_DATA_DIR");
    if (root.empty())
        root = defaultDataRoot().string();
    return putPath(root, out);
}

int CBasePath::GetDataBasePath(char* out)
{
    // A data folder chosen in the options wins over the data root's own folder.
    char folder[QV700_PATH_BUF] = {};
    // The chosen folder is the database folder itself; DATABASE is appended only below the data
    // root.
    if (CMdlInfo::GetDataFolder(folder) && folder[0])
        return putPath(folder, out);
    if (!GetAppDataRootPath(out))
        return 0;
    return AecrbsAddPath(out, "DATABASE");
}

int CBasePath::GetLocalTemporaryPath(char* out)
{
    if (!GetAppDataRootPath(out) || !AecrbsAddPath(out, "TEMP"))
        return 0;
    // Unlike the other getters, this one creates its folder, so the caller can write there at
    // once.
    if (!AecrbsMakeDirectoryEx(out)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int CBasePath::GetLangPath(char* out)
{
    return joinedPath(out, {"resources", "lang"});
}
int CBasePath::GetModelsPath(char* out)
{
    return joinedPath(out, {"resources", "models"});
}
int CBasePath::GetRegisterPath(char* out)
{
    return joinedPath(out, {"resources", "models", "ECR"});
}
int CBasePath::GetOesPath(char* out)
{
    return joinedPath(out, {"resources", "models", "OES"});
}

int CBasePath::CreateStoreNoDirName(int storeNo, char* out)
{
    if (!out)
        return 0;
    // The range keeps the number at three digits: 7 gives STORE007, while 1000 would need a
    // fourth.
    if (storeNo < 1 || storeNo > 999) {
        out[0] = '\0';
        return 0;
    }
    std::snprintf(out, QV700_PATH_BUF, "STORE%03d", storeNo);
    return 1;
}

int CBasePath::CreateModelNoDirName(char* out)
{
    return putPath("ECR", out);
}
int CBasePath::CreateOesModelNoDirName(char* out)
{
    return putPath("OES", out);
}

// Reserves the name by creating an empty file, which the caller then has to remove. `out` is
// written only on success.
int CBasePath::CreateTempFileName(const char* folder, const char* prefix, const char* ext, char* out)
{
    if (!folder || !*folder || !out)
        return 0;
    std::string extension = ext ? ext : "";
    if (!extension.empty() && extension[0] != '.')
        extension.insert(extension.begin(), '.');
    static thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // At most 8 + 6 + 16 characters, so the name fits. Prefix "ab", number 0x1F and extension
        // "tmp" give ab00001F.tmp.
        std::snprintf(name, sizeof name, "%.8s%06X%.16s", prefix ? prefix : "",
                      static_cast<unsigned>(random() & 0xFFFFFF), extension.c_str());
        char candidate[QV700_PATH_BUF];
        if (!putPath(folder, candidate) || !AecrbsAddPath(candidate, name))
            return 0;
        // "x": fails when the file exists, so two processes never get one name.
        if (FILE* f = std::fopen(candidate, "wbx")) {
            std::fclose(f);
            std::memcpy(out, candidate, std::strlen(candidate) + 1);
            return 1;
        }
        // The open fails for a taken name as well as for a missing folder; only with the folder in
        // place is another number worth trying.
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return 0;
    }
    return 0;
}

// Joins with exactly one separator: "/data//" and "/TEMP" give "/data/TEMP" on a system that uses
// '/'. On failure `path` stays as it was.
int AecrbsAddPath(char* path, const char* more)
{
    if (!path || !more)
        return 0;
    std::string result = path;
    // The last remaining character is kept, because a lone separator is the root folder.
    while (!result.empty() && isSeparator(result.back()) && result.size() > 1)
        result.pop_back();
    std::string tail = more;
    for (char& c : tail)
        if (isSeparator(c))
            c = kSeparator;
    size_t skip = 0;
    while (skip < tail.size() && tail[skip] == kSeparator)
        ++skip;
    tail.erase(0, skip);
    if (!result.empty() && !tail.empty() && !isSeparator(result.back()))
        result += kSeparator;
    result += tail;
    if (result.size() > static_cast<size_t>(QV700_MAX_PATH))
        return 0;
    std::memcpy(path, result.c_str(), result.size() + 1);
    return 1;
}

int AecrbsMakeDirectory(const char* path)
{
    if (!path || !*path)
        return 0;
    std::error_code ec;
    fs::create_directory(path, ec);
    // The folder's presence decides, not the creation, so an existing folder is a success and a
    // file of that name is not.
    return fs::is_directory(path, ec) ? 1 : 0;
}

int AecrbsMakeDirectoryEx(const char* path)
{
    if (!path || !*path)
        return 0;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec) ? 1 : 0;
}

int AecrbsGetQV700DataBasePath(char* out)
{
    return CBasePath::GetDataBasePath(out);
}
int AecrbsGetQV700AppDataRootPath(char* out)
{
    return CBasePath::GetAppDataRootPath(out);
}

int AecrbsGetDocumentsFolder(char* out)
{
    if (!out)
        return 0;
    out[0] = '\0';
    const fs::path folder = documentsFolder();
    return folder.empty() ? 0 : putPath(folder.string(), out);
}
