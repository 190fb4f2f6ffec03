// Two programmings of a store with 99,999 PLUs compared field by field: every
// price differs, one price differs, nothing differs. Each step runs in a child
// process, with its peak memory.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bin/compare_bench

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchStore.h"
#include "QV700crp/Compare.h"

using namespace qv700bench;
using qv700::crp::ProgramFiles;

namespace {

// The PLU file with the price of every record (`every`) or of record 1 alone
// changed: its last digit, the field after the name.
std::string changedPrices(std::string file, bool every)
{
    for (size_t at = file.find("\n00001,"); at != std::string::npos; at = file.find('\n', at + 1)) {
        const size_t price = file.find("\",\"", at);
        if (price == std::string::npos)
            break;
        char& digit = file[price + 3 + 7];
        digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
        if (!every)
            break;
    }
    return file;
}

}  // namespace

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    ProgramFiles now;
    std::string reason;
    if (!qv700::crp::ReadStoreFiles(1, &now, &reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    ProgramFiles every = now, one = now;
    every.files[{0, 2}] = changedPrices(now.files[{0, 2}], true);
    one.files[{0, 2}] = changedPrices(now.files[{0, 2}], false);

    const auto compare = [&now](const ProgramFiles& other, size_t expected) {
        return median(3, [&] {
            std::string why;
            return qv700::crp::ComparePrograms(now, other, {}, &why).size() == expected && why.empty();
        });
    };
    const Step all = compare(every, kPlus);
    const Step single = compare(one, 1);
    const Step same = compare(now, 0);
    const Step read = median(3, [] {
        ProgramFiles files;
        std::string why;
        return qv700::crp::ReadStoreFiles(1, &files, &why);
    });

    std::printf("PLU file: %.1f MB\n", now.files[{0, 2}].size() / 1e6);
    std::printf("%-28s %9s %12s\n", "step", "ms", "peak MiB");
    for (const auto& [name, step] : {std::pair{"read the store's files", read}, std::pair{"compare, every price", all},
                                     std::pair{"compare, one price", single}, std::pair{"compare, the same", same}})
        std::printf("%-28s %9.1f %12.1f%s\n", name, step.ms, step.peakKiB / 1024.0, step.ok ? "" : "  FAILED");
    fs::remove_all(bench.root);
    return all.ok && single.ok && same.ok && read.ok ? 0 : 1;
}
