#pragma once
// One open CSV file: the bytes are read in fixed chunks, decoded to UTF-16 in
// fixed chunks and split into rows one row ahead of the caller, so memory is
// two chunks plus the next row, whatever the size of the file.

#include <unicode/ucnv.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Errors.h"

namespace rowsplit {

struct Options {
    char16_t separator = u',';
    char16_t quote = u'"';
    std::string codePage = "windows-1252";
};

class CsvFile {
public:
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // Opens the file and decides its encoding; null with *error filled when
    // it cannot be read.
    static std::unique_ptr<CsvFile> open(const std::filesystem::path& path, const Options& options, Failure* error);

    // The Scsv_ calls on this file; they set the thread's last error.
    long columnCount();
    long lineSize();
    long read(char* buffer, long size, long* used);

    const char* encoding() const { return m_encoding.c_str(); }

private:
    struct Field {
        int32_t type = 0;
        std::u16string text;
    };
    enum class Decode { Reading, Finished, BadBytes, ReadError };

    CsvFile() = default;

    // Next UTF-16 unit, kEnd at the end of the text, kFail after a failure.
    static constexpr int kEnd = -1;
    static constexpr int kFail = -2;
    int next()
    {
        if (m_pos == m_len && !refill())
            return m_failed ? kFail : kEnd;
        const char16_t c = m_text[m_pos++];
        return c != 0 ? c : zeroChar();
    }
    int peek()
    {
        if (m_pos == m_len && !refill())
            return m_failed ? kFail : kEnd;
        return m_text[m_pos];
    }
    bool refill();
    int zeroChar();
    // Appends the ordinary characters that follow, up to the next separator,
    // quote, line end or zero, in one piece.
    bool takeRun(std::u16string& out);
    bool append(std::u16string& out, char16_t c);

    // Reads the next row ahead: true when it is known (a row or the end).
    bool ensureRow();
    int parseRow();  // 1 row, 0 end, -1 failure
    Field* startField();
    size_t rowSize() const;

    bool fail(long code, std::string text);
    bool failAtLine(long code, long line, const std::string& what);

    std::FILE* m_file = nullptr;
    UConverter* m_converter = nullptr;
    std::string m_encoding;
    char16_t m_separator = u',';
    char16_t m_quote = u'"';

    std::vector<char> m_raw;
    size_t m_rawPos = 0, m_rawLen = 0;
    bool m_rawEnd = false;
    Decode m_decode = Decode::Reading;
    std::vector<char16_t> m_text;
    size_t m_pos = 0, m_len = 0;

    std::vector<Field> m_fields;  // kept between rows so their space is reused
    size_t m_count = 0;           // fields of the row read ahead
    size_t m_rowBytes = 0;        // running size of that row, for the limit
    bool m_hasRow = false;
    bool m_atEnd = false;
    long m_line = 1;  // line of the next character, counted from 1
    bool m_failed = false;
    Failure m_failure;
};

}  // namespace rowsplit
