#pragma once
// The records through which the layout of a program file reaches the other
// libraries: the byte layout of a record (Record_Information with its
// Field_Information entries) and the programmable fields as the editors and
// converters see them (FIELD_INFO).

#include <cstdint>
#include <vector>

// Text members of FIELD_INFO. A title of 256 characters fills its member
// without a terminator, so readers bound their read by the member's width.
// A mask holds at most 1023 characters and is always terminated.
inline constexpr int QV700INI_FIELD_TITLE_SIZE = 256;
inline constexpr int QV700INI_FIELD_MASK_SIZE = 1024;
inline constexpr int QV700INI_FIELD_LENGTH_MAX = QV700INI_FIELD_MASK_SIZE - 1;

// Field kinds of FIELD_INFO::attribute. "FIELD_INF" decides them; the first of
// quantity, character, price, PLU code and bit field that lists the field wins.
inline constexpr int QV700INI_ATTR_NUMBER = 0;
inline constexpr int QV700INI_ATTR_QTY = 1;
inline constexpr int QV700INI_ATTR_CHAR = 2;
inline constexpr int QV700INI_ATTR_PRICE = 3;
inline constexpr int QV700INI_ATTR_BIT = 4;
inline constexpr int QV700INI_ATTR_PLUCODE = 5;

// One field of a record, in the register's byte layout. Plain data, like
// FIELD_INFO: value-initialise it (`{}`) or clear it as a whole.
struct Field_Information {
    int32_t fieldNo;     // field number (FnnN)
    int32_t byteLength;  // bytes in the register's record (FnnL)
    int32_t isChar;      // 1 when "FIELD_INF" / "CHARFIELDS" lists the field
    // 0 from the definitions; the text conversion keeps the field's offset and
    // width in a text record here.
    int32_t reserved1;
    int32_t reserved2;
};

// The byte layout of one program file's record.
struct Record_Information {
    int32_t fileNo = 0;
    int32_t totalLength = 0;  // sum of the byte lengths: the record length
    // 0 from the definitions; the text conversion keeps the offset of record 1,
    // the text record length, the record-number width and the record count here.
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    int32_t reserved4 = 0;
    int32_t fieldCount = 0;                 // "ALL_FIELD_NUM"
    std::vector<Field_Information> fields;  // in field-index order
};

// One programmable field. Callers pass arrays of it.
struct FIELD_INFO {
    int32_t index;    // nn of the FnnX keys, from 1
    int32_t fieldNo;  // field number
    // Characters: the bytes for character fields, twice the bytes otherwise,
    // 0 in a data file; at most 1023.
    int32_t length;
    int32_t attribute;                      // QV700INI_ATTR_...
    char title[QV700INI_FIELD_TITLE_SIZE];  // zero-padded
    int32_t display;                        // 1 shown, 0 hidden
    int32_t edit;                           // 1 editable, 0 read-only
    char mask[QV700INI_FIELD_MASK_SIZE];    // `length` characters, zero-padded
    int32_t reserved;
};
