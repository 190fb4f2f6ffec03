// The four entries of the Arabic code-page library. Every entry answers 0 on
// success; 1 for a bad argument (a null pointer, an unknown mode, a value too
// long for an int length); 2 when ICU's code-page tables cannot be loaded.
// A character without a counterpart is no failure: it becomes '?' (see Arabic.h).

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "Arabic.h"
#include "arabic/Bidixpc.h"

#if defined(_WIN32)
#define BIDIX_EXPORT __declspec(dllexport)
#else
#define BIDIX_EXPORT __attribute__((visibility("default")))
#endif

namespace {

enum Result : int { kOk = 0, kBadArgument = 1, kNoTables = 2 };

// The library's only state besides its read-only tables.
std::atomic<int> g_revSpaceFlag{0};

// Source length, or -1 when a target of 2 * length + 1 bytes could not be
// described with an int.
long long sourceLength(const char* source)
{
    const std::size_t length = std::strlen(source);
    return length <= static_cast<std::size_t>((INT_MAX - 1) / 2) ? static_cast<long long>(length) : -1;
}

// Clears the target on a failure; a result is only written once the source
// has been read whole, so a caller may convert in place.
int fail(char* target, int result)
{
    target[0] = '\0';
    return result;
}

// Writes a result of at most 2 * length bytes and its terminator.
int deliver(const std::string& out, long long length, char* target, int* targetLength)
{
    if (static_cast<long long>(out.size()) > 2 * length)
        return fail(target, kBadArgument);
    std::memcpy(target, out.data(), out.size());
    target[out.size()] = '\0';
    if (targetLength)
        *targetLength = static_cast<int>(out.size());
    return kOk;
}

template <typename Convert>
int convert(const char* source, char* target, int* targetLength, Convert convertText)
{
    if (!target || !targetLength)
        return kBadArgument;
    *targetLength = 0;
    if (!source)
        return fail(target, kBadArgument);
    const long long length = sourceLength(source);
    if (length < 0)
        return fail(target, kBadArgument);
    const bidix::Tables& t = bidix::tables();
    if (!t.ok)
        return fail(target, kNoTables);
    return deliver(convertText(std::string_view(source, static_cast<std::size_t>(length)), t), length, target,
                   targetLength);
}

}  // namespace

extern "C" {

BIDIX_EXPORT int BIDIX_CALL Bidix_Win1256_to_Ibm864(const char* source, char* target, int* targetLength)
{
    return convert(source, target, targetLength, bidix::win1256ToIbm864);
}

BIDIX_EXPORT int BIDIX_CALL Bidix_Ibm864_to_Win1256(const char* source, char* target, int* targetLength)
{
    return convert(source, target, targetLength, bidix::ibm864ToWin1256);
}

// Mode 1 (the only one) shapes in logical order; the register reorders for
// display. With the reverse-space flag set, the bytes that lam-alef ligatures
// save come back as spaces in front of the text, so the value keeps its length.
BIDIX_EXPORT int BIDIX_CALL Bidix_Format_Ibm864(const char* source, char* target, int mode)
{
    if (!target)
        return kBadArgument;
    if (!source || mode != 1)
        return fail(target, kBadArgument);
    const long long length = sourceLength(source);
    if (length < 0)
        return fail(target, kBadArgument);
    const bidix::Tables& t = bidix::tables();
    if (!t.ok)
        return fail(target, kNoTables);
    std::string out = bidix::shapeIbm864(std::string_view(source, static_cast<std::size_t>(length)), t);
    if (g_revSpaceFlag.load(std::memory_order_relaxed) && static_cast<long long>(out.size()) < length)
        out.insert(0, static_cast<std::size_t>(length) - out.size(), ' ');
    return deliver(out, length, target, nullptr);
}

BIDIX_EXPORT int BIDIX_CALL Bidix_Format_SetRevSpaceFlag(int flag)
{
    g_revSpaceFlag.store(flag != 0 ? 1 : 0, std::memory_order_relaxed);
    return kOk;
}

}  // extern "C"

// The entries keep the signatures the suite looks them up with.
static_assert(std::is_same_v<decltype(&Bidix_Win1256_to_Ibm864), PFN_Bidix_Win1256_to_Ibm864>);
static_assert(std::is_same_v<decltype(&Bidix_Ibm864_to_Win1256), PFN_Bidix_Ibm864_to_Win1256>);
static_assert(std::is_same_v<decltype(&Bidix_Format_Ibm864), PFN_Bidix_Format_Ibm864>);
static_assert(std::is_same_v<decltype(&Bidix_Format_SetRevSpaceFlag), PFN_Bidix_Format_SetRevSpaceFlag>);
