// A stand-in for the Arabic code-page library, for the archive tests. Its
// code pages are a simple reversible mapping (bytes from 0x80 swap bit 5),
// so a round trip gives the bytes back and a converted file differs from its
// source; "^" grows to "^^^" towards the register, which lets a test make a
// value longer than its field. Formatting copies, and fails on "|".
// SetRevSpaceFlag writes its argument into QV700_FAKE_LOG.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "arabic/Bidixpc.h"

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

int map(const char* source, char* target, int* length, bool grow)
{
    int n = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(source); *s; ++s) {
        if (grow && *s == '^') {
            target[n++] = '^';
            target[n++] = '^';
            target[n++] = '^';
        } else {
            target[n++] = static_cast<char>(*s >= 0x80 ? *s ^ 0x20 : *s);
        }
    }
    target[n] = '\0';
    *length = n;
    return 0;
}

}  // namespace

FAKE_EXPORT int BIDIX_CALL Bidix_Win1256_to_Ibm864(const char* source, char* target, int* length)
{
    return map(source, target, length, true);
}

FAKE_EXPORT int BIDIX_CALL Bidix_Ibm864_to_Win1256(const char* source, char* target, int* length)
{
    return map(source, target, length, false);
}

FAKE_EXPORT int BIDIX_CALL Bidix_Format_Ibm864(const char* source, char* target, int)
{
    if (std::strchr(source, '|'))
        return 1;
    std::strcpy(target, source);
    return 0;
}

FAKE_EXPORT int BIDIX_CALL Bidix_Format_SetRevSpaceFlag(int flag)
{
    if (const char* path = std::getenv("QV700_FAKE_LOG"))
        std::ofstream(path, std::ios::app) << "revspace " << flag << '\n';
    return 0;
}
