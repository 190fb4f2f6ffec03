#include "QV700csv/CsvLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "CodePage.h"
#include "CsvCommon.h"
#include "QV700ini/FileSections.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/RawBuffer.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- layout

std::unique_ptr<CQV700iniRegOesFILEINF> newFileInf(const char* model, int storeNo, int oes)
{
    if (oes)
        return std::make_unique<CQV700iniOesFILEINF>(model, storeNo);
    return std::make_unique<CQV700iniFILEINF>(model, storeNo);
}

std::unique_ptr<CQV700iniRegOesFIELDTITLES> newTitles(const char* model, int storeNo, int oes)
{
    if (oes)
        return std::make_unique<CQV700iniOesFIELDTITLES>(model, storeNo);
    return std::make_unique<CQV700iniFIELDTITLES>(model, storeNo);
}

// The record-number width of a program text file, found as its reader finds
// it: the first line that begins with 000001, 00001 or 0001. 0 when none of
// the file's first 64 KiB does.
int recordNumberWidth(const char* path)
{
    std::ifstream in(fs::path(path ? path : ""), std::ios::binary);
    if (!path || !in)
        return 0;
    std::string head(65536, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    for (size_t at = 0; at < head.size();) {
        const std::string_view line(head.data() + at, head.size() - at);
        for (int width : {6, 5, 4}) {
            const std::string first = std::string(static_cast<size_t>(width) - 1, '0') + "1";
            if (line.substr(0, first.size()) == first)
                return width;
        }
        const size_t end = head.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return 0;
}

// -------------------------------------------------------------- reading

enum class Encoding { Utf8, CodePage };

bool validUtf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// UTF-16 text (after its byte-order mark) as UTF-8; false when it is not
// well-formed.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* out)
{
    if (bytes.size() % 2)
        return false;
    out->clear();
    out->reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size() / 2;
    auto unit = [&](size_t i) -> unsigned {
        return bigEndian ? (p[2 * i] << 8 | p[2 * i + 1]) : (p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (size_t i = 0; i < n; ++i) {
        unsigned cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= n || unit(i + 1) < 0xDC00 || unit(i + 1) > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | cp >> 6);
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | cp >> 12);
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | cp >> 18);
            *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

// The rows of the file's text, split at one separator outside double quotes,
// as spreadsheets write them: a quoted value loses its quotes and a doubled
// quote inside is one quote; text after the closing quote is kept; lines end
// with CR LF, LF or CR; the text after the last line end is no row when it is
// empty.
class RowSplitter {
public:
    RowSplitter(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // 1 and the next row's values; 0 at the end; -1 when a quote is never
    // closed.
    int Next(std::vector<std::string_view>* values)
    {
        values->clear();
        m_owned.clear();
        if (m_at >= m_text.size())
            return 0;
        m_rowStart = m_at;
        for (;;) {
            std::string_view value;
            if (m_text[m_at] == '"') {
                if (!Quoted(&value))
                    return -1;
            } else {
                const size_t start = m_at;
                while (m_at < m_text.size() && !Stops(m_text[m_at]))
                    ++m_at;
                value = m_text.substr(start, m_at - start);
            }
            values->push_back(value);
            if (m_at >= m_text.size())
                return 1;
            const char c = m_text[m_at++];
            if (c == m_separator) {
                if (m_at >= m_text.size()) {
                    values->push_back({});
                    return 1;
                }
                continue;
            }
            if (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')
                ++m_at;
            return 1;
        }
    }

    // The first bytes of the row Next gave last, and its bytes.
    std::string_view RowStart() const { return m_text.substr(m_rowStart, 3); }
    size_t RowBytes() const { return m_at - m_rowStart; }

private:
    bool Stops(char c) const { return c == m_separator || c == '\n' || c == '\r'; }

    bool Quoted(std::string_view* value)
    {
        const size_t start = ++m_at;
        std::string* copy = nullptr;
        size_t from = start;
        for (;;) {
            const size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos)
                return false;
            if (quote + 1 < m_text.size() && m_text[quote + 1] == '"') {
                if (!copy)
                    copy = &m_owned.emplace_back();
                copy->append(m_text.substr(from, quote + 1 - from));
                m_at = from = quote + 2;
                continue;
            }
            m_at = quote + 1;
            // Text after the closing quote up to the separator belongs to it.
            size_t tail = m_at;
            while (tail < m_text.size() && !Stops(m_text[tail]))
                ++tail;
            if (!copy && tail == m_at) {
                *value = m_text.substr(start, quote - start);
                return true;
            }
            if (!copy)
                copy = &m_owned.emplace_back();
            copy->append(m_text.substr(from, quote - from));
            copy->append(m_text.substr(m_at, tail - m_at));
            m_at = tail;
            *value = *copy;
            return true;
        }
    }

    std::string_view m_text;
    char m_separator;
    size_t m_at = 0;
    size_t m_rowStart = 0;
    std::deque<std::string> m_owned;  // values that are no piece of the text
};

bool isKind(char c)
{
    return c == 'C' || c == 'H' || c == 'F' || c == 'c' || c == 'h' || c == 'f';
}

// A record-kind line of a program text file: "C", "H" or "F" in quotes, or
// the letter alone, any letter case.
bool isHeaderLine(std::string_view start)
{
    if (start.empty())
        return false;
    if (isKind(start[0]))
        return true;
    return start.size() >= 3 && start[0] == '"' && isKind(start[1]) && start[2] == '"';
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string_view trimTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// --------------------------------------------------------- normalising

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
size_t estimateRecords(std::string_view text, const CsvLayout& layout)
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
int leadingNumber(std::string_view value)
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
                if (headers < 3 && isHeaderLine(rows.RowStart())) {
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
                    m_numberBase = leadingNumber(values[0]) - 1;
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
                trimTrailingBlanks(bytes) != trimTrailingBlanks(m_layout.fields[i - 1].title))
                return false;
        }
        return true;
    }

    // A value as 8-bit text of the model's code page.
    bool ToCodePage(std::string_view value, std::string* bytes) const
    {
        if (m_encoding == Encoding::CodePage || isAscii(value)) {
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
        return qv700::csv::ToUtf8(std::string(trimTrailingBlanks(title)), m_layout.codePage.c_str());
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
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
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
        bytes = trimTrailingBlanks(bytes);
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

// Where a large file may be cut in two for two threads: after the line end
// nearest its middle that is outside quotes (an even number of quotes before
// it). 0 when the file is small or no such line end is found soon.
size_t twoParts(std::string_view text)
{
    constexpr size_t kLarge = size_t{1} << 20;
    if (text.size() < kLarge)
        return 0;
    size_t at = text.size() / 2;
    size_t quotes = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '"'));
    for (int line = 0; line < 64; ++line) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos || lf + 1 >= text.size())
            return 0;
        quotes += static_cast<size_t>(
            std::count(text.begin() + static_cast<ptrdiff_t>(at), text.begin() + static_cast<ptrdiff_t>(lf), '"'));
        if (quotes % 2 == 0)
            return lf + 1;
        at = lf + 1;
    }
    return 0;
}

// Normalises a large file in two halves at once, the second on a thread of
// its own. True with `out` filled when both halves went through and join into
// what one pass gives; false otherwise (any problem, a small file), and the
// caller runs the one pass, which reports the problem as it is.
// *firstRecordCount tells whether the first half's first record did not split
// into a record's values.
bool normaliseInTwo(std::string_view text, Encoding encoding, const CsvLayout& layout, char separator, Records* out,
                    bool* firstRecordCount)
{
    *firstRecordCount = false;
    const size_t cut = twoParts(text);
    if (cut == 0)
        return false;
    Normaliser first(text.substr(0, cut), encoding, layout);
    Normaliser second(text.substr(cut), encoding, layout);
    second.SetContinuation();
    Records rest(estimateRecords(text.substr(cut), layout));
    CsvProblem firstProblem, secondProblem;
    int secondDone = 0;
    int firstDone = 0;
    try {
        std::thread other([&] {
            try {
                secondDone = second.Run(separator, &rest, &secondProblem);
            } catch (...) {
                secondDone = 0;
            }
        });
        try {
            firstDone = first.Run(separator, out, &firstProblem);
        } catch (...) {
            other.join();
            throw;
        }
        other.join();
    } catch (const std::system_error&) {
        return false;  // no thread to be had
    }
    *firstRecordCount = !firstDone && first.CountAtFirstRecord();
    if (!firstDone || !secondDone || first.RecordCount() == 0)
        return false;
    if (second.RecordCount() > 0 && (second.Expected() != first.Expected() || second.BaseOnly() != first.BaseOnly() ||
                                     second.FirstNumber() != first.RecordCount() + 1))
        return false;
    out->Append(rest);
    return true;
}

}  // namespace

int CCsvLayout::Load(const char* modelIndentName, int storeNo, int oes, int fileNo, const char* target,
                     CsvLayout* layout)
{
    *layout = CsvLayout{};
    layout->fileNo = fileNo;
    const auto fileInf = newFileInf(modelIndentName, storeNo, oes);
    Record_Information record;
    if (!fileInf->GetFileDef(fileNo, &record))
        return 0;
    const char* codePage = CMdlInfo::GetCodePage(modelIndentName);
    layout->codePage = codePage ? codePage : "windows-1252";
    const auto titles = newTitles(modelIndentName, storeNo, oes);
    const auto import = qv700::csv::NewImportSection(modelIndentName, storeNo, oes);
    const bool dataFile = fileInf->IsDataFile(fileNo);
    for (const Field_Information& info : record.fields) {
        CsvField field;
        char title[QV700INI_FIELD_TITLE_SIZE + 1] = {};
        titles->GetValueFromFieldNo(info.fieldNo, title);
        field.title = title;
        field.text = info.isChar != 0;
        field.width = field.text ? info.byteLength : info.byteLength * 2;
        // The base-fields import is offered only for files that are not data files.
        if (!dataFile && import->IsBaseField(info.fieldNo))
            layout->baseFields.push_back(layout->fields.size());
        layout->fields.push_back(field);
    }
    layout->numberWidth = recordNumberWidth(target);
    if (layout->numberWidth == 0)
        layout->numberWidth = 4;
    // The record-number column's title, in the model's code page when it has
    // the letters of the language shown, else in English.
    const std::string number = LoadLangText(qv700::csv::kModule, "CRDS_CSV_TITLE_RECORDNO");
    if (number.empty() || !qv700::csv::FromUtf8(number, layout->codePage.c_str(), &layout->numberTitle))
        layout->numberTitle = "No.";
    return 1;
}

int CCsvLayout::Normalise(const char* source, PgmTextBuffer* records, const CsvLayout& layout, CsvProblem* problem)
{
    *problem = CsvProblem{};
    *records = PgmTextBuffer{};
    auto fail = [&](const char* key) {
        problem->key = key;
        return 0;
    };
    std::unique_ptr<char[]> file;
    size_t size = 0;
    if (!qv700::csv::ReadFile(source, &file, &size))
        return fail("CRDS_ERR_CANNOTOPEN");

    // The encoding is decided once for the whole file: a byte-order mark, else
    // UTF-8 when all of the file is well-formed UTF-8, else the model's code page.
    std::string_view text(file.get(), size);
    std::string decoded;
    Encoding encoding = Encoding::Utf8;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        if (!validUtf8(text))
            return fail("CRDS_ERR_FORMAT");
    } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        if (!utf16ToUtf8(text.substr(2), text[0] == '\xFE', &decoded))
            return fail("CRDS_ERR_FORMAT");
        text = decoded;
    } else if (!validUtf8(text)) {
        encoding = Encoding::CodePage;
    }
    // Not a text file (UTF-16 without its mark, typically), or a NUL inside a
    // value: the row it stands in is told.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const std::string_view before = text.substr(0, nul);
        problem->row = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
        return fail("CRDS_ERR_FORMAT");
    }

    // Commas, or semicolons as spreadsheets write them in many locales: the
    // file is read with semicolons when its first record does not split into
    // a record's values at commas but does at semicolons.
    Records out(estimateRecords(text, layout));
    bool commaFirstRecord = false;
    for (const char separator : {',', ';'}) {
        if (normaliseInTwo(text, encoding, layout, separator, &out, &commaFirstRecord)) {
            *records = out.Take();
            return 1;
        }
        out.Clear();
        if (!commaFirstRecord)
            break;
    }
    // One pass over the whole file, which also finds the problem to report.
    Normaliser normaliser(text, encoding, layout);
    if (!normaliser.Run(',', &out, problem)) {
        const bool tryOther = normaliser.CountAtFirstRecord();
        const CsvProblem commaProblem = *problem;
        out.Clear();
        if (!tryOther || !normaliser.Run(';', &out, problem)) {
            if (tryOther && normaliser.CountAtFirstRecord())
                *problem = commaProblem;
            return 0;
        }
    }
    *records = out.Take();
    return 1;
}

std::string CCsvLayout::TitlesRow(const CsvLayout& layout)
{
    std::string row;
    auto quoted = [&row](const std::string& title) {
        row += '"';
        for (char c : trimTrailingBlanks(title)) {
            if (c == '"')
                row += '"';
            row += c;
        }
        row += '"';
    };
    quoted(layout.numberTitle);
    for (const CsvField& field : layout.fields) {
        row += ',';
        quoted(field.title);
    }
    row += "\r\n";
    return row;
}

std::string CCsvLayout::Message(const CsvProblem& problem)
{
    std::string text = LoadLangText(qv700::csv::kModule, problem.key.c_str());
    const std::string values[] = {std::to_string(problem.row), problem.columnTitle, problem.value,
                                  std::to_string(problem.expected), std::to_string(problem.found)};
    for (int n = 5; n >= 1; --n) {
        const std::string mark = "%" + std::to_string(n);
        const std::string& value = values[n - 1];
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}
