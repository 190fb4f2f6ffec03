/*
 * Ties a file lock to an object's lifetime: the constructor tries once, WaitFor retries until a
 * deadline, and the destructor releases.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Platform.h"
#include "rdl/BasePath.h"

namespace fs = std::filesystem;
using namespace qv700::rdl;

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
    // With a time of zero or less no further attempt is made, and the result is that of the
    // earlier one.
    while (!IsLocked() && !m_path.empty() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_handle = lockFile(fs::path(m_path), m_mode == CreateWhenMissing, &m_busy);
    }
    return IsLocked();
}

void CFileLock::Unlock()
{
    unlockFile(m_handle);
    // Keeps a later Unlock, such as the destructor's, from passing the released handle again.
    m_handle = -1;
}

void CFileLock::UnlockAndRemove()
{
    unlockAndRemove(m_handle, fs::path(m_path));
    m_handle = -1;
}
