/*
 * Reads a delimited text file row by row through the Scsv library and hands each row over as
 * UTF-16 strings. Open must succeed before ReadRow, which is called until it returns something
 * other than 1. One handle, one heap and one row buffer are kept in the object, and the buffer is
 * reused from row to row. Failures leave a message key in m_error, and those reported by the
 * library also its text in m_reason.
 */
#include "QV700csv/TextFileReader.h"

#include <cstring>
#include <filesystem>

#include "csvreader/Rowsplit.h"

CTextFileReader::CTextFileReader() : m_heap(Scsv_HeapCreate()) {}

CTextFileReader::~CTextFileReader()
{
    // The file handle is closed before the heap goes.
    Close();
    if (m_heap)
        Scsv_HeapDestroy(m_heap);
}

// Call it straight after the failing library call, since it fetches the library's last error text
// and a further call could replace that.
void CTextFileReader::Fail(const char* key)
{
    m_error = key;
    char reason[256] = {};
    Scsv_GetLastErrorText(reason, sizeof reason);
    m_reason = reason;
}

int CTextFileReader::Open(const char* path, const char* codePage)
{
    m_error.clear();
    m_reason.clear();
    // A reader that already has a file open refuses the second one and keeps the first; call Close
    // in between.
    if (m_handle >= 0 || !path || !path[0] || !m_heap) {
        m_error = "CRDS_ERR_CANNOTOPEN";
        return 0;
    }
    // The reader takes the path as UTF-16 and copies it.
    const std::u16string wide = std::filesystem::path(path).u16string();
    const Scsv_DefsTag defs = {reinterpret_cast<const Scsv_Char*>(wide.c_str()),
                               4,
                               3,
                               1,
                               0x10001,
                               static_cast<Scsv_Char>(u','),
                               static_cast<Scsv_Char>(u'"'),
                               0x0D0A,
                               0};
    m_handle = Scsv_OpenEx(&defs, 0, codePage);
    if (m_handle < 0) {
        m_handle = -1;
        Fail("CRDS_ERR_CANNOTOPEN");
        return 0;
    }
    return 1;
}

// Returns 1 for a row, 0 when there is none left and -1 on an error.
int CTextFileReader::ReadRow(std::vector<std::u16string>* columns)
{
    // The caller's strings of the previous row are filled again, keeping
    // their space: no allocation per value in a file of many rows. Every
    // other way out leaves no column.
    if (m_handle < 0) {
        columns->clear();
        m_error = "CRDS_ERR_FORMAT";
        return -1;
    }
    const long count = Scsv_GetColumnCnt(m_handle);
    const long size = Scsv_GetLineSize(m_handle);
    if (count < 0 || size < 0) {
        columns->clear();
        Fail("CRDS_ERR_FORMAT");
        return -1;
    }
    if (count == 0 || size == 0) {
        columns->clear();
        return 0;
    }
    Scsv_Buffer buffer = {m_buffer, m_bufferSize};
    if (nAllocBuffer(m_heap, &buffer, static_cast<unsigned long>(size)) == -1) {
        columns->clear();
        Fail("CRDS_ERR_FORMAT");
        return -1;
    }
    // Pointer and size are stored back together, because the allocation may change both and the
    // next row starts from them.
    m_buffer = buffer.pBuffer;
    m_bufferSize = buffer.nSize;
    long used = 0;
    const long read = Scsv_Read(m_handle, m_buffer, static_cast<long>(m_bufferSize), &used);
    if (read == 0) {
        columns->clear();
        return 0;
    }
    if (read != 1) {
        columns->clear();
        Fail("CRDS_ERR_FORMAT");
        return -1;
    }
    // Column records up to the column count or the end record; `used` bounds
    // every step, whatever the buffer holds.
    size_t n = 0;
    size_t at = 0;
    const size_t end = static_cast<size_t>(used);
    while (static_cast<long>(n) < count && at + sizeof(Scsv_ColumnHead) <= end) {
        Scsv_ColumnHead head;
        // Copied out rather than read in place, as a record can start at any byte offset.
        std::memcpy(&head, m_buffer + at, sizeof head);
        if (head.nType == SCSV_COLUMN_END)
            break;
        at += sizeof head;
        // The loop condition left room for the head, so `end - at` cannot wrap below zero here.
        if (head.nLength < 0 || static_cast<size_t>(head.nLength) > end - at) {
            columns->clear();
            Fail("CRDS_ERR_FORMAT");
            return -1;
        }
        // Grows only when this row has more columns than the vector already holds.
        if (n == columns->size())
            columns->emplace_back();
        std::u16string& text = (*columns)[n++];
        text.clear();
        if ((head.nType == SCSV_COLUMN_TEXT || head.nType == SCSV_COLUMN_QUOTED) && head.nHasText != 0 &&
            head.nLength >= 2) {
            // The text part ends with a zero character.
            text.resize(static_cast<size_t>(head.nLength) / 2 - 1);
            std::memcpy(text.data(), m_buffer + at, text.size() * 2);
        }
        at += static_cast<size_t>(head.nLength);
    }
    // Drops strings left from a longer row: after 5 columns, a row of 3 ends with 3.
    columns->resize(n);
    return 1;
}

void CTextFileReader::Close()
{
    if (m_handle >= 0)
        Scsv_Close(m_handle);
    m_handle = -1;
}
