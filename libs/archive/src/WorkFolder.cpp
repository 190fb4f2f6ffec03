#include "QV700crp/WorkFolder.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CQV700crpWorkFolder::CQV700crpWorkFolder(const char* prefix)
{
    static std::atomic<int> next{0};
    const char* base = m_scratch.GetPath();
    if (!base || !base[0])
        return;
    const fs::path path = fs::path(base) / (std::string(prefix ? prefix : "") + std::to_string(++next));
    std::error_code ec;
    fs::remove_all(path, ec);
    if (fs::create_directory(path, ec))
        m_path = path.string();
}

CQV700crpWorkFolder::~CQV700crpWorkFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}
