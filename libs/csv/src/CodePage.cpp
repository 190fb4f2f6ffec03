#include "CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv700::csv {

namespace {

struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

bool openConverter(const char* codePage, std::unique_ptr<UConverter, Closer>& slot);

// One converter per code page and thread, opened once: a CSV import converts
// every field of every row. The last code page asked for is remembered by
// name, so that a run of fields of one code page costs one comparison each
// rather than a map lookup. Ready for use only after `reset`.
UConverter* cachedConverter(const char* codePage, bool reset)
{
    struct Cache {
        std::map<std::string, std::unique_ptr<UConverter, Closer>> converters;
        std::string lastName;
        UConverter* last = nullptr;
    };
    thread_local Cache cache;  // one thread-local lookup per call
    const char* name = codePage ? codePage : "";
    if (!cache.last || cache.lastName != name) {
        cache.last = nullptr;
        auto& slot = cache.converters[name];
        if (!slot && !openConverter(name, slot))
            return nullptr;
        cache.lastName = name;
        cache.last = slot.get();
    }
    if (reset)
        ucnv_reset(cache.last);
    return cache.last;
}

bool openConverter(const char* codePage, std::unique_ptr<UConverter, Closer>& slot)
{
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(ucnv_open(codePage, &status));
    if (U_FAILURE(status)) {
        slot.reset();
        return false;
    }
    // Stop at a character the code page lacks instead of writing a
    // substitute: a '?' in a program file would be taken for real data.
    ucnv_setFromUCallBack(slot.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        slot.reset();
        return false;
    }
    return true;
}

}  // namespace

std::string ToUtf8(const std::string& bytes, const char* codePage)
{
    if (bytes.empty())
        return bytes;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, Closer> converter(ucnv_open(codePage, &status));
    if (U_FAILURE(status))
        return bytes;
    // An 8-bit code page gives at most one UTF-16 unit per byte.
    std::vector<UChar> wide(bytes.size() + 1);
    const int32_t units = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return bytes;
    std::string utf8(static_cast<size_t>(units) * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, wide.data(), units, &status);
    if (U_FAILURE(status))
        return bytes;
    utf8.resize(static_cast<size_t>(length));
    return utf8;
}

}  // namespace qv700::csv

namespace qv700::csv {

int FromUtf16(const std::u16string& text, const char* codePage, std::string* out)
{
    // Plain ASCII is the same in every code page the suite uses: copied in
    // one pass, which stops at the first other character.
    out->resize(text.size());
    size_t i = 0;
    while (i < text.size() && text[i] < 0x80) {
        (*out)[i] = static_cast<char>(text[i]);
        ++i;
    }
    if (i == text.size()) {
        // The code page must still be a known one.
        if (cachedConverter(codePage, false))
            return 1;
        out->clear();
        return 0;
    }
    out->clear();
    UConverter* converter = cachedConverter(codePage, true);
    if (!converter)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    // An 8-bit code page gives at most one byte per UTF-16 unit.
    std::string bytes(text.size() + 1, '\0');
    const int32_t length =
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) || length < 0 || static_cast<size_t>(length) > text.size())
        return 0;
    bytes.resize(static_cast<size_t>(length));
    *out = std::move(bytes);
    return 1;
}

int FromUtf8(const std::string& text, const char* codePage, std::string* out)
{
    UErrorCode status = U_ZERO_ERROR;
    std::u16string wide(text.size(), u'\0');
    int32_t units = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()), &units, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) || units < 0) {
        out->clear();
        return 0;
    }
    wide.resize(static_cast<size_t>(units));
    return FromUtf16(wide, codePage, out);
}

}  // namespace qv700::csv
