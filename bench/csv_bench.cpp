// CSV import of a 99,999-row PLU file, as a spreadsheet writes it (LF line
// ends, UTF-8 byte-order mark), into the 99,999-PLU store, with its check in
// the register's form: as a ratio to copying the CSV once with cp.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bin/csv_bench

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "BenchStore.h"
#include "QV700crp/CmnCsv.h"
#include "basekit/Interaction.h"

using namespace qv700bench;

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const fs::path plus = fs::path(bench.mainte) / "FILE002P.TXT";
    std::ifstream in(plus, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string csv = "\xEF\xBB\xBF";
    csv.reserve(text.size() + 3);
    for (char c : text)
        if (c != '\r')
            csv += c;
    const fs::path source = bench.root / "plu.csv";
    std::ofstream(source, std::ios::binary) << csv;

    const fs::path copy = bench.root / "copy.csv";
    const std::string cp = "cp '" + source.string() + "' '" + copy.string() + "'";
    const Step copied = median(5, [&] { return std::system(cp.c_str()) == 0; });
    const Step imported = median(3, [&] {
        CStreamInteraction answers(std::cerr);
        answers.SetOpenFilePath(source.string());
        answers.SetRangeAnswer(1);
        answers.SetQuestionAnswer(ECR_ANSWER_YES);
        SetEcrInteraction(&answers);
        return CQV700cmnCsv(2, 1, nullptr, 0).ImportExecute() == 1;
    });

    std::printf("CSV %.1f MB, PLU file %.1f MB\n", fs::file_size(source) / 1e6, fs::file_size(plus) / 1e6);
    std::printf("%-22s %9s %7s %12s\n", "step", "ms", "ratio", "peak MiB");
    for (const auto& [name, step] : {std::pair{"cp of the CSV", copied}, std::pair{"import with check", imported}})
        std::printf("%-22s %9.1f %7.2f %12.1f%s\n", name, step.ms, step.ms / copied.ms, step.peakKiB / 1024.0,
                    step.ok ? "" : "  FAILED");
    fs::remove_all(bench.root);
    return imported.ok ? 0 : 1;
}
