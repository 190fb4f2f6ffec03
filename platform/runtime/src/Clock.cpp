/*
 * Converts a time to local calendar time and writes the current minute as twelve digits into a
 * buffer of at least 13 bytes.
 */
#include <cstdio>
#include <cstring>
#include <ctime>

#include "rdl/BasePath.h"

int AecrbsLocalTime(std::time_t time, std::tm* out)
{
    if (!out)
        return 0;
#if defined(_WIN32)
    return localtime_s(out, &time) == 0 ? 1 : 0;
#else
    return localtime_r(&time, out) ? 1 : 0;
#endif
}

int AecrbsGetNowDateTime(char* out)
{
    if (!out)
        return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    AecrbsLocalTime(now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    // 9 March 2024, 08:05 becomes 202403090805, so comparing such texts also orders them by time.
    std::memcpy(out, text, 12);
    out[12] = '\0';
    return 1;
}
