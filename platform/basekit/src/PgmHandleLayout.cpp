#include "PgmHandleLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "basekit/PgmHandle.h"
#include "rdl/SplitData.h"

namespace {

// Lists in the definitions are read with the buffer every section family uses:
// at most 1023 characters are seen.
constexpr int kValueBuffer = 1024;
// No model has records of more fields; a larger count is a broken file.
constexpr int kMaxFields = 9999;
// Nor a text record anywhere near this long. The positions are summed in 64
// bits and held to it, so that no definitions file, however its lengths are
// chosen, can make them wrap and place a field outside its record.
constexpr int64_t kMaxFieldsLength = 16 * 1024 * 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole token of decimal digits (no sign, no blanks inside) as a 32-bit
// value.
bool parseUnsigned(std::string_view text, uint32_t* value)
{
    if (text.empty())
        return false;
    uint64_t n = 0;
    for (char c : text) {
        if (!isDigit(c))
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        if (n > std::numeric_limits<uint32_t>::max())
            return false;
    }
    *value = static_cast<uint32_t>(n);
    return true;
}

bool parseInt(std::string_view text, int* value)
{
    uint32_t n = 0;
    if (!parseUnsigned(text, &n) || n > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;
    *value = static_cast<int>(n);
    return true;
}

// Number of significant digits of a digit run ("0000" has none).
int significantDigits(const char* digits, int length)
{
    int at = 0;
    while (at < length && digits[at] == '0')
        ++at;
    return length - at;
}

std::string readKey(const char* iniPath, const char* section, const char* key)
{
    char value[kValueBuffer] = {};
    CCtrlCmn::GetIniFileString(iniPath, section, key, value, sizeof value);
    return value;
}

}  // namespace

bool ParseItemKey(std::string_view value, PgmItemLayout& item)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t comma = value.find(',');
        parts.push_back(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    int form = 0, record = 0, digits = 0;
    if (!parseInt(parts[0], &form) || !parseInt(parts[1], &record) || !parseInt(parts[2], &digits))
        return false;
    if (form != PGMITEM_FORM_TEXT && form != PGMITEM_FORM_NUMBER && form != PGMITEM_FORM_YESNO)
        return false;
    const int most = form == PGMITEM_FORM_TEXT ? std::min(item.width, PGMITEM_TEXT_MAX) : item.width;
    if (digits < 1 || digits > most)
        return false;

    std::vector<uint32_t> allowed;
    if (parts.size() == 4 && !parts[3].empty()) {
        if (form == PGMITEM_FORM_TEXT)
            return false;
        std::string_view list = parts[3];
        for (;;) {
            const size_t slash = list.find('/');
            uint32_t v = 0;
            if (!parseUnsigned(trim(list.substr(0, slash)), &v))
                return false;
            // An allowed value the item could never store is a broken key.
            char text[16];
            if (std::snprintf(text, sizeof text, "%u", v) > digits)
                return false;
            allowed.push_back(v);
            if (slash == std::string_view::npos)
                break;
            list.remove_prefix(slash + 1);
        }
    }
    item.form = form;
    item.fixedRecord = record;
    item.digits = digits;
    item.allowed = std::move(allowed);
    return true;
}

std::shared_ptr<const PgmFileLayout> BuildPgmFileLayout(const char* iniPath, int fileNo)
{
    if (!iniPath || !iniPath[0] || fileNo < 0)
        return nullptr;
    char section[32];
    std::snprintf(section, sizeof section, "FILE%04d", fileNo);
    const int fieldCount = CCtrlCmn::GetIniFileValue(iniPath, section, "ALL_FIELD_NUM");
    if (fieldCount < 1 || fieldCount > kMaxFields)
        return nullptr;

    std::vector<uint32_t> charFields;
    {
        char text[kValueBuffer] = {};
        CCtrlCmn::GetIniFileString(iniPath, "FIELD_INF", "CHARFIELDS", text, sizeof text);
        CCtrlCmn::DivCSVDWord(text, charFields);
    }

    auto layout = std::make_shared<PgmFileLayout>();
    layout->fileNo = fileNo;
    layout->items.resize(static_cast<size_t>(fieldCount));
    int64_t offset = 2;  // the comma and the quote after the record number
    for (int nn = 1; nn <= fieldCount; ++nn) {
        char key[16];
        std::snprintf(key, sizeof key, "F%02dN", nn);
        const int fieldNo = CCtrlCmn::GetIniFileValue(iniPath, section, key);
        std::snprintf(key, sizeof key, "F%02dL", nn);
        const int length = CCtrlCmn::GetIniFileValue(iniPath, section, key);
        // Without every field's length no offset after it is known.
        if (fieldNo < 1 || length < 1 || length > 1'000'000)
            return nullptr;
        const bool isChar =
            std::find(charFields.begin(), charFields.end(), static_cast<uint32_t>(fieldNo)) != charFields.end();

        const int64_t width = isChar ? int64_t{length} : 2 * int64_t{length};
        // The value, its closing quote and the next separator must lie inside
        // a record of sane length.
        if (offset + width + 3 - 2 > kMaxFieldsLength)
            return nullptr;
        PgmItemLayout& item = layout->items[static_cast<size_t>(nn - 1)];
        item.fieldNo = fieldNo;
        item.width = static_cast<int>(width);
        item.offset = static_cast<int>(offset);
        offset += width + 3;

        if (item.width > PGMITEM_FIELD_MAX)
            continue;  // too wide to be an item; its place still counts
        std::snprintf(key, sizeof key, "F%02dI", nn);
        const std::string description = readKey(iniPath, section, key);
        if (description.empty()) {
            item.form = isChar ? PGMITEM_FORM_TEXT : PGMITEM_FORM_NUMBER;
            item.digits = isChar ? std::min(item.width, PGMITEM_TEXT_MAX) : item.width;
            item.defined = true;
        } else {
            item.defined = ParseItemKey(description, item);
        }
    }
    layout->fieldsLength = static_cast<int>(offset - 2);
    return layout;
}

namespace pgmitem {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

bool DecodeRaw(const char* field, int width, uint8_t* out, int size)
{
    if (size < 1 || width != 2 * size)
        return false;
    for (int i = 0; i < size; ++i) {
        const int high = hexValue(field[2 * i]);
        const int low = hexValue(field[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

bool FormNumber(uint32_t value, const PgmItemLayout& item, char* out)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%u", value);
    if (length > item.width)
        return false;
    std::memset(out, '0', static_cast<size_t>(item.width - length));
    std::memcpy(out + item.width - length, digits, static_cast<size_t>(length));
    return true;
}

bool FormNumberText(std::string_view text, const PgmItemLayout& item, char* out)
{
    if (text.empty() || text.size() > static_cast<size_t>(item.width))
        return false;
    const size_t pad = static_cast<size_t>(item.width) - text.size();
    std::memset(out, '0', pad);
    std::memcpy(out + pad, text.data(), text.size());
    return true;
}

bool FormText(std::string_view text, const PgmItemLayout& item, char* out)
{
    if (text.size() > static_cast<size_t>(item.width))
        return false;
    std::memcpy(out, text.data(), text.size());
    std::memset(out + text.size(), ' ', static_cast<size_t>(item.width) - text.size());
    return true;
}

bool FormRaw(const uint8_t* data, int size, const PgmItemLayout& item, char* out)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (size < 1 || item.width != 2 * size)
        return false;
    for (int i = 0; i < size; ++i) {
        out[2 * i] = kHex[data[i] >> 4];
        out[2 * i + 1] = kHex[data[i] & 0x0F];
    }
    return true;
}

bool Acceptable(const char* field, const PgmItemLayout& item)
{
    if (item.form == PGMITEM_FORM_TEXT) {
        // A quote or a line end would break the record; a comma would change
        // the field count that readers of the file measure on record 1.
        for (int i = 0; i < item.width; ++i)
            if (field[i] == '"' || field[i] == ',' || field[i] == '\r' || field[i] == '\n' || field[i] == '\0')
                return false;
        return TextLength(field, item.width) <= item.digits;
    }
    for (int i = 0; i < item.width; ++i)
        if (!isDigit(field[i]))
            return false;
    if (significantDigits(field, item.width) > item.digits)
        return false;
    if (item.allowed.empty() && item.form != PGMITEM_FORM_YESNO)
        return true;
    uint32_t value = 0;
    if (!DecodeNumber(field, item.width, &value))
        return false;  // beyond 32 bits: in no list
    if (item.allowed.empty())
        return value == 0 || value == 1;
    return std::find(item.allowed.begin(), item.allowed.end(), value) != item.allowed.end();
}

}  // namespace pgmitem
