#pragma once
// The code-page conversions and the shaping of IBM-864 text, on whole values.
// Bytes 0x00-0x7F are ASCII in both code pages and pass through unchanged.

#include <string>
#include <string_view>

#include "Tables.h"

namespace bidix {

// What a character without a counterpart in the target code page becomes.
inline constexpr char kReplacement = '?';

// One byte per byte: a letter becomes its isolated form (or the nearest form
// IBM-864 has); the shaping is left to shapeIbm864.
std::string win1256ToIbm864(std::string_view text, const Tables& t);

// Every presentation form becomes its base letter, a lam-alef ligature lam and
// alef, so the result is at most twice as long.
std::string ibm864ToWin1256(std::string_view text, const Tables& t);

// Contextual forms in logical order; never longer than the input.
std::string shapeIbm864(std::string_view text, const Tables& t);

}  // namespace bidix
