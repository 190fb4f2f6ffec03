/*
 * Finds the number of the program file to edit, from a switch looked up in the definitions or from
 * a file's path. The two functions are independent, and both return 0 for anything they cannot
 * resolve.
 */
#include "DetailTarget.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "rdl/Profile.h"

int DetailFileOfSwitch(const char* definitionsPath, std::string_view option, const char* shippedPath)
{
    if (!definitionsPath || !*definitionsPath || option.empty() || option.size() > 16)
        return 0;
    std::string key;
    for (const char c : option) {
        // Letters and digits alone reach the key lookup, in upper case: "ab1" is looked up as
        // "AB1".
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return 0;
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    char keys[8] = {};
    // A null key asks for the section's key names; an empty answer means no switches there, so the
    // shipped file is used. Just the emptiness counts, so a small buffer will do.
    if (QV700GetPrivateProfileString(DETAIL_SWITCH_SECTION, nullptr, "", keys, sizeof keys, definitionsPath) == 0 &&
        shippedPath && *shippedPath)
        definitionsPath = shippedPath;
    const int fileNo = QV700GetPrivateProfileInt(DETAIL_SWITCH_SECTION, key.c_str(), 0, definitionsPath);
    return fileNo > 0 && fileNo <= 999 ? fileNo : 0;
}

int DetailFileOfPath(const std::string& path, const std::string& mainteFolder)
{
    namespace fs = std::filesystem;
    if (path.empty() || mainteFolder.empty())
        return 0;
    const fs::path file(path);
    const std::string name = file.filename().string();
    // FILEnnnP.TXT
    if (name.size() != 12)
        return 0;
    std::string upper;
    for (const char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.compare(0, 4, "FILE") != 0 || upper.compare(7, 5, "P.TXT") != 0 ||
        !std::isdigit(static_cast<unsigned char>(upper[4])) || !std::isdigit(static_cast<unsigned char>(upper[5])) ||
        !std::isdigit(static_cast<unsigned char>(upper[6])))
        return 0;
    std::error_code error;
    // Resolving both folders lets links and relative paths compare equal; the file itself need not
    // exist.
    const fs::path folder = fs::canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
    if (error)
        return 0;
    const fs::path mainte = fs::canonical(fs::path(mainteFolder), error);
    if (error || !fs::equivalent(folder, mainte, error) || error)
        return 0;
    // FILE012P.TXT gives 12.
    return std::stoi(upper.substr(4, 3));
}
