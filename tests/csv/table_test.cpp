// A CSV file read as a table (CCsvLayout::ReadTable) in the shapes a
// spreadsheet saves it: the import's encodings and splitter, UTF-8 cells.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "QV700csv/CsvLayout.h"
#include "support/TestDataRoot.h"

namespace {

// The rows list runs parallel to cells, index for index, so a case whose kept rows are not
// numbered 1 and 2 must give its own list. problemRow is compared only when the file is refused.
struct TableCase {
    const char* name;
    std::string csv;
    std::vector<std::vector<std::string>> cells;  // empty: refused
    std::vector<int> rows = {1, 2};               // the rows' numbers
    int problemRow = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableCase.
void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.name;
}

// In the blank-line case the empty line takes number 2, so the kept rows are 1 and 3. In the last
// case the quote opens in row 2 and runs to the end of the file, and row 2 is the one reported.
const TableCase kCases[] = {
    {"utf8_mark_semicolons_crlf",
     "\xEF\xBB\xBF\"Bar code\";\"Unit price\"\r\n2000000000039;\"2,49\"\r\n",
     {{"Bar code", "Unit price"}, {"2000000000039", "2,49"}}},
    {"code_page_bytes_to_utf8", "Name,Unit price\nCaf\xE9,1.50\n", {{"Name", "Unit price"}, {"Caf\xC3\xA9", "1.50"}}},
    {"blank_line_counted_not_kept",
     "No.,Name\n\n3,\"Butter, \"\"salted\"\"\"",
     {{"No.", "Name"}, {"3", "Butter, \"salted\""}},
     {1, 3}},
    {"quote_never_closed", "No.,Name\n3,\"Butter\n", {}, {}, 2},
};

class TableTest : public qv700test::DataRootTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableTest, GivesTheCellsAsUtf8OrTheRowItCannotRead)
{
    const TableCase& c = GetParam();
    const auto path = dataRoot() / "list.csv";
    qv700test::writeFile(path, c.csv);
    std::vector<CsvTableRow> rows;
    CsvProblem problem;
    const int ok = CCsvLayout::ReadTable(path.string().c_str(), "windows-1252", &rows, &problem);
    ASSERT_EQ(ok, c.cells.empty() ? 0 : 1) << problem.key;
    if (!ok) {
        EXPECT_EQ(problem.key, "CRDS_ERR_FORMAT");
        EXPECT_EQ(problem.row, c.problemRow);
        // The first row, "No.,Name", could be read, yet a refusal hands back no rows at all.
        EXPECT_TRUE(rows.empty());
        return;
    }
    // The loop indexes the expected lists by r, so a differing count must end the test here.
    ASSERT_EQ(rows.size(), c.cells.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].cells, c.cells[r]) << r;
        EXPECT_EQ(rows[r].row, c.rows[r]) << r;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Shapes, TableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
