#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

#include "Platform.h"
#include "rdl/BasePath.h"

namespace fs = std::filesystem;
using namespace qv700::rdl;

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
