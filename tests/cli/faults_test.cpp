// Every command that changes a store, made to fail at its writes with each
// cause a disk gives (the runtime's write fault seam): the command fails, its
// message names the cause and blames nothing else, and the store is as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;

namespace {

struct Cause {
    const char* seam;  // QV700_TEST_FILE_FAULT
    const char* text;  // part of its English message
};

const Cause kCauses[] = {
    {"nospace", "because the disk is full"},
    {"permission", "because this user may not write there"},
    {"readonly", "can only be read"},
};

// Words of the messages that blamed the input for a failed write.
const char* const kWrongBlame[] = {"does not fit", "damaged", "may not match", "different register model"};

class WriteFaultTest : public qv700test::DataRootTest {
protected:
    qv700test::CliResult Run(const std::vector<std::string>& args, const char* seam = nullptr)
    {
        std::optional<qv700test::ScopedEnv> fault;
        if (seam)
            fault.emplace("QV700_TEST_FILE_FAULT", seam);
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }

    // Every file of the stores, by its path below the database folder (the
    // converter's log aside), and store 1's history as it lists.
    std::map<std::string, std::string> Snapshot()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(databasePath())) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.rfind("ECR.LOG", 0) == 0 || entry.path().extension() == ".lock" ||
                qv700test::IsHistoryFile(entry.path()))
                continue;
            files[fs::relative(entry.path(), databasePath()).string()] = qv700test::readFile(entry.path());
        }
        files["history of store 1"] = qv700test::WithoutTimes(Run({"history", "list", "--store", "1"}).out);
        return files;
    }

    std::string In(const char* name) const { return (dataRoot() / name).string(); }

    // A store with an archive, a CSV file and a logo picture of its own to
    // read back; the commands that change it (archive save among them, when
    // asked for).
    std::vector<std::vector<std::string>> PrepareChanges(bool withSave)
    {
        EXPECT_EQ(Run({"stores", "add", "--name", "Shop"}).status, 0);
        EXPECT_EQ(Run({"use", "1"}).status, 0);
        EXPECT_EQ(Run({"archive", "save", In("saved.crp")}).status, 0);
        EXPECT_EQ(Run({"csv", "export", "2", In("plu.csv")}).status, 0);
        EXPECT_EQ(Run({"logo", "export", "71", In("logo.bmp")}).status, 0);
        qv700test::writeFile(In("prices.csv"), "Bar code,Unit price\n2000000000039,7.77\n");
        std::vector<std::vector<std::string>> commands = {
            {"item", "set", "2", "2", "5", "1299"},
            {"items", "set", "P", "5", "price", "2.50"},
            {"tax", "set", "1", "--rate", "1"},
            {"logo", "import", "71", In("logo.bmp")},
            {"csv", "import", "2", In("plu.csv")},
            {"archive", "open", In("saved.crp")},
            {"prices", "apply", In("prices.csv"), "--all"},
        };
        if (withSave)
            commands.push_back({"archive", "save", In("new.crp")});
        return commands;
    }
};

}  // namespace

TEST_F(WriteFaultTest, EveryChangeNamesTheCauseAndKeepsTheStore)
{
    const std::vector<std::vector<std::string>> commands = PrepareChanges(true);
    const auto before = Snapshot();
    for (const std::vector<std::string>& command : commands) {
        for (const Cause& cause : kCauses) {
            const std::string what = command[0] + " " + command[1] + " / " + cause.seam;
            const qv700test::CliResult r = Run(command, cause.seam);
            EXPECT_EQ(r.status, 1) << what << "\n" << r.err;
            EXPECT_NE(r.err.find(cause.text), std::string::npos) << what << "\n" << r.err;
            for (const char* blame : kWrongBlame)
                EXPECT_EQ(r.err.find(blame), std::string::npos) << what << "\n" << r.err;
            EXPECT_TRUE(Snapshot() == before) << what;
        }
    }
    EXPECT_FALSE(fs::exists(In("new.crp")));
    // Without the seam the same commands go through.
    for (const std::vector<std::string>& command : commands)
        EXPECT_EQ(Run(command).status, 0) << command[0] << " " << command[1];
}

// The change gateway is the one way a store's program files change: made to
// fail, every command that changes them fails and leaves every program file
// of the stores as it was (a remembered folder in the definitions may change,
// as it does when the user gives up in the file dialog), and no store is
// added.
TEST_F(WriteFaultTest, EveryChangeOfAProgramFilePassesTheGateway)
{
    std::vector<std::vector<std::string>> commands = PrepareChanges(false);
    commands.push_back({"stores", "add", "--name", "Second"});
    auto programFiles = [this] {
        std::map<std::string, std::string> files = Snapshot();
        std::erase_if(files, [](const auto& entry) { return entry.first.find("MAINTE") == std::string::npos; });
        return files;
    };
    const auto before = programFiles();
    ASSERT_FALSE(before.empty());
    const std::string stores = Run({"stores", "list"}).out;
    for (const std::vector<std::string>& command : commands) {
        qv700test::ScopedEnv point("QV700_TEST_POINT", "fail:program file change");
        const qv700test::CliResult r = Run(command);
        EXPECT_EQ(r.status, 1) << command[0] << " " << command[1] << "\n" << r.err;
        EXPECT_TRUE(programFiles() == before) << command[0] << " " << command[1];
        EXPECT_EQ(Run({"stores", "list"}).out, stores) << command[0] << " " << command[1];
    }
    for (const std::vector<std::string>& command : commands)
        EXPECT_EQ(Run(command).status, 0) << command[0] << " " << command[1];
}
