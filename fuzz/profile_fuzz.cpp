// The private-profile (INI) reader: section and key lists, every value as text
// and as a number, then one write and its read-back (a write keeps every other
// line, so what was written must read back).

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "rdl/Profile.h"

namespace {

// The zero-separated names of a list answer.
std::vector<std::string> names(const char* list)
{
    std::vector<std::string> out;
    for (const char* at = list; *at; at += std::strlen(at) + 1)
        out.emplace_back(at);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qv700fuzz::writeInput("fuzz.ini", data, size);
    // Small buffers exercise the cut rules, large ones see everything.
    static char small[8];
    static char large[4096];
    QV700GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, path.c_str());
    QV700GetPrivateProfileString(nullptr, nullptr, "", large, sizeof large, path.c_str());
    int values = 0;
    for (const std::string& section : names(large)) {
        static char keys[4096];
        QV700GetPrivateProfileString(section.c_str(), nullptr, "", small, sizeof small, path.c_str());
        QV700GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, path.c_str());
        for (const std::string& key : names(keys)) {
            if (++values > 64)
                break;
            static char value[512];
            QV700GetPrivateProfileString(section.c_str(), key.c_str(), "d", value, sizeof value, path.c_str());
            QV700GetPrivateProfileString(section.c_str(), key.c_str(), "d", small, sizeof small, path.c_str());
            QV700GetPrivateProfileInt(section.c_str(), key.c_str(), -7, path.c_str());
        }
    }
    if (QV700WritePrivateProfileString("FUZZ", "KEY", "written", path.c_str()) == 1) {
        char back[16] = {};
        QV700GetPrivateProfileString("FUZZ", "KEY", "", back, sizeof back, path.c_str());
        if (std::strcmp(back, "written") != 0)
            std::abort();  // the write was lost
    }
    // A missing file makes the reader forget its parsed copy, so the next input
    // is parsed afresh even when size and time stamp happen to match.
    std::remove(path.c_str());
    QV700GetPrivateProfileInt("FUZZ", "KEY", 0, path.c_str());
    return 0;
}
