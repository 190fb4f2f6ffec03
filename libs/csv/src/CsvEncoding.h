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

// The text of a whole CSV file as its values are read, the encoding decided
// once for all of it: a UTF-8 or UTF-16 byte-order mark, else UTF-8 when the
// whole file is well-formed UTF-8, else the model's code page. *text points
// into `file` or into *decoded (UTF-16 made UTF-8). Empty on success; else
// the problem's language key, with *nulRow the row of a zero character (0
// when the problem has no row).
std::string DecodeText(std::string_view file, std::string_view* text, std::string* decoded, Encoding* encoding,
                       int* nulRow);

}  // namespace qv700::csv
