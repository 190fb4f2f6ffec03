#pragma once
// The detail editor's rules, without widgets: every programmable field of
// every record of one program file, as the store's definitions describe it.
//
// The sheet reads the whole file once into a compact table, holds the user's
// changes beside it and writes them as one change of the file on Save (every
// value judged first; nothing half-written). What a field is comes from the
// definitions alone: its item (FnnI: text, number, yes/no, allowed values,
// digits), its title (FIELD_TITLES), whether it is shown (FnnD) and whether it
// may be edited (FnnE). A field is shown read-only when its flag says so, when
// it is no item, or when it holds a form no item describes (bar codes, padded
// with E).
//
// On screen the sheet is a grid: one row per record and one column per shown
// field after the record-number column; a file of one record is turned on its
// side, one row per field with its title and value, which reads better for
// settings files.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV700txt/FieldValues.h"
#include "basekit/PgmHandle.h"
#include "basekit/PgmItemTable.h"
#include "basekit/PgmListSource.h"

// The editor's module of language texts.
inline constexpr const char* DETAILEDITOR_MODULE = "QV700DE";

// Most records the sheet reads.
inline constexpr int DETAIL_MAX_RECORDS = 99999;

// Most choices offered as a drop-down list: a field with more (a link into
// the PLU file) is typed, by number or by name.
inline constexpr size_t DETAIL_MAX_DROPDOWN = 1000;

// How a field's value is edited.
enum DetailEditKind : int {
    DETAILEDIT_NONE = 0,  // read-only
    DETAILEDIT_TEXT,      // text in the model's code page, at most `digits` bytes
    DETAILEDIT_NUMBER,    // decimal digits, at most `digits`
    DETAILEDIT_CHOICE,    // one of the choices (yes/no, allowed values, named values, links)
    DETAILEDIT_AMOUNT,    // a price, amount or rate, typed with its decimal places
};

// One shown field of the file.
struct DetailField {
    int item = 0;       // field index = item number
    int fieldNo = 0;    // the definitions' field number
    std::string title;  // UTF-8; the field number when the definitions give none
    tagPGMITEMFINDDATA find{};
    int edit = DETAILEDIT_NONE;
    FieldShowInfo show;  // how its values read (CQV700txtFieldValues)
};

// Where a cell of the grid points.
struct DetailCell {
    int record = 0;  // 0 for a title cell
    int field = -1;  // index into Fields(); -1 for the record number or title column
};

// The editor's window shows the grid through the common classes' table model.
class CDetailSheet : public IPgmListSource {
public:
    // `handle` is lent and must be bound to the store's files; `codePage` is
    // the model's 8-bit code page.
    CDetailSheet(CPgmHandle& handle, std::string codePage);

    // Loads program file `fileNo`. 0 with *errorKey set: "CRDS_DE_ERR_DATAFILE"
    // for a data file (edited whole by other tools), "CRDS_DE_ERR_NOFIELDS"
    // when the definitions describe no programmable field, "CRDS_DE_ERR_READ"
    // when the file cannot be read against its layout.
    int Load(int fileNo, std::string* errorKey);

    int FileNo() const { return m_fileNo; }
    int RecordCount() const { return m_recordCount; }
    const std::vector<DetailField>& Fields() const { return m_fields; }
    const std::string& CodePage() const { return m_codePage; }

    // The grid: turned on its side for a file of one record.
    bool Transposed() const { return m_recordCount == 1; }
    int RowCount() const;
    int ColumnCount() const;
    std::string ColumnTitle(int column) const;
    DetailCell CellAt(int row, int column) const;
    // The row of a record (its first row when turned: 0), -1 when none.
    int RowOfRecord(int record) const;
    std::string CellText(int row, int column) const;
    bool CellEditable(int row, int column) const;
    bool CellModified(int row, int column) const;
    bool RightAligned(int column) const;

    // A field's value at a record as it goes into an edit: in the user's
    // units, a secret in clear. CellText shows a secret masked unless the
    // user asked to see secrets.
    std::string ValueText(int field, int record) const;
    uint32_t Value(int field, int record) const;
    // The texts of a choice field's choices (YES / NO for a yes/no item, the
    // names of named values and of the linked file's records).
    std::vector<std::string> ChoiceTexts(int field) const;
    // Whether a field lives at this record (a fixed-record item only at its own).
    bool FieldAt(int field, int record) const;

    // Takes a typed value (UTF-8, in the user's units) for a field at a
    // record. 0 with *errorKey (CQV700txtFieldValues's keys) and the value
    // unchanged when it is refused: for a text a character the code page
    // lacks, a double quote, comma or line break, too many bytes; for a number
    // an empty value, anything but digits, too many digits or decimal places,
    // a value outside the choices.
    int SetText(int field, int record, std::string_view utf8, std::string* errorKey);
    // Takes a choice by its position in ChoiceTexts.
    int SetChoice(int field, int record, int choice, std::string* errorKey);
    // The position of the current value among the choices, -1 when none.
    int ChoiceOf(int field, int record) const;

    // Puts the DEFAULT file's values of the editable fields of a record in
    // place (as changes, written on Save). 0 when the default file cannot be
    // read; "CRDS_DE_ERR_DEFAULT".
    int RestoreRecord(int record, std::string* errorKey);

    // Secret values (a clerk's secret code) show masked until asked for.
    bool HasSecrets() const;
    void SetRevealSecrets(bool reveal) { m_reveal = reveal; }
    bool RevealSecrets() const { return m_reveal; }
    // The number a refusal's message names ("at most %d digits").
    int RefusalLimit(int field, const std::string& errorKey) const;

    bool Modified() const { return !m_changed.empty(); }
    int ChangeCount() const { return static_cast<int>(m_changed.size()); }
    // Writes every change as one replacement of the file. 0 with
    // "CRDS_DE_ERR_SAVE" and the changes kept when the file refuses them.
    int Save(std::string* errorKey);
    // Forgets the changes and reads the file again.
    int Reload(std::string* errorKey);

    // The next row from `row` (exclusive; -1: before the first) downwards or
    // upwards whose text fields hold `utf8`; letters match in either case
    // unless `exact`. -1 when none.
    int FindText(std::string_view utf8, int row, bool down, bool exact) const;

    // IPgmListSource: the grid as above; the record numbers stand in the row
    // header of a grid that is not turned.
    int ListRowCount() const override { return RowCount(); }
    int ListColumnCount() const override { return ColumnCount(); }
    std::string ListTitle(int column) const override { return ColumnTitle(column); }
    std::string ListCell(int row, int column) const override { return CellText(row, column); }
    bool ListRightAligned(int column) const override { return RightAligned(column); }
    bool ListEditable(int row, int column) const override { return CellEditable(row, column); }
    bool ListModified(int row, int column) const override { return CellModified(row, column); }
    std::string ListRowTitle(int row) const override { return Transposed() ? std::string() : CellText(row, 0); }

    // Between the model's 8-bit text and UTF-8.
    std::string ToUtf8(std::string_view bytes) const;

    // Text of a key: module "QV700DE", else "Basekit", else the value
    // texts' module "QV700txt", else the key.
    static std::string Text(const char* key);

private:
    bool StoreNumber(int field, int record, uint32_t value);
    bool StoreText(int field, int record, const std::string& bytes);
    void Remember(int field, int record);
    int Read(std::string* errorKey);

    CPgmHandle& m_handle;
    std::string m_codePage;
    CQV700txtFieldValues m_values;
    bool m_reveal = false;
    int m_fileNo = 0;
    int m_recordCount = 0;
    std::vector<DetailField> m_fields;
    CPgmItemTable m_table;                    // as on screen, changes included
    CPgmItemTable m_original;                 // as read
    std::set<std::pair<int, int>> m_changed;  // (record, field)
};
