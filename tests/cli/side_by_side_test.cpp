// Programs side by side: the real qv700 program imports CSV files from two
// processes at a time while archive saves and archive inspections run beside
// them, each process making, using and sweeping scratch folders of its own
// in the one temporary folder. Every run succeeds: no program removes the
// scratch folder of one that still runs, and an import that meets the lock of
// another waits for it instead of failing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;

namespace {

// Imports in all; the archive loops run until the last one has ended. The
// faults this guards against showed about once in 175 imports, so the normal
// run does 350 (a few minutes of the sanitizer build; the test has a longer
// time limit of its own); QV700_SIDE_BY_SIDE_IMPORTS asks for another count.
constexpr int kImports = 350;
constexpr int kImporters = 2;

int importCount()
{
    const char* asked = std::getenv("QV700_SIDE_BY_SIDE_IMPORTS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : kImports;
}

class SideBySideTest : public qv700test::DataRootTest {
protected:
    // `lane` keeps the standard error of runs on different threads apart.
    qv700test::CliResult run(int lane, const std::vector<std::string>& args)
    {
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / ("stderr" + std::to_string(lane) + ".txt"));
    }
};

}  // namespace

TEST_F(SideBySideTest, ImportsBesideArchiveSavesAndInspectionsAllSucceed)
{
    ASSERT_EQ(run(0, {"stores", "add", "--name", "Shop"}).status, 0);
    ASSERT_EQ(run(0, {"use", "1"}).status, 0);
    // A small program file, so that the count stays within the sanitizer
    // build's time; every import converts and checks it all the same.
    const fs::path csv = dataRoot() / "clerks.csv";
    ASSERT_EQ(run(0, {"csv", "export", "20", csv.string()}).status, 0);
    const fs::path inspected = dataRoot() / "inspected.crp";
    ASSERT_EQ(run(0, {"archive", "save", inspected.string()}).status, 0);

    std::mutex mutex;
    std::vector<std::string> failures;
    const auto check = [&](const char* what, const qv700test::CliResult& r) {
        if (r.status == 0)
            return;
        std::lock_guard guard(mutex);
        failures.push_back(std::string(what) + " " + std::to_string(r.status) + ": " + r.err);
    };
    const int wanted = importCount();
    std::atomic<int> imports{0};
    std::atomic<bool> importing{true};
    std::atomic<int> saves{0};
    std::atomic<int> inspections{0};

    std::vector<std::thread> importers;
    for (int lane = 1; lane <= kImporters; ++lane)
        importers.emplace_back([&, lane]() {
            while (imports.fetch_add(1) < wanted)
                check("csv import", run(lane, {"csv", "import", "20", csv.string()}));
        });
    std::thread saver([&]() {
        const std::string target = (dataRoot() / "saved.crp").string();
        while (importing) {
            check("archive save", run(10, {"archive", "save", target, "--force"}));
            ++saves;
        }
    });
    std::thread inspector([&]() {
        while (importing) {
            check("archive inspect", run(11, {"archive", "inspect", inspected.string()}));
            ++inspections;
        }
    });
    for (std::thread& t : importers)
        t.join();
    importing = false;
    saver.join();
    inspector.join();

    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " runs failed:\n" << all;
    EXPECT_GT(saves.load(), 0);
    EXPECT_GT(inspections.load(), 0);
    // Every scratch folder went with its program.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dataRoot() / "TEMP"))
        if (entry.path().filename().string().rfind("RUN", 0) == 0)
            left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " scratch folders left, the first " << left.front();
}
