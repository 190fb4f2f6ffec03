#pragma once
// One record as its page edits it, without widgets: a field per column with
// the value its control holds, loaded from the record (or the DEFAULT file),
// validated, and saved as one change of the program file. The tabbed dialog's
// page and the list's in-place edit both work through it, and so does the
// command line.

#include <cstdint>
#include <string>
#include <vector>

#include "ItemData.h"

struct ItemPageField {
    int column = 0;               // column of the kind
    int control = ITEMEDIT_NONE;  // ItemControlKind
    bool enabled = false;         // editable in the page and defined for the model
    // The value as the control holds it:
    std::string text;           // text edit, UTF-8
    uint32_t price = 0;         // price edit
    bool priceReadable = true;  // false: the edit's text is no price
    int position = -1;          // drop-down list: selected entry, -1 none
    bool yes = false;           // radio pair: YES checked
    // The stored value is none of the control's choices (a tax status or a
    // digit limit outside its list, a yes/no value that is neither, a link
    // beyond the linked file's records): the control shows it as it is and
    // the save writes it back unchanged until the user picks a choice.
    bool keep = false;
    uint32_t keptValue = 0;
};

// What went wrong, for the caller's message.
enum ItemPageResult : int {
    ITEMPAGE_OK = 1,
    ITEMPAGE_READ_FAILED = 0,    // "CRDS_ERR_SETREAD_FAILED"
    ITEMPAGE_WRITE_FAILED = -1,  // "CRDS_ERR_SETWRITE_FAILED"
    ITEMPAGE_GONE = -2,          // the record is no longer in the file
};

class CItemPage {
public:
    // `sectionLinkOptional`: a PLU may keep entry 0 of its section link (the
    // list's cells always may; the tabbed dialog asks the PLU settings).
    CItemPage(CItemData& data, int record, bool sectionLinkOptional);

    // Whether the tabbed dialog lets a PLU keep no section link: item 5 of
    // file 3 is not defined, unreadable, or not 1.
    static bool SectionLinkOptional(CItemData& data);

    int Record() const { return m_record; }
    // Fills every field from the record (`fromDefault`: the DEFAULT file).
    // ITEMPAGE_OK or ITEMPAGE_READ_FAILED. The record's values are what the
    // save compares with: the DEFAULT file's values are a change like typing.
    int Load(bool fromDefault);

    // Whether the field of `column` holds another value than the record had
    // when it was loaded (true before any load of the record).
    bool Changed(int column) const;

    std::vector<ItemPageField>& Fields() { return m_fields; }
    const std::vector<ItemPageField>& Fields() const { return m_fields; }
    // The field of a column, null when its control is absent.
    ItemPageField* FieldOfColumn(int column);

    // The first enabled field whose value cannot be stored (its column), -1
    // when all can: a price the edit cannot deliver, a list entry that stands
    // for no value, a PLU without a section link where one is required, a
    // text the model's code page cannot hold or longer than its item.
    int Validate() const;

    // Writes every enabled field the user changed (a field that still holds
    // the record's value is never rewritten), the day stamp into items 11 and 14 where
    // the page does not edit them, and (`copyColumn` >= 0) that column's value
    // into each of `copyRecords` as well: one change of the file, all or
    // nothing. After a PLU save the store's menu update stamp follows.
    // Validate first.
    int Save(long long now, int copyColumn = -1, const std::vector<int>& copyRecords = {});

    // The value a field stores (number items) and its text (text items).
    uint32_t StoredValue(const ItemPageField& field) const;
    bool StoredText(const ItemPageField& field, std::string* bytes) const;

    // A value typed as the user types it into a cell (the command line):
    // a price "1.50", YES/NO by its text (or 1/0), a list entry by its text
    // or position (a link: the record number, 0 no link), a name.
    bool SetTyped(ItemPageField& field, const std::string& typed) const;

private:
    bool ValueOf(const ItemPageField& field, tagPGMITEMDATA* value) const;
    const ItemPageField* LoadedField(int column) const;

    CItemData& m_data;
    int m_record;
    bool m_sectionLinkOptional;
    std::vector<ItemPageField> m_fields;
    std::vector<ItemPageField> m_loaded;  // the record's values at the last load, empty before
};
