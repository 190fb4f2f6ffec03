/*
 * Checks paths, reads packs and binaries, and writes outputs, turning trouble on the way into a
 * Failure with a code and a reason. Both readers require a regular file before they open it, and
 * then tell a normal end of data (false) from a read error (thrown). An output goes from its
 * constructor through write() and patch() to commit(); until the commit the target keeps its old
 * content.
 */
#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Converter.h"
#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace plinkw {

namespace {

// A folder fails here too, and so does a path whose status cannot be read: the query then gives
// false, so the message is the same.
void checkInput(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        fail(kInput, "the file \"" + path + "\" does not exist");
}

std::FILE* openToRead(const std::string& path)
{
    checkInput(path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        fail(kInput, "the file \"" + path + "\" cannot be opened");
    return f;
}

}  // namespace

// On Windows the path stays as it is; elsewhere "DATA\A.TXT" becomes "DATA/A.TXT".
std::string nativePath(std::string path)
{
#if !defined(_WIN32)
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

// ---------------------------------------------------------------------------

LineReader::LineReader(const std::string& path)
{
    checkInput(path);
    if (!m_reader.Open(path))
        fail(kInput, "the file \"" + path + "\" cannot be opened");
}

// The count goes up once a line has its line end, so failures before that name m_lineNo + 1 and
// later ones m_lineNo. Both mean the line being read.
bool LineReader::next(std::string_view& line)
{
    bool ended = false;
    // The limit is one above kMaxLine because the CR still belongs to the line at this point.
    switch (m_reader.Next(line, ended, kMaxLine + 1)) {
        case CLineReader::End:
            return false;
        case CLineReader::TooLong:
            fail(kPackFormat, "pack line " + std::to_string(m_lineNo + 1) + " is longer than " +
                                  std::to_string(kMaxLine) + " characters");
        case CLineReader::ReadError:
            fail(kInput, "the pack text file cannot be read");
        case CLineReader::Line:
            break;
    }
    if (!ended)
        fail(kPackFormat, "pack line " + std::to_string(m_lineNo + 1) + ", the last one, has no line end");
    ++m_lineNo;
    if (line.empty() || line.back() != '\r')
        fail(kPackFormat, "pack line " + std::to_string(m_lineNo) + " does not end with CR LF");
    line.remove_suffix(1);
    if (line.size() > kMaxLine)
        fail(kPackFormat,
             "pack line " + std::to_string(m_lineNo) + " is longer than " + std::to_string(kMaxLine) + " characters");
    return true;
}

// ---------------------------------------------------------------------------

InputFile::InputFile(const std::string& path) : m_file(openToRead(path))
{
    std::error_code ec;
    m_size = fs::file_size(path, ec);
    if (ec) {
        // A constructor that throws gets no destructor call, so the file has to be closed by hand
        // here.
        std::fclose(m_file);
        fail(kInput, "the size of \"" + path + "\" cannot be read");
    }
}

InputFile::~InputFile()
{
    std::fclose(m_file);
}

// A short read at the end of the file gives false and leaves the judgement to the caller; a device
// error throws instead.
bool InputFile::read(void* data, size_t size)
{
    if (size == 0)
        return true;
    const size_t got = std::fread(data, 1, size, m_file);
    if (got != size && std::ferror(m_file))
        fail(kInput, "the binary file cannot be read");
    return got == size;
}

// ---------------------------------------------------------------------------

OutputFile::OutputFile(const std::string& target) : m_target(target)
{
    const fs::path path(target);
    std::error_code ec;
    const fs::path folder = path.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
        fail(kOutput, "the folder of \"" + target + "\" does not exist");
    if (fs::is_directory(path, ec))
        fail(kOutput, "\"" + target + "\" is a folder");
    // A store's working program file changes only through the suite's change
    // gateway: the caller has the converter write elsewhere and puts it in.
    if (AecrbsPgmFileOfPath(target.c_str(), nullptr, nullptr, nullptr)) {
        AecrbsNoteWriteError(EPERM);
        fail(kOutput, "\"" + target + "\" is a store's working program file");
    }
    // A failure records its cause: the caller's message names it (a full
    // disk is no damaged archive).
    if (!m_file.Open(target, CAtomicFileWriter::Durable))
        fail(kOutput, "no temporary file can be created beside \"" + target + "\"");
}

void OutputFile::writeFailed()
{
    // Separates a finished file that could not take the target's place from one that could not be
    // written.
    if (m_file.ReplaceFailed())
        fail(kOutput, "\"" + m_target + "\" cannot be replaced: " + m_file.ErrorText());
    fail(kOutput, "\"" + m_target + "\" cannot be written: " + m_file.ErrorText());
}

void OutputFile::write(const void* data, size_t size)
{
    if (!m_file.Write(data, size))
        writeFailed();
    // Counts appended bytes only; patch() overwrites within them and leaves the size alone.
    m_size += size;
}

void OutputFile::patch(uint64_t offset, const void* data, size_t size)
{
    if (!m_file.Patch(offset, data, size))
        writeFailed();
}

void OutputFile::commit()
{
    if (!m_file.Commit())
        writeFailed();
}

}  // namespace plinkw
