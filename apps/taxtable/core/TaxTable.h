#pragma once
// The register's tax table (program file 12) without widgets: four rows of
// tax type, rate and fraction treatment, and the table parameters and text of
// a table-based tax, read from the store's working file (or its DEFAULT
// file) through the program-item handle, shown as the dialog's controls
// would show them, and written back as one change of the file.

#include <cstdint>
#include <string>

#include "basekit/DataList.h"
#include "basekit/PgmHandle.h"

inline constexpr int TAXTABLE_FILE = 12;
inline constexpr int TAXTABLE_ROWS = 4;
// The editor's module of language texts.
inline constexpr const char* TAXTABLE_MODULE = "QV700TX";

// What a field of the walk holds.
enum TaxFieldKind : int {
    TAXFIELD_TYPE = 0,
    TAXFIELD_RATE,
    TAXFIELD_FRACTION,
    TAXFIELD_PARAM1,
    TAXFIELD_PARAM2,
    TAXFIELD_PARAM3,
    TAXFIELD_PARAM4,
    TAXFIELD_TEXT,
    TAXFIELD_KINDS
};

// The choices of a row as its radios show them.
enum TaxTypeChoice : int { TAXTYPE_INCLUSIVE = 0, TAXTYPE_EXCLUSIVE = 1, TAXTYPE_OTHER = 2, TAXTYPE_NONE = -1 };
enum TaxFractionChoice : int { TAXFRACTION_ROUNDOFF = 0, TAXFRACTION_OMIT = 1, TAXFRACTION_ROUNDUP = 2 };
// GetTaxTypeIndex of a row that carries a table-based tax.
inline constexpr int TAXTYPE_INDEX_OTHER = 99;

struct TaxRow {
    uint32_t type = 0;
    bool typePresent = false;
    uint32_t rate = 0;
    bool ratePresent = false;
    uint32_t fraction = 0;
    bool fractionPresent = false;
    uint32_t params[4] = {0, 0, 0, 0};
    std::string text;  // the table text, without quotes and blanks
};

// How a row's controls stand (the dialog's UpdateControls).
struct TaxRowControls {
    bool rateEnabled = false;
    bool fractionEnabled = false;
    int fraction = TAXFRACTION_ROUNDOFF;  // the fraction radio checked
    bool typeEnabled = false;             // Inclusive and Exclusive
    bool otherEnabled = false;
    int type = TAXTYPE_NONE;  // the type radio checked
};

class CTaxTable {
public:
    explicit CTaxTable(CPgmHandle& handle);

    // The 32 field numbers in the order they are walked, and what each holds.
    static int FieldNo(int index);
    static TaxFieldKind FieldKind(int index);
    static constexpr int kFieldCount = 32;

    // Reads every defined field of the working file (or the DEFAULT file).
    // A field that is not defined or cannot be read is skipped: its row kind
    // keeps what it had. Answers the number of fields read.
    int Read(bool useDefaults);

    TaxRow& Row(int row) { return m_rows[row]; }
    const TaxRow& Row(int row) const { return m_rows[row]; }
    const CDataListBase& Lists() const { return m_lists; }

    // 0 inclusive, 1 exclusive (the position of the type in list 0),
    // TAXTYPE_INDEX_OTHER for a type 2 row with table data, -1 when the type
    // is not in the list.
    int GetTaxTypeIndex(int row) const;
    // The row as its controls show it. A row shown as inclusive or exclusive
    // has its table text turned into "F"s (the dialog does the same).
    TaxRowControls UpdateControls(int row);

    // Leaving Other (after the user said yes): the table parameters to 0 and
    // every character of the table text to "F".
    void ClearTable(int row);
    // The controls' choices back into the row: the type from its radio (Other
    // keeps the type it had), the fraction from its radio.
    void CollectControls(int row, int typeChoice, int fractionChoice);

    // Writes every defined field as one change of the working file: type,
    // rate and fraction of the rows where they were read, the parameters and
    // texts of every row. All or nothing.
    int Write();

    // The stored value of a type and a fraction choice (from the lists).
    uint32_t TypeValue(int choice) const { return m_lists.GetData(0, choice); }
    uint32_t FractionValue(int choice) const { return m_lists.GetData(1, choice); }

private:
    CPgmHandle& m_handle;
    CDataListBase m_lists;
    TaxRow m_rows[TAXTABLE_ROWS];
    uint32_t m_otherType[TAXTABLE_ROWS] = {2, 2, 2, 2};  // a row's type while shown as Other
};
