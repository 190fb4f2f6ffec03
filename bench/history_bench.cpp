// What recording the history costs: whole-process `qv700` changes of the
// 99,999-PLU store, each run by this tree's qv700 and by a qv700 built from
// the tree before the history (QV700_CLI_BEFORE, a Release build of it), in
// turn, on two copies of the same store:
//   item set      one price (`items set P 3 Price`), 1.99 and 2.49 in turn;
//   csv import    a whole price list: every one of the 99,999 prices
//                 differs from the file's (two lists in turn);
//   archive open  two archives in turn, whose PLU files differ in every price.
// Also the history's growth by one whole-price-list import.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_SANITIZE=OFF -DQV700_BUILD_BENCH=ON
//   -DQV700_BUILD_TESTS=OFF cmake --build build/bench --target history_bench qv700
//   QV700_CLI_BEFORE=/path/to/old/bin/qv700 build/bench/bin/history_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <fstream>

#include "BenchStore.h"

using namespace qv700bench;

namespace {

double runMs(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? ms : -1;
}

std::string cli(const std::string& binary, const fs::path& root, const std::string& args)
{
    return "'" + binary + "' --data-dir '" + root.string() + "' " + args + " >/dev/null 2>>'" +
           (root / "err.txt").string() + "'";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The PLU CSV with a price of its own in every record (the third field).
bool otherPrices(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    unsigned seed = 12345;
    int lineNo = 0;
    for (std::string line; std::getline(in, line); ++lineNo) {
        if (lineNo >= 3) {
            const size_t first = line.find(',');
            const size_t second = line.find(',', line.find('"', line.find('"', first + 1) + 1) + 1);
            if (first == std::string::npos || second == std::string::npos)
                return false;
            seed = seed * 1103515245u + 12345u;
            char price[16];
            std::snprintf(price, sizeof price, "\"%08u\"", 50 + (seed >> 8) % 5000);
            line.replace(second + 1, 10, price);
        }
        out << line << '\n';
    }
    return static_cast<bool>(out);
}

// What the newest entry's changed lines take in the history, compressed.
long long newestEntryBytes(const fs::path& root)
{
    sqlite3* db = nullptr;
    long long size = -1;
    if (sqlite3_open_v2((root / "DATABASE" / "STORE001" / "HISTORY.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT SUM(LENGTH(delta)), SUM(lines) FROM changes WHERE entry=(SELECT MAX(id) FROM "
                               "entries)",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            size = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return size;
}

long long historyBytes(const fs::path& root)
{
    long long size = 0;
    for (const char* name : {"HISTORY.db", "HISTORY.db-wal"}) {
        std::error_code ec;
        const auto part = fs::file_size(root / "DATABASE" / "STORE001" / name, ec);
        if (!ec)
            size += static_cast<long long>(part);
    }
    return size;
}

}  // namespace

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const std::string now = QV700_CLI;
    const char* beforeEnv = std::getenv("QV700_CLI_BEFORE");
    const std::string before = beforeEnv ? beforeEnv : "";
    const fs::path& root = bench.root;
    const fs::path a = root / "a.csv", b = root / "b.csv", crpA = root / "a.crp", crpB = root / "b.crp";
    // The two states of the store: as made (A) and with a price of its own
    // in every record (B), imported as a whole price list.
    const bool prepared = runMs(cli(now, root, "items set P 1 Price 1.09 --store 1")) >= 0 &&
                          runMs(cli(now, root, "csv export 2 '" + a.string() + "' --store 1 --force")) >= 0 &&
                          runMs(cli(now, root, "archive save '" + crpA.string() + "' --store 1 --force")) >= 0 &&
                          otherPrices(a, b) &&
                          runMs(cli(now, root, "csv import 2 '" + b.string() + "' --store 1")) >= 0 &&
                          runMs(cli(now, root, "archive save '" + crpB.string() + "' --store 1 --force")) >= 0;
    if (!prepared) {
        std::fprintf(stderr, "cannot prepare the store (see %s)\n", (root / "err.txt").c_str());
        return 1;
    }
    // A whole price list's cost in the history.
    const long long listBytes = newestEntryBytes(root);

    // The store for the tree before: the same files, no history.
    const fs::path old = root.string() + "-before";
    fs::remove_all(old);
    fs::copy(root, old, fs::copy_options::recursive);
    for (const char* name : {"HISTORY.db", "HISTORY.db-wal", "HISTORY.db-shm", "HISTORY.lck"})
        fs::remove(old / "DATABASE" / "STORE001" / name);

    struct Step {
        const char* name;
        std::string args[2];
    };
    const Step steps[] = {
        {"item set (one price)", {"items set P 3 Price 1.99 --store 1", "items set P 3 Price 2.49 --store 1"}},
        {"csv import (every price)",
         {"csv import 2 '" + b.string() + "' --store 1", "csv import 2 '" + a.string() + "' --store 1"}},
        {"archive open (every price)",
         {"archive open '" + crpB.string() + "'", "archive open '" + crpA.string() + "'"}},
    };
    constexpr int kRounds = 8;
    std::printf("PLU file %.1f MB; one whole-price-list import (99,999 prices) takes %.0f KB of history\n",
                fs::file_size(fs::path(bench.mainte) / "FILE002P.TXT") / 1e6, listBytes / 1024.0);
    std::printf("%-28s %12s %12s %8s\n", "step (median of 8)", "with ms", "before ms", "ratio");
    bool ok = true;
    for (const Step& step : steps) {
        std::vector<double> with, without;
        for (int round = 0; round < kRounds; ++round) {
            const std::string& args = step.args[round % 2];
            with.push_back(runMs(cli(now, root, args)));
            if (!before.empty())
                without.push_back(runMs(cli(before, old, args)));
        }
        const bool failed = std::any_of(with.begin(), with.end(), [](double v) { return v < 0; }) ||
                            std::any_of(without.begin(), without.end(), [](double v) { return v < 0; });
        ok = ok && !failed;
        const double w = median(with), o = median(without);
        std::printf("%-28s %12.1f %12.1f %8.2f%s\n", step.name, w, o, o > 0 ? w / o : 0.0, failed ? "  FAILED" : "");
    }
    std::printf("history after the runs: %.0f KB\n", historyBytes(root) / 1024.0);
    if (std::getenv("QV700_BENCH_KEEP")) {
        std::printf("kept %s\n", root.c_str());
    } else {
        fs::remove_all(root);
        fs::remove_all(old);
    }
    return ok ? 0 : 1;
}
