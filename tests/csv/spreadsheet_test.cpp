// CSV files as spreadsheets save them: every shape a spreadsheet writes of an
// unchanged export imports to the same program file byte for byte, edited
// values arrive in their fields, and a value that does not fit is refused with
// its row and column, the program file left as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV700csv/CsvExport.h"
#include "QV700csv/CsvImport.h"
#include "QV700csv/CsvLayout.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFileRW.h"
#include "TwoStoresFixture.h"
#include "rdl/BasePath.h"
#include "support/ScriptedInteraction.h"
#include "support/SpreadsheetCsv.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::ScriptedInteraction;
using qv700test::writeFile;

namespace {

using Shape = qv700test::SpreadsheetShape;
using qv700test::AsSpreadsheet;
using qv700test::CrLfLines;
using qv700test::CsvValues;
using qv700test::ReplaceLine;

class SpreadsheetImportTest : public qv700test::TwoStoresTest {
protected:
    std::string Export(int fileNo, bool oes, bool titles)
    {
        const fs::path csv = m_in / "export.csv";
        m_ui.choose(csv.string());
        CQV700csvExport exporter(fileNo, oes ? 1 : 0);
        exporter.SetTitlesRow(titles ? 1 : 0);
        EXPECT_EQ(exporter.ExportExecute(), 1) << fileNo;
        return readFile(csv);
    }

    // 1 when the import took the file; the range answer, when the import
    // comes that far, is all records.
    int Import(int fileNo, bool oes, const std::string& csv, bool rangeAsked = true)
    {
        writeFile(m_in / "sheet.csv", csv);
        m_ui.chooseOpen((m_in / "sheet.csv").string());
        if (rangeAsked)
            m_ui.chooseRange(1);
        return CQV700csvImport(fileNo, oes ? 1 : 0).ImportExecute();
    }

    ScriptedInteraction m_ui;
};

class ShapeTest : public SpreadsheetImportTest, public ::testing::WithParamInterface<Shape> {};

}  // namespace

// The PLU file in every shape a spreadsheet writes.
TEST_P(ShapeTest, ImportsAsTheExport)
{
    const Shape& shape = GetParam();
    const std::string before = readFile(Mainte(1, 2));
    const std::string exported = Export(2, false, shape.titles);
    if (shape.titles) {
        EXPECT_EQ(exported.substr(0, exported.find("\r\n") + 2).substr(0, 21), "\"No.\",\"Name\",\"Unit pr");
        EXPECT_EQ(exported.substr(exported.find("\r\n") + 2), before);
    } else {
        EXPECT_EQ(exported, before);
    }
    writeFile(Mainte(1, 2), before.substr(0, before.size() - 4) + "ZZ\r\n");
    ASSERT_EQ(Import(2, false, AsSpreadsheet(exported, shape)), 1)
        << (m_ui.shown.empty() ? std::string() : m_ui.shown.back().text);
    EXPECT_EQ(readFile(Mainte(1, 2)), before);
    EXPECT_TRUE(m_ui.shown.empty());
    ExpectNoLeftovers(2);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        Shape{.name = "BomCrLf"}, Shape{.name = "NoBomLf", .bom = false, .lineEnd = "\n"},
        Shape{.name = "NoFinalLineEnd", .finalLineEnd = false},
        Shape{.name = "NoBomNoFinalLf", .bom = false, .lineEnd = "\n", .finalLineEnd = false},
        Shape{.name = "Semicolons", .separator = ';'},
        Shape{.name = "SemicolonsLf", .bom = false, .lineEnd = "\n", .finalLineEnd = false, .separator = ';'},
        Shape{.name = "Titles", .titles = true},
        Shape{.name = "TitlesSemicolons", .bom = false, .lineEnd = "\n", .separator = ';', .titles = true},
        Shape{.name = "NothingQuoted", .quoting = Shape::QuoteNeeded},
        Shape{.name = "HeadersNotPadded", .quoting = Shape::QuoteNeeded, .padHeaders = false}),
    [](const auto& info) { return std::string(info.param.name); });

// An edited price and name arrive in their fields, in the record's layout.
TEST_F(SpreadsheetImportTest, EditedValuesArrive)
{
    const std::string before = readFile(Mainte(1, 2));
    std::string sheet = AsSpreadsheet(Export(2, false, false), Shape{.name = "edit", .bom = false, .lineEnd = "\n"});
    const std::string oldRow = "2,\"Skim Milk 0.5L\",99,";
    const size_t at = sheet.find(oldRow);
    ASSERT_NE(at, std::string::npos) << sheet.substr(0, 400);
    sheet.replace(at, oldRow.size(), "2,\"Caf\xC3\xA9 au lait\",1249,");
    ASSERT_EQ(Import(2, false, sheet), 1) << (m_ui.shown.empty() ? std::string() : m_ui.shown.back().text);
    std::string expected = before;
    const std::string oldRecord = "00002,\"Skim Milk 0.5L  \",\"00000099\",";
    expected.replace(expected.find(oldRecord), oldRecord.size(), "00002,\"Caf\xE9 au lait    \",\"00001249\",");
    EXPECT_EQ(readFile(Mainte(1, 2)), expected);
}

// Each value that does not fit ends the import before anything is written,
// naming its row and column; the program file is unchanged byte for byte.
TEST_F(SpreadsheetImportTest, RefusalsNameRowAndColumn)
{
    const std::string before = readFile(Mainte(1, 2));
    const std::string sheet = AsSpreadsheet(Export(2, false, false), Shape{.name = "refusals", .bom = false});
    // Rows 1 to 3 are the header lines; row 4 is record 1, row 5 record 2.
    const std::string row5 = CrLfLines(sheet)[4];
    auto withRow5 = [&](const std::string& line) { return ReplaceLine(sheet, 4, line); };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = row5;
        line.replace(line.find(from), from.size(), to);
        return withRow5(line);
    };
    const struct {
        const char* name;
        std::string csv;
        const char* key;
        const char* column;  // "" when the message names no value
    } cases[] = {
        {"text too long", replaced("\"Skim Milk 0.5L\"", "\"Skim Milk 0.5L extra\""), "CRDS_ERR_CSV_TOOLONG", "Name"},
        {"number too long", replaced(",99,", ",123456789,"), "CRDS_ERR_CSV_TOOLONG", "Unit price"},
        {"letter in a number", replaced(",99,", ",9O,"), "CRDS_ERR_CSV_NOTNUMBER", "Unit price"},
        {"decimal comma", replaced(",99,", ",\"0,99\","), "CRDS_ERR_CSV_NOTNUMBER", "Unit price"},
        {"empty number", replaced(",99,", ",,"), "CRDS_ERR_CSV_NOTNUMBER", "Unit price"},
        {"character the code page lacks", replaced("Skim Milk", "Skim \xE6\x97\xA5"), "CRDS_ERR_CSV_CHARACTER", "Name"},
        {"line break in a text", replaced("Skim Milk", "Skim\nMilk"), "CRDS_ERR_CSV_CHARACTER", "Name"},
        {"double quote in a value", replaced("\"Skim Milk 0.5L\"", "\"Skim \"\"Milk\"\"\""), "CRDS_ERR_CSV_QUOTE",
         "Name"},
        {"fewer values", withRow5(row5.substr(0, row5.rfind(','))), "CRDS_ERR_CSV_FEWER", ""},
        {"more values", withRow5(row5 + ",1"), "CRDS_ERR_CSV_MORE", ""},
        {"record out of order", replaced("2,\"Skim", "7,\"Skim"), "CRDS_ERR_CSV_RECORDNO", "No."},
        {"semicolon row in a comma file", withRow5(CsvValues(row5).at(0) + ";x"), "CRDS_ERR_CSV_FEWER", ""},
    };
    for (const auto& c : cases) {
        m_ui.shown.clear();
        EXPECT_EQ(Import(2, false, c.csv, false), 0) << c.name;
        EXPECT_EQ(readFile(Mainte(1, 2)), before) << c.name;
        ASSERT_EQ(m_ui.keys(), std::vector<std::string>{c.key}) << c.name;
        const std::string& text = m_ui.shown[0].text;
        EXPECT_EQ(text.rfind("Row 5", 0), 0u) << c.name << ": " << text;
        if (c.column[0])
            EXPECT_NE(text.find(std::string("column \"") + c.column + "\""), std::string::npos)
                << c.name << ": " << text;
        else
            EXPECT_NE(text.find("column \""), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        ExpectNoLeftovers(2);
    }
    // Refused before the range was asked.
    EXPECT_TRUE(m_ui.rangeRequests.empty());
}

// The titles row an export writes, from the definitions, and that the import
// recognises only as the first row.
TEST_F(SpreadsheetImportTest, TitlesRow)
{
    CsvLayout layout;
    ASSERT_EQ(CCsvLayout::Load("QV710", 1, 0, 4, Mainte(1, 4).string().c_str(), &layout), 1);
    EXPECT_EQ(layout.numberWidth, 4);
    ASSERT_EQ(layout.fields.size(), 6u);
    // The record-number title, then fields 22, 1, 2, 21, 3 and 23 of the
    // definitions' "FIELD_TITLES" in the record's order.
    const std::string expected =
        "\"No.\",\"Bar code\",\"Name\",\"Unit price\",\"Department link\",\"Tax status\",\"Linked PLU\"\r\n";
    EXPECT_EQ(CCsvLayout::TitlesRow(layout), expected);

    const std::string before = readFile(Mainte(1, 4));
    const std::string exported = Export(4, false, true);
    const std::string titles = exported.substr(0, exported.find("\r\n") + 2);
    EXPECT_EQ(titles, expected);
    // Below the header lines it is no titles row but a row that does not fit.
    const std::string moved = exported.substr(titles.size());
    const size_t firstRecord = moved.find("0001,");
    EXPECT_EQ(Import(4, false, moved.substr(0, firstRecord) + titles + moved.substr(firstRecord), false), 0);
    EXPECT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_ERR_CSV_NOTNUMBER"});
    EXPECT_EQ(readFile(Mainte(1, 4)), before);
}

// The export's save dialog offers the titles row as a check box, off unless
// asked for; ticked, the file starts with the titles.
TEST_F(SpreadsheetImportTest, SaveDialogOffersTheTitlesRow)
{
    struct Ticking : ScriptedInteraction {
        int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override
        {
            offered = request.option ? *request.option : true;
            if (request.option)
                *request.option = true;
            return ScriptedInteraction::ChooseSaveFile(request, path);
        }
        bool offered = true;
    } ui;
    const std::string before = readFile(Mainte(1, 2));
    const fs::path csv = m_in / "ticked.csv";
    ui.choose(csv.string());
    ASSERT_EQ(CQV700csvExport(2, 0).ExportExecute(), 1);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].optionLabel, "First row: field titles (for spreadsheet programs)");
    EXPECT_FALSE(ui.offered);
    const std::string text = readFile(csv);
    EXPECT_EQ(text.substr(0, 20), "\"No.\",\"Name\",\"Unit p");
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), before);
}

// A file of a megabyte and more is normalised in two halves at once: the
// halves join into what one pass gives, and a problem in either half or on
// the border between them is reported with its row as one pass reports it.
TEST_F(SpreadsheetImportTest, LargeFilesInTwoHalves)
{
    CsvLayout layout;
    ASSERT_EQ(CCsvLayout::Load("QV710", 1, 0, 2, Mainte(1, 2).string().c_str(), &layout), 1);
    const std::vector<std::string> lines = CrLfLines(readFile(Mainte(1, 2)));
    const std::string after = lines.at(3).substr(lines.at(3).find("\",\"") + 1);  // the values after the name
    constexpr int kRecords = 30000;
    std::string records;
    for (int k = 1; k <= kRecords; ++k) {
        char head[40];
        std::snprintf(head, sizeof head, "%05d,\"Item %-11d\"", k, k);
        records += head + after + "\r\n";
    }
    const std::string program = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + records;
    auto normalise = [&](const std::string& csv, CsvProblem* problem) {
        writeFile(m_in / "large.csv", csv);
        PgmTextBuffer out;
        if (!CCsvLayout::Normalise((m_in / "large.csv").string().c_str(), &out, layout, problem))
            return std::string();
        return std::string(out.bytes.get(), out.size);
    };
    for (const Shape& shape : {Shape{.name = "large"},
                               Shape{.name = "large, semicolons", .bom = false, .lineEnd = "\n", .separator = ';'}}) {
        const std::string csv = AsSpreadsheet(program, shape);
        ASSERT_GT(csv.size(), size_t{1} << 20);
        CsvProblem problem;
        EXPECT_TRUE(normalise(csv, &problem) == records) << shape.name << ": " << problem.key << " row " << problem.row;
    }

    // The rows around the middle line end, where the file is cut, and rows
    // at its start and end (rows 1 to 3 are the header lines).
    const std::string csv = AsSpreadsheet(program, Shape{.name = "large"});
    const size_t cut = csv.find('\n', 3 + (csv.size() - 3) / 2) + 1;
    const int border = 1 + static_cast<int>(std::count(csv.begin(), csv.begin() + static_cast<ptrdiff_t>(cut), '\n'));
    const std::vector<std::string> rows = CrLfLines(csv);
    for (const int row : {4, 5, border - 1, border, border + 1, kRecords + 3}) {
        const std::string& line = rows.at(static_cast<size_t>(row - 1));
        const int record = row - 3;
        const std::string name = "\"Item " + std::to_string(record) + "\"";
        const struct {
            std::string line;
            const char* key;
        } cases[] = {
            {std::to_string(record - 1) + line.substr(line.find(',')), "CRDS_ERR_CSV_RECORDNO"},
            {line.substr(0, line.find(name)) + "\"Item " + std::to_string(record) + " and much more\"" +
                 line.substr(line.find(name) + name.size()),
             "CRDS_ERR_CSV_TOOLONG"},
            {line.substr(0, line.rfind(',')), "CRDS_ERR_CSV_FEWER"},
        };
        for (const auto& c : cases) {
            CsvProblem problem;
            EXPECT_EQ(normalise(ReplaceLine(csv, row - 1, c.line), &problem), "") << row << " " << c.key;
            EXPECT_EQ(problem.key, c.key) << row;
            EXPECT_EQ(problem.row, row) << c.key;
        }
    }
}
