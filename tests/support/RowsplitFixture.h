#pragma once
// Reads CSV fixtures through Rowsplit the way the CSV library does: column
// count, line size, buffer, read, row after row, and walks the column records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "csvreader/Rowsplit.h"
#include "support/TestDataRoot.h"

namespace csvtest {

struct Column {
    int32_t hasText = 0;
    int32_t type = 0;
    std::u16string text;
};
using Row = std::vector<Column>;
using Texts = std::vector<std::vector<std::u16string>>;

struct Result {
    std::vector<Row> rows;
    long last = 0;         // result of the call that ended the loop
    long error = SCSV_OK;  // and its error
    std::string reason;

    Texts texts() const
    {
        Texts out;
        for (const Row& row : rows) {
            out.emplace_back();
            for (const Column& c : row)
                out.back().push_back(c.text);
        }
        return out;
    }
};

inline std::string lastReason()
{
    char text[512] = {};
    Scsv_GetLastErrorText(text, sizeof text);
    return text;
}

// The column records of one row buffer, checked against the layout.
inline Row walk(const char* buffer, long used, long columns)
{
    Row row;
    long offset = 0;
    for (;;) {
        Scsv_ColumnHead head;
        EXPECT_LE(offset + 12, used);
        if (offset + 12 > used)
            break;
        std::memcpy(&head, buffer + offset, sizeof head);
        offset += 12;
        if (head.nType == SCSV_COLUMN_END)
            break;
        EXPECT_GE(head.nLength, 2);
        EXPECT_EQ(head.nLength % 2, 0);
        EXPECT_LE(offset + head.nLength, used);
        if (head.nLength < 2 || offset + head.nLength > used)
            break;
        Column column{head.nHasText, head.nType, std::u16string(static_cast<size_t>(head.nLength / 2 - 1), u'\0')};
        std::memcpy(column.text.data(), buffer + offset, static_cast<size_t>(head.nLength) - 2);
        char16_t zero = 1;
        std::memcpy(&zero, buffer + offset + head.nLength - 2, 2);
        EXPECT_EQ(zero, 0) << "text not terminated";
        EXPECT_EQ(column.hasText != 0, !column.text.empty());
        row.push_back(std::move(column));
        offset += head.nLength;
    }
    EXPECT_EQ(offset, used) << "bytes after the end record";
    EXPECT_EQ(static_cast<long>(row.size()), columns);
    return row;
}

class RowsplitTest : public qv700test::DataRootTest {
protected:
    std::filesystem::path fixture(const std::string& bytes, const std::string& name = "input.csv")
    {
        const std::filesystem::path path = dataRoot() / name;
        qv700test::writeFile(path, bytes);
        return path;
    }

    // Opens as the CSV library does, with the code page when one is given
    // (and another separator than the comma when one is given).
    static long open(const std::filesystem::path& path, const char* codePage = nullptr, char16_t separator = u',')
    {
#if defined(_WIN32)
        const std::wstring name = path.wstring();
#else
        const std::u16string name = path.u16string();
#endif
        Scsv_DefsTag defs = {name.c_str(), 4, 3, 1, 0x10001, separator, u'"', 0x0D0A, 0};
        return codePage ? Scsv_OpenEx(&defs, 0, codePage) : Scsv_Open(&defs, 0);
    }

    // Every row up to the end or the first failure.
    static Result readAll(const std::filesystem::path& path, const char* codePage = nullptr, char16_t separator = u',')
    {
        Result result;
        const long handle = open(path, codePage, separator);
        if (handle < 0) {
            result.last = handle;
            result.error = Scsv_GetLastError();
            result.reason = lastReason();
            return result;
        }
        void* heap = Scsv_HeapCreate();
        Scsv_Buffer buffer = {nullptr, 0};
        for (long guard = 0; guard < 10'000'000; ++guard) {
            const long columns = Scsv_GetColumnCnt(handle);
            const long size = columns < 0 ? -1 : Scsv_GetLineSize(handle);
            if (size < 0 || nAllocBuffer(heap, &buffer, static_cast<unsigned long>(size)) == -1) {
                result.last = -1;
                break;
            }
            long used = -7;
            result.last = Scsv_Read(handle, buffer.pBuffer, static_cast<long>(buffer.nSize), &used);
            if (result.last != 1) {
                EXPECT_EQ(used, 0);
                EXPECT_EQ(columns == 0, result.last == 0) << "the end shows in the column count";
                break;
            }
            EXPECT_EQ(used, size);
            result.rows.push_back(walk(buffer.pBuffer, used, columns));
        }
        result.error = Scsv_GetLastError();
        result.reason = lastReason();
        EXPECT_EQ(Scsv_Close(handle), 1);
        EXPECT_EQ(Scsv_HeapDestroy(heap), 1);
        return result;
    }
};

// UTF-16 code units as bytes of one byte order.
inline std::string utf16Bytes(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace csvtest
