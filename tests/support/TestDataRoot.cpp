/*
 * Gives a test a temporary folder, points QV700_DATA_DIR at it and undoes both at the end;
 * byte-exact file helpers stand beside it. A root changes the variable through ScopedEnv, which
 * keeps the value it found. Nested roots must therefore end in the reverse order of their making,
 * or the wrong value comes back.
 */
#include "support/TestDataRoot.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "rdl/BasePath.h"

namespace qv700test {

TempDataRoot::TempDataRoot()
{
    // mkdtemp overwrites the six X in place, so the pattern has to be a string of our own.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv700-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary data root");
    m_path = pattern;
    m_env.emplace("QV700_DATA_DIR", m_path.string());
}

TempDataRoot::~TempDataRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path DataRootTest::databasePath() const
{
    char path[QV700_PATH_BUF] = {};
    CBasePath::GetDataBasePath(path);
    return path;
}

std::filesystem::path sourceDir()
{
    return QV700_SOURCE_DIR;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    // An unset variable leaves m_old empty, unlike one set to "": the destructor removes the first
    // and sets the second again.
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const char* name) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

}  // namespace qv700test
