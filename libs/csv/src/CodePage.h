#pragma once
// 8-bit text of a model's code page (names in the definitions, values in the
// program files) as UTF-8, the form every text shown to the user takes.

#include <string>

namespace qv700::csv {

// `bytes` of `codePage` as UTF-8; a byte without a character becomes U+FFFD.
// An unknown code page gives the bytes unchanged.
std::string ToUtf8(const std::string& bytes, const char* codePage);

}  // namespace qv700::csv

namespace qv700::csv {

// UTF-16 `text` as 8-bit text of `codePage` into *out. 0 when a character has
// no counterpart there (nothing is replaced) or the code page is unknown.
int FromUtf16(const std::u16string& text, const char* codePage, std::string* out);
// UTF-8 `text` the same way; 0 also for text that is not well-formed UTF-8.
int FromUtf8(const std::string& text, const char* codePage, std::string* out);

}  // namespace qv700::csv
