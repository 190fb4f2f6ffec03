#include "PgmHandleFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "rdl/BasePath.h"
#include "rdl/PgmChange.h"

namespace {

// Program files are small; anything near 2 GiB is not one.
constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;
// The first look at a file; headers are a few short lines.
constexpr size_t kFirstLook = 4096;

enum class Head { Ok, Fail, More };

const char* findLineEnd(const char* from, size_t length)
{
    const char* end = from + length;
    for (const char* p = from; p + 1 < end; ++p) {
        // The search stops one byte before the end, so p[1] can be read. A CR without an LF is
        // passed over and the search goes on.
        p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p - 1)));
        if (!p)
            return nullptr;
        if (p[1] == '\n')
            return p;
    }
    return nullptr;
}

// Finds record 1 and the record length in the first `available` bytes of a
// file. `whole` says they are the whole file; otherwise a decision that needs
// more bytes answers More.
Head measureHead(const char* data, size_t available, bool whole, PgmTextMeasure* m)
{
    static const struct {
        const char* text;
        size_t length;
    } kRecordOne[] = {{"000001", 6}, {"00001", 5}, {"0001", 4}};

    size_t at = 0;
    for (;;) {
        const size_t rest = available - at;
        int width = 0;
        // With four bytes at hand, "0000" may still become 000001 or 00001, so more are asked for,
        // while "0001" settles on a width of 4 at once.
        for (const auto& one : kRecordOne) {
            if (rest >= one.length) {
                if (std::memcmp(data + at, one.text, one.length) == 0) {
                    width = static_cast<int>(one.length);
                    break;
                }
            } else if (!whole && std::memcmp(data + at, one.text, rest) == 0) {
                return Head::More;  // the bytes present do not decide yet
            }
        }
        if (width) {
            m->recordNoWidth = width;
            break;
        }
        const char* end = findLineEnd(data + at, rest);
        if (!end)
            return whole ? Head::Fail : Head::More;
        // No record number here, so this is a header line: go past its CR LF and try the next one.
        at = static_cast<size_t>(end - data) + 2;
    }
    m->dataOffset = at;
    const char* end = findLineEnd(data + at, available - at);
    if (!end) {
        if (!whole)
            return Head::More;
        m->recordLength = 0;  // record 1 without its line end: nothing to measure
        m->recordCount = 0;
        return Head::Ok;
    }
    // Record 1 has at least four digits and CR LF, so the length is never below 6 and the division
    // cannot be by zero. With 950 bytes from record 1 on and a length of 90, the count is 10 and
    // the last 50 bytes are left out.
    m->recordLength = static_cast<size_t>(end - (data + at)) + 2;
    m->recordCount = static_cast<int>((m->fileSize - at) / m->recordLength);
    return Head::Ok;
}

// The last record must begin with the record count; a trailing line as long as
// a record that does not is no record.
bool lastCarriesCount(const char* record, size_t available, int count)
{
    char six[16], five[16], four[16];
    std::snprintf(six, sizeof six, "%06d", count);
    std::snprintf(five, sizeof five, "%05d", count);
    std::snprintf(four, sizeof four, "%04d", count);
    const auto begins = [&](const char* text, size_t n) { return available >= n && std::memcmp(record, text, n) == 0; };
    // Any of the three widths will do, whichever record 1 uses: a count of 12 may stand as 000012,
    // 00012 or 0012.
    return begins(six, 6) || begins(five, 5) || begins(four, 4);
}

size_t recordStart(const PgmTextMeasure& m, int recordNo)
{
    // Records count from 1: with data at 100 and a length of 90, record 3 starts at 280.
    return m.dataOffset + static_cast<size_t>(recordNo - 1) * m.recordLength;
}

bool readAt(std::ifstream& in, uint64_t at, char* out, size_t length)
{
    // An earlier read may have left the stream in a failed state, in which the seek would fail
    // too.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    return static_cast<bool>(in.read(out, static_cast<std::streamsize>(length)));
}

}  // namespace

bool PgmTextMeasure::Matches(const PgmFileLayout& layout) const
{
    // A width of 6 and 80 bytes of fields need a length of 88, the last two being CR LF.
    return recordLength == 0 ||
           recordLength == static_cast<size_t>(recordNoWidth) + static_cast<size_t>(layout.fieldsLength) + 2;
}

bool MeasurePgmText(const char* path, PgmTextMeasure* measure)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.seekg(0, std::ios::end))
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize)
        return false;
    PgmTextMeasure m;
    m.fileSize = static_cast<uint64_t>(size);

    std::string head;
    // The look grows eightfold, from 4096 to 32768 bytes and on, up to the file size. It must end
    // there, since measureHead never answers More for a whole file.
    for (size_t look = kFirstLook;; look *= 8) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(look, m.fileSize));
        head.resize(length);
        if (!readAt(in, 0, head.data(), length))
            return false;
        const Head result = measureHead(head.data(), length, length == m.fileSize, &m);
        if (result == Head::Fail)
            return false;
        if (result == Head::Ok)
            break;
    }
    if (m.recordLength) {
        char first[6];
        const size_t length = std::min<size_t>(sizeof first, m.recordLength);
        // The count is at least 1 here, because record 1 was found with its line end.
        if (!readAt(in, recordStart(m, m.recordCount), first, length))
            return false;
        // At most one line is taken off. A single record carries its own count of 1, so it always
        // stays.
        if (!lastCarriesCount(first, length, m.recordCount))
            --m.recordCount;
    }
    *measure = m;
    return true;
}

bool ReadPgmTextRecord(const char* path, const PgmTextMeasure& measure, int recordNo, std::string* record)
{
    // A file measured without a whole record has a count of 0, so it is refused here before its
    // zero length is used.
    if (recordNo < 1 || recordNo > measure.recordCount)
        return false;
    std::ifstream in(path, std::ios::binary);
    record->resize(measure.recordLength);
    return in && readAt(in, recordStart(measure, recordNo), record->data(), measure.recordLength);
}

bool PgmTextFile::Load(const char* path)
{
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize)
        return false;
    // Not zero-filled first: the read fills every byte.
    auto data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size) + kPadding);
    std::memset(data.get() + size, 0, kPadding);
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    const size_t read = std::fread(data.get(), 1, static_cast<size_t>(size), file);
    // A short read shows that the file shrank; one byte more than expected shows that it grew.
    const bool atEnd = std::fgetc(file) == EOF;
    std::fclose(file);
    if (read != size || !atEnd)
        return false;  // the file changed while it was read

    PgmTextMeasure m;
    m.fileSize = size;
    if (measureHead(data.get(), static_cast<size_t>(size), true, &m) != Head::Ok)
        return false;
    if (m.recordLength) {
        const size_t last = recordStart(m, m.recordCount);
        if (!lastCarriesCount(data.get() + last, static_cast<size_t>(size) - last, m.recordCount))
            --m.recordCount;
    }
    // The members change only after all checks, so a failed Load keeps the former contents. A
    // successful one ends the pointers Record gave into the old buffer.
    m_data = std::move(data);
    m_measure = m;
    return true;
}

char* PgmTextFile::Record(int recordNo)
{
    if (!m_data || recordNo < 1 || recordNo > m_measure.recordCount)
        return nullptr;
    return m_data.get() + recordStart(m_measure, recordNo);
}

bool PgmTextFile::Save(const char* path) const
{
    return m_data && AecrbsPgmFileWrite(path, nullptr, 0, m_data.get(), static_cast<size_t>(m_measure.fileSize)) == 1;
}

bool RecordFramed(const char* record, int recordNo, const PgmTextMeasure& measure)
{
    int number = 0;
    for (int i = 0; i < measure.recordNoWidth; ++i) {
        if (record[i] < '0' || record[i] > '9')
            return false;
        number = number * 10 + (record[i] - '0');
    }
    // The number must equal the position asked for, so a line of another length earlier in the
    // file, which shifts the later records, shows up here.
    return number == recordNo && record[measure.recordLength - 2] == '\r' && record[measure.recordLength - 1] == '\n';
}
