/*
 * Converts text between UTF-8 and a named code page through ICU, with UTF-16 as the step in
 * between. Both public functions run the same routine with the converter names swapped. It opens
 * one converter per side, makes a single call over the whole input and writes the result only on
 * success, so a failed call leaves the caller's string as it was.
 */
#include "TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
#include <vector>

namespace qv700::cli {

namespace {

struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, Closer>;

// A converter that stops at the first character it cannot convert.
Converter open(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_FAILURE(status) ? nullptr : std::move(c);
}

bool convert(const std::string& in, const std::string& from, const std::string& to, std::string* out)
{
    Converter source = open(from), target = open(to);
    if (!source || !target)
        return false;
    // Four output bytes per input byte plus 16: 10 bytes of input get 56. Output that outgrows
    // this makes the call fail instead of being cut.
    std::vector<char> buffer(in.size() * 4 + 16);
    char* dst = buffer.data();
    const char* src = in.data();
    std::vector<UChar> pivot(1024);
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    UErrorCode status = U_ZERO_ERROR;
    // The 1024-unit pivot is refilled as often as needed, so it doesn't limit the input length.
    // The two true flags reset the converters and mark the input as complete, which makes a
    // character cut off at the end an error.
    ucnv_convertEx(target.get(), source.get(), &dst, buffer.data() + buffer.size(), &src, in.data() + in.size(),
                   pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), true, true, &status);
    if (U_FAILURE(status))
        return false;
    out->assign(buffer.data(), static_cast<size_t>(dst - buffer.data()));
    return true;
}

}  // namespace

bool fromUtf8(const std::string& utf8, const std::string& codePage, std::string* bytes)
{
    return convert(utf8, "UTF-8", codePage, bytes);
}

bool toUtf8(const std::string& bytes, const std::string& codePage, std::string* utf8)
{
    return convert(bytes, codePage, "UTF-8", utf8);
}

}  // namespace qv700::cli
