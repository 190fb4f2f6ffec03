#pragma once
// Values of program-file fields as people read them, and back.
//
// A program file stores digits: a price of 1.09 is "109", a tax rate of
// 20 % is "200000", a tax system is "0". CQV700txtFieldValues turns a stored
// value into the text a shop owner reads (1.09, 20.0000%, VAT, the linked
// department's name, a masked secret) and a typed text back into the stored
// value, exactly. Every front end that shows whole records (the detail
// editor, qv700's record listing, and what compares or records changes)
// goes through it, so a value reads the same everywhere.
//
// What a field is comes from the store's definitions copy alone
// (docs/definitions.md, "How values are shown"):
//   FIELD_INF / PRICEFIELDS, QTYFIELDS   amounts: the decimal places of the
//                                        store's general settings (file 39,
//                                        item 1), unless FIELD_DECIMALS says
//   FIELD_INF / RATEFIELDS               percentages, with FIELD_DECIMALS places
//   FIELD_INF / SECRETFIELDS             shown masked unless asked for
//   FIELD_INF / DAYFIELDS                day stamps, shown as dates
//   FIELD_INF / STAMPFIELDS              time stamps, shown as date and time
//   [FIELD_DECIMALS] fff=n               decimal places of a field
//   [VALUE_NAMES] fff="v:name|v:name"    named choices of a coded value
//   [FIELD_LINKS] fff=file,item          a record number of another file,
//                                        shown by that record's name item
// A store whose copy predates these keys reads them from its model's shipped
// definitions. Where the definitions say nothing, a number stays a number.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QV700txt/Export.h"
#include "basekit/PgmHandle.h"

// How a field's value is shown.
enum class EFieldShown : int {
    None,    // no item describes the field: shown as stored, never typed
    Text,    // text in the model's code page
    Number,  // whole number
    Amount,  // fixed point: a price, amount or quantity
    Rate,    // fixed point percentage
    YesNo,   // the first allowed value means yes, the second no
    Named,   // coded value with names
    Link,    // record number of another file, by its name; 0 is no link
    Day,     // a day stamp (DayStamp): shown as a date, 0 as "-" (never)
    Moment,  // a time stamp (six BCD bytes, seconds first): a date and time, never typed
};

// One field as CQV700txtFieldValues describes it.
struct FieldShowInfo {
    int fileNo = 0;
    int itemNo = 0;
    int fieldNo = 0;
    std::string title;          // FIELD_TITLES, UTF-8; empty when the definitions give none
    bool editable = true;       // FnnE
    tagPGMITEMFINDDATA find{};  // nItemNo -1: the field is no item
    EFieldShown shown = EFieldShown::None;
    int decimals = 0;      // Amount, Rate
    bool secret = false;   // shown masked unless revealed
    bool barcode = false;  // BARCODEFIELDS: digits padded with E, shown as stored
    // The choices of a YesNo, Named or Link field, in the order offered: their
    // stored values and their texts (UTF-8). A Number field with allowed
    // values lists them too, by their numbers.
    std::vector<uint32_t> values;
    std::vector<std::string> names;
};

// The text shown in place of a secret value.
inline constexpr const char* FIELDVALUE_MASK = "****";

class QV700TXT_API CQV700txtFieldValues {
public:
    // `handle` is lent and must be bound to the store's files; `codePage` is
    // the model's 8-bit code page.
    CQV700txtFieldValues(CPgmHandle& handle, std::string codePage);

    // Reads the rules of the store's definitions and the decimal places of
    // its general settings. 0 when the definitions cannot be read.
    int Init();

    // Describes item `itemNo` of program file `fileNo`. A bar code (digits
    // padded with E, which no item form describes) is shown as stored.
    FieldShowInfo Describe(int fileNo, int itemNo);
    // Every programmable field of a file that its definitions show (FnnD),
    // in record order, with its title and edit flag.
    std::vector<FieldShowInfo> DescribeFile(int fileNo);
    // The item that names a record of the file (a text of every record), 0
    // when it has none: the item a FIELD_LINKS link to the file names, else
    // the file's item of a field that names the records of a linked file
    // (a clerk's name, by the field of the PLUs' and departments' names).
    int NameItem(int fileNo);

    // The text of a stored number (UTF-8). A secret shows FIELDVALUE_MASK
    // unless `reveal`. A value that none of a choice field's choices stands
    // for is shown as it is, in brackets ("(7)").
    std::string Show(const FieldShowInfo& field, uint32_t value, bool reveal = false) const;
    // The text of a stored text (8-bit, padding blanks dropped), UTF-8.
    std::string ShowText(std::string_view bytes) const;
    // The text of a cell of a CPgmItemTable: a field whose content is no
    // valid value of its item is shown as it is stored.
    std::string ShowCell(const FieldShowInfo& field, int kind, uint32_t value, std::string_view text,
                         bool reveal = false) const;

    // The position of a stored value among the field's choices, -1 when none.
    static int ChoiceOf(const FieldShowInfo& field, uint32_t value);

    // A typed number (UTF-8) to the stored value. 0 with *errorKey (module
    // "QV700txt") when it is refused: CRDS_VALUE_ERR_EMPTY, _DIGITS,
    // _TOOMANYDIGITS, _AMOUNT, _DECIMALS, _TOOLARGE, _NOTALLOWED. A choice
    // also takes its name, in any letter case.
    int ParseNumber(const FieldShowInfo& field, std::string_view typed, uint32_t* value, std::string* errorKey) const;
    // A typed text (UTF-8) to the stored 8-bit bytes, padding blanks dropped.
    // 0 with *errorKey when refused: CRDS_VALUE_ERR_QUOTE, _COMMA, _CONTROL,
    // _CODEPAGE, _TOOLONG.
    int ParseText(const FieldShowInfo& field, std::string_view typed, std::string* bytes, std::string* errorKey) const;
    // The number a refusal's message names ("at most %d digits"): the
    // field's digits, characters or decimal places.
    static int RefusalLimit(const FieldShowInfo& field, const std::string& errorKey);

    // The day stamp of a date as the register keeps it: the days since
    // 1 January 2000 (0 to 65535), its two bytes swapped; and back (false for
    // no date: 0).
    static uint32_t DayStamp(int year, int month, int day);
    static bool DateOfStamp(uint32_t stamp, int* year, int* month, int* day);

    // Decimal places of the store's prices (file 39, item 1).
    int PriceDecimals() const { return m_priceDecimals; }
    const std::string& CodePage() const { return m_codePage; }

private:
    struct Rules {
        std::vector<int> amounts, rates, secrets, barcodes, days, stamps;
        std::map<int, int> decimals;
        std::map<int, std::string> names;          // field number -> "v:name|v:name", 8-bit
        std::map<int, std::pair<int, int>> links;  // field number -> (file, name item)
    };
    void ReadRules(const char* definitions);
    const std::vector<std::string>& LinkNames(int fileNo, int itemNo);
    std::string ToUtf8(std::string_view bytes) const;

    CPgmHandle& m_handle;
    std::string m_codePage;
    int m_priceDecimals = 0;
    Rules m_rules;
    std::map<std::pair<int, int>, std::vector<std::string>> m_linkNames;  // (file, item) -> UTF-8 names
};
