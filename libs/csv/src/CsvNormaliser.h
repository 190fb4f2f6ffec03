#pragma once
// The CSV import's normaliser: a CSV file's text, split into rows, checked
// against the file's layout and written as the record lines of a program
// text file.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "CsvEncoding.h"
#include "CsvRowSplitter.h"
#include "QV700csv/CsvLayout.h"
#include "rdl/RawBuffer.h"

namespace qv700::csv {

inline bool IsKind(char c)
{
    return c == 'C' || c == 'H' || c == 'F' || c == 'c' || c == 'h' || c == 'f';
}

// A record-kind line of a program text file: "C", "H" or "F" in quotes, or
// the letter alone, any letter case.
inline bool IsHeaderLine(std::string_view start)
{
    if (start.empty())
        return false;
    if (IsKind(start[0]))
        return true;
    return start.size() >= 3 && start[0] == '"' && IsKind(start[1]) && start[2] == '"';
}

inline bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

inline std::string_view TrimTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The normalised records, built in one buffer that grows only when the
// estimate made from the CSV file falls short. The text import takes the
// buffer as it is: the records are never written to a file and read again.
class Records {
public:
    // Room for the terminating zero too.
    explicit Records(size_t capacity) : m_bytes(capacity + 1) {}

    // Room for n more bytes, taken: the caller writes all n of them.
    char* Extend(size_t n) { return m_bytes.Extend(n); }
    void Clear() { m_bytes.Clear(); }
    void Append(const Records& more)
    {
        std::memcpy(Extend(more.m_bytes.Size()), more.m_bytes.Data(), more.m_bytes.Size());
    }
    // The records with their terminating zero; the object is empty afterwards.
    PgmTextBuffer Take()
    {
        const size_t size = m_bytes.Size();
        *m_bytes.Extend(1) = '\0';
        return PgmTextBuffer{m_bytes.Release(), size};
    }

private:
    qv700::rdl::RawBuffer<char> m_bytes;
};

// Room for the normalised records of `text`: a full record per line, but no
// more than twice the CSV file (a spreadsheet's file is shorter than the
// records it holds, never by much more than half).
inline size_t EstimateRecords(std::string_view text, const CsvLayout& layout)
{
    size_t lines = 1;
    for (const char* p = text.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p))); ++p)
        ++lines;
    size_t record = static_cast<size_t>(layout.numberWidth) + 2;
    for (const CsvField& field : layout.fields)
        record += static_cast<size_t>(field.width) + 3;
    return std::min(lines * record, 2 * text.size() + (size_t{64} << 10));
}

// What a column's values must fit, and where they go in a record line.
struct Column {
    size_t width = 0;   // characters in a record line
    bool text = false;  // a character field; otherwise hexadecimal digits
    size_t at = 0;      // first character of the field in the record line
};

// The decimal number a record-number value holds, as AppendNumber reads
// it; 0 when it holds none.
inline int LeadingNumber(std::string_view value)
{
    int number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
        if (number > 9999999)
            return 0;
    }
    return number;
}

class Normaliser {
public:
    Normaliser(std::string_view text, Encoding encoding, const CsvLayout& layout)
        : m_text(text), m_encoding(encoding), m_layout(layout)
    {
    }

    // Normalises with `separator`. 0 with the problem; `m_countAtFirstRecord`
    // tells whether the first record row already had a wrong count.
    int Run(char separator, Records* out, CsvProblem* problem)
    {
        RowSplitter rows(m_text, separator);
        std::vector<std::string_view> values;
        std::vector<Column> columns;
        std::string empty;  // a record line without values
        std::string scratch;
        int row = 0;
        int headers = 0;
        int records = 0;
        size_t expected = 0;  // values of a record row, from the first one
        bool baseOnly = false;
        m_baseOnly = false;
        m_records = 0;
        m_expected = 0;
        const size_t full = m_layout.fields.size() + 1;
        const size_t base = m_layout.baseFields.empty() ? 0 : m_layout.baseFields.size() + 1;
        m_countAtFirstRecord = false;
        for (;;) {
            const int read = rows.Next(&values);
            if (read == 0)
                break;
            if (read < 0)
                return Fail(problem, "CRDS_ERR_FORMAT", row + 1);
            ++row;
            // A blank line holds nothing to import.
            if (values.size() == 1 && values[0].empty())
                continue;
            if (records == 0 && !m_continuation) {
                if (row == 1 && IsTitlesRow(values))
                    continue;
                if (headers < 3 && IsHeaderLine(rows.RowStart())) {
                    ++headers;
                    continue;
                }
            }
            if (records == 0) {
                if (values.size() == full) {
                    expected = full;
                } else if (base && values.size() == base) {
                    expected = base;
                    baseOnly = true;
                } else {
                    m_countAtFirstRecord = true;
                    return CountProblem(problem, row, values.size(), full);
                }
                m_baseOnly = baseOnly;
                m_expected = expected;
                // A continuation's records are numbered on from its first.
                if (m_continuation)
                    m_numberBase = LeadingNumber(values[0]) - 1;
                // Every value fills its field exactly, so every record line
                // has one length: each starts as an empty one (zeros and
                // blanks in quotes), and the values are copied into it.
                columns.clear();
                empty.assign(static_cast<size_t>(m_layout.numberWidth), '0');
                for (size_t i = 1; i < expected; ++i) {
                    const CsvField& field = m_layout.fields[baseOnly ? m_layout.baseFields[i - 1] : i - 1];
                    const Column column{static_cast<size_t>(field.width), field.text, empty.size() + 2};
                    empty += ",\"";
                    empty.append(column.width, column.text ? ' ' : '0');
                    empty += '"';
                    columns.push_back(column);
                }
                empty += "\r\n";
            } else if (values.size() != expected) {
                return CountProblem(problem, row, values.size(), expected);
            }
            ++records;
            m_records = records;
            char* line = out->Extend(empty.size());
            std::memcpy(line, empty.data(), empty.size());
            if (!AppendNumber(values[0], m_numberBase + records, row, line, problem))
                return 0;
            for (size_t i = 1; i < values.size(); ++i) {
                if (!AppendValue(values[i], columns[i - 1], row, static_cast<int>(i + 1), &scratch, line, problem))
                    return 0;
            }
        }
        return 1;
    }

    bool CountAtFirstRecord() const { return m_countAtFirstRecord; }

    // The text is the rest of a file whose first part holds a record: no
    // titles row or header line can come, and the first record's number is
    // taken as it is (the caller checks that it follows the first part's).
    void SetContinuation() { m_continuation = true; }
    // After a successful Run: the records normalised, the number of the
    // first, the values of a row and whether they are the base fields alone.
    int RecordCount() const { return m_records; }
    int FirstNumber() const { return m_numberBase + 1; }
    size_t Expected() const { return m_expected; }
    bool BaseOnly() const { return m_baseOnly; }

private:
    // The first row of a file may be the titles an export writes for
    // spreadsheet users: every field's title, after the record-number column
    // (whose text is not compared: it is in the language of the export).
    bool IsTitlesRow(const std::vector<std::string_view>& values)
    {
        if (values.size() != m_layout.fields.size() + 1)
            return false;
        std::string bytes;
        for (size_t i = 1; i < values.size(); ++i) {
            if (!ToCodePage(values[i], &bytes) ||
                TrimTrailingBlanks(bytes) != TrimTrailingBlanks(m_layout.fields[i - 1].title))
                return false;
        }
        return true;
    }

    // A value as 8-bit text of the model's code page.
    bool ToCodePage(std::string_view value, std::string* bytes) const
    {
        if (m_encoding == Encoding::CodePage || IsAscii(value)) {
            bytes->assign(value);
            return true;
        }
        return qv700::csv::FromUtf8(std::string(value), m_layout.codePage.c_str(), bytes) != 0;
    }

    std::string Utf8(std::string_view value) const
    {
        std::string text(value.substr(0, 60));
        if (m_encoding == Encoding::CodePage)
            return qv700::csv::ToUtf8(text, m_layout.codePage.c_str());
        // Not cut inside a character.
        while (value.size() > text.size() && !text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
            text.pop_back();
        return text;
    }

    // The title of a column of the rows read: a file of base fields alone
    // holds those fields only.
    std::string Title(int column) const
    {
        size_t index = static_cast<size_t>(column) - 2;
        if (column >= 2 && m_baseOnly)
            index = m_layout.baseFields[index];
        const std::string& title = column <= 1 ? m_layout.numberTitle : m_layout.fields[index].title;
        return qv700::csv::ToUtf8(std::string(TrimTrailingBlanks(title)), m_layout.codePage.c_str());
    }

    int Fail(CsvProblem* problem, const char* key, int row, int column = 0, std::string_view value = {},
             int expected = 0)
    {
        problem->key = key;
        problem->row = row;
        problem->column = column;
        problem->columnTitle = column ? Title(column) : std::string();
        problem->value = Utf8(value);
        problem->expected = expected;
        return 0;
    }

    int CountProblem(CsvProblem* problem, int row, size_t found, size_t expected)
    {
        // Too few: the first missing column; too many: the last one a record has.
        const size_t column = found < expected ? found + 1 : expected;
        Fail(problem, found < expected ? "CRDS_ERR_CSV_FEWER" : "CRDS_ERR_CSV_MORE", row, static_cast<int>(column), {},
             static_cast<int>(expected));
        problem->found = static_cast<int>(found);
        return 0;
    }

    // The record number, right-aligned in the empty line's zeros.
    bool AppendNumber(std::string_view value, int record, int row, char* line, CsvProblem* problem)
    {
        const size_t width = static_cast<size_t>(m_layout.numberWidth);
        std::string_view digits = value;
        while (digits.size() > 1 && digits[0] == '0')
            digits.remove_prefix(1);
        int number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return Fail(problem,
                            value.find('"') != std::string_view::npos ? "CRDS_ERR_CSV_QUOTE" : "CRDS_ERR_CSV_NOTNUMBER",
                            row, 1, value);
            number = number * 10 + (c - '0');
            if (number > 9999999)
                break;
        }
        if (digits.empty())
            return Fail(problem, "CRDS_ERR_CSV_NOTNUMBER", row, 1, value);
        if (number != record)
            return Fail(problem, "CRDS_ERR_CSV_RECORDNO", row, 1, value, record);
        if (digits.size() > width)
            return Fail(problem, "CRDS_ERR_CSV_TOOLONG", row, 1, value, static_cast<int>(width));
        std::memcpy(line + width - digits.size(), digits.data(), digits.size());
        return true;
    }

    // A value into its field of the empty line: numbers right-aligned after
    // its zeros, texts left-aligned before its blanks.
    bool AppendValue(std::string_view value, const Column& column, int row, int columnNo, std::string* scratch,
                     char* line, CsvProblem* problem)
    {
        const size_t width = column.width;
        if (!column.text) {
            // Numbers: hexadecimal digits, as the program file holds them,
            // right-aligned with leading zeros; zeros beyond the width are no
            // part of the number.
            std::string_view digits = value;
            while (digits.size() > width && digits[0] == '0')
                digits.remove_prefix(1);
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
                return Fail(problem,
                            value.find('"') != std::string_view::npos ? "CRDS_ERR_CSV_QUOTE" : "CRDS_ERR_CSV_NOTNUMBER",
                            row, columnNo, value);
            if (digits.size() > width)
                return Fail(problem, "CRDS_ERR_CSV_TOOLONG", row, columnNo, value, static_cast<int>(width));
            std::memcpy(line + column.at + width - digits.size(), digits.data(), digits.size());
            return true;
        }
        // One look at every byte: a quote, a control character, a byte
        // beyond ASCII.
        unsigned char high = 0;
        bool control = false;
        bool quote = false;
        for (const char c : value) {
            const auto u = static_cast<unsigned char>(c);
            high |= u;
            control |= u < 0x20;
            quote |= u == '"';
        }
        if (quote)
            return Fail(problem, "CRDS_ERR_CSV_QUOTE", row, columnNo, value);
        std::string_view bytes = value;
        if ((high & 0x80) && m_encoding == Encoding::Utf8) {
            if (!qv700::csv::FromUtf8(std::string(value), m_layout.codePage.c_str(), scratch))
                return Fail(problem, "CRDS_ERR_CSV_CHARACTER", row, columnNo, value);
            bytes = *scratch;
            for (const char c : bytes)
                control |= static_cast<unsigned char>(c) < 0x20;
        }
        if (control)
            return Fail(problem, "CRDS_ERR_CSV_CHARACTER", row, columnNo, value);
        // A spreadsheet drops the blanks that fill a text; they come back.
        bytes = TrimTrailingBlanks(bytes);
        if (bytes.size() > width)
            return Fail(problem, "CRDS_ERR_CSV_TOOLONG", row, columnNo, value, static_cast<int>(width));
        // An empty value may have no bytes at all to point at.
        if (!bytes.empty())
            std::memcpy(line + column.at, bytes.data(), bytes.size());
        return true;
    }

    std::string_view m_text;
    Encoding m_encoding;
    const CsvLayout& m_layout;
    bool m_countAtFirstRecord = false;
    bool m_baseOnly = false;
    bool m_continuation = false;
    int m_numberBase = 0;  // the number before the first record's
    int m_records = 0;
    size_t m_expected = 0;
};

}  // namespace qv700::csv
