/*
 * Splits separated text into numbers or strings and offers small helpers for profile values and
 * text comparison. One splitter serves the lists and the CSV reader; the numeric users drop blank
 * pieces and clamp what they read, while the string list keeps each piece at its position. Results
 * are copied out of the source text, which need not outlive the call.
 */
#include "rdl/SplitData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "rdl/Profile.h"

namespace {

// A fixed set, so the result depends neither on the locale nor on the sign of char.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Also true for an empty piece, which is how the numeric readers skip "1,,3"'s middle.
bool isBlankText(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return isBlank(c); });
}

// Every piece between separators, empty ones included. An empty text has no
// pieces; without a separator the whole text is one piece.
std::vector<std::string_view> pieces(const char* text, const char* separator)
{
    // The views point into `text`, so they must be used while it is alive.
    std::vector<std::string_view> out;
    if (!text || !*text)
        return out;
    const std::string_view all(text);
    const std::string_view sep = separator ? std::string_view(separator) : std::string_view();
    if (sep.empty()) {
        out.push_back(all);
        return out;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = all.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(all.substr(start));
            return out;
        }
        out.push_back(all.substr(start, at - start));
        // "1," leaves `start` at the end of the text, and the next round adds a final empty piece.
        start = at + sep.size();
    }
}

// Leading decimal number after blanks with an optional sign, as atoi reads it,
// held at the 64-bit range's safe side so that callers can clamp.
int64_t leadingNumber(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t n = 0;
    constexpr int64_t kLimit = int64_t{1} << 40;  // far above every 32-bit value
    // Stops at the first other character: "12abc" gives 12 and "abc" gives 0. Capping at each
    // digit keeps the next multiplication by ten far inside 64 bits.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        n = std::min(n * 10 + (s[i] - '0'), kLimit);
    return negative ? -n : n;
}

}  // namespace

// ---------------------------------------------------------------------------

CSplitData::CSplitData() = default;

// Blank pieces take no index, so "1,,3" has two values with 3 at index 1. "3000000000" is held at
// INT_MAX.
CSplitData::CSplitData(const char* text, const char* separator)
{
    for (std::string_view item : pieces(text, separator)) {
        if (isBlankText(item))
            continue;
        m_values.push_back(static_cast<int>(std::clamp<int64_t>(leadingNumber(item), INT_MIN, INT_MAX)));
    }
}

CSplitData::CSplitData(std::vector<int> values) : m_values(std::move(values)) {}

int CSplitData::GetCount() const
{
    return static_cast<int>(m_values.size());
}

// A bad index gives 0, which a stored 0 gives too; GetCount tells them apart.
int CSplitData::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_values[static_cast<size_t>(index)] : 0;
}

int CSplitData::Contains(int value) const
{
    return std::find(m_values.begin(), m_values.end(), value) != m_values.end() ? 1 : 0;
}

// ---------------------------------------------------------------------------

CSplitStringData::CSplitStringData() = default;

// Empty pieces stay, so "A,,C" has three items and "C" keeps index 2.
CSplitStringData::CSplitStringData(const char* text, const char* separator)
{
    for (std::string_view item : pieces(text, separator))
        m_items.emplace_back(item);
}

int CSplitStringData::GetCount() const
{
    return static_cast<int>(m_items.size());
}

// Answers 1 even when the item was cut to fit. A bad index empties `out` and answers 0.
int CSplitStringData::GetAt(int index, char* out, int size) const
{
    if (!out || size <= 0)
        return 0;
    if (index < 0 || index >= GetCount()) {
        out[0] = '\0';
        return 0;
    }
    const std::string& item = m_items[static_cast<size_t>(index)];
    const size_t n = std::min(item.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, item.data(), n);
    out[n] = '\0';
    return 1;
}

const std::string& CSplitStringData::GetString(int index) const
{
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::string empty;
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : empty;
}

// ---------------------------------------------------------------------------

int CCtrlCmn::GetIniFileString(const char* path, const char* section, const char* key, char* out, int size)
{
    return QV700GetPrivateProfileString(section, key, "", out, size, path);
}

// A key that is absent reads as 0.
int CCtrlCmn::GetIniFileValue(const char* path, const char* section, const char* key)
{
    return QV700GetPrivateProfileInt(section, key, 0, path);
}

int CCtrlCmn::DivCSVDWord(const char* text, std::vector<uint32_t>& out)
{
    out.clear();
    for (std::string_view item : pieces(text, ",")) {
        if (isBlankText(item))
            continue;
        // Read as a 32-bit unsigned value: "-1" gives 0xFFFFFFFF, as the cast of
        // a signed reading does; larger numbers stop at the top.
        const int64_t n = std::clamp<int64_t>(leadingNumber(item), -int64_t{UINT32_MAX}, int64_t{UINT32_MAX});
        // The cast wraps negative numbers modulo 2^32, so "-2" becomes 4294967294, while
        // "5000000000" was already held at 4294967295.
        out.push_back(static_cast<uint32_t>(n));
    }
    return static_cast<int>(out.size());
}

int EqualNoCase(const char* a, const char* b)
{
    // Null equals nothing, not even another null.
    if (!a || !b)
        return 0;
    // Folds only a to z; other bytes must match exactly.
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b))
            return 0;
    // At least one text has ended here, so they are equal only if both have: "ab" and "abc"
    // differ.
    return *a == *b ? 1 : 0;
}
