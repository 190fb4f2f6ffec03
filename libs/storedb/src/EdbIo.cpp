#include "EdbIo.h"

#include <climits>
#include <cstdlib>

namespace qv700brc {

namespace {

// Numbers and flags are read through one zeroed buffer of this size.
constexpr int kValueBufSize = 4096;

// Leading decimal digits as atoi reads them, but held to the int32 range
// instead of overflowing on a damaged value.
int32_t ToNumber(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

TableReader::TableReader(HAECRDB db, const char* table) : m_reader(db ? AecrdbCreateSFR(db, table) : nullptr)
{
    // A table that was never written reads as empty: a reader that cannot be
    // made means the database itself could not be read.
    if (!m_reader) {
        const char* reason = db ? AecrdbGetLastError(db) : "";
        m_error = reason && reason[0] ? reason : "no connection to the record database";
    }
}

TableReader::~TableReader()
{
    if (m_reader)
        AecrdbDeleteSFR(m_reader);
}

int TableReader::ReadRecordCount()
{
    if (!m_reader)
        return 0;
    const int count = AecrdbReadRecordSFR(m_reader);
    return count > 0 ? count : 0;
}

bool TableReader::Number(const char* key, int recordNo, int32_t* out)
{
    char buf[kValueBufSize] = {};
    if (!m_reader || AecrdbGetDataSFR(m_reader, key, recordNo, buf, kValueBufSize) != 1)
        return false;
    *out = ToNumber(buf);
    return true;
}

bool TableReader::Flag(const char* key, int recordNo, char* out)
{
    char buf[kValueBufSize] = {};
    if (!m_reader || AecrdbGetDataSFR(m_reader, key, recordNo, buf, kValueBufSize) != 1)
        return false;
    *out = buf[0];
    return true;
}

TableWriter::TableWriter(HAECRDB db, const char* table)
    : m_writer(db ? AecrdbCreateSFW(db, table) : nullptr), m_ok(m_writer != nullptr)
{
}

TableWriter::~TableWriter()
{
    Close();
}

void TableWriter::Set(const char* key, const std::string& text)
{
    if (m_ok && AecrdbSetDataSFW(m_writer, key, text.c_str()) != 1)
        m_ok = false;
}

void TableWriter::Number(const char* key, int value, NumberToText conv)
{
    char text[16] = {};
    conv(value, text);
    text[sizeof text - 1] = '\0';
    Set(key, text);
}

void TableWriter::Flag(const char* key, char flag)
{
    // A zero flag is written as an empty text and reads back as zero.
    const char text[2] = {flag, '\0'};
    Set(key, text);
}

void TableWriter::WriteRecord()
{
    if (m_ok && AecrdbWriteRecordSFW(m_writer) != 1)
        m_ok = false;
}

int TableWriter::Close()
{
    if (!m_writer)
        return 0;
    // The writer commits on delete; a failed commit keeps the old table and
    // must not be reported as a success.
    const int committed = AecrdbDeleteSFW(m_writer);
    m_writer = nullptr;
    const int result = (m_ok && committed == 1) ? 1 : 0;
    m_ok = false;
    return result;
}

TableUpdate::TableUpdate(HAECRDB db) : m_db(db), m_open(db && AecrdbBeginUpdateDBC(db) == 1) {}

TableUpdate::~TableUpdate()
{
    if (m_open)
        AecrdbEndUpdateDBC(m_db, 0);
}

int TableUpdate::Commit(int written)
{
    if (!m_open)
        return 0;
    m_open = false;
    const int ended = AecrdbEndUpdateDBC(m_db, written == 1 ? 1 : 0);
    return written == 1 && ended == 1 ? 1 : 0;
}

}  // namespace qv700brc
