// One price list into many stores against importing whole files store by
// store: whole-process `qv700 prices apply` of a 10,000-row price list (bar
// code and unit price) to 20 stores of 99,999 PLUs each, against 20
// whole-process `qv700 csv import` of a 99,999-row PLU file with every price
// changed, one per store. Every PLU has a bar code of its own.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_SANITIZE=OFF -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench --target prices_bench qv700 && build/bench/bin/prices_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchStore.h"

using namespace qv700bench;

namespace {

constexpr int kStores = 20;
constexpr int kListRows = 10000;

double runMs(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? ms : -1;
}

std::string cli(const fs::path& root, const std::string& args)
{
    return "'" QV700_CLI "' --data-dir '" + root.string() + "' " + args + " >/dev/null 2>>'" +
           (root / "err.txt").string() + "'";
}

std::string code(int record)
{
    char text[16];
    std::snprintf(text, sizeof text, "2%011d0E", record);
    return text;
}

// The PLU file with a bar code of its own in every record (the 14th field).
bool uniqueCodes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    int lineNo = 0;
    for (std::string line; std::getline(in, line); ++lineNo) {
        if (lineNo >= 3) {
            const size_t at = line.find("\"2000000000015E\"");
            if (at == std::string::npos)
                return false;
            line.replace(at + 1, 14, code(lineNo - 2));
        }
        out << line << '\n';
    }
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out.str();
    return true;
}

// The exported PLU file with another price in every record (the third field).
bool otherPrices(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    unsigned seed = 777;
    int lineNo = 0;
    for (std::string line; std::getline(in, line); ++lineNo) {
        if (lineNo >= 3) {
            const size_t name = line.find('"');
            const size_t price = line.find(",\"", line.find('"', name + 1) + 1);
            if (price == std::string::npos)
                return false;
            seed = seed * 1103515245u + 12345u;
            char text[16];
            std::snprintf(text, sizeof text, "\"%08u\"", 50 + (seed >> 8) % 5000);
            line.replace(price + 1, 10, text);
        }
        out << line << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const fs::path& root = bench.root;
    const fs::path plus = fs::path(bench.mainte) / "FILE002P.TXT";
    if (!uniqueCodes(plus))
        return 1;
    // Twenty stores with the same 99,999 PLUs, each settled in its history.
    for (int store = 2; store <= kStores; ++store) {
        if (runMs(cli(root, "stores add --name Shop" + std::to_string(store))) < 0)
            return 1;
        char folder[16];
        std::snprintf(folder, sizeof folder, "STORE%03d", store);
        fs::copy_file(plus, root / "DATABASE" / folder / "ECR" / "MAINTE" / "FILE002P.TXT",
                      fs::copy_options::overwrite_existing);
    }
    for (int store = 1; store <= kStores; ++store)
        if (runMs(cli(root, "items set P 1 Price 1.09 --store " + std::to_string(store))) < 0)
            return 1;

    // The whole file with every price changed, and a price list of every
    // tenth PLU's code.
    const fs::path exported = root / "plu.csv", whole = root / "whole.csv", list = root / "list.csv";
    if (runMs(cli(root, "csv export 2 '" + exported.string() + "' --store 1 --force")) < 0 ||
        !otherPrices(exported, whole))
        return 1;
    {
        std::ofstream out(list, std::ios::binary);
        out << "\"Bar code\",\"Unit price\"\r\n";
        for (int row = 1; row <= kListRows; ++row)
            out << code(row * 9) << ',' << (row % 90) + 1 << '.' << (row % 10) << "9\r\n";
    }

    std::vector<double> lists, imports;
    for (int round = 0; round < 3; ++round) {
        lists.push_back(runMs(cli(root, "prices apply '" + list.string() + "' --all")));
        double total = 0;
        for (int store = 1; store <= kStores; ++store) {
            // Every other round the whole file goes in, then the export back,
            // so that each import changes every price.
            const fs::path& csv = round % 2 ? exported : whole;
            const double ms = runMs(cli(root, "csv import 2 '" + csv.string() + "' --store " + std::to_string(store)));
            total = ms < 0 || total < 0 ? -1 : total + ms;
        }
        imports.push_back(total);
    }
    std::sort(lists.begin(), lists.end());
    std::sort(imports.begin(), imports.end());
    const bool ok = lists.front() >= 0 && imports.front() >= 0;
    std::printf("%d stores of %d PLUs; a price list of %d rows\n", kStores, kPlus, kListRows);
    std::printf("%-40s %10s\n", "step (median of 3)", "ms");
    std::printf("%-40s %10.0f\n", "prices apply, every store", lists[1]);
    std::printf("%-40s %10.0f\n", "csv import of the whole file, per store", imports[1]);
    std::printf("%-40s %10.2f%s\n", "ratio", imports[1] > 0 ? lists[1] / imports[1] : 0.0, ok ? "" : "  FAILED");
    if (std::getenv("QV700_BENCH_KEEP"))
        std::printf("kept %s\n", root.c_str());
    else
        fs::remove_all(root);
    return ok ? 0 : 1;
}
