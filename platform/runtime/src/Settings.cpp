/*
 * Keeps settings as text in two INI files under the data root and offers them through typed
 * helpers and C-style entry points. The entry points check their arguments, go through
 * readSetting, hasSetting and writeSetting, and answer 1 or 0. Each call builds the path anew, so
 * no state is held here between calls.
 */
#include "Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rdl/BasePath.h"
#include "rdl/Profile.h"

namespace qv700::rdl {

namespace {
// Stands for "no such key" in hasSetting; the leading control byte keeps it apart from ordinary
// values.
constexpr const char* kMissing = "\x01<missing>";
constexpr int kValueSize = 4096;
}  // namespace

// An empty result means the path could not be built; the readers then answer their default and
// writeSetting fails.
std::string settingsPath(SettingsFile file)
{
    char root[QV700_PATH_BUF] = {};
    if (!AecrbsGetQV700AppDataRootPath(root))
        return {};
    if (!AecrbsAddPath(root, file == SettingsFile::User ? "USER.INI" : "SETTINGS.INI"))
        return {};
    return root;
}

// def must not be null, since it is turned into a std::string when there is no path.
std::string readSetting(SettingsFile file, const char* section, const char* key, const char* def)
{
    const std::string path = settingsPath(file);
    std::vector<char> buffer(kValueSize, '\0');
    if (path.empty()) {
        return def;
    }
    QV700GetPrivateProfileString(section, key, def, buffer.data(), kValueSize, path.c_str());
    return buffer.data();
}

bool hasSetting(SettingsFile file, const char* section, const char* key)
{
    return readSetting(file, section, key, kMissing) != kMissing;
}

int readSettingInt(SettingsFile file, const char* section, const char* key, int def)
{
    const std::string path = settingsPath(file);
    return path.empty() ? def : QV700GetPrivateProfileInt(section, key, def, path.c_str());
}

// Returns true only if the folder, the path and the write all succeeded; a null value is refused,
// not taken as a deletion.
bool writeSetting(SettingsFile file, const char* section, const char* key, const char* value)
{
    char root[QV700_PATH_BUF] = {};
    if (!AecrbsGetQV700AppDataRootPath(root) || !AecrbsMakeDirectoryEx(root))
        return false;
    // A line break would end the value early; quotes keep leading and trailing
    // blanks (the read strips one pair again).
    if (!value || std::strpbrk(value, "\r\n"))
        return false;
    const std::string path = settingsPath(file);
    const std::string quoted = std::string("\"") + value + "\"";
    return !path.empty() && QV700WritePrivateProfileString(section, key, quoted.c_str(), path.c_str()) == 1;
}

// Returns the number of bytes copied without the zero: "ABCDE" into a buffer of 4 leaves "ABC" and
// returns 3.
int copyText(const std::string& text, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace qv700::rdl

using namespace qv700::rdl;

// The caller's buffer must hold QV700_MAX_PATH + 1 bytes, as no size is passed. A longer folder is
// refused instead of cut, since a cut path would name another place. An unset folder gives an
// empty text and still returns 1.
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

int AecrbsGetRegistryCurrentUserSystemString(int, const char* name, char* out, int size)
{
    if (!name || !out || size <= 0)
        return 0;
    // Separates a missing name, which returns 0, from a stored empty value, which returns 1; out
    // is an empty text in both cases.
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
    // No digits at all counts as failure and leaves the caller's value untouched.
    if (end == text.c_str())
        return 0;
    *value = static_cast<uint32_t>(v);
    return 1;
}

int AecrbsSetRegistryCurrentUserSystemValueDW(int, const char* name, uint32_t value)
{
    // Stored as decimal text, the form the matching getter parses in base 10.
    const std::string text = std::to_string(value);
    return name && *name && writeSetting(SettingsFile::Settings, "System", name, text.c_str()) ? 1 : 0;
}
