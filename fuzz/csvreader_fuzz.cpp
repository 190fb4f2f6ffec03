// The CSV reader: every row of the fuzzed file read as the CSV library reads
// it, each column record walked to the end record.

#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "csvreader/Rowsplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qv700fuzz::writeInput("fuzz.csv", data, size);
    const std::u16string wide(path.begin(), path.end());  // the scratch path is ASCII
    Scsv_DefsTag defs = {wide.c_str(), 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0};
    const long handle = Scsv_Open(&defs, 0);
    if (handle < 0)
        return 0;
    void* heap = Scsv_HeapCreate();
    Scsv_Buffer buffer = {nullptr, 0};
    for (int rows = 0; rows < 10000; ++rows) {
        const long columns = Scsv_GetColumnCnt(handle);
        const long need = Scsv_GetLineSize(handle);
        if (columns <= 0 || need <= 0 || nAllocBuffer(heap, &buffer, static_cast<unsigned long>(need)) == -1)
            break;
        long used = 0;
        if (Scsv_Read(handle, buffer.pBuffer, static_cast<long>(buffer.nSize), &used) != 1)
            break;
        if (used > need)
            std::abort();  // more than it asked for
        long at = 0;
        long seen = 0;
        for (;;) {
            Scsv_ColumnHead head;
            if (at + static_cast<long>(sizeof head) > used)
                std::abort();  // the row has no end record
            std::memcpy(&head, buffer.pBuffer + at, sizeof head);
            at += sizeof head;
            if (head.nType == SCSV_COLUMN_END)
                break;
            if (head.nLength < 2 || at + head.nLength > used)
                std::abort();  // a text part beyond the row
            Scsv_Char last;
            std::memcpy(&last, buffer.pBuffer + at + head.nLength - 2, sizeof last);
            if (last != 0)
                std::abort();  // a text without its terminator
            at += head.nLength;
            ++seen;
        }
        if (seen != columns)
            std::abort();  // the count told is not the row read
    }
    char reason[64];
    Scsv_GetLastErrorText(reason, sizeof reason);
    Scsv_Close(handle);
    Scsv_HeapDestroy(heap);
    return 0;
}
