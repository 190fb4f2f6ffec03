#pragma once
// 8-bit text of a model's code page (names in the definitions, values in the
// program files) as UTF-8, the form every text shown to the user takes.

#include <string>

namespace qv700::csv {

// `bytes` of `codePage` as UTF-8; a byte without a character becomes U+FFFD.
// An unknown code page gives the bytes unchanged.
std::string ToUtf8(const std::string& bytes, const char* codePage);

}  // namespace qv700::csv
