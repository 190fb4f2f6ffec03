#pragma once
// Item layout of a program file, built from the definitions, and the text
// forms of values in a field.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct PgmItemLayout {
    bool defined = false;
    int fieldNo = 0;
    int width = 0;        // characters in the text record
    int offset = 0;       // from the end of the record number
    int form = 0;         // PGMITEM_FORM_...
    int fixedRecord = 0;  // 0: one value per record
    int digits = 0;
    std::vector<uint32_t> allowed;
};

struct PgmFileLayout {
    int fileNo = 0;
    // Characters of all fields with their separators and quotes: a text
    // record is the record number, these, and CR LF.
    int fieldsLength = 0;
    std::vector<PgmItemLayout> items;  // item n at n - 1
};

// Layout of `fileNo` from section "FILE%04d" of the definitions file; null
// when the section does not describe every field of the record.
std::shared_ptr<const PgmFileLayout> BuildPgmFileLayout(const char* iniPath, int fileNo);

// Reads FnnI into `item` (width already set). False when the key is malformed.
bool ParseItemKey(std::string_view value, PgmItemLayout& item);

namespace pgmitem {

// Number held in a field: every character a decimal digit, value within 32
// bits. Inline: reading a whole file runs it for every field.
inline bool DecodeNumber(const char* field, int width, uint32_t* value)
{
    if (width < 1)
        return false;
    // Nine digits always fit 32 bits: no overflow check per digit.
    if (width <= 9) {
        uint32_t n = 0;
        bool digits = true;
        for (int i = 0; i < width; ++i) {
            const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(field[i])) - '0';
            digits &= d < 10;
            n = n * 10 + d;
        }
        *value = n;
        return digits;
    }
    uint64_t n = 0;
    for (int i = 0; i < width; ++i) {
        const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(field[i])) - '0';
        if (d >= 10)
            return false;
        n = n * 10 + d;
        if (n > 0xFFFFFFFFu)
            return false;
    }
    *value = static_cast<uint32_t>(n);
    return true;
}

// Raw bytes held as two hexadecimal characters each, filling the field.
bool DecodeRaw(const char* field, int width, uint8_t* out, int size);

// Length of a text without its padding blanks.
inline int TextLength(const char* field, int width)
{
    while (width > 0 && field[width - 1] == ' ')
        --width;
    return width;
}

// Field texts for a value, formed without judging the value (that is
// Acceptable's task); false when no field text of the item's width can be
// formed at all.
bool FormNumber(uint32_t value, const PgmItemLayout& item, char* out);
bool FormNumberText(std::string_view text, const PgmItemLayout& item, char* out);
bool FormText(std::string_view text, const PgmItemLayout& item, char* out);
bool FormRaw(const uint8_t* data, int size, const PgmItemLayout& item, char* out);

// Whether a formed field text is a value the item takes: a text within the
// item's characters without double quote, comma, CR, LF or zero byte; a
// number within the item's digits and allowed values (yes/no: 0 or 1 without
// a list).
bool Acceptable(const char* field, const PgmItemLayout& item);

}  // namespace pgmitem
