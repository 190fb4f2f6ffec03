/*
 * Turns a CSV file of bytes into rows of UTF-16 fields and copies them out as records in the
 * caller's buffer. open() settles the encoding and leaves the file just past any byte-order mark;
 * after that refill() reads and decodes, next() and peek() hand out characters, and parseRow()
 * builds a row from them. The public calls go through ensureRow(), which parses a row if none is
 * waiting; asking for its size or columns leaves it there, and a successful read() uses it up. A
 * failure in reading or parsing is kept and reported again on later calls.
 */
#include "CsvFile.h"

#include <unicode/ucnv_err.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "Utf8Check.h"
#include "csvreader/Rowsplit.h"

namespace rowsplit {

namespace {

constexpr size_t kRawChunk = 64 * 1024;   // bytes read from the file at a time
constexpr size_t kTextChunk = 64 * 1024;  // UTF-16 units decoded at a time
constexpr size_t kHeadSize = sizeof(Scsv_ColumnHead);
// rowSize() and read() count in kHeadSize, so padding or a new member in the struct would change
// the layout callers walk through.
static_assert(kHeadSize == 12, "a column record starts with three 32-bit values");

std::FILE* openRead(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // The path is held in wide characters on Windows, so the wide call takes it without a
    // conversion that could lose some.
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// Returns null for a name ICU does not know. Otherwise the caller owns the converter and must
// close it.
UConverter* openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return nullptr;
    // Stop at the first byte sequence that is not valid: a file is read exactly
    // or not at all, never with replacement characters.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

}  // namespace

// Both are tested because open() can give up with one or both of them still null.
CsvFile::~CsvFile()
{
    if (m_converter)
        ucnv_close(m_converter);
    if (m_file)
        std::fclose(m_file);
}

// Failures fill *error and return null, so error must point to a real object.
std::unique_ptr<CsvFile> CsvFile::open(const std::filesystem::path& path, const Options& options, Failure* error)
{
    auto failWith = [error](long code, std::string text) {
        error->code = code;
        error->text = std::move(text);
        return nullptr;
    };

    // Check the code page first: a wrong name is the caller's mistake whatever
    // the file holds.
    UConverter* codePage = openConverter(options.codePage.c_str());
    if (!codePage)
        return failWith(SCSV_ERR_CODEPAGE, "the code page \"" + options.codePage + "\" is not known");
    // Opened only to test the name; the converter for reading is opened once the encoding is
    // decided.
    ucnv_close(codePage);

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return failWith(SCSV_ERR_OPEN, "the file does not exist");
    if (std::filesystem::is_directory(status))
        return failWith(SCSV_ERR_OPEN, "the name is a folder, not a file");

    // From here on the file and converter belong to the object, so an early return closes them.
    std::unique_ptr<CsvFile> file(new CsvFile);
    file->m_separator = options.separator;
    file->m_quote = options.quote;
    file->m_file = openRead(path);
    if (!file->m_file)
        return failWith(SCSV_ERR_OPEN, "the file cannot be opened (" + std::generic_category().message(errno) + ")");

    // The byte-order mark decides; without one the whole file is checked once
    // for UTF-8 here, so that every row is decoded the same way.
    unsigned char head[3] = {};
    const size_t headLen = std::fread(head, 1, sizeof head, file->m_file);
    long bomLen = 0;
    if (headLen >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        file->m_encoding = "UTF-8";
        bomLen = 3;
    } else if (headLen >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        file->m_encoding = "UTF-16LE";
        bomLen = 2;
    } else if (headLen >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        file->m_encoding = "UTF-16BE";
        bomLen = 2;
    } else {
        Utf8Check check;
        std::vector<unsigned char> chunk(kRawChunk);
        // The bytes already read for the mark go in first, since the file position is past them.
        // The loop stops at the first invalid chunk, as the answer is then settled.
        bool valid = check.feed(head, headLen);
        while (valid) {
            const size_t n = std::fread(chunk.data(), 1, chunk.size(), file->m_file);
            if (n == 0)
                break;
            valid = check.feed(chunk.data(), n);
        }
        if (std::ferror(file->m_file))
            return failWith(SCSV_ERR_IO, "the file cannot be read to its end");
        file->m_encoding = valid && check.complete() ? "UTF-8" : options.codePage;
    }
    // Goes back to the first byte of text, 0, 2 or 3, so the mark does not end up in the first
    // field and the bytes read for the check are read again.
    if (std::ferror(file->m_file) || std::fseek(file->m_file, bomLen, SEEK_SET) != 0)
        return failWith(SCSV_ERR_IO, "the file cannot be read to its end");

    file->m_converter = openConverter(file->m_encoding.c_str());
    if (!file->m_converter)
        return failWith(SCSV_ERR_CODEPAGE, "the code page \"" + file->m_encoding + "\" is not known");
    file->m_raw.resize(kRawChunk);
    file->m_text.resize(kTextChunk);
    return file;
}

// Keeps the failure for good and drops any row read ahead. It returns false so that callers can
// fail and return in one statement.
bool CsvFile::fail(long code, std::string text)
{
    m_failed = true;
    m_failure.code = code;
    m_failure.text = std::move(text);
    m_hasRow = false;
    setError(m_failure);
    return false;
}

// The line is passed in because an unclosed quote is reported where it opened, not where the
// reader has got to.
bool CsvFile::failAtLine(long code, long line, const std::string& what)
{
    return fail(code, "line " + std::to_string(line) + ": " + what);
}

// Called when the decoded text is used up. False means the end of the text or a failure, and
// m_failed tells which.
bool CsvFile::refill()
{
    m_pos = m_len = 0;
    // Repeats because a chunk of bytes may give no character at all, for instance when it holds
    // just the start of one.
    while (m_decode == Decode::Reading) {
        if (m_rawPos == m_rawLen && !m_rawEnd) {
            m_rawLen = std::fread(m_raw.data(), 1, m_raw.size(), m_file);
            m_rawPos = 0;
            if (std::ferror(m_file)) {
                m_decode = Decode::ReadError;
                break;
            }
            // A short read marks the end. A file of exactly 65536 bytes fills the first chunk, so
            // the end is seen on the next read, which returns 0 bytes; the converter is then
            // called with no input, just to flush.
            m_rawEnd = m_rawLen < m_raw.size();
        }
        const char* source = m_raw.data() + m_rawPos;
        char16_t* target = m_text.data();
        UErrorCode status = U_ZERO_ERROR;
        // Flushing at the end of the file reports a sequence cut off there.
        ucnv_toUnicode(m_converter, &target, m_text.data() + m_text.size(), &source, m_raw.data() + m_rawLen, nullptr,
                       m_rawEnd, &status);
        // Bytes not taken yet stay in m_raw and are converted on the next call before more are
        // read.
        m_rawPos = static_cast<size_t>(source - m_raw.data());
        m_len = static_cast<size_t>(target - m_text.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // more text from the same bytes on the next call
        } else if (U_FAILURE(status)) {
            m_decode = Decode::BadBytes;  // what was decoded before still counts
        } else if (m_rawEnd) {
            m_decode = Decode::Finished;
        }
        // Text decoded ahead of bad bytes is handed out first. The failure is raised on the next
        // call, when m_line has reached the place.
        if (m_len > 0)
            return true;
    }
    if (m_decode == Decode::BadBytes)
        failAtLine(SCSV_ERR_ENCODING, m_line, "bytes that are not valid " + m_encoding);
    else if (m_decode == Decode::ReadError)
        failAtLine(SCSV_ERR_IO, m_line, "the file cannot be read to its end");
    return false;
}

int CsvFile::zeroChar()
{
    failAtLine(SCSV_ERR_ZERO_CHAR, m_line, "a zero character (this is not a text file)");
    return kFail;
}

// Counts before storing, so an overlong row is stopped before it takes more memory.
bool CsvFile::append(std::u16string& out, char16_t c)
{
    m_rowBytes += 2;
    if (m_rowBytes > static_cast<size_t>(SCSV_MAX_LINE_SIZE))
        return failAtLine(SCSV_ERR_ROW_TOO_LONG, m_line, "the row is too long");
    out.push_back(c);
    return true;
}

bool CsvFile::takeRun(std::u16string& out)
{
    for (;;) {
        // The end of the text is not an error here: the run is complete and the caller's next()
        // returns kEnd.
        if (m_pos == m_len && !refill())
            return !m_failed;
        const char16_t* begin = m_text.data() + m_pos;
        const char16_t* end = m_text.data() + m_len;
        const char16_t* p = begin;
        // Stops at a zero too, so that next() meets it and reports it.
        while (p < end && *p != m_separator && *p != m_quote && *p != u'\r' && *p != u'\n' && *p != 0)
            ++p;
        const size_t n = static_cast<size_t>(p - begin);
        m_rowBytes += 2 * n;
        if (m_rowBytes > static_cast<size_t>(SCSV_MAX_LINE_SIZE))
            return failAtLine(SCSV_ERR_ROW_TOO_LONG, m_line, "the row is too long");
        out.append(begin, n);
        m_pos += n;
        // Stopped by a character, which stays unread. Otherwise the chunk ran out and the run goes
        // on in the next one.
        if (p < end)
            return true;
    }
}

// Counts the field's head and closing zero, 14 bytes, before its text. For the row ab, the sum is
// 12 + (14 + 4) + 14 = 44, the same as rowSize() gives. The pointer holds until the next call,
// which may move the fields.
CsvFile::Field* CsvFile::startField()
{
    m_rowBytes += kHeadSize + 2;
    if (m_rowBytes > static_cast<size_t>(SCSV_MAX_LINE_SIZE)) {
        failAtLine(SCSV_ERR_ROW_TOO_LONG, m_line, "the row is too long");
        return nullptr;
    }
    if (m_count == m_fields.size())
        m_fields.emplace_back();
    Field* field = &m_fields[m_count++];
    field->text.clear();
    return field;
}

int CsvFile::parseRow()
{
    m_count = 0;
    m_rowBytes = kHeadSize;  // the end record
    int c = next();
    // A file ending in a line end thus gives no extra row, while an empty line in between gives a
    // row of one empty field.
    if (c == kEnd)
        return 0;  // also an empty last line: the text after the last line end
    for (;;) {     // one field per pass, c is its first character
        if (c == kFail)
            return -1;
        Field* field = startField();
        if (!field)
            return -1;
        if (c == m_quote) {
            field->type = SCSV_COLUMN_QUOTED;
            // Kept for the message, as m_line moves on over line ends inside the quotes.
            const long startLine = m_line;
            for (;;) {
                if (!takeRun(field->text))
                    return -1;
                c = next();
                if (c == m_quote) {
                    // A quote followed by another stands for one: "a""b" gives a"b. A single one
                    // closes the field.
                    if (peek() != m_quote)
                        break;
                    next();  // a doubled quote is one quote
                } else if (c == kEnd) {
                    failAtLine(SCSV_ERR_QUOTE, startLine, "a quoted field is not closed before the end of the file");
                    return -1;
                } else if (c == kFail) {
                    return -1;
                } else if (c == u'\r' || c == u'\n') {
                    // A line end inside quotes belongs to the field as it stands.
                    if (c == u'\r' && peek() == u'\n') {
                        // The CR is stored here and the LF by the common append below, so the pair
                        // is kept whole but counted as one line.
                        if (!append(field->text, u'\r'))
                            return -1;
                        c = next();
                    }
                    ++m_line;
                }
                if (!append(field->text, static_cast<char16_t>(c)))
                    return -1;
            }
            // Text after the closing quote is kept as it is, as spreadsheets do.
            c = next();
            // "ab"cd gives abcd and stays of the quoted type. Quotes met here are kept as ordinary
            // characters.
            while (c >= 0 && c != m_separator && c != u'\r' && c != u'\n') {
                if (!append(field->text, static_cast<char16_t>(c)) || !takeRun(field->text))
                    return -1;
                c = next();
            }
        } else {
            // A quote inside an unquoted field is an ordinary character.
            field->type = SCSV_COLUMN_TEXT;
            while (c >= 0 && c != m_separator && c != u'\r' && c != u'\n') {
                if (!append(field->text, static_cast<char16_t>(c)) || !takeRun(field->text))
                    return -1;
                c = next();
            }
            // Only an unquoted field gets this type; "" stays quoted although its text is empty.
            if (field->text.empty())
                field->type = SCSV_COLUMN_EMPTY;
        }
        if (c == m_separator) {
            // If the text ends right after a separator, the next pass still makes a field from
            // kEnd, so a last line a, has two columns.
            c = next();
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && peek() == u'\n')
                next();
            ++m_line;
            return 1;
        }
        return c == kEnd ? 1 : -1;
    }
}

bool CsvFile::ensureRow()
{
    if (m_failed) {
        // Set again because the thread's last error may have been replaced since.
        setError(m_failure);
        return false;
    }
    if (m_hasRow || m_atEnd)
        return true;
    try {
        const int result = parseRow();
        if (result < 0)
            return false;
        m_hasRow = result == 1;
        m_atEnd = result == 0;
        return true;
    } catch (const std::bad_alloc&) {
        return fail(SCSV_ERR_MEMORY, "not enough memory for the row");
    }
}

// The exact size read() writes: per field a head, the text at two bytes a unit and a zero, then
// the end record.
size_t CsvFile::rowSize() const
{
    size_t size = kHeadSize;
    for (size_t i = 0; i < m_count; ++i)
        size += kHeadSize + 2 * (m_fields[i].text.size() + 1);
    return size;
}

// Does not use the row up. 0 means the end of the file, since a row has at least one field.
long CsvFile::columnCount()
{
    if (!ensureRow())
        return -1;
    return m_hasRow ? static_cast<long>(m_count) : 0;
}

long CsvFile::lineSize()
{
    if (!ensureRow())
        return -1;
    return m_hasRow ? static_cast<long>(rowSize()) : 0;
}

// Returns 1 for a row, 0 at the end and -1 on failure; *used stays 0 unless a row was copied.
long CsvFile::read(char* buffer, long size, long* used)
{
    if (used)
        *used = 0;
    if (!ensureRow())
        return -1;
    if (!m_hasRow)
        return 0;
    const size_t needed = rowSize();
    if (size < 0 || static_cast<size_t>(size) < needed) {
        // Uses setError() and not fail(), so the row stays and the caller can try again with a
        // larger buffer.
        setError(SCSV_ERR_BUFFER, "the buffer holds " + std::to_string(size < 0 ? 0 : size) + " bytes, the row needs " +
                                      std::to_string(needed));
        return -1;
    }
    if (!buffer) {
        setError(SCSV_ERR_ARGUMENT, "no buffer");
        return -1;
    }
    char* out = buffer;
    for (size_t i = 0; i < m_count; ++i) {
        const Field& field = m_fields[i];
        const size_t textBytes = 2 * (field.text.size() + 1);
        const Scsv_ColumnHead head = {field.text.empty() ? 0 : 1, static_cast<int32_t>(textBytes), field.type};
        // Copied byte by byte because heads need not be aligned: an empty column takes 14 bytes,
        // so the next head starts at offset 14.
        std::memcpy(out, &head, kHeadSize);
        out += kHeadSize;
        std::memcpy(out, field.text.data(), textBytes - 2);
        out += textBytes - 2;
        const char16_t zero = 0;
        std::memcpy(out, &zero, 2);
        out += 2;
    }
    const Scsv_ColumnHead end = {0, 0, SCSV_COLUMN_END};
    std::memcpy(out, &end, kHeadSize);
    // Cleared once the whole row is copied; the next call then parses the following one.
    m_hasRow = false;
    if (used)
        *used = static_cast<long>(needed);
    return 1;
}

}  // namespace rowsplit
