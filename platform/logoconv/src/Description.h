#pragma once
// The hardware description of a logo file (<model>_<file>.HAD, section
// [HARDWARE]): the logo's model and program file, its dots and how they are
// packed into the file's rows (docs/models.md).

#include <string>

namespace picmill {

// The largest logo a description may give; it bounds every buffer of a
// conversion.
inline constexpr int kMaxLogoDots = 4096;

struct Description {
    std::string model;  // identifying name: the header line's name and <model>.INI beside the file
    int fileNo = 0;
    int width = 0;   // dots per row
    int height = 0;  // rows
    int bytesPerRow = 0;
    int threshold = 0;  // a grey level below it is a printed dot
};

// Reads and checks the description; throws PICMILL_BAD_DESCRIPTION when the
// file is missing, a key is missing or a value is not one this converter
// writes (one bit per dot, leftmost dot in the high bit, top row first, a set
// bit printed).
Description readDescription(const std::string& path);

}  // namespace picmill
