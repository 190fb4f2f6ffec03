#pragma once
// The one reader of 8-bit text files line by line (pack text files above
// all). It gives each line as it is in the file, up to its LF; what a line
// must look like is the caller's rule: the archive library takes any line
// ending, the converter only CR LF and lines of a bounded length.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "rdl/Export.h"

class QV700RDL_API CLineReader {
public:
    enum Result {
        Line,       // a line was given
        End,        // the file has ended (no bytes left)
        TooLong,    // the line being read is longer than the limit
        ReadError,  // the system could not read the file
    };

    CLineReader() = default;
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // 1 when the file could be opened for reading.
    int Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }

    // The next line without its LF (a CR before the LF stays in it); `ended`
    // is false for a last line without LF. TooLong once more than `limit`
    // bytes have been read without an LF; a line with its LF is given
    // whatever its length. The view lives until the next call. The buffer
    // starts at 64 KiB, is never zeroed and grows only for a line that does
    // not fit: the unfinished line is moved to its front and read behind.
    Result Next(std::string_view& line, bool& ended, size_t limit = SIZE_MAX);
    // The rest of the file after the lines given, in blocks: what is
    // buffered first, then fresh reads. End when nothing is left.
    Result NextBlock(std::string_view& block);

private:
    // Reads behind what is buffered; false at the end or on an error.
    bool Fill();

    std::FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_failed = false;
};
