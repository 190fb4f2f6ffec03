#pragma once
// Program-item access: how the editors read and write one value of one record
// of a program text file.
//
// An item is (program file, item number, record). Item n of file f is field
// index n of the definitions section "FILE%04d" of f; the field's layout comes
// from FnnN / FnnL (and "FIELD_INF" / "CHARFIELDS"), what an editor needs
// beyond it from the key FnnI (docs/definitions.md). The layout of a file is
// built once per handle, when one of its items is first looked up; binding the
// handle to a definitions file again forgets it.
//
// Values in a field's text:
//  - number: decimal digits, right-aligned and zero-padded to the field width;
//  - raw bytes (a buffer of any size but 4 given to a number item): two
//    upper-case hexadecimal characters per byte, filling the field exactly;
//  - text: 8-bit characters as stored (no code-page conversion), left-aligned
//    and padded with blanks; never a double quote, CR or LF (they would break
//    the record) nor a comma (readers measure a file's field count on record
//    1 counting every comma).
// A value that does not fit is refused (0); nothing is ever cut or wrapped.
//
// Files: GetPGMItem / SetPGMItem / GetPGMItems / SetPGMItems work on
// <MAINTE folder>/FILE%03dP.TXT, GetDefPGMItem on the DEFAULT folder's file.
// A write replaces the file atomically; only the bytes of the fields written
// change. A write that changes nothing does not touch the file.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "basekit/Export.h"
#include "rdl/Export.h"

// Value forms (find data member 5).
inline constexpr int PGMITEM_FORM_TEXT = 0;
inline constexpr int PGMITEM_FORM_NUMBER = 1;
inline constexpr int PGMITEM_FORM_YESNO = 2;

// Kind of a tagPGMITEMDATA entry whose field does not hold a valid value of its
// item's form (for example "EEEE" in a number field).
inline constexpr int PGMITEM_KIND_INVALID = -1;

// Most characters of a text item.
inline constexpr int PGMITEM_TEXT_MAX = 255;
// Widest field an item may have, in characters of the text record.
inline constexpr int PGMITEM_FIELD_MAX = 260;

// SearchPGMItem answers for "no such record" and "cannot search".
inline constexpr int PGMITEM_SEARCH_NOTFOUND = -1;
inline constexpr int PGMITEM_SEARCH_FAILED = -2;

// Description of one item, filled by GetPGMItemFindData and handed back to the
// item calls. Ten 32-bit members; the numbers are the member positions.
struct tagPGMITEMFINDDATA {
    int32_t nItemNo;       // 0: item number; -1 when the item is not defined
    int32_t nPerRecord;    // 1: 1 = one value per record, 0 = lives at one fixed record
    int32_t nRecordNo;     // 2: the fixed record; for a per-record item the record asked for
    int32_t nRecordCount;  // 3: records of the MAINTE file (0 when it is missing or unreadable)
    int32_t nFileNo;       // 4: program file number
    int32_t nForm;         // 5: value form, PGMITEM_FORM_...
    int32_t nKeyRecord;    // 6: the record to pass to the item calls (the same as member 2)
    int32_t nDigits;       // 7: most digits (number), most characters (text), digits of a yes/no value
    int32_t nOffset;       // 8: offset of the value in a text record, counted from the end of the record number
    int32_t nWidth;        // 9: width of the value in the text record, in characters
};
static_assert(sizeof(tagPGMITEMFINDDATA) == 40, "the find data is ten 32-bit members");

// One value of GetPGMItems / SetPGMItems.
//
// Read: szText holds the field's text (a text item without its padding blanks;
// any other item exactly as stored); dwValue the number (0 for texts); nKind the
// item's form, or PGMITEM_KIND_INVALID when the field holds no valid value of
// that form (dwValue is then 0; szText still holds what is stored).
//
// Write: nKind PGMITEM_FORM_NUMBER or PGMITEM_FORM_YESNO writes dwValue (number
// and yes/no items only); PGMITEM_FORM_TEXT or PGMITEM_KIND_INVALID writes
// szText as the value's text form (a text item's text, a number item's decimal
// digits). A value whose field text equals the text already stored is accepted
// as it is, so writing back what was read never fails and changes nothing.
//
// The number and the kind come first: with the start of the text they share
// one cache line, which is what reading many records costs.
struct tagPGMITEMDATA {
    uint32_t dwValue;
    int32_t nKind;
    char szText[PGMITEM_FIELD_MAX + 1];
};

// One value of SetPGMItemWrites: `value` (as SetPGMItems takes it) for the item
// `find` describes, at record `nRecordNo`.
struct tagPGMITEMWRITE {
    tagPGMITEMFINDDATA find;
    int32_t nRecordNo;
    tagPGMITEMDATA value;
};

class CPgmItemTable;
struct PgmFileLayout;  // the item layout of one program file (built from the definitions)

class BASEKIT_API CEcrIniHandle {
public:
    CEcrIniHandle();
    virtual ~CEcrIniHandle();
    CEcrIniHandle(const CEcrIniHandle&) = default;
    CEcrIniHandle& operator=(const CEcrIniHandle&) = default;

    // Binds the handle to a definitions file: a file that exists and has at
    // least one "FILE%04d" or "PGMFILES" section. 0 when it is refused; the
    // handle then keeps its previous binding. Forgets every layout built.
    int SetIniFilePath(const char* path);
    // Full path of the bound definitions file ("" when none); `out` holds
    // QV700_PATH_BUF bytes.
    int GetIniFilePath(char* out) const;
    // 1 when the bound definitions file exists now.
    int ProfileExist() const;

    // Fills `find` with the description of item `itemNo` of program file
    // `fileNo`; `recordNo` is the record asked for (a fixed-record item names its
    // own record instead). Answers 1 when the item is defined; otherwise 0, with
    // every member 0 and member 0 -1.
    int GetPGMItemFindData(tagPGMITEMFINDDATA* find, int fileNo, int itemNo, int recordNo);

    // The item's allowed values (FnnI), in the order an editor offers them.
    // Answers their count (0 when the item is not defined or has no list).
    int GetPGMItemValueList(int fileNo, int itemNo, std::vector<uint32_t>& values);

    // The definitions' field number of an item (its FnnN), 0 when the item is
    // not defined, -1 beyond the file's items (or without a layout).
    int GetPGMItemFieldNo(int fileNo, int itemNo);

    // Program file of the MAINTE folder (0) or the DEFAULT folder (1):
    // <folder>/FILE%03dP.TXT; `out` holds QV700_PATH_BUF bytes. 0 when that
    // folder is not set or the path would be too long.
    int GetPgmTextFilePath(int fileNo, int fromDefault, char* out) const;

protected:
    // Layout of a file, built on first use; null when the handle is unbound
    // or the file has no complete layout.
    const PgmFileLayout* GetLayout(int fileNo);
    // The item a find data describes, when it matches this handle's layout.
    const PgmFileLayout* CheckFindData(const tagPGMITEMFINDDATA* find, int* itemIndex);

    char m_szIniFilePath[QV700_PATH_BUF] = {};
    char m_szPgmFilePath[QV700_PATH_BUF] = {};         // MAINTE folder
    char m_szDefaultPgmFilePath[QV700_PATH_BUF] = {};  // DEFAULT folder

private:
    // Layouts are immutable once built, so copies of a handle share them.
    std::map<int, std::shared_ptr<const PgmFileLayout>> m_layouts;
};

class BASEKIT_API CPgmHandle : public CEcrIniHandle {
public:
    CPgmHandle();
    ~CPgmHandle() override;
    CPgmHandle(const CPgmHandle&) = default;
    CPgmHandle& operator=(const CPgmHandle&) = default;

    // Folders of the program text files: the store's working copies (MAINTE)
    // and the model's shipped files (DEFAULT). "" unsets. 0 when the path is
    // longer than 260 characters.
    int SetPgmFilePath(const char* folder);
    int SetDefaultPgmFilePath(const char* folder);
    int GetPgmFilePath(char* out) const;
    int GetDefaultPgmFilePath(char* out) const;

    // Reads the item at `recordNo` (for a fixed-record item only its own
    // record). By the item's form and *size (the buffer's size on entry):
    //  - number or yes/no, *size 4: the value as uint32_t;
    //  - number or yes/no, any other *size: raw bytes; the field must hold
    //    exactly 2 * *size hexadecimal characters;
    //  - text: the text without its padding blanks and a terminating zero; the
    //    buffer must hold them.
    // On success *size is the number of bytes given (a text's length without
    // its terminator). 0 on failure, with buffer and *size untouched: item or
    // record not there, file missing or not matching its layout, a field that
    // holds no valid value, a buffer too small.
    int GetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size);
    int GetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int size);
    // The same from the DEFAULT folder's file.
    int GetDefPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size);
    int GetDefPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int size);

    // Writes the item at `recordNo` in the MAINTE file; `size` as for
    // GetPGMItem (a text: its length; it ends early at a zero byte). Refused (0,
    // file unchanged): a number beyond the item's digits or outside its allowed
    // values, a yes/no value other than its allowed values (0 and 1 without a
    // list), raw bytes not filling the field, a text longer than the item's
    // characters or holding a double quote, comma, CR or LF.
    int SetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, const void* data, int size);

    // Reads `itemCount` items of one program file for the records firstRecord
    // .. firstRecord + recordCount - 1 in one pass over the file: results[i]
    // receives recordCount entries for finds[i]. An entry whose find data is
    // undefined (member 0 -1) is skipped and its results[i] is not touched; a
    // fixed-record item gives its one value in every entry. `fromDefault` 1
    // reads the DEFAULT folder's file. 0 when the items belong to different
    // files, a record is out of range, or the file is missing or does not match
    // its layout (a field that holds no valid value is not a failure; see
    // tagPGMITEMDATA); the results are then incomplete. recordCount 0 still
    // checks the file.
    int GetPGMItems(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                    tagPGMITEMDATA* const* results, int fromDefault = 0);
    // Writes values laid out as GetPGMItems reads them into the MAINTE file.
    // Every value is checked first; if any is refused (see SetPGMItem), or two
    // entries give one field different values (a fixed-record item over
    // several records, one item given twice), nothing is written.
    int SetPGMItems(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                    const tagPGMITEMDATA* const* values);

    // Reads the items as GetPGMItems does, into a compact table (see
    // PgmItemTable.h): the table is reset to itemCount columns of recordCount
    // rows first. Same answers as GetPGMItems; on failure the table is empty.
    int GetPGMItemTable(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                        CPgmItemTable* table, int fromDefault = 0);
    // The same for the listed records alone, still in one pass over the file:
    // row k of the table holds record records[k] (any order; each must be a
    // record of the file). What a comparison of two versions of a file reads
    // for the records that differ, without touching the others' fields.
    int GetPGMItemTableOf(const tagPGMITEMFINDDATA* finds, int itemCount, const int* records, int recordCount,
                          CPgmItemTable* table, int fromDefault = 0);

    // Writes any values of one program file, each at its own record, as one
    // change of the MAINTE file: every value is judged first (see SetPGMItem),
    // and if one is refused, a record is out of range, the entries name
    // different files, or two entries give one field different values, nothing
    // is written. The file is replaced at most once.
    int SetPGMItemWrites(const tagPGMITEMWRITE* writes, int count);

    // Finds the next record, from `startRecord` on downwards (`down` 1, towards
    // higher record numbers) or upwards (`down` 0), whose field begins with the
    // text (the first `size` bytes of `text`, ending early at a zero byte).
    // The comparison is on the stored bytes, padding included; with
    // `noConversion` 1 bytes must be equal, with 0 ASCII letters match in either
    // case. A start beyond the file's records in the search direction finds
    // nothing. Answers the record number, PGMITEM_SEARCH_NOTFOUND, or
    // PGMITEM_SEARCH_FAILED (empty text, fixed-record or undefined item,
    // unreadable file).
    int SearchPGMItem(const tagPGMITEMFINDDATA* find, int startRecord, const char* text, int size, int down,
                      int noConversion, int fromDefault = 0);

private:
    int ReadItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size, int fromDefault);
};
