#pragma once
// File helpers of the archive library: a line reader for 8-bit text files and
// a writer that replaces its target only when it is complete, both over the
// runtime's own.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "rdl/AtomicFileWriter.h"
#include "rdl/LineReader.h"

namespace qv700::crp {

class AtomicWriter;

// Lines of an 8-bit text file, through the runtime's line reader
// (rdl/LineReader.h). A line ends at LF; a CR before the LF is not part of the
// line. A last line without LF is a line too.
class LineReader {
public:
    explicit LineReader(const std::string& path) { m_reader.Open(path); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return m_reader.IsOpen(); }
    // The next line; false at the end of the file or on a read error.
    bool Next(std::string& line);
    // True when reading stopped on an error rather than at the end.
    bool Failed() const { return m_failed; }
    // Writes the lines Next would still give to `out`, each ending in CR LF,
    // as WriteLine would, but in blocks of the file rather than line by line.
    // Call it right after Next gave a line. False on a read error.
    bool CopyRestAsLines(AtomicWriter& out);

private:
    CLineReader m_reader;
    bool m_failed = false;
};

// Writes a whole file through the runtime's streaming writer
// (rdl/AtomicFileWriter.h): a new temporary file beside `target`, renamed over
// the target on Commit (a store's working program file through the change
// gateway). Destroyed without a successful Commit, it removes the temporary
// file and leaves the target as it was. Output is buffered.
class AtomicWriter {
public:
    // `durable`: push the data to the disk before the rename (the store's own
    // files); temporary files of a conversion need not be.
    AtomicWriter(const std::string& target, bool durable);
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    bool IsOpen() const { return m_file.IsOpen(); }
    void Write(std::string_view bytes) { m_file.Write(bytes.data(), bytes.size()); }
    // The line and CR LF.
    void WriteLine(std::string_view line);
    bool Commit() { return m_file.Commit() == 1; }
    const std::string& Target() const { return m_target; }

private:
    std::string m_target;
    CAtomicFileWriter m_file;
};

// While one is alive on a thread, the AtomicWriters made on that thread skip
// the push to the disk even when asked for it: the files are a scratch copy
// that is thrown away afterwards, so only the rename's atomicity matters.
class ScratchWrites {
public:
    ScratchWrites();
    ~ScratchWrites();
    ScratchWrites(const ScratchWrites&) = delete;
    ScratchWrites& operator=(const ScratchWrites&) = delete;
};

// Copies `from` whole over `to` through an AtomicWriter; `durable` as there.
bool CopyWholeFile(const std::string& from, const std::string& to, bool durable);

// Removes a file, quietly; nothing happens for an empty path.
void RemoveFile(const std::string& path);
// 1 when `path` is a regular file.
bool IsFile(const std::string& path);
// The path made absolute (unchanged when that fails).
std::string AbsolutePath(const std::string& path);
// Copies `text` into a 261-byte path buffer; false (buffer untouched) when it
// does not fit.
bool PutPath(const std::string& text, char* out);

}  // namespace qv700::crp
