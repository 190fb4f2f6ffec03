#pragma once
// 8-bit text of a model's code page (names in program files and definitions)
// and UTF-8, the form every text shown to the user or typed by the user takes.
// The model's code page is CMdlInfo::GetCodePage.

#include <string>
#include <string_view>

#include "basekit/Export.h"

// `bytes` as UTF-8; a byte without a character becomes U+FFFD. 0 (and *utf8
// untouched) for an unknown code page.
BASEKIT_API int EcrTextToUtf8(std::string_view bytes, const char* codePage, std::string* utf8);
// UTF-8 `utf8` as 8-bit text of the code page. 0 (and *bytes untouched) when a
// character has no counterpart there (nothing is replaced: a '?' in a program
// file would be taken for real data), the text is not UTF-8, or the code page
// is unknown.
BASEKIT_API int EcrTextFromUtf8(std::string_view utf8, const char* codePage, std::string* bytes);
