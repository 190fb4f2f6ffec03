// Whole-process `qv700 csv import` of a 99,999-row PLU CSV into the
// 99,999-PLU store, with the check in the register's form, as a ratio to
// copying the CSV once with cp. Two shapes of the same file:
//   export       the file exactly as `qv700 csv export` writes it;
//   spreadsheet  as a spreadsheet saves it back unchanged: UTF-8 byte-order
//                mark, CR LF, numbers bare without leading zeros, texts quoted
//                without trailing blanks, header lines padded with empty
//                fields to the width of the records.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench --target csv_cli_bench qv700 -j2 && build/bench/bin/csv_cli_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "BenchStore.h"

using namespace qv700bench;

namespace {

std::vector<std::string> splitValues(const std::string& line)
{
    std::vector<std::string> values;
    std::string value;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            values.push_back(value);
            value.clear();
        } else
            value += c;
    }
    values.push_back(value);
    return values;
}

std::string bareNumber(const std::string& digits)
{
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The program file as a spreadsheet saves it: numbers bare, texts quoted and
// trimmed, header lines padded to the records' width.
std::string spreadsheetShape(const std::string& file)
{
    std::istringstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    const size_t width = splitValues(lines.at(3)).size();
    std::string out = "\xEF\xBB\xBF";
    out.reserve(file.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> values = splitValues(lines[i]);
        if (i < 3)
            values.resize(width);
        for (size_t v = 0; v < values.size(); ++v) {
            if (v)
                out += ',';
            std::string& value = values[v];
            if (allDigits(value)) {
                out += bareNumber(value);
            } else if (!value.empty()) {
                value.erase(value.find_last_not_of(' ') + 1);
                out += '"' + value + '"';
            }
        }
        out += "\r\n";
    }
    return out;
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    bool ok = true;
};

// One command through the shell: wall time and the processor time of the
// processes it ran.
Run run(const std::string& command)
{
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = std::chrono::steady_clock::now();
    Run r;
    r.ok = std::system(command.c_str()) == 0;
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    r.cpuMs = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    return r;
}

Run medianOf(std::vector<Run> runs)
{
    Run m;
    for (const Run& r : runs)
        m.ok = m.ok && r.ok;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.wallMs < b.wallMs; });
    m.wallMs = runs[runs.size() / 2].wallMs;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.cpuMs < b.cpuMs; });
    m.cpuMs = runs[runs.size() / 2].cpuMs;
    return m;
}

}  // namespace

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const fs::path plus = fs::path(bench.mainte) / "FILE002P.TXT";
    std::ifstream in(plus, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string original = (bench.root / "original.txt").string();
    std::ofstream(original, std::ios::binary) << text;

    const fs::path exported = bench.root / "export.csv";
    const fs::path sheet = bench.root / "sheet.csv";
    std::ofstream(exported, std::ios::binary) << text;
    std::ofstream(sheet, std::ios::binary) << spreadsheetShape(text);

    // The three steps in turn, seven times, so that a change in the
    // machine's load meets all of them alike; medians of wall time and of
    // the processor time (user and system) of the step's processes.
    const fs::path copy = bench.root / "copy.csv";
    const std::string cp = "cp '" + sheet.string() + "' '" + copy.string() + "'";
    auto importCommand = [&](const fs::path& csv) {
        return "'" QV700_CLI "' csv import 2 '" + csv.string() + "' --store 1 >/dev/null 2>'" +
               (bench.root / "err.txt").string() + "'";
    };
    const std::string commands[] = {cp, importCommand(exported), importCommand(sheet)};
    const char* names[] = {"cp of the CSV", "import, export shape", "import, spreadsheet shape"};
    std::vector<Run> runs[3];
    for (int round = 0; round < 7; ++round) {
        for (int step = 0; step < 3; ++step) {
            // Every import starts from the same program file, on the disk
            // as a user's file is: without the flush, the import's first
            // flush would write this copy (and the previous step's files).
            fs::copy_file(original, plus, fs::copy_options::overwrite_existing);
            sync();
            runs[step].push_back(run(commands[step]));
        }
    }
    std::printf("CSV %.1f MB (spreadsheet shape), PLU file %.1f MB\n", fs::file_size(sheet) / 1e6,
                fs::file_size(plus) / 1e6);
    std::printf("%-28s %9s %7s %9s %7s\n", "step (median of 7)", "wall ms", "ratio", "cpu ms", "ratio");
    const Run copied = medianOf(runs[0]);
    bool ok = true;
    for (int step = 0; step < 3; ++step) {
        const Run r = medianOf(runs[step]);
        ok = ok && r.ok;
        std::printf("%-28s %9.1f %7.2f %9.1f %7.2f%s\n", names[step], r.wallMs, r.wallMs / copied.wallMs, r.cpuMs,
                    r.cpuMs / copied.cpuMs, r.ok ? "" : "  FAILED");
    }
    // QV700_BENCH_KEEP keeps the data root for a profiler run of the command.
    if (std::getenv("QV700_BENCH_KEEP"))
        std::printf("kept %s\n", bench.root.c_str());
    else
        fs::remove_all(bench.root);
    return ok ? 0 : 1;
}
