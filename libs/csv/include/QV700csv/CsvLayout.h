#pragma once
// The record layout of a program file as the CSV exchange sees it, and the
// normalisation of a CSV file to that layout.
//
// A spreadsheet saves a program file it opened in its own way: numbers without
// leading zeros, texts without trailing blanks, header lines padded with empty
// values to the width of the records, only texts quoted, UTF-8 with or without
// a byte-order mark, LF or CR LF, semicolons instead of commas in many
// locales. The normalisation gives every value back its place in the record
// (numbers right-aligned and zero-padded, texts padded with blanks, the record
// number to its width), so that a file exported and saved back unchanged by a
// spreadsheet gives exactly the records of the export. Every value is checked
// before anything is written; the first that does not fit is reported with
// its row and the title of its column.

#include <string>
#include <vector>

#include "QV700csv/Export.h"
#include "QV700txt/PgmFileRW.h"

// One value of a record.
struct CsvField {
    std::string title;  // field title of the definitions, 8-bit (model's code page)
    int width = 0;      // characters in a record line
    bool text = false;  // a character field; otherwise a number of hex digits
};

struct CsvLayout {
    int fileNo = 0;
    std::string codePage;          // the model's 8-bit code page
    int numberWidth = 0;           // digits of the record number (4, 5 or 6)
    std::string numberTitle;       // title of the record-number column, 8-bit
    std::vector<CsvField> fields;  // every field of the record, in record order
    // Indices into `fields` of the base fields, in record order: a file may
    // hold these alone (the base-fields import). Empty when there are none.
    std::vector<size_t> baseFields;
};

// The first value of a CSV file that does not fit, or why the file could not
// be read. `key` is a language key of module "QV700csv"; row and column count
// from 1 (rows as a spreadsheet numbers them, header lines included), 0 when
// the problem has no place.
struct CsvProblem {
    std::string key;
    int row = 0;
    int column = 0;
    std::string columnTitle;  // UTF-8
    std::string value;        // the value as read, UTF-8
    int expected = 0;         // the field's width, the expected count or number
    int found = 0;            // values in the row
};

// One row of a CSV file read as a table: its number as a spreadsheet counts
// rows (from 1, blank lines included) and its values, UTF-8.
struct CsvTableRow {
    int row = 0;
    std::vector<std::string> cells;
};

class QV700CSV_API CCsvLayout {
public:
    // The layout of `fileNo` from the store's definitions copy (register or
    // OES terminal). The record-number width is that of the store's working
    // copy `target` (a file without records: 4). 0 when the definitions do not
    // describe the file.
    static int Load(const char* modelIndentName, int storeNo, int oes, int fileNo, const char* target,
                    CsvLayout* layout);

    // Normalises the CSV file `source` into `records`, program text in
    // memory: record lines only (header lines, a row of field titles and
    // blank lines are left out), every value in its field's width, 8-bit text
    // of the layout's code page. 1 on success; else 0, `records` empty and
    // *problem set.
    static int Normalise(const char* source, PgmTextBuffer* records, const CsvLayout& layout, CsvProblem* problem);

    // Reads the CSV file `path` as a table of UTF-8 values, with the reading
    // of the import: the encoding decided once for the file (8-bit text is
    // of `codePage`), rows split by the import's splitter at commas, or at
    // semicolons when the first row has more values that way. Blank lines
    // are left out. 1 on success; else 0, `rows` empty and *problem set
    // (CRDS_ERR_CANNOTOPEN, CRDS_ERR_FORMAT with its row where known).
    static int ReadTable(const char* path, const char* codePage, std::vector<CsvTableRow>* rows, CsvProblem* problem);

    // The row of field titles an export writes first for spreadsheet users,
    // CR LF included: the record-number title, then every field's title, each
    // in double quotes (a double quote inside doubled).
    static std::string TitlesRow(const CsvLayout& layout);

    // The user's message for a problem (language text with its values).
    static std::string Message(const CsvProblem& problem);
};
