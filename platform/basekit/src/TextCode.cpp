/*
 * Converts text between a named code page and UTF-8 through ICU, with UTF-16 as the step between.
 * Both entry points take cached converters from converterFor, copy pure ASCII straight through and
 * leave the rest to convert. They return 1 on success and 0 on failure, and a failed conversion
 * leaves the caller's string as it was.
 */
#include "basekit/TextCode.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <map>
#include <memory>
#include <vector>

namespace {

struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, Closer>;

// One converter per code page, purpose and thread, opened once: a list formats
// many cells. A strict converter stops at a character it cannot convert; the
// other one reads a byte without a character as U+FFFD.
UConverter* converterFor(const char* name, bool strict = true)
{
    thread_local std::map<std::pair<std::string, bool>, Converter> cache;
    const std::pair<std::string, bool> key(name ? name : "", strict);
    auto it = cache.find(key);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_open(key.first.c_str(), &status));
        if (U_SUCCESS(status) && strict) {
            ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
            ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
        if (U_FAILURE(status))
            c.reset();
        // A failed open is stored as null too, so an unusable name is not tried again for each
        // cell. The map keeps ownership; callers must not close the pointer.
        it = cache.emplace(key, std::move(c)).first;
    }
    // A conversion that stopped midway can leave state behind, which would spoil the next text.
    if (it->second)
        ucnv_reset(it->second.get());
    return it->second.get();
}

bool convert(std::string_view in, UConverter* from, UConverter* to, std::string* out)
{
    // Four bytes per input byte plus 16, so 3 bytes get 28; output beyond that makes ICU report an
    // overflow, handled as failure.
    std::vector<char> buffer(in.size() * 4 + 16);
    char* dst = buffer.data();
    const char* src = in.data();
    UChar pivot[512];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(to, from, &dst, buffer.data() + buffer.size(), &src, in.data() + in.size(), pivot, &pivotSource,
                   &pivotTarget, pivot + 512, true, true, &status);
    if (U_FAILURE(status))
        return false;
    out->assign(buffer.data(), static_cast<size_t>(dst - buffer.data()));
    return true;
}

// The shortcut relies on the code page giving bytes below 0x80 their ASCII meaning.
bool plainAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

int EcrTextToUtf8(std::string_view bytes, const char* codePage, std::string* utf8)
{
    if (!utf8)
        return 0;
    // Looked up before the ASCII test, so an unusable code page fails for every text alike.
    UConverter* from = converterFor(codePage, false);
    if (!from)
        return 0;
    if (plainAscii(bytes)) {  // the common case: no conversion
        utf8->assign(bytes);
        return 1;
    }
    std::string out;
    if (!convert(bytes, from, converterFor("UTF-8"), &out))
        return 0;
    *utf8 = std::move(out);
    return 1;
}

// Strict, unlike the other direction: one character the code page lacks fails the whole text.
int EcrTextFromUtf8(std::string_view utf8, const char* codePage, std::string* bytes)
{
    if (!bytes)
        return 0;
    UConverter* to = converterFor(codePage);
    if (!to)
        return 0;
    if (plainAscii(utf8)) {
        bytes->assign(utf8);
        return 1;
    }
    std::string out;
    if (!convert(utf8, converterFor("UTF-8"), converterFor(codePage), &out))
        return 0;
    *bytes = std::move(out);
    return 1;
}
