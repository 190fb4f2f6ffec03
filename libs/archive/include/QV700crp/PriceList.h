#pragma once
// One price list into many stores, matched by a key column.
//
// A dealer keeps prices in a spreadsheet: a first row of field titles (as
// `csv export --titles` writes them), a key column (the bar code, the record
// number or the name) and value columns. Stores of a shop hold the same items
// at different record numbers, so each store's records are found by the key
// in its own files: the PLUs (program file 2) and, for a bar code or a name,
// the scanning PLUs (program file 4), whose fields of the same titles take
// the same values; or the departments (program file 1). Values are read in
// the user's units with each store's own decimal places
// (CQV700txtFieldValues), and all of a store's changes are one change of its
// history, all or nothing (docs/archive.md, "A price list into many stores").

#include <string>
#include <vector>

#include "QV700crp/Export.h"
#include "QV700csv/CsvLayout.h"

namespace qv700::crp {

// The list as read: its first row (the titles) and every further row, UTF-8.
struct PriceList {
    std::string name;  // the file's name, for the history ("prices.csv")
    std::vector<std::string> titles;
    std::vector<CsvTableRow> rows;
};

enum class PriceListKey : int {
    Code,    // the bar code column ("Bar code"): PLUs and scanning PLUs
    Number,  // the record-number column ("No."): the file's own record numbers
    Name,    // the name column ("Name"): PLUs and scanning PLUs, or departments
};

struct PriceListOptions {
    int fileNo = 2;  // 2: PLUs (with the scanning PLUs), 1: departments
    PriceListKey key = PriceListKey::Code;
    bool dryRun = false;
};

// One line of a store's report beside its counts.
struct PriceListLine {
    enum Kind : int {
        Unknown,  // a key found in no record
        Several,  // a key found in several records of one file: the store refuses
        Refused,  // a value the store cannot take (too many decimals ...): the store refuses
    };
    Kind kind = Unknown;
    int row = 0;         // as a spreadsheet numbers rows
    std::string column;  // the column's title
    std::string text;    // the key or the value, as in the list
    std::string reason;  // why a value was refused (UTF-8, the user's language)
};

struct PriceListReport {
    bool refused = false;     // nothing of the list was written to the store
    std::string reason;       // why, when it is no line of its own (a column, a write)
    int matched = 0;          // rows whose key found a record of the first file
    int scanningMatched = 0;  // rows whose key found a scanning PLU
    int changed = 0;          // values that change (would change in a dry run)
    int unknown = 0;          // rows whose key found nothing
    std::vector<PriceListLine> lines;
};

// Reads a price list with the CSV import's reading (UTF-8 with or without
// its mark, or 8-bit text of `codePage`; commas or semicolons). False with
// the reason (UTF-8) when the file cannot be read or has no row.
QV700CRP_API bool ReadPriceList(const std::string& path, const std::string& codePage, PriceList* list,
                                std::string* reason);

// Applies the list to one store's register files: every row's key found in
// the store's own records, every value parsed with the store's rules, then
// all the values that change written as one change ("Price list prices.csv
// applied"), or nothing when anything is refused or options.dryRun.
QV700CRP_API PriceListReport ApplyPriceList(const PriceList& list, int storeNo, const PriceListOptions& options);

}  // namespace qv700::crp
