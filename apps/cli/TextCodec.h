#pragma once
// Between the terminal's UTF-8 and a model's 8-bit code page.

#include <string>

namespace qv700::cli {

// False when a character has no counterpart (nothing is replaced by '?').
bool fromUtf8(const std::string& utf8, const std::string& codePage, std::string* bytes);
bool toUtf8(const std::string& bytes, const std::string& codePage, std::string* utf8);

}  // namespace qv700::cli
