#pragma once
// Small text helpers of the common classes.

#include <cstdint>
#include <string>

#include "basekit/Export.h"

// Removes the blanks that pad a fixed-width text on the right (program text
// fields are padded with spaces); blanks inside and in front are kept.
BASEKIT_API void DeleteSpace(char* text);
BASEKIT_API std::string DeleteSpace(const std::string& text);
// Removes every double quote.
BASEKIT_API void DeleteDoubleQuotation(char* text);
BASEKIT_API std::string DeleteDoubleQuotation(const std::string& text);

// Currency text of an amount held in minor units with `decimals` decimal
// places (0 to 9): 12345 with 2 places is "123.45", -5 is "-0.05". The
// currency symbol, when given, is put in front.
BASEKIT_API std::string GetCurrencyText(int64_t value, int decimals, const char* symbol = nullptr);
// Percent text of a rate held with `decimals` decimal places: 125000 with 4
// places is "12.5000%".
BASEKIT_API std::string GetPercentText(int64_t value, int decimals);

// How a typed text stands against a fixed-point number of `integerFigures`
// and `fractionFigures` figures (prices, amounts, rates), as the number edits
// read it: blanks around the number are ignored, `prefix` (a currency symbol)
// in front and `suffix` ("%") at the end are optional; digits 0-9 with at most
// one "." (only with fraction figures), at most the integer figures (leading
// zeros free) and the fraction figures (missing ones are zeros), no sign, no
// separators, within 32 bits. Texts are UTF-8.
inline constexpr int FIXEDPOINT_INVALID = 0;     // cannot become a number
inline constexpr int FIXEDPOINT_INCOMPLETE = 1;  // can, once more is typed (empty, a lone point)
inline constexpr int FIXEDPOINT_NUMBER = 2;      // *value holds it, in minor units
BASEKIT_API int ParseFixedPointText(const std::string& text, int integerFigures, int fractionFigures,
                                    const std::string& prefix, const std::string& suffix, uint32_t* value);

// File-dialog filters of register archives, in the interaction seam's form
// "Description|*.crp|...||" with the descriptions from the language texts
// (module "Basekit"). Compact archives are archive files too, so they have
// no filter of their own.
// Save dialogs: archive files only.
BASEKIT_API std::string GetFilterCrp();
// Open dialogs: archive files, then every file (an archive copied under
// another name can still be chosen).
BASEKIT_API std::string GetFilterCrpAll();
// Default extension of an archive file, without the dot: "crp".
BASEKIT_API std::string GetFilterCrpExt();

class BASEKIT_API CEcrSocket {
public:
    // Dotted IPv4 text to a 32-bit value (first number in the high byte). Four
    // decimal numbers 0..255 and nothing else; 0 when the text is not one.
    static int ChangeIpAddress(const char* text, uint32_t* value);
    // 32-bit value to dotted text; `text` holds 16 bytes.
    static int ChangeIpAddress(uint32_t value, char* text);
};
