// The two CSV row splitters side by side: the CSV reader Rowsplit (which the
// row reader CTextFileReader streams through) and the CSV import's own
// splitter inside CCsvLayout::Normalise follow the same reading rules
// (docs/csvreader.md, docs/csv.md). One table of tricky files, each with the
// rows and values both must give.
//
// The import is watched through its normalisation, with a layout of text
// fields made to fit each file: the values it accepts come back in their
// fields. A value with a double quote or a line break in it the import
// refuses by design (CRDS_ERR_CSV_QUOTE, CRDS_ERR_CSV_CHARACTER), naming the
// row, the column and the value as it split it; for such a file the table's
// first such value must be the one refused, so those files put it last.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "QV700csv/CsvLayout.h"
#include "support/RowsplitFixture.h"
#include "support/SpreadsheetCsv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct SplitCase {
    const char* name;
    std::string csv;
    char separator;
    Rows rows;             // what both give; empty with `refused`
    bool refused = false;  // both refuse the file as a whole
    Rows importRows = {};  // a known difference: the import's rows where they differ
};

// Named by the case, not by its bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

// UTF-16 as UTF-8 (the texts here are of the Basic Multilingual Plane).
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// windows-1252 text of Latin-1 letters (what the tests use beyond ASCII) as UTF-8.
std::string Latin1ToUtf8(const std::string& text)
{
    std::u16string wide;
    for (const char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return Utf8(wide);
}

// A value the import refuses by design: a double quote or a control
// character (a line break) in it.
bool RefusedByTheImport(const std::string& value)
{
    for (const char c : value)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

const std::string kBom = "\xEF\xBB\xBF";

const SplitCase kCases[] = {
    {"Plain", "1,a,b\r\n", ',', {{"1", "a", "b"}}},
    {"EveryValueQuoted", "\"1\",\"a\",\"b\"\r\n", ',', {{"1", "a", "b"}}},
    {"CommaInsideQuotes", "1,\"a,b\",c\r\n", ',', {{"1", "a,b", "c"}}},
    {"SemicolonInsideQuotes", "1,\"a;b\",c\r\n", ',', {{"1", "a;b", "c"}}},
    {"SemicolonsWithACommaInsideQuotes", "1;\"a,b\";c\r\n", ';', {{"1", "a,b", "c"}}},
    {"SemicolonsWithASemicolonInsideQuotes", "1;\"a;b\";c\r\n", ';', {{"1", "a;b", "c"}}},
    {"EmptyValue", "1,,b\r\n", ',', {{"1", "", "b"}}},
    {"EmptyQuotedValue", "1,\"\",b\r\n", ',', {{"1", "", "b"}}},
    {"BlankBeforeAValue", "1, a,b\r\n", ',', {{"1", " a", "b"}}},
    {"TextAfterTheClosingQuote", "1,\"ab\"cd,e\r\n", ',', {{"1", "abcd", "e"}}},
    {"BlankAndTextAfterTheClosingQuote", "1,\"a\" x,b\r\n", ',', {{"1", "a x", "b"}}},
    {"TrailingSeparator", "1,a,\r\n2,b,\r\n", ',', {{"1", "a", ""}, {"2", "b", ""}}},
    {"TrailingSeparatorAfterAQuotedValue", "1,\"a\",\r\n", ',', {{"1", "a", ""}}},
    {"TrailingSeparatorAtTheEnd", "1,a,", ',', {{"1", "a", ""}}},
    {"TrailingSemicolon", "1;a;\r\n", ';', {{"1", "a", ""}}},
    {"NoFinalLineEnd", "1,a\r\n2,b", ',', {{"1", "a"}, {"2", "b"}}},
    {"LfLineEnds", "1,a\n2,b\n", ',', {{"1", "a"}, {"2", "b"}}},
    {"CrLineEnds", "1,a\r2,b\r", ',', {{"1", "a"}, {"2", "b"}}},
    {"MixedLineEnds", "1,a\r\n2,b\n3,c\r", ',', {{"1", "a"}, {"2", "b"}, {"3", "c"}}},
    {"Bom", kBom + "1,a\r\n", ',', {{"1", "a"}}},
    {"BomBeforeAQuotedValue", kBom + "\"1\",\"a\"\r\n", ',', {{"1", "a"}}},
    {"BomAndTextBeyondAscii", kBom + "1,\"Caf\xC3\xA9\"\r\n", ',', {{"1", "Caf\xC3\xA9"}}},
    {"Utf16WithItsMark",
     "\xFF\xFE" + csvtest::utf16Bytes(u"1,\"a,b\"\r\n2,c\r\n", false),
     ',',
     {{"1", "a,b"}, {"2", "c"}}},
    // Known difference, as documented: an empty line is a row of one empty
    // value for the reader, and the import leaves blank lines out.
    {"EmptyLineBetweenRows", "1,a\n\n2,b\n", ',', {{"1", "a"}, {""}, {"2", "b"}}, false, {{"1", "a"}, {"2", "b"}}},
    // Refused by the import as values: only the last value of each shows
    // there.
    {"DoubledQuotes", "1,x,\"say \"\"hi\"\"\"\r\n", ',', {{"1", "x", "say \"hi\""}}},
    {"OnlyADoubledQuote", "1,\"\"\"\"\r\n", ',', {{"1", "\""}}},
    {"QuoteInsideAnUnquotedValue", "1,a\"b\r\n", ',', {{"1", "a\"b"}}},
    {"QuoteAfterABlank", "1, \"a\"\r\n", ',', {{"1", " \"a\""}}},
    {"QuotesAfterTheClosingQuote", "1,\"a\"b\"c\"\r\n", ',', {{"1", "ab\"c\""}}},
    {"CrLfInsideQuotes", "1,\"a\r\nb\"\r\n", ',', {{"1", "a\r\nb"}}},
    {"LfInsideQuotes", "1,\"a\nb\"\n", ',', {{"1", "a\nb"}}},
    {"CrInsideQuotes", "1,\"a\rb\"\r", ',', {{"1", "a\rb"}}},
    {"LineEndInsideQuotesOfTheSecondRow", "1,c\r\n2,\"a\r\nb\"\r\n", ',', {{"1", "c"}, {"2", "a\r\nb"}}},
    {"SemicolonsWithALineEndInsideQuotes", "1;\"a;\nb\"\n", ';', {{"1", "a;\nb"}}},
    // A quote never closed: neither reads the file.
    {"QuoteNeverClosed", "1,\"a\r\n2,b\r\n", ',', {}, true},
};

class SplittersTest : public csvtest::RowsplitTest, public ::testing::WithParamInterface<SplitCase> {
protected:
    // The reader's rows, or `refused`.
    Rows ReaderRows(const std::filesystem::path& path, char separator, bool* refused)
    {
        const csvtest::Result result = readAll(path, nullptr, static_cast<char16_t>(separator));
        *refused = result.last != 0;
        Rows rows;
        for (const auto& row : result.texts()) {
            rows.emplace_back();
            for (const std::u16string& text : row)
                rows.back().push_back(Utf8(text));
        }
        return rows;
    }

    // A layout of text fields, one for every value after the record number
    // of a row `values` wide.
    static CsvLayout Layout(size_t values)
    {
        CsvLayout layout;
        layout.fileNo = 1;
        layout.codePage = "windows-1252";
        layout.numberWidth = 4;
        layout.numberTitle = "No.";
        for (size_t i = 1; i < values; ++i)
            layout.fields.push_back({"Title " + std::to_string(i + 1), 24, true});
        return layout;
    }

    // The import's rows: the records its normalisation gives, each value as
    // it was before it filled its field.
    static Rows ImportRows(const std::string& records)
    {
        Rows rows;
        for (const std::string& line : qv700test::CrLfLines(records)) {
            std::vector<std::string> values = qv700test::CsvValues(line);
            values[0] = std::to_string(std::stoi(values[0]));
            for (size_t i = 1; i < values.size(); ++i)
                values[i] = Latin1ToUtf8(values[i].erase(values[i].find_last_not_of(' ') + 1));
            rows.push_back(values);
        }
        return rows;
    }
};

}  // namespace

TEST_P(SplittersTest, BothGiveTheSameValues)
{
    const SplitCase& c = GetParam();
    const std::filesystem::path path = fixture(c.csv);

    bool readerRefused = false;
    const Rows reader = ReaderRows(path, c.separator, &readerRefused);
    EXPECT_EQ(readerRefused, c.refused);
    if (!c.refused) {
        EXPECT_EQ(reader, c.rows) << "the CSV reader";
    }

    const Rows& expected = c.importRows.empty() ? c.rows : c.importRows;
    const CsvLayout layout = Layout(c.refused ? 2 : expected.at(0).size());
    PgmTextBuffer records;
    CsvProblem problem;
    const int normalised = CCsvLayout::Normalise(path.string().c_str(), &records, layout, &problem);
    if (c.refused) {
        EXPECT_EQ(normalised, 0);
        EXPECT_EQ(problem.key.rfind("CRDS_ERR_FORMAT", 0), 0u) << problem.key;
        return;
    }
    // The first value the import refuses by design, row and column from 1.
    int row = 0, column = 0;
    for (size_t r = 0; r < expected.size() && !row; ++r) {
        for (size_t v = 1; v < expected[r].size() && !row; ++v) {
            if (RefusedByTheImport(expected[r][v])) {
                row = static_cast<int>(r + 1);
                column = static_cast<int>(v + 1);
            }
        }
    }
    if (!row) {
        ASSERT_EQ(normalised, 1) << problem.key << " row " << problem.row << " column " << problem.column << ": "
                                 << problem.value;
        EXPECT_EQ(ImportRows(std::string(records.bytes.get(), records.size)), expected) << "the CSV import";
        return;
    }
    // Only that value can show: it is the table's last.
    ASSERT_EQ(row, static_cast<int>(expected.size()));
    ASSERT_EQ(column, static_cast<int>(expected.back().size()));
    EXPECT_EQ(normalised, 0);
    const std::string& value = expected[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    EXPECT_EQ(problem.key, value.find('"') != std::string::npos ? "CRDS_ERR_CSV_QUOTE" : "CRDS_ERR_CSV_CHARACTER");
    EXPECT_EQ(problem.row, row);
    EXPECT_EQ(problem.column, column);
    EXPECT_EQ(problem.value, value) << "the CSV import";
}

INSTANTIATE_TEST_SUITE_P(Rows, SplittersTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
