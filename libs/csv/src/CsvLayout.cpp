// A program file's CSV layout (its columns from the definitions), the
// import's entry (the file read, its encoding decided, then normalised with
// commas or semicolons, in two halves when large), the titles row and the
// messages of a problem. The encodings, the row splitter, the normaliser and
// the two-thread halves are in files of their own.
#include "QV700csv/CsvLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "CsvCommon.h"
#include "CsvEncoding.h"
#include "CsvNormaliser.h"
#include "CsvRowSplitter.h"
#include "CsvTwoHalves.h"
#include "QV700ini/FileSections.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"

namespace fs = std::filesystem;
using namespace qv700::csv;

namespace {

std::unique_ptr<CQV700iniRegOesFILEINF> NewFileInf(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFILEINF>(oes, model, storeNo);
}

std::unique_ptr<CQV700iniRegOesFIELDTITLES> NewTitles(const char* model, int storeNo, int oes)
{
    return qv700::ini::NewSection<CQV700iniRegOesFIELDTITLES>(oes, model, storeNo);
}

// The record-number width of a program text file, found as its reader finds
// it: the first line that begins with 000001, 00001 or 0001. 0 when none of
// the file's first 64 KiB does.
int RecordNumberWidth(const char* path)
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

}  // namespace

int CCsvLayout::Load(const char* modelIndentName, int storeNo, int oes, int fileNo, const char* target,
                     CsvLayout* layout)
{
    *layout = CsvLayout{};
    layout->fileNo = fileNo;
    const auto fileInf = NewFileInf(modelIndentName, storeNo, oes);
    Record_Information record;
    if (!fileInf->GetFileDef(fileNo, &record))
        return 0;
    const char* codePage = CMdlInfo::GetCodePage(modelIndentName);
    layout->codePage = codePage ? codePage : "windows-1252";
    const auto titles = NewTitles(modelIndentName, storeNo, oes);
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
    layout->numberWidth = RecordNumberWidth(target);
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

    std::string_view text;
    std::string decoded;
    Encoding encoding = Encoding::Utf8;
    if (const std::string key = DecodeText({file.get(), size}, &text, &decoded, &encoding, &problem->row); !key.empty())
        return fail(key.c_str());

    // Commas, or semicolons as spreadsheets write them in many locales: the
    // file is read with semicolons when its first record does not split into
    // a record's values at commas but does at semicolons.
    Records out(EstimateRecords(text, layout));
    bool commaFirstRecord = false;
    for (const char separator : {',', ';'}) {
        if (NormaliseInTwo(text, encoding, layout, separator, &out, &commaFirstRecord)) {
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

int CCsvLayout::ReadTable(const char* path, const char* codePage, std::vector<CsvTableRow>* rows, CsvProblem* problem)
{
    *problem = CsvProblem{};
    rows->clear();
    auto fail = [&](const char* key, int row) {
        problem->key = key;
        problem->row = row;
        rows->clear();
        return 0;
    };
    std::unique_ptr<char[]> file;
    size_t size = 0;
    if (!qv700::csv::ReadFile(path, &file, &size))
        return fail("CRDS_ERR_CANNOTOPEN", 0);
    std::string_view text;
    std::string decoded;
    Encoding encoding = Encoding::Utf8;
    int nulRow = 0;
    if (const std::string key = DecodeText({file.get(), size}, &text, &decoded, &encoding, &nulRow); !key.empty())
        return fail(key.c_str(), nulRow);

    std::vector<std::string_view> values;
    char separator = ',';
    {
        RowSplitter commas(text, ',');
        RowSplitter semicolons(text, ';');
        std::vector<std::string_view> other;
        if (commas.Next(&values) == 1 && semicolons.Next(&other) == 1 && other.size() > values.size())
            separator = ';';
    }
    RowSplitter splitter(text, separator);
    int row = 0;
    for (int got; (got = splitter.Next(&values)) != 0;) {
        ++row;
        if (got < 0)
            return fail("CRDS_ERR_FORMAT", row);
        if (values.size() == 1 && values[0].empty())
            continue;
        CsvTableRow& out = rows->emplace_back();
        out.row = row;
        for (const std::string_view value : values)
            out.cells.push_back(encoding == Encoding::CodePage ? qv700::csv::ToUtf8(std::string(value), codePage)
                                                               : std::string(value));
    }
    return 1;
}

std::string CCsvLayout::TitlesRow(const CsvLayout& layout)
{
    std::string row;
    auto quoted = [&row](const std::string& title) {
        row += '"';
        for (char c : TrimTrailingBlanks(title)) {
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
