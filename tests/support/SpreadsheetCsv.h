#pragma once
// Program text files and CSV exports as a spreadsheet program saves them back,
// and the small text helpers the CSV tests read and edit them with.

#include <cctype>
#include <string>
#include <vector>

namespace qv700test {

// The values of one line of a program text file or of a CSV row written with
// commas: quoted values lose their quotes, a doubled quote inside is one.
inline std::vector<std::string> CsvValues(const std::string& line)
{
    std::vector<std::string> values(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                values.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            values.emplace_back();
        } else {
            values.back() += c;
        }
    }
    return values;
}

// The lines of a text whose lines end with CR LF, without their line ends.
inline std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// `text` (lines ending with CR LF) with its line `index` (from 0) replaced.
inline std::string ReplaceLine(const std::string& text, int index, const std::string& line)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find("\r\n", start) + 2;
    const size_t end = text.find("\r\n", start);
    return text.substr(0, start) + line + (end == std::string::npos ? std::string() : text.substr(end));
}

// How a spreadsheet program saves a CSV file.
struct SpreadsheetShape {
    enum Quoting {
        QuoteTexts,   // every value that is no number and not empty
        QuoteNeeded,  // only values holding a quote, a line break or the separator
        QuoteAll,     // every value
    };
    const char* name;
    bool bom = true;
    const char* lineEnd = "\r\n";
    bool finalLineEnd = true;
    char separator = ',';
    bool titles = false;  // the file starts with a row of field titles
    Quoting quoting = QuoteTexts;
    bool reformat = true;           // numbers without leading zeros, texts without trailing blanks
    bool padHeaders = true;         // header lines filled with empty values to the records' width
    bool lowerCaseHeaders = false;  // the header lines' kind letter in lower case
};

// A program text file or CSV export (lines ending with CR LF) as a
// spreadsheet saves it back in `shape`.
inline std::string AsSpreadsheet(const std::string& text, const SpreadsheetShape& shape)
{
    const std::vector<std::string> lines = CrLfLines(text);
    const size_t headers = shape.titles ? 1 : 0;  // the first header line
    const size_t width = lines.size() > headers + 3 ? CsvValues(lines[headers + 3]).size() : 0;
    std::string out = shape.bom ? "\xEF\xBB\xBF" : "";
    for (size_t n = 0; n < lines.size(); ++n) {
        std::vector<std::string> values = CsvValues(lines[n]);
        const bool header = n >= headers && n < headers + 3;
        if (header && shape.padHeaders)
            values.resize(width);
        if (header && shape.lowerCaseHeaders && !values[0].empty())
            values[0][0] = static_cast<char>(std::tolower(static_cast<unsigned char>(values[0][0])));
        for (size_t i = 0; i < values.size(); ++i) {
            std::string value = values[i];
            if (i)
                out += shape.separator;
            const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            if (shape.reformat && number) {
                const size_t first = value.find_first_not_of('0');
                value = first == std::string::npos ? "0" : value.substr(first);
            } else if (shape.reformat) {
                value.erase(value.find_last_not_of(' ') + 1);
            }
            const bool quote = shape.quoting == SpreadsheetShape::QuoteAll ||
                               (shape.quoting == SpreadsheetShape::QuoteTexts && !number && !value.empty()) ||
                               value.find_first_of(std::string("\"\r\n") + shape.separator) != std::string::npos;
            if (quote) {
                std::string quoted = "\"";
                for (char c : value)
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                value = quoted + "\"";
            }
            out += value;
        }
        if (n + 1 < lines.size() || shape.finalLineEnd)
            out += shape.lineEnd;
    }
    return out;
}

}  // namespace qv700test
