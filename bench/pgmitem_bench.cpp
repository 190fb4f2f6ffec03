// Speed of the program-item access on a store with 99,999 PLUs.
//
//   pgmitem_bench [--dir FOLDER] [--keep] [--runs N]
//
// Generates a store-like folder (definitions file and a MAINTE PLU file of
// 99,999 records, record-number width 5), then measures, each as the median of
// several runs:
//   0. a plain read of the PLU file's bytes (the yardstick);
//   F. only writing as many result entries as benchmark 1 fills (no file):
//      the floor set by the entries themselves, one cache line each;
//   1. GetPGMItems of every item of every PLU record;
//   W. only replacing the file atomically with its bytes (AecrbsWriteFileAtomic:
//      temporary file, flush, rename): the floor of every write;
//   2. SetPGMItems of one item into 10,000 records (the file is replaced
//      atomically, flushed to disk);
//   3. GetPGMItem of one value (reads only the head and one record).
// and prints each as a ratio to the plain read.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "basekit/PgmHandle.h"
#include "rdl/BasePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 99'999;
constexpr int kWrittenRecords = 10'000;

// The PLU record: field number, byte length, FnnI ("" for none). Field 1 is a
// character field, every other holds two characters per byte.
struct Field {
    int fieldNo;
    int length;
    const char* description;
};
const Field kPluFields[] = {
    {1, 20, ""},                        // name
    {2, 4, "1,0,8"},                    // price
    {3, 1, "1,0,1,0/1/2/3/6"},          // tax status
    {4, 1, "2,0,1"},                    // open PLU
    {5, 1, "1,0,1,0/1/2/3/4/5/6/7/9"},  // digit limit
    {6, 1, "2,0,1"},                    // single item sale
    {7, 1, "2,0,1"},                    // minus price
    {8, 1, "2,0,1"},                    // zero unit price
    {9, 2, "1,0,3"},                    // section link
    {10, 1, "1,0,2"},                   // group link
    {11, 4, ""},                        // date stamp
    {12, 4, "1,0,8"},                   // maximum amount
    {13, 1, "1,0,2"},                   // sub-section link
    {14, 4, ""},                        // date stamp
};
constexpr int kItems = static_cast<int>(sizeof kPluFields / sizeof kPluFields[0]);

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string definitions()
{
    std::string text =
        "[PGMFILES]\r\n002=PLU\r\n\r\n[FIELD_INF]\r\nCHARFIELDS=1\r\nPRICEFIELDS=2,12\r\n\r\n[FILE0002]\r\n";
    text += "ALL_FIELD_NUM=" + std::to_string(kItems) + "\r\nPGM_FIELD_NUM=" + std::to_string(kItems) + "\r\n";
    for (int i = 0; i < kItems; ++i) {
        char key[256];
        std::snprintf(key, sizeof key, "F%02dN=%d,P\r\nF%02dL=%d\r\n", i + 1, kPluFields[i].fieldNo, i + 1,
                      kPluFields[i].length);
        text += key;
        if (kPluFields[i].description[0]) {
            std::snprintf(key, sizeof key, "F%02dI=%s\r\n", i + 1, kPluFields[i].description);
            text += key;
        }
    }
    return text;
}

std::string pluFile()
{
    std::string text = "\"C\",\"n:P0002:\"\r\n\"H\",\"BENCH\"\r\n\"F\",\"FILE002P.TXT\"\r\n";
    text.reserve(text.size() + static_cast<size_t>(kRecords) * 128);
    static const char* const kNames[] = {"COFFEE", "TEA", "MILK", "BREAD", "APPLE JUICE", "WATER 0.5L", "CHOCOLATE"};
    char line[512];
    for (int r = 1; r <= kRecords; ++r) {
        const int n = std::snprintf(
            line, sizeof line,
            "%05d,\"%-20.20s\",\"%08d\",\"%02d\",\"%02d\",\"%02d\",\"%02d\",\"%02d\",\"%02d\",\"%04d\",\"%02d\","
            "\"%08d\",\"%08d\",\"%02d\",\"%08d\"\r\n",
            r, (std::string(kNames[r % 7]) + " " + std::to_string(r)).c_str(), (r * 37) % 100000, r % 4, r % 2, r % 8,
            0, r % 2, 0, r % 99 + 1, r % 50, 8960, 99999, r % 10, 8960);
        text.append(line, static_cast<size_t>(n));
    }
    return text;
}

// Plain read of the bytes: size, a fresh buffer, one read.
size_t plainRead(const fs::path& path)
{
    const auto size = static_cast<size_t>(fs::file_size(path));
    auto data = std::make_unique_for_overwrite<char[]>(size + 1);
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        return 0;
    const size_t read = std::fread(data.get(), 1, size, file);
    std::fclose(file);
    return read + static_cast<unsigned char>(data[size / 2]);  // keep the read
}

template <class Run>
double medianMs(int runs, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run(i);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "pgmitem_bench: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path root;
    bool keep = false;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: pgmitem_bench [--dir FOLDER] [--keep] [--runs N]\n");
            return 2;
        }
    }
    const bool ownRoot = root.empty();
    if (ownRoot)
        root = fs::temp_directory_path() /
               ("qv700-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));

    const fs::path ini = root / "STORE001" / "ECR" / "BENCH.INI";
    const fs::path mainte = root / "STORE001" / "ECR" / "MAINTE";
    const fs::path plu = mainte / "FILE002P.TXT";
    writeText(ini, definitions());
    writeText(plu, pluFile());

    CPgmHandle handle;
    if (!handle.SetIniFilePath(ini.string().c_str()) || !handle.SetPgmFilePath(mainte.string().c_str()))
        fail("cannot bind the handle");
    std::vector<tagPGMITEMFINDDATA> finds(kItems);
    for (int i = 0; i < kItems; ++i)
        if (!handle.GetPGMItemFindData(&finds[static_cast<size_t>(i)], 2, i + 1, 1))
            fail("an item is not defined");
    const int records = finds[0].nRecordCount;
    if (records != kRecords)
        fail("the PLU file was not measured as generated");
    const auto fileSize = fs::file_size(plu);
    std::printf("PLU file: %d records of %zu bytes, %d items, %.1f MB\n", records,
                static_cast<size_t>(fileSize - 47) / static_cast<size_t>(records), kItems, fileSize / 1e6);

    // Result arrays are the caller's; allocated and touched once, outside the
    // measurement.
    std::vector<std::vector<tagPGMITEMDATA>> columns(kItems, std::vector<tagPGMITEMDATA>(kRecords));
    std::vector<tagPGMITEMDATA*> results;
    for (auto& column : columns)
        results.push_back(column.data());

    volatile size_t sink = 0;
    plainRead(plu);  // warm the file cache
    const double readMs = medianMs(runs, [&](int) { sink = sink + plainRead(plu); });

    if (!handle.GetPGMItems(finds.data(), kItems, 1, kRecords, results.data()))
        fail("GetPGMItems failed");
    const double entriesMs = medianMs(runs, [&](int run) {
        for (int r = 0; r < kRecords; ++r)
            for (int c = 0; c < kItems; ++c) {
                tagPGMITEMDATA& entry = results[static_cast<size_t>(c)][r];
                entry.dwValue = static_cast<uint32_t>(r + run);
                entry.nKind = PGMITEM_FORM_NUMBER;
                std::memcpy(entry.szText, "0000000000", 10);
                entry.szText[10] = '\0';
            }
    });
    const double getAllMs = medianMs(runs, [&](int) {
        if (!handle.GetPGMItems(finds.data(), kItems, 1, kRecords, results.data()))
            fail("GetPGMItems failed");
    });
    uint64_t check = 0;
    for (int r = 0; r < kRecords; ++r)
        check += columns[1][static_cast<size_t>(r)].dwValue;
    uint64_t expected = 0;
    for (int r = 1; r <= kRecords; ++r)
        expected += static_cast<uint64_t>((r * 37) % 100000);
    if (check != expected)
        fail("GetPGMItems read wrong prices");

    std::string bytes;
    {
        std::ifstream in(plu, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const double writeMs = medianMs(runs, [&](int) {
        if (!AecrbsWriteFileAtomic(plu.string().c_str(), bytes.data(), bytes.size()))
            fail("cannot replace the PLU file");
    });

    // One item (the price) into 10,000 records in the middle of the file; each
    // run writes other values, so every run really writes.
    const int first = 45'001;
    std::vector<tagPGMITEMDATA> prices(kWrittenRecords);
    tagPGMITEMDATA* priceColumn[] = {prices.data()};
    const double setMs = medianMs(runs, [&](int run) {
        for (int k = 0; k < kWrittenRecords; ++k) {
            prices[static_cast<size_t>(k)].nKind = PGMITEM_FORM_NUMBER;
            prices[static_cast<size_t>(k)].dwValue = static_cast<uint32_t>(1000 * (run + 1) + k);
        }
        if (!handle.SetPGMItems(&finds[1], 1, first, kWrittenRecords, priceColumn))
            fail("SetPGMItems failed");
    });

    const double getOneMs = medianMs(runs * 10, [&](int run) {
        uint32_t value = 0;
        if (!handle.GetPGMItem(&finds[1], 1 + (run * 9973) % kRecords, &value, 4))
            fail("GetPGMItem failed");
        sink = sink + value;
    });

    std::printf("%-52s %9.2f ms\n", "0 plain read of the file", readMs);
    std::printf("%-52s %9.2f ms  ratio %5.2f\n", "F only writing the entries of 1 (no file)", entriesMs,
                entriesMs / readMs);
    std::printf("%-52s %9.2f ms  ratio %5.2f\n", "1 GetPGMItems: every item of every record", getAllMs,
                getAllMs / readMs);
    std::printf("%-52s %9.2f ms  ratio %5.2f\n", "W only replacing the file atomically", writeMs, writeMs / readMs);
    std::printf("%-52s %9.2f ms  ratio %5.2f\n", "2 SetPGMItems: one item into 10,000 records", setMs, setMs / readMs);
    std::printf("%-52s %9.3f ms  ratio %5.2f\n", "3 GetPGMItem: one value", getOneMs, getOneMs / readMs);

    if (ownRoot && !keep) {
        std::error_code ec;
        fs::remove_all(root, ec);
    } else {
        std::printf("store folder: %s\n", root.string().c_str());
    }
    return 0;
}
