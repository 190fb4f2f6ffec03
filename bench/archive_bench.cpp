// Archive save and open of a store with 99,999 PLUs (every other program file
// at its shipped size), as ratios to copying the store's MAINTE files once
// with cp. Peak memory of each step is measured in a child process.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bin/archive_bench

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchStore.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "rdl/UserNo.h"

using namespace qv700bench;

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const fs::path& root = bench.root;
    const char* mainte = bench.mainte;
    const char* definitions = bench.definitions;
    uintmax_t total = 0, largest = 0;
    for (const auto& entry : fs::directory_iterator(mainte)) {
        total += entry.file_size();
        largest = std::max(largest, entry.file_size());
    }

    const fs::path copy = root / "copy";
    const std::string cp = "cp -r '" + std::string(mainte) + "' '" + copy.string() + "'";
    const Step copied = median(5, [&] {
        fs::remove_all(copy);
        return std::system(cp.c_str()) == 0;
    });
    const fs::path crp = root / "PGM.crp";
    const Step saved = median(5, [&] {
        CQV700crpArchive archive(definitions, mainte, 0);
        return archive.PackCrpFile(crp.c_str(), "QV710", -1) == 1;
    });
    const Step opened = median(5, [&] { return CQV700cmnCrp().OpenCrpFile(crp.string()) == 1; });
    // Single-store mode: the database becomes store 1 of the default model.
    CUserNo::SetUserMode(0);
    const Step reset = median(5, [&] { return CQV700cmnCrp().OpenCrpFile(crp.string()) == 1; });

    std::printf("MAINTE files: %.1f MB, largest %.1f MB; archive %.1f MB\n", total / 1e6, largest / 1e6,
                fs::exists(crp) ? fs::file_size(crp) / 1e6 : 0.0);
    std::printf("%-26s %9s %7s %12s\n", "step", "ms", "ratio", "peak MiB");
    for (const auto& [name, step] : {std::pair{"cp of the MAINTE files", copied}, std::pair{"save (archive)", saved},
                                     std::pair{"open, several stores", opened}, std::pair{"open, single store", reset}})
        std::printf("%-26s %9.1f %7.2f %12.1f%s\n", name, step.ms, step.ms / copied.ms, step.peakKiB / 1024.0,
                    step.ok ? "" : "  FAILED");
    fs::remove_all(root);
    return saved.ok && opened.ok && reset.ok ? 0 : 1;
}
