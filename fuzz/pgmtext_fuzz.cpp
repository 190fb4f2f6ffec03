// The program text reader: load and measure a file, touch every byte of the
// records it reports, write it back and read it again: the bytes must come
// back as they were (the write keeps the size that was read).

#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "QV700txt/PgmFileRW.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qv700fuzz::writeInput("FILE012P.TXT", data, size);
    CQV700txtPgmFileRW file(path.c_str());
    if (!file.ReadPgmFile())
        return 0;
    if (file.GetFileSize() != size)
        std::abort();
    const uint32_t length = file.GetRecordLength();
    unsigned sum = 0;
    if (length != CQV700txtPgmFileRW::NotMeasured) {
        for (int r = 0; r <= file.GetRecordCount() + 1; ++r) {
            const char* record = file.GetRecord(r);
            if (!record)
                continue;
            if (r < 1 || r > file.GetRecordCount())
                std::abort();  // a record the file does not have
            for (uint32_t i = 0; i < length; ++i)
                sum += static_cast<unsigned char>(record[i]);
        }
    }
    if (file.GetBuffer()[size] != '\0')
        std::abort();
    if (!file.WritePgmFile())
        return static_cast<int>(sum & 0);
    CQV700txtPgmFileRW again(path.c_str());
    if (!again.ReadPgmFile() || again.GetFileSize() != size || std::memcmp(again.GetBuffer(), data, size) != 0)
        std::abort();  // the write lost or changed bytes
    return 0;
}
