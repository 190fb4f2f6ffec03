#pragma once
// Comma lists and INI value helpers.

#include <cstdint>
#include <string>
#include <vector>

#include "rdl/Export.h"

// A list of decimal numbers, split from text at a separator. Each item is read
// as its leading decimal number after blanks (as atoi); items that are empty or
// blank are skipped. Order is kept; indices are 0-based.
class QV700RDL_API CSplitData {
public:
    CSplitData();
    CSplitData(const char* text, const char* separator);
    explicit CSplitData(std::vector<int> values);

    int GetCount() const;
    int GetAt(int index) const;     // 0 when out of range
    int Contains(int value) const;  // 1 when the value is in the list
    const std::vector<int>& Values() const { return m_values; }

private:
    std::vector<int> m_values;
};

// A list of texts split at every occurrence of a separator. Empty items count
// ("a,,b" has 3 items, "a," has 2); an empty text has none. Quotes mean nothing.
class QV700RDL_API CSplitStringData {
public:
    CSplitStringData();
    CSplitStringData(const char* text, const char* separator);

    int GetCount() const;
    // Copies item `index` into `out`, cut to size - 1; 0 when out of range.
    int GetAt(int index, char* out, int size) const;
    const std::string& GetString(int index) const;  // "" when out of range

private:
    std::vector<std::string> m_items;
};

// 1 when two texts are equal but for the letter case of ASCII letters (the
// files are 8-bit: every other byte must match exactly), as names in
// definitions files are compared.
QV700RDL_API int EqualNoCase(const char* a, const char* b);

class QV700RDL_API CCtrlCmn {
public:
    // Private-profile text of a key (default ""), cut to size - 1. Answers the
    // length copied.
    static int GetIniFileString(const char* path, const char* section, const char* key, char* out, int size);
    // Leading decimal number of a key's value; a missing key reads as 0.
    static int GetIniFileValue(const char* path, const char* section, const char* key);
    // Splits comma-separated decimal numbers into `out` (cleared first), skipping
    // empty items. Answers the count.
    static int DivCSVDWord(const char* text, std::vector<uint32_t>& out);
};
