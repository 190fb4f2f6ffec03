#include "rdl/TestPoint.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

std::mutex g_mutex;
std::string g_plan;  // the variable's text the count belongs to
long g_passed = 0;

}  // namespace

namespace {

int pass(const char* where, bool counted)
{
    // Read at every point, so that a test process can change it between
    // operations; the count starts again with every new text.
    const char* text = std::getenv("QV700_TEST_POINT");
    if (!text || !text[0])
        return 1;
    bool stop = false;
    bool exit = false;
    if (std::strncmp(text, "stop:", 5) == 0)
        stop = true;
    else if (std::strncmp(text, "exit:", 5) == 0)
        exit = true;
    else if (std::strncmp(text, "fail:", 5) != 0)
        return 1;
    char* end = nullptr;
    const long at = std::strtol(text + 5, &end, 10);
    if (end == text + 5) {
        // "fail:NAME" (and "stop:", "exit:"): every pass of the point of
        // that name.
        if (!where || std::strcmp(where, text + 5) != 0)
            return 1;
    } else if (!counted || *end != '\0' || at < 1) {
        return 1;
    } else {
        std::lock_guard lock(g_mutex);
        if (g_plan != text) {
            g_plan = text;
            g_passed = 0;
        }
        if (++g_passed != at)
            return 1;
    }
    // Ended as a kill would end it: no clean-up of any kind, the status a
    // shell gives a killed program.
    if (exit)
        std::_Exit(137);
    if (!stop)
        return 0;
#ifndef _WIN32
    raise(SIGSTOP);
#endif
    return 1;
}

}  // namespace

int AecrbsTestPoint(const char* where)
{
    return pass(where, true);
}

int AecrbsTestPointNamed(const char* where)
{
    return pass(where, false);
}
