/*
 * Ties an object to one INI file and passes key reads and writes on to the profile functions for
 * that file. A constructor settles the path, either as given or composed from store number,
 * terminal folder and model name, and no method changes it afterwards. An empty path marks an
 * object without a file. A second path, to the default INI in the model's install folder, is
 * worked out on demand and serves as the source when the store's copy is created.
 */
#include "rdl/IniReg.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "AtomicFile.h"
#include "ProfileCache.h"
#include "rdl/BasePath.h"
#include "rdl/Profile.h"

namespace fs = std::filesystem;
using namespace qv700::rdl;

namespace {

constexpr size_t kIndentNameChars = 20;

// Copies at most `chars` characters and a terminator.
void copyCut(const char* text, char* out, size_t chars)
{
    size_t n = 0;
    for (; text && n < chars && text[n]; ++n)
        out[n] = text[n];
    out[n] = '\0';
}

// The caller's buffer must hold the whole path, since no size is passed. An empty path is copied
// too, so the caller gets an empty string along with the 0.
int answerPath(const char* path, char* out)
{
    if (!out)
        return 0;
    std::memcpy(out, path, std::strlen(path) + 1);
    return path[0] ? 1 : 0;
}

}  // namespace

CQV700iniReg::CQV700iniReg() = default;

CQV700iniReg::CQV700iniReg(const char* path, int oes) : m_oes(oes ? 1 : 0)
{
    // A path longer than the buffer is refused rather than cut: cut, it
    // would name another file.
    if (!path || std::strlen(path) > static_cast<size_t>(QV700_MAX_PATH))
        return;
    copyCut(path, m_szIniFilePath, QV700_MAX_PATH);
    // Only the last extension goes: "ER100.INI" gives "ER100", "A.B.INI" gives "A.B". Names over
    // 20 characters are cut.
    const std::string stem = fs::path(m_szIniFilePath).stem().string();
    copyCut(stem.c_str(), m_szModelIndentName, kIndentNameChars);
}

CQV700iniReg::CQV700iniReg(const char* modelIndentName, int userNo, int oes) : m_userNo(userNo), m_oes(oes ? 1 : 0)
{
    copyCut(modelIndentName, m_szModelIndentName, kIndentNameChars);
    // The name is already stored here, so the install path can still be asked for when there is no
    // store number.
    if (userNo < 1 || !m_szModelIndentName[0])
        return;
    // <database>/STORE%03d/<ECR|OES>/<name>.INI, resolved once: the object keeps
    // naming the same file even when the data folder option changes later.
    char path[QV700_PATH_BUF] = {};
    char store[QV700_PATH_BUF] = {};
    char terminal[QV700_PATH_BUF] = {};
    const std::string file = std::string(m_szModelIndentName) + ".INI";
    // The path grows in a local buffer and reaches the member only when every step succeeded, so a
    // half-built path is never kept.
    if (CBasePath::GetDataBasePath(path) && CBasePath::CreateStoreNoDirName(userNo, store) &&
        (m_oes ? CBasePath::CreateOesModelNoDirName(terminal) : CBasePath::CreateModelNoDirName(terminal)) &&
        AecrbsAddPath(path, store) && AecrbsAddPath(path, terminal) && AecrbsAddPath(path, file.c_str()))
        std::memcpy(m_szIniFilePath, path, sizeof path);
}

CQV700iniReg::~CQV700iniReg() = default;

int CQV700iniReg::GetDbIniFilePath(char* out) const
{
    return answerPath(m_szIniFilePath, out);
}

int CQV700iniReg::CopyDefaultIniFileToDbIniFile(int failIfExists)
{
    if (m_userNo < 1 || !m_szIniFilePath[0])
        return 0;
    char source[QV700_PATH_BUF] = {};
    if (!GetDefaultIniFilePath(source))
        return 0;
    const fs::path target(m_szIniFilePath);
    std::error_code ec;
    if (failIfExists && fs::exists(target, ec))
        return 0;
    std::string bytes;
    if (!fs::is_regular_file(source, ec) || !readWholeFile(source, bytes))
        return 0;
    // The folder is made only after the default file has been read, so a missing default leaves no
    // empty folder behind.
    if (!AecrbsMakeDirectoryEx(target.parent_path().string().c_str()))
        return 0;
    const bool ok = writeFileAtomic(target, bytes);
    // Dropped whether or not the write succeeded, so the next read parses the file afresh.
    forgetProfileFile(target);
    return ok ? 1 : 0;
}

int CQV700iniReg::GetModelIndentName(char* out) const
{
    if (!out)
        return 0;
    // Copies the whole field, not just the name, so the buffer must be as large as the member.
    std::memcpy(out, m_szModelIndentName, sizeof m_szModelIndentName);
    return m_szModelIndentName[0] ? 1 : 0;
}

int CQV700iniReg::GetModelInstallPath(char* out) const
{
    if (!out)
        return 0;
    out[0] = '\0';
    if (!m_szModelIndentName[0])
        return 0;
    char path[QV700_PATH_BUF] = {};
    if (!(m_oes ? CBasePath::GetOesPath(path) : CBasePath::GetRegisterPath(path)) ||
        !AecrbsAddPath(path, m_szModelIndentName))
        return 0;
    return answerPath(path, out);
}

int CQV700iniReg::GetDefaultIniFilePath(char* out) const
{
    char path[QV700_PATH_BUF] = {};
    if (!GetModelInstallPath(path)) {
        if (out)
            out[0] = '\0';
        return 0;
    }
    // The name serves as both folder and file: "ER100" ends in ER100/ER100.INI.
    const std::string file = std::string(m_szModelIndentName) + ".INI";
    if (!AecrbsAddPath(path, file.c_str()))
        path[0] = '\0';
    return answerPath(path, out);
}

int CQV700iniReg::GetKeyValueString(const char* section, const char* key, const char* def, char* out, int size) const
{
    // Without a file path the lookup finds nothing and the default is returned.
    return QV700GetPrivateProfileString(section, key, def, out, size, m_szIniFilePath);
}

int CQV700iniReg::GetKeyValueInt(const char* section, const char* key, int def) const
{
    return QV700GetPrivateProfileInt(section, key, def, m_szIniFilePath);
}

int CQV700iniReg::SetKeyValueString(const char* section, const char* key, const char* value) const
{
    // A null value deletes the key, and a null key deletes the whole section.
    return QV700WritePrivateProfileString(section, key, value, m_szIniFilePath);
}

void CQV700iniReg::CreateFileNoKeyName(int fileNo, char* out)
{
    // Three digits are a minimum: 7 gives "007", 1234 stays "1234". Twelve bytes fit the longest
    // int with its sign and terminator.
    if (out)
        std::snprintf(out, 12, "%03d", fileNo);
}

void CQV700iniReg::CreateFieldNoKeyName(int fieldNo, char* out)
{
    if (out)
        std::snprintf(out, 12, "%03d", fieldNo);
}
