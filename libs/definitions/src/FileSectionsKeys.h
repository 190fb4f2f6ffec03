#pragma once
// Names inside the "FILE%04d" sections, shared by the layout readers.

#include <cstdio>

namespace qv700::ini {

// Room for "FILE" or "F" with any 32-bit number and a key letter.
inline constexpr int kLayoutNameSize = 16;

// "FILE%04d": file 5 has FILE0005, file 12345 has FILE12345.
inline void FileSectionName(int fileNo, char (&out)[kLayoutNameSize])
{
    std::snprintf(out, sizeof out, "FILE%04d", fileNo);
}

// Key of field index nn: "F%02d" and the key letter (N, L, D, E or M).
inline void FieldKeyName(int index, char letter, char (&out)[kLayoutNameSize])
{
    std::snprintf(out, sizeof out, "F%02d%c", index, letter);
}

}  // namespace qv700::ini
