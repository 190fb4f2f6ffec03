/*
 * Maps each settings file to a path under the data root and passes reads and writes to the
 * private-profile functions. The path is worked out anew on each call; when that fails, reads give
 * the caller's default and writes give false.
 */
#include "Settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rdl/BasePath.h"
#include "rdl/Profile.h"

namespace qv700::rdl {

namespace {
// Serves as the default in hasSetting: getting it back means the key is absent, so a value that
// reads as empty still counts as present.
constexpr const char* kMissing = "\x01<missing>";
constexpr int kValueSize = 4096;
}  // namespace

std::string settingsPath(SettingsFile file)
{
    char root[QV700_PATH_BUF] = {};
    if (!AecrbsGetQV700AppDataRootPath(root))
        return {};
    if (!AecrbsAddPath(root, file == SettingsFile::User ? "USER.INI" : "SETTINGS.INI"))
        return {};
    return root;
}

// `def` must not be null, since it is turned into a string when there is no path.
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

bool writeSetting(SettingsFile file, const char* section, const char* key, const char* value)
{
    char root[QV700_PATH_BUF] = {};
    // The data root is created before the first write needs it.
    if (!AecrbsGetQV700AppDataRootPath(root) || !AecrbsMakeDirectoryEx(root))
        return false;
    // A line break would end the value early; quotes keep leading and trailing
    // blanks (the read strips one pair again).
    if (!value || std::strpbrk(value, "\r\n"))
        return false;
    const std::string path = settingsPath(file);
    // A value of one blank is written as a quoted blank.
    const std::string quoted = std::string("\"") + value + "\"";
    return !path.empty() && QV700WritePrivateProfileString(section, key, quoted.c_str(), path.c_str()) == 1;
}

int copyText(const std::string& text, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    // With size 4, "ABCDEF" becomes "ABC" and the result is 3, the bytes copied without the zero.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace qv700::rdl
