#pragma once
// The encodings a CSV file comes in: UTF-8 (with or without its byte-order
// mark), UTF-16 with its mark, or the model's 8-bit code page.

#include <string>
#include <string_view>

namespace qv700::csv {

// How the values of a file's text are read: UTF-8, or bytes of the model's
// code page as they are.
enum class Encoding { Utf8, CodePage };

// True when all of `s` is well-formed UTF-8.
bool ValidUtf8(std::string_view s);

// UTF-16 text (after its byte-order mark) as UTF-8; false when it is not
// well-formed.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* out);

}  // namespace qv700::csv
