// Archive save and open of a store with 99,999 PLUs (every other program file
// at its shipped size), as ratios to copying the store's MAINTE files once
// with cp. Peak memory of each step is measured in a child process.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench && build/bench/bin/archive_bench

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "QV700txt/PgmFile.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPlus = 99999;

struct Step {
    double ms = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs `work` in a child process: wall time and the child's peak memory.
Step measure(const std::function<bool()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Step step;
    step.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    step.peakKiB = usage.ru_maxrss;
    step.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return step;
}

Step median(int runs, const std::function<bool()>& work)
{
    std::vector<Step> steps;
    for (int i = 0; i < runs; ++i)
        steps.push_back(measure(work));
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
    return steps[steps.size() / 2];
}

// The shipped PLU file grown to 99,999 records: record 1's fields under new numbers.
bool growPluFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line1, line2, line3, record;
    if (!std::getline(in, line1) || !std::getline(in, line2) || !std::getline(in, line3) || !std::getline(in, record))
        return false;
    const size_t comma = record.find(',');
    const std::string fields = record.substr(comma);  // ends with the CR of CR LF
    std::string out = line1 + "\n" + line2 + "\n\"F\",\"FILE002P.TXT\",\"" + std::to_string(kPlus) + "\",\"5\"\r\n";
    out.reserve(out.size() + static_cast<size_t>(kPlus) * (fields.size() + 7));
    char number[8];
    for (int r = 1; r <= kPlus; ++r) {
        std::snprintf(number, sizeof number, "%05d", r);
        out += number;
        out += fields;
        out += '\n';
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
    return true;
}

}  // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / ("qv700-archive-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    setenv("QV700_DATA_DIR", root.c_str(), 1);
    if (!std::getenv("QV700_INSTALL_DIR"))
        setenv("QV700_INSTALL_DIR", QV700_SOURCE_DIR, 1);

    STORE_EDB store{};
    store.StoreNo = 1;
    std::strcpy(store.StoreName, "Bench");
    store.RegModelNo = 301;
    CQV700edbStore().AddStore(store);
    CUserNo::SetUserMode(1);
    CUserNo::SetActiveUser(0, 1, 999);
    CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0);
    CQV700txtPgmFile files(1);
    files.CopyPgmFileDefaultToMainte(-1, 1);
    char mainte[QV700_PATH_BUF] = {}, definitions[QV700_PATH_BUF] = {};
    files.GetMaintePath(mainte, 0);
    CQV700iniReg("QV710", 1, 0).GetDbIniFilePath(definitions);
    if (!growPluFile(fs::path(mainte) / "FILE002P.TXT")) {
        std::fprintf(stderr, "cannot prepare the PLU file\n");
        return 1;
    }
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

    std::printf("MAINTE files: %.1f MB, largest %.1f MB; archive %.1f MB\n", total / 1e6, largest / 1e6,
                fs::exists(crp) ? fs::file_size(crp) / 1e6 : 0.0);
    std::printf("%-26s %9s %7s %12s\n", "step", "ms", "ratio", "peak MiB");
    for (const auto& [name, step] : {std::pair{"cp of the MAINTE files", copied}, std::pair{"save (archive)", saved},
                                     std::pair{"open (with repack check)", opened}})
        std::printf("%-26s %9.1f %7.2f %12.1f%s\n", name, step.ms, step.ms / copied.ms, step.peakKiB / 1024.0,
                    step.ok ? "" : "  FAILED");
    fs::remove_all(root);
    return saved.ok && opened.ok ? 0 : 1;
}
