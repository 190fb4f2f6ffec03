#pragma once
// Items of one program file over a range of records, held compactly: what a
// record list shows. GetPGMItems gives every value in a 272-byte entry, which
// for a file of 99,999 PLUs is hundreds of megabytes; a table holds numbers as
// 32-bit values and texts in slots of their field's width, so it is about the
// size of the file itself.
//
// Filled by CPgmHandle::GetPGMItemTable in one pass over the file, with the
// same checks as GetPGMItems.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "basekit/Export.h"
#include "basekit/PgmHandle.h"

class BASEKIT_API CPgmItemTable {
public:
    CPgmItemTable();
    ~CPgmItemTable();
    CPgmItemTable(const CPgmItemTable&);
    CPgmItemTable& operator=(const CPgmItemTable&);
    CPgmItemTable(CPgmItemTable&&) noexcept;
    CPgmItemTable& operator=(CPgmItemTable&&) noexcept;

    // Empties the table and sets it up for `itemCount` columns of `rowCount`
    // rows, the first row holding record `firstRecord`. A column whose find
    // data is undefined holds nothing.
    void Reset(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int rowCount);

    int GetItemCount() const { return static_cast<int>(m_columns.size()); }
    int GetRowCount() const { return m_rowCount; }
    int GetFirstRecord() const { return m_firstRecord; }

    // Whether column `item` holds values (its find data was defined).
    bool IsDefined(int item) const;
    // The value's kind as in tagPGMITEMDATA: the item's form, or
    // PGMITEM_KIND_INVALID when the field holds no valid value of it (and for
    // an undefined column or a row out of range).
    int GetKind(int item, int row) const;
    // The number (0 for texts, invalid fields and out of range).
    uint32_t GetValue(int item, int row) const;
    // A text item's text without its padding; for a number field that holds
    // no valid number the field as stored; "" otherwise.
    std::string_view GetText(int item, int row) const;

    // Sets one value (filling the table, or after a write).
    void SetNumber(int item, int row, uint32_t value, int kind);
    void SetText(int item, int row, std::string_view text, int kind);
    // Copies every column of row `fromRow` of `other` (a table of the same
    // columns) into row `row`.
    void CopyRow(int row, const CPgmItemTable& other, int fromRow);

    // Where one column's values live, for filling a whole column fast (the
    // handle's read): numbers and kinds by row, text lengths by row and text
    // slots of `slot` bytes by row. Null pointers for what the column has not.
    struct Slots {
        uint32_t* numbers;
        int8_t* kinds;
        uint16_t* lengths;
        char* texts;
        int slot;
    };
    Slots GetSlots(int item);

    // Bytes held by the values (not counting the object).
    size_t GetMemorySize() const;

private:
    struct Column {
        bool defined = false;
        int form = PGMITEM_FORM_TEXT;
        int slot = 0;                   // text slot width (texts: the field width)
        std::vector<uint32_t> numbers;  // number and yes/no items
        std::vector<int8_t> kinds;      // the kind of each row's value
        std::vector<uint16_t> lengths;  // text lengths
        std::string texts;              // text slots, `slot` bytes per row
        // Field texts of number fields that hold no valid number (rare).
        std::map<int, std::string> invalid;
    };
    bool InRange(int item, int row) const;

    std::vector<Column> m_columns;
    int m_firstRecord = 1;
    int m_rowCount = 0;
};
