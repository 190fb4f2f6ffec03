#pragma once
// File access of the converter: the pack read line by line, the binary read
// in pieces, and every output written to a temporary file beside its target
// that replaces the target only when it is complete.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "rdl/AtomicFileWriter.h"
#include "rdl/LineReader.h"

namespace plinkw {

// Longest pack line accepted (without its CR LF); record layouts are held to it.
inline constexpr size_t kMaxLine = size_t{1} << 20;

// Paths as the platform writes them: the suite's paths may use backslashes,
// which are separators everywhere (as the runtime library treats them).
std::string nativePath(std::string path);

// The runtime's line reader (rdl/LineReader.h) with the pack's rules.
class LineReader {
public:
    // Throws an input failure when the file cannot be opened.
    explicit LineReader(const std::string& path);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its CR LF; false at the end of the file. Every
    // line must end with CR LF and be at most kMaxLine characters long (pack
    // format failure otherwise). The view lives until the next call.
    bool next(std::string_view& line);
    // Number of the line last given, from 1.
    uint64_t lineNo() const { return m_lineNo; }

private:
    CLineReader m_reader;
    uint64_t m_lineNo = 0;
};

class InputFile {
public:
    // Throws an input failure when the file cannot be opened.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    uint64_t size() const { return m_size; }
    // Exactly `size` bytes; false when the file ends first.
    bool read(void* data, size_t size);

private:
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

// The runtime's streaming writer (rdl/AtomicFileWriter.h) with the
// converter's own failures.
class OutputFile {
public:
    // Creates the temporary file beside `target`; throws an output failure.
    explicit OutputFile(const std::string& target);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Overwrites bytes already written (a header completed at the end).
    void patch(uint64_t offset, const void* data, size_t size);
    uint64_t size() const { return m_size; }
    // Writes everything to the disk and renames the file over the target.
    void commit();

private:
    [[noreturn]] void writeFailed();

    std::string m_target;
    CAtomicFileWriter m_file;  // removes the temporary file unless committed
    uint64_t m_size = 0;
};

}  // namespace plinkw
