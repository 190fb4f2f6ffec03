#include "QV700txt/PgmFileRW.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "rdl/BasePath.h"
#include "rdl/PgmChange.h"
#include "rdl/SplitData.h"

namespace {

constexpr unsigned long kNotFound = std::numeric_limits<unsigned long>::max();
// Program files are small; anything near 4 GiB is not one.
constexpr std::uintmax_t kMaxFileSize = 0x7FFFFFFF;

}  // namespace

CQV700txtPgmFileRW::CQV700txtPgmFileRW(const char* path)
{
    // A path longer than the buffer is refused rather than cut (the object
    // then reads nothing): cut, it would name another file.
    if (path && std::strlen(path) < sizeof m_path)
        std::snprintf(m_path, sizeof m_path, "%s", path);
}

unsigned long CQV700txtPgmFileRW::SearchString(const char* text, const char* pattern)
{
    const char* found = std::strstr(text, pattern);
    return found ? static_cast<unsigned long>(found - text) : kNotFound;
}

int CQV700txtPgmFileRW::ReadPgmFile()
{
    if (m_buffer)
        return 0;
    // Read to the end, whatever size the file had a moment ago: a file that
    // grows meanwhile is read whole, so it is never written back shorter.
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return 0;
    std::error_code ec;
    std::uintmax_t expected = std::filesystem::file_size(m_path, ec);
    if (ec || expected > kMaxFileSize)
        expected = 0;
    // Straight into the object's buffer, in one read of the size the file
    // has now: the file is not copied or the buffer cleared first, which for
    // files of megabytes costs more than the read. Whatever the file gained
    // meanwhile is read after it.
    size_t size = static_cast<size_t>(expected);
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    in.read(bytes.get(), static_cast<std::streamsize>(size));
    size = static_cast<size_t>(in.gcount());
    if (in) {
        std::string more;
        char chunk[65536];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            more.append(chunk, static_cast<size_t>(in.gcount()));
            if (size + more.size() > kMaxFileSize)
                return 0;
        }
        if (!more.empty()) {
            std::unique_ptr<char[]> grown(new char[size + more.size() + 1]);
            std::memcpy(grown.get(), bytes.get(), size);
            std::memcpy(grown.get() + size, more.data(), more.size());
            bytes = std::move(grown);
            size += more.size();
        }
    }
    if (in.bad())
        return 0;
    return Measure(std::move(bytes), size);
}

int CQV700txtPgmFileRW::ReadPgmText(PgmTextBuffer text)
{
    if (m_buffer || !text.bytes || text.size > kMaxFileSize)
        return 0;
    return Measure(std::move(text.bytes), text.size);
}

int CQV700txtPgmFileRW::Measure(std::unique_ptr<char[]> bytes, size_t size)
{
    bytes[size] = '\0';
    m_buffer = std::move(bytes);
    m_fileSize = static_cast<uint32_t>(size);

    m_recordLength = NotMeasured;
    const char* buffer = m_buffer.get();
    if (!FindRecord1(buffer))
        return 0;
    const unsigned long end = SearchString(buffer + m_dataOffset, "\r\n");
    if (end == kNotFound)
        return 1;  // record 1 without its line end: nothing is measured
    m_recordLength = static_cast<uint32_t>(end) + 2;
    m_recordCount = static_cast<int>((m_fileSize - static_cast<uint32_t>(m_dataOffset)) / m_recordLength);
    if (!IsLastRecord(buffer + m_dataOffset + static_cast<size_t>(m_recordCount - 1) * m_recordLength))
        --m_recordCount;

    // Every comma counts, quoted or not. Counted on a copy of record 1 of any
    // length.
    const std::string record1(buffer + m_dataOffset, m_recordLength);
    m_fieldCount = static_cast<uint32_t>(CSplitStringData(record1.c_str(), ",").GetCount());
    return 1;
}

int CQV700txtPgmFileRW::FindRecord1(const char* text)
{
    // Record 1 is the first line that starts with record number 1; every line
    // before it is a header line.
    for (;;) {
        const char* line = text + m_dataOffset;
        if (std::strncmp(line, "000001", 6) == 0) {
            m_recordNoWidth = 6;
        } else if (std::strncmp(line, "00001", 5) == 0) {
            m_recordNoWidth = 5;
        } else if (std::strncmp(line, "0001", 4) == 0) {
            m_recordNoWidth = 4;
        } else {
            const unsigned long end = SearchString(line, "\r\n");
            if (end == kNotFound)
                return 0;
            ++m_headerLineCount;
            m_dataOffset += static_cast<int>(end) + 2;
            continue;
        }
        return 1;
    }
}

int CQV700txtPgmFileRW::IsLastRecord(const char* record) const
{
    // A trailing line as long as a record that does not carry the last record
    // number is not a record.
    char six[16], five[16], four[16];
    std::snprintf(six, sizeof six, "%06d", m_recordCount);
    std::snprintf(five, sizeof five, "%05d", m_recordCount);
    std::snprintf(four, sizeof four, "%04d", m_recordCount);
    return std::strncmp(record, six, 6) == 0 || std::strncmp(record, five, 5) == 0 ||
           std::strncmp(record, four, 4) == 0;
}

int CQV700txtPgmFileRW::MeasureHead(const char* path, PgmFileHead* head)
{
    // The header lines and record 1 are near the start; the count follows
    // from the size; the last record is read where it must be.
    *head = PgmFileHead{};
    CQV700txtPgmFileRW file(path);
    std::ifstream in(file.m_path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file.m_path, ec);
    if (!in || ec || size > kMaxFileSize)
        return -1;
    std::string part(static_cast<size_t>(std::min<std::uintmax_t>(size, 65536)), '\0');
    in.read(part.data(), static_cast<std::streamsize>(part.size()));
    part.resize(static_cast<size_t>(in.gcount()));
    if (part.size() != std::min<std::uintmax_t>(size, 65536))
        return -1;
    // Header lines or record 1 beyond the start need the whole file.
    if (!file.FindRecord1(part.c_str()))
        return size <= part.size() ? -1 : 0;
    const unsigned long end = SearchString(part.c_str() + file.m_dataOffset, "\r\n");
    if (end == kNotFound)
        return 0;
    const uint32_t length = static_cast<uint32_t>(end) + 2;
    file.m_recordCount = static_cast<int>((size - static_cast<uint32_t>(file.m_dataOffset)) / length);
    if (file.m_recordCount < 1)
        return 0;
    char last[8] = {};
    in.clear();
    in.seekg(static_cast<std::streamoff>(file.m_dataOffset + static_cast<uintmax_t>(file.m_recordCount - 1) * length));
    in.read(last, 6);
    if (!file.IsLastRecord(last))
        --file.m_recordCount;
    head->header.assign(part.data(), static_cast<size_t>(file.m_dataOffset));
    head->fileSize = static_cast<uint32_t>(size);
    head->recordLength = length;
    head->recordCount = file.m_recordCount;
    head->recordNoWidth = file.m_recordNoWidth;
    const std::string record1(part.data() + file.m_dataOffset,
                              std::min<size_t>(length, part.size() - file.m_dataOffset));
    head->fieldCount = static_cast<uint32_t>(CSplitStringData(record1.c_str(), ",").GetCount());
    return 1;
}

int CQV700txtPgmFileRW::CountRecords(const char* path)
{
    PgmFileHead head;
    const int measured = MeasureHead(path, &head);
    if (measured == 1)
        return head.recordCount;
    if (measured < 0)
        return -1;
    // What the first part cannot tell, the whole file does.
    CQV700txtPgmFileRW whole(path);
    return whole.ReadPgmFile() ? whole.GetRecordCount() : -1;
}

int CQV700txtPgmFileRW::WritePgmFile()
{
    if (!m_buffer)
        return 0;
    return AecrbsPgmFileWrite(m_path, nullptr, 0, m_buffer.get(), m_fileSize);
}

char* CQV700txtPgmFileRW::GetRecord(int recordNo)
{
    if (!m_buffer || recordNo < 1 || recordNo > m_recordCount || m_recordLength == NotMeasured)
        return nullptr;
    return m_buffer.get() + m_dataOffset + static_cast<size_t>(recordNo - 1) * m_recordLength;
}
