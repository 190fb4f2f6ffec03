#include "rdl/BasePath.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "AtomicFile.h"
#include "Platform.h"
#include "Settings.h"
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
    if (auto env = envPath("QV700_INSTALL_DIR"); !env.empty())
        return env;
    fs::path exe = executablePath();
    std::error_code ec;
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "resources" / "models", ec))
            return dir.string();
        if (dir == dir.parent_path())
            break;
    }
    return exe.parent_path().string();
}

int joinedPath(char* out, std::initializer_list<const char*> parts)
{
    if (!CBasePath::GetInstallPath(out))
        return 0;
    for (const char* part : parts) {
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

int CBasePath::GetBackupFolder(char* out)
{
    if (!out)
        return 0;
    const std::string folder = readSetting(SettingsFile::Settings, "Paths", "BackupFolder");
    if (folder.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return 1;
}

int CBasePath::SetBackupFolder(const char* folder)
{
    return folder && writeSetting(SettingsFile::Settings, "Paths", "BackupFolder", folder) ? 1 : 0;
}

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
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return 0;
    }
    return 0;
}

CFileLock::CFileLock(const char* path, Mode mode) : m_path(path ? path : ""), m_mode(mode)
{
    if (!m_path.empty())
        m_handle = lockFile(fs::path(m_path), m_mode == CreateWhenMissing, &m_busy);
}

CFileLock::~CFileLock()
{
    Unlock();
}

bool CFileLock::WaitFor(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    while (!IsLocked() && !m_path.empty() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_handle = lockFile(fs::path(m_path), m_mode == CreateWhenMissing, &m_busy);
    }
    return IsLocked();
}

void CFileLock::Unlock()
{
    unlockFile(m_handle);
    m_handle = -1;
}

void CFileLock::UnlockAndRemove()
{
    unlockAndRemove(m_handle, fs::path(m_path));
    m_handle = -1;
}

namespace {

constexpr const char* kScratchPrefix = "RUN";
constexpr const char* kScratchLock = ".lock";

// The process's scratch folder and how many objects hold it.
struct ProcessScratch {
    std::mutex mutex;
    int holders = 0;
    std::string path;
    long long lock = -1;
};

ProcessScratch& processScratch()
{
    static ProcessScratch instance;
    return instance;
}

// Removes a scratch folder whose lock `handle` is held: its files first, the
// lock file last, so that the folder never shows an unlocked lock file while
// anything of it is left.
void removeLockedScratch(const fs::path& folder, long long handle)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code e;
        if (entry.path().filename() != kScratchLock)
            fs::remove_all(entry.path(), e);
    }
    unlockAndRemove(handle, folder / kScratchLock);
    fs::remove(folder, ec);
}

// Removes the scratch folders of processes that are gone: their lock can be
// taken, and is held while the folder goes. A folder without a lock file is
// one being made right now, or one whose maker died before it locked it;
// only the latter is old.
void sweepDeadScratch(const fs::path& temp, const fs::path& own)
{
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code e;
        if (name.rfind(kScratchPrefix, 0) != 0 || entry.path() == own || !entry.is_directory(e))
            continue;
        const fs::path lock = entry.path() / kScratchLock;
        if (!fs::exists(lock, e)) {
            const auto made = fs::last_write_time(entry.path(), e);
            if (e || now - made < std::chrono::minutes(10))
                continue;
            fs::remove_all(entry.path(), e);
            continue;
        }
        // A probe makes no lock file: one that went meanwhile went with its
        // folder.
        const long long probe = lockFile(lock, false, nullptr);
        if (probe < 0)
            continue;  // its process still runs
        removeLockedScratch(entry.path(), probe);
    }
}

}  // namespace

CProcessScratch::CProcessScratch()
{
    ProcessScratch& s = processScratch();
    std::lock_guard guard(s.mutex);
    if (s.path.empty()) {
        char temp[QV700_PATH_BUF] = {};
        if (CBasePath::GetLocalTemporaryPath(temp)) {
            static std::mt19937 random{std::random_device{}()};
            for (int attempt = 0; attempt < 100 && s.path.empty(); ++attempt) {
                char name[64];
                std::snprintf(name, sizeof name, "%s%lX-%06X", kScratchPrefix, processId(),
                              static_cast<unsigned>(random() & 0xFFFFFF));
                const fs::path folder = fs::path(temp) / name;
                std::error_code ec;
                if (!fs::create_directory(folder, ec)) {
                    if (ec)
                        break;
                    continue;  // taken
                }
                // Locked before anyone can see the lock file: until then the
                // folder is a new one without a lock, which a sweep leaves.
                const long long lock = createLockedFile(folder / kScratchLock);
                if (lock < 0 || folder.string().size() > static_cast<size_t>(QV700_MAX_PATH) - 40) {
                    if (lock >= 0)
                        removeLockedScratch(folder, lock);
                    else
                        fs::remove_all(folder, ec);
                    break;
                }
                s.lock = lock;
                s.path = folder.string();
                sweepDeadScratch(temp, folder);
            }
        }
    }
    ++s.holders;
    m_held = true;
}

CProcessScratch::CProcessScratch(const CProcessScratch& other) : CProcessScratch()
{
    (void)other;
}

CProcessScratch& CProcessScratch::operator=(const CProcessScratch&)
{
    return *this;  // each object holds the one folder already
}

CProcessScratch::~CProcessScratch()
{
    if (!m_held)
        return;
    ProcessScratch& s = processScratch();
    std::lock_guard guard(s.mutex);
    if (--s.holders > 0)
        return;
    if (!s.path.empty() && s.lock >= 0)
        removeLockedScratch(s.path, s.lock);
    s.lock = -1;
    s.path.clear();
}

void CProcessScratch::RemoveLeftOvers()
{
    char temp[QV700_PATH_BUF] = {};
    ProcessScratch& s = processScratch();
    std::lock_guard guard(s.mutex);
    if (CBasePath::GetAppDataRootPath(temp) && AecrbsAddPath(temp, "TEMP"))
        sweepDeadScratch(temp, s.path);
}

const char* CProcessScratch::GetPath() const
{
    // Stable while this object holds the folder.
    return processScratch().path.c_str();
}

int AecrbsAddPath(char* path, const char* more)
{
    if (!path || !more)
        return 0;
    std::string result = path;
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

int AecrbsGetNowDateTime(char* out)
{
    if (!out)
        return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    std::memcpy(out, text, 12);
    out[12] = '\0';
    return 1;
}

int AecrbsGetQV700DataBasePath(char* out)
{
    return CBasePath::GetDataBasePath(out);
}
int AecrbsGetQV700AppDataRootPath(char* out)
{
    return CBasePath::GetAppDataRootPath(out);
}

int AecrbsGetRegistryCurrentUserSystemString(int, const char* name, char* out, int size)
{
    if (!name || !out || size <= 0)
        return 0;
    if (!hasSetting(SettingsFile::Settings, "System", name)) {
        out[0] = '\0';
        return 0;
    }
    copyText(readSetting(SettingsFile::Settings, "System", name), out, size);
    return 1;
}

int AecrbsSetRegistryCurrentUserSystemString(int, const char* name, const char* value)
{
    return name && *name && value && writeSetting(SettingsFile::Settings, "System", name, value) ? 1 : 0;
}

int AecrbsGetRegistryCurrentUserSystemValueDW(int, const char* name, uint32_t* value)
{
    if (!name || !value || !hasSetting(SettingsFile::Settings, "System", name))
        return 0;
    const std::string text = readSetting(SettingsFile::Settings, "System", name);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    *value = static_cast<uint32_t>(v);
    return 1;
}

int AecrbsSetRegistryCurrentUserSystemValueDW(int, const char* name, uint32_t value)
{
    const std::string text = std::to_string(value);
    return name && *name && writeSetting(SettingsFile::Settings, "System", name, text.c_str()) ? 1 : 0;
}
