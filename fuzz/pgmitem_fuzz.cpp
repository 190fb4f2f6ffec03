// The program-item layer over a fuzzed program text file, with the shipped
// definitions of the register model: the first byte picks the program file,
// the rest is its text. Every item of the file is read for its records (as
// the editors read them), searched, and written back as read, which must
// answer 1 and leave the file byte for byte as it was.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "basekit/PgmHandle.h"

namespace {

constexpr int kFiles[] = {3, 12, 20, 36};
constexpr int kMostRecords = 40;
constexpr int kMostItems = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string definitions =
        qv700fuzz::scratchCopy("resources/models/ECR/QV710/QV710.INI", "defs/QV710.INI");
    static const std::string folder = (qv700fuzz::scratch() / "pgm").string();
    const int fileNo = kFiles[data[0] % std::size(kFiles)];
    char name[32];
    std::snprintf(name, sizeof name, "pgm/FILE%03dP.TXT", fileNo);
    const std::string path = qv700fuzz::writeInput(name, data + 1, size - 1);

    CPgmHandle handle;
    if (!handle.SetIniFilePath(definitions.c_str()) || !handle.SetPgmFilePath(folder.c_str()))
        std::abort();
    std::vector<tagPGMITEMFINDDATA> finds;
    for (int item = 1; item <= kMostItems; ++item) {
        tagPGMITEMFINDDATA find{};
        if (handle.GetPGMItemFindData(&find, fileNo, item, 1))
            finds.push_back(find);
        else if (handle.GetPGMItemFieldNo(fileNo, item) < 0)
            break;
    }
    if (finds.empty())
        return 0;
    const int records = std::min(finds[0].nRecordCount, kMostRecords);
    std::vector<std::unique_ptr<tagPGMITEMDATA[]>> storage;
    std::vector<tagPGMITEMDATA*> results;
    for (size_t i = 0; i < finds.size(); ++i) {
        storage.emplace_back(new tagPGMITEMDATA[std::max(records, 1)]());
        results.push_back(storage.back().get());
    }
    const int read = handle.GetPGMItems(finds.data(), static_cast<int>(finds.size()), 1, records, results.data());
    for (const tagPGMITEMFINDDATA& find : finds) {
        char buffer[PGMITEM_FIELD_MAX + 1];
        int got = sizeof buffer;
        handle.GetPGMItem(&find, 1, buffer, &got);
        uint32_t number = 0;
        handle.GetPGMItem(&find, records, &number, 4);
        handle.SearchPGMItem(&find, 1, "0", 1, 1, 0);
        handle.SearchPGMItem(&find, records, "a", 1, 0, 1);
    }
    if (read != 1 || records < 1)
        return 0;
    const std::string before = qv700fuzz::readScratch(path);
    if (handle.SetPGMItems(finds.data(), static_cast<int>(finds.size()), 1, records, results.data()) != 1)
        std::abort();  // what was read must write back
    if (qv700fuzz::readScratch(path) != before)
        std::abort();  // ... and change nothing
    return 0;
}
