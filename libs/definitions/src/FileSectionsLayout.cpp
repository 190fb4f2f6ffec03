// "FILE%04d": the programmable fields of a program file.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "FileSectionsKeys.h"
#include "QV700ini/FileSections.h"

using namespace qv700::ini;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Leading decimal number after blanks, with an optional sign, as atoi reads it
// (held within the 32-bit range).
int LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
    return static_cast<int>(std::clamp<int64_t>(negative ? -n : n, INT_MIN, INT_MAX));
}

// FnnN is the field number and optional tokens; one that begins with P (after
// blanks) marks the field as programmable.
bool IsProgrammable(std::string_view fieldKey)
{
    size_t at = fieldKey.find(',');
    while (at != std::string_view::npos) {
        size_t p = at + 1;
        while (p < fieldKey.size() && isBlank(fieldKey[p]))
            ++p;
        if (p < fieldKey.size() && fieldKey[p] == 'P')
            return true;
        at = fieldKey.find(',', p);
    }
    return false;
}

// A field's length in characters, held to what a mask can hold.
int FieldLength(int64_t length)
{
    return static_cast<int>(std::clamp<int64_t>(length, 0, QV700INI_FIELD_LENGTH_MAX));
}

// The mask of a field: `length` letters F with `text` laid over their right
// end, so that the mask ends with the text's last character; a longer text
// leaves its rightmost `length` characters. `out` is zero-padded to its width.
void BuildMask(std::string_view text, int length, char (&out)[QV700INI_FIELD_MASK_SIZE])
{
    const size_t width = static_cast<size_t>(FieldLength(length));
    std::string mask(width, 'F');
    const size_t n = std::min(text.size(), width);
    mask.replace(width - n, n, text.substr(text.size() - n));
    std::memset(out, 0, sizeof out);
    std::memcpy(out, mask.data(), width);
}

}  // namespace

void CQV700iniRegOesFILExxxx::CreateSectionName(int fileNo, char* out)
{
    char name[kLayoutNameSize];
    FileSectionName(fileNo, name);
    std::memcpy(out, name, std::strlen(name) + 1);
}

int CQV700iniRegOesFILExxxx::GetPGMFieldCnt(int fileNo) const
{
    char section[kLayoutNameSize];
    CreateSectionName(fileNo, section);
    // Callers size arrays with the count: a negative one reads as none.
    return std::max(GetKeyValueInt(section, "PGM_FIELD_NUM", 0), 0);
}

int CQV700iniRegOesFILExxxx::GetPGMFileField(int fileNo, FIELD_INFO* out, int capacity, int displayedOnly) const
{
    if (!out || capacity <= 0)
        return 0;
    // The kinds, titles and data files come from the same definitions file.
    const CQV700iniFILEINF fileInf(m_szIniFilePath);
    const CQV700iniFIELDINF fieldInf(m_szIniFilePath);
    const CQV700iniFIELDTITLES titles(m_szIniFilePath);
    const bool dataFile = fileInf.IsDataFile(fileNo) != 0;

    char section[kLayoutNameSize];
    CreateSectionName(fileNo, section);
    char key[kLayoutNameSize];
    char value[kListBufferSize];
    char title[kNameBufferSize];
    int count = 0;
    for (int nn = 1; nn <= capacity; ++nn) {
        FieldKeyName(nn, 'N', key);
        GetKeyValueString(section, key, "", value, sizeof value);
        if (!value[0])
            break;
        const std::string_view fieldKey(value);
        if (!IsProgrammable(fieldKey))
            continue;
        FieldKeyName(nn, 'D', key);
        const int shown = ReadSwitch(*this, section, key, 1);
        if (displayedOnly == 1 && !shown)
            continue;

        FIELD_INFO& field = out[count];
        field = FIELD_INFO{};
        field.index = nn;
        field.fieldNo = LeadingNumber(fieldKey.substr(0, fieldKey.find(',')));
        field.attribute = fieldInf.GetFieldAttribute(field.fieldNo);
        titles.GetValueFromFieldNo(field.fieldNo, title);
        std::memcpy(field.title, title, std::min(std::strlen(title), sizeof field.title));
        if (!dataFile) {
            FieldKeyName(nn, 'L', key);
            const int64_t bytes = GetKeyValueInt(section, key, 0);
            field.length = FieldLength(field.attribute == QV700INI_ATTR_CHAR ? bytes : bytes * 2);
        }
        // Only the fields shown are returned with displayedOnly 1, so every
        // entry carries its own display flag either way.
        field.display = shown;
        FieldKeyName(nn, 'E', key);
        field.edit = ReadSwitch(*this, section, key, 1);
        if (!dataFile) {
            FieldKeyName(nn, 'M', key);
            GetKeyValueString(section, key, "", value, sizeof value);
            BuildMask(value, field.length, field.mask);
        }
        field.reserved = 0;
        ++count;
    }
    return count;
}

void CQV700iniRegOesFILExxxx::SetPGMFileField(int fileNo, FIELD_INFO* in, int count, int withDisplay)
{
    if (!in)
        return;
    char section[kLayoutNameSize];
    CreateSectionName(fileNo, section);
    char key[kLayoutNameSize];
    for (int i = 0; i < count; ++i) {
        FIELD_INFO& field = in[i];
        // Index 0 or below names no field key.
        if (field.index < 1)
            continue;
        FieldKeyName(field.index, 'E', key);
        WriteSwitch(*this, section, key, field.edit);

        // The mask member may be full without a terminator.
        const void* zero = std::memchr(field.mask, '\0', sizeof field.mask);
        const size_t textLength =
            zero ? static_cast<size_t>(static_cast<const char*>(zero) - field.mask) : sizeof field.mask;
        const std::string text(field.mask, textLength);
        BuildMask(text, field.length, field.mask);
        FieldKeyName(field.index, 'M', key);
        SetKeyValueString(section, key, field.mask);

        if (withDisplay == 1) {
            FieldKeyName(field.index, 'D', key);
            WriteSwitch(*this, section, key, field.display);
        }
    }
}

void CQV700iniRegOesFILExxxx::ChgBitInfoAttribute(int /*fileNo*/, FIELD_INFO* info, int count) const
{
    if (!info)
        return;
    for (int i = 0; i < count; ++i)
        if (info[i].attribute == QV700INI_ATTR_BIT)
            info[i].attribute = QV700INI_ATTR_NUMBER;
}
