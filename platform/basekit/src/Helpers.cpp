/*
 * Stateless text helpers: they strip characters, format scaled integers as amounts and
 * percentages, build file-dialog filters, convert IPv4 addresses and parse typed numbers.
 * Formatting and parsing share one convention, an integer with an implied decimal point, so 1234
 * with two decimals is 12.34. The parser also tells unfinished input from wrong input.
 */
#include "basekit/Helpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rdl/LangText.h"

// Cuts trailing spaces in place; leading spaces and tabs stay. Text of spaces alone becomes empty.
void DeleteSpace(char* text)
{
    if (!text)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
}

std::string DeleteSpace(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void DeleteDoubleQuotation(char* text)
{
    if (!text)
        return;
    // The write position never passes the read position, so the text can be compacted in its own
    // buffer.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != '"')
            *out++ = *in;
    *out = '\0';
}

std::string DeleteDoubleQuotation(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '"')
            out += c;
    return out;
}

namespace {

// With two decimals, -1234 gives a scale of 100 and the text -12.34. The remainder is padded with
// zeros, so 5 gives 0.05 and not 0.5.
std::string fixedPoint(int64_t value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // The limit of 9 keeps the scale at 1000000000 or less and the text well within its buffer.
    if (decimals > 9)
        decimals = 9;
    // Work on the magnitude as unsigned so the most negative value is safe.
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    char text[48];
    if (decimals == 0)
        std::snprintf(text, sizeof text, "%s%llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude));
    else
        std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "",
                      static_cast<unsigned long long>(magnitude / scale), decimals,
                      static_cast<unsigned long long>(magnitude % scale));
    return text;
}

}  // namespace

// The symbol goes in front of the sign: $ with -1250 and two decimals gives $-12.50. A null symbol
// adds nothing.
std::string GetCurrencyText(int64_t value, int decimals, const char* symbol)
{
    return std::string(symbol ? symbol : "") + fixedPoint(value, decimals);
}

std::string GetPercentText(int64_t value, int decimals)
{
    return fixedPoint(value, decimals) + "%";
}

namespace {

// A description from the language texts; a '|' in a translation would split
// the filter, so it never gets through.
std::string filterText(const char* key)
{
    std::string text = LoadLangText("Basekit", key);
    for (char& c : text)
        if (c == '|')
            c = ' ';
    return text;
}

}  // namespace

// Descriptions and patterns alternate between single bars, and the double bar ends the list.
std::string GetFilterCrp()
{
    return filterText("CRDS_BASEKIT_FILTER_CRP") + "|*.crp||";
}

std::string GetFilterCrpAll()
{
    return filterText("CRDS_BASEKIT_FILTER_CRP") + "|*.crp|" + filterText("CRDS_BASEKIT_FILTER_ALL") + "|*.*||";
}

std::string GetFilterCrpExt()
{
    return "crp";
}

// Accepts exactly four decimal parts with no blanks around them. The first part ends up in the
// highest byte, so parts 1, 2, 3 and 4 give 0x01020304. The value is written only on success.
int CEcrSocket::ChangeIpAddress(const char* text, uint32_t* value)
{
    if (!text || !value)
        return 0;
    uint32_t result = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (*p < '0' || *p > '9')
            return 0;
        unsigned n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + static_cast<unsigned>(*p++ - '0');
            // Checked after every digit, so n cannot overflow however long the text is. Leading
            // zeros are allowed within the three digits and do not mean octal.
            if (++digits > 3 || n > 255)
                return 0;
        }
        result = (result << 8) | n;
        if (part < 3 && *p++ != '.')
            return 0;
    }
    if (*p != '\0')
        return 0;
    *value = result;
    return 1;
}

// The buffer must hold 16 bytes: four parts of three digits, three points and the terminator.
int CEcrSocket::ChangeIpAddress(uint32_t value, char* text)
{
    if (!text)
        return 0;
    std::snprintf(text, 16, "%u.%u.%u.%u", (value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF,
                  value & 0xFF);
    return 1;
}

namespace {

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty text counts as digits, which lets the parser accept .5 and 5. with one side missing.
bool allDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

// Turns typed text into an integer scaled by fractionFigures: with two of them, 12.5 gives 1250.
// INCOMPLETE means that more typing could still make a number, INVALID that the text breaks a
// rule. The prefix and suffix are optional, and value is written only for a NUMBER.
int ParseFixedPointText(const std::string& text, int integerFigures, int fractionFigures, const std::string& prefix,
                        const std::string& suffix, uint32_t* value)
{
    std::string t = trimBlanks(text);
    if (!prefix.empty()) {
        if (t.compare(0, prefix.size(), prefix) == 0)
            t = trimBlanks(t.substr(prefix.size()));
        else if (!t.empty() && prefix.compare(0, t.size(), t) == 0)
            return FIXEDPOINT_INCOMPLETE;  // part of a symbol of several characters
    }
    if (!suffix.empty() && t.size() >= suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
        t = trimBlanks(t.substr(0, t.size() - suffix.size()));
    if (t.empty())
        return FIXEDPOINT_INCOMPLETE;

    // Splits at the first point; a second one stays in the fraction and fails the digit check.
    const auto point = t.find('.');
    std::string whole = point == std::string::npos ? t : t.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : t.substr(point + 1);
    if (point != std::string::npos && fractionFigures == 0)
        return FIXEDPOINT_INVALID;
    if (!allDigits(whole) || !allDigits(fraction) || static_cast<int>(fraction.size()) > fractionFigures)
        return FIXEDPOINT_INVALID;
    if (whole.empty() && fraction.empty())
        return FIXEDPOINT_INCOMPLETE;  // a lone point
    // Leading zeros do not use up integer figures: 007 fits in one figure. A plain 0 leaves whole
    // empty and still yields 0.
    const auto significant = whole.find_first_not_of('0');
    whole = significant == std::string::npos ? std::string() : whole.substr(significant);
    if (static_cast<int>(whole.size()) > integerFigures)
        return FIXEDPOINT_INVALID;

    // At most ten figures: the sum fits 64 bits before the 32-bit check.
    uint64_t number = 0;
    for (char c : whole)
        number = number * 10 + static_cast<uint64_t>(c - '0');
    // Missing fraction digits count as zeros, so 1.5 with two figures becomes 150.
    for (int i = 0; i < fractionFigures; ++i)
        number = number * 10 + (i < static_cast<int>(fraction.size()) ? static_cast<uint64_t>(fraction[i] - '0') : 0);
    // Nineteen digits fit in 64 bits, but a longer number could wrap round to a small one, so the
    // length is tested as well as the value.
    if (number > 0xFFFFFFFFull || whole.size() + static_cast<size_t>(fractionFigures) > 19)
        return FIXEDPOINT_INVALID;
    // A null value lets a caller just check the text.
    if (value)
        *value = static_cast<uint32_t>(number);
    return FIXEDPOINT_NUMBER;
}
