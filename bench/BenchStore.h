#pragma once
// What the benchmarks share: a store whose PLU file holds 99,999 records
// (every other program file at its shipped size), and timing of a step in a
// child process with its peak memory.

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
#include "QV700txt/PgmFile.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"

namespace qv700bench {

namespace fs = std::filesystem;

inline constexpr int kPlus = 99999;

struct Step {
    double ms = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs `work` in a child process: wall time and the child's peak memory.
inline Step measure(const std::function<bool()>& work)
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

inline Step median(int runs, const std::function<bool()>& work)
{
    std::vector<Step> steps;
    for (int i = 0; i < runs; ++i)
        steps.push_back(measure(work));
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
    return steps[steps.size() / 2];
}

// The shipped PLU file grown to 99,999 records: record 1's fields under new numbers.
inline bool growPluFile(const fs::path& path)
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

struct BenchStore {
    fs::path root;
    char mainte[QV700_PATH_BUF] = {};
    char definitions[QV700_PATH_BUF] = {};
};

// Store 1 on the default register model in a fresh data root, active, with
// the grown PLU file. False when it cannot be prepared.
inline bool makeBenchStore(const char* name, BenchStore* out)
{
    out->root = fs::temp_directory_path() / ("qv700-bench-" + std::to_string(getpid()));
    fs::create_directories(out->root);
    setenv("QV700_DATA_DIR", out->root.c_str(), 1);
    if (!std::getenv("QV700_INSTALL_DIR"))
        setenv("QV700_INSTALL_DIR", QV700_SOURCE_DIR, 1);

    STORE_EDB store{};
    store.StoreNo = 1;
    std::snprintf(store.StoreName, sizeof store.StoreName, "%s", name);
    store.RegModelNo = 301;
    CQV700edbStore().AddStore(store);
    CUserNo::SetUserMode(1);
    CUserNo::SetActiveUser(0, 1, 999);
    CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0);
    CQV700txtPgmFile files(1);
    files.CopyPgmFileDefaultToMainte(-1, 1);
    files.GetMaintePath(out->mainte, 0);
    CQV700iniReg("QV710", 1, 0).GetDbIniFilePath(out->definitions);
    if (!growPluFile(fs::path(out->mainte) / "FILE002P.TXT")) {
        std::fprintf(stderr, "cannot prepare the PLU file\n");
        return false;
    }
    return true;
}

}  // namespace qv700bench
