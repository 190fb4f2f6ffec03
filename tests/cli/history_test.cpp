// The history as a user meets it through qv700: a price change listed, shown
// field by field, compared and taken back; a CSV import ended at any step
// leaves the history and the files together; a backup and its restore carry
// the history.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

class HistoryCliTest : public DataRootTest {
protected:
    qv700test::CliResult Run(const fs::path& root, std::vector<std::string> args)
    {
        args.insert(args.begin(), "--data-dir=" + root.string());
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }
    void Ok(const fs::path& root, const std::vector<std::string>& args)
    {
        const auto r = Run(root, args);
        ASSERT_EQ(r.status, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "") << "\n" << r.err;
    }
    static fs::path Plu(const fs::path& root)
    {
        return root / "DATABASE" / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    }

    // The PLU file and store 1's history as it lists, without its times.
    std::string State(const fs::path& root)
    {
        const auto listed = Run(root, {"history", "list", "--store", "1"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return qv700test::readFile(Plu(root)) + "\n--\n" + qv700test::WithoutTimes(listed.out);
    }

    // A store of the shipped programming, active.
    fs::path Shop(const std::string& name)
    {
        const fs::path root = dataRoot() / name;
        Ok(root, {"stores", "add", "--name", "Shop"});
        Ok(root, {"use", "1"});
        return root;
    }
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

TEST_F(HistoryCliTest, APriceChangeIsListedShownComparedAndTakenBack)
{
    const fs::path root = Shop("shop");
    const std::string old = qv700test::readFile(Plu(root));
    Ok(root, {"archive", "save", (dataRoot() / "old.crp").string()});
    Ok(root, {"items", "set", "P", "3", "Price", "1.99", "--note", "supplier list of May"});

    const std::vector<std::string> listed = lines(Run(root, {"history", "list"}).out);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_NE(listed[0].find("\tStore 1 created\t"), std::string::npos) << listed[0];
    EXPECT_NE(listed[1].find("\tqv700\tPLU 3 changed — supplier list of May\t2,36"), std::string::npos) << listed[1];
    const std::string id = listed[1].substr(0, listed[1].find('\t'));
    const std::string field = "2\tPLUs\t3\tButter 250g\tUnit price\t1.39\t1.99";
    const auto shown = Run(root, {"history", "show", id});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find(field + "\n"), std::string::npos) << shown.out;
    // The day stamps the save set are dates: never changed before, today now.
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    EXPECT_NE(shown.out.find("\tLast change day\t-\t" + std::string(today) + "\n"), std::string::npos) << shown.out;
    const auto header = Run(root, {"history", "list", "--header"});
    EXPECT_EQ(header.out.rfind("ID\tTime\tProgram\tDescription\tFiles\n", 0), 0u) << header.out;

    // The same field against the archive saved before, and against the
    // state the history holds.
    const auto compared = Run(root, {"diff", (dataRoot() / "old.crp").string(), "store:1"});
    EXPECT_NE(compared.out.find(field + "\n"), std::string::npos) << compared.out;
    const std::string created = listed[0].substr(0, listed[0].find('\t'));
    EXPECT_NE(Run(root, {"diff", "history:" + created, "store:1"}).out.find(field + "\n"), std::string::npos);

    // Back to the store as made: byte for byte, as a change of its own.
    const auto dry = Run(root, {"history", "restore", created, "--dry-run"});
    EXPECT_EQ(dry.out, "2\t1\n36\t1\n");
    EXPECT_NE(qv700test::readFile(Plu(root)), old);
    Ok(root, {"history", "restore", created});
    EXPECT_EQ(qv700test::readFile(Plu(root)), old);
    EXPECT_EQ(lines(Run(root, {"history", "list"}).out).size(), 3u);
    Ok(root, {"archive", "save", (dataRoot() / "fresh.crp").string()});
    const auto same = Run(root, {"diff", (dataRoot() / "fresh.crp").string(), "store:1", "--exit-code"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "same\n");

    // No such change; a history that cannot be written refuses the change.
    EXPECT_EQ(Run(root, {"history", "show", "999001"}).status, 1);
    {
        qv700test::ScopedEnv point("QV700_TEST_POINT", "fail:history: record");
        const auto refused = Run(root, {"items", "set", "P", "3", "Price", "2.49"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("because the disk is full"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(qv700test::readFile(Plu(root)), old);
    EXPECT_EQ(lines(Run(root, {"history", "list"}).out).size(), 3u);
}

TEST_F(HistoryCliTest, ACsvImportEndedAtAnyStepLeavesTheHistoryAndTheFileTogether)
{
    // A price list for the PLU file, and the store before it.
    const fs::path pristine = Shop("pristine");
    const std::string csv = (dataRoot() / "prices.csv").string();
    Ok(pristine, {"items", "set", "P", "1-5", "Price", "2.22"});
    Ok(pristine, {"csv", "export", "2", csv});
    const std::string created = lines(Run(pristine, {"history", "list"}).out).at(0);
    Ok(pristine, {"history", "restore", created.substr(0, created.find('\t'))});

    auto copy = [&](const std::string& name) {
        const fs::path to = dataRoot() / name;
        fs::remove_all(to);
        fs::copy(pristine, to, fs::copy_options::recursive);
        return to;
    };
    const std::string before = State(pristine);
    const fs::path whole = copy("whole");
    Ok(whole, {"csv", "import", "2", csv});
    const std::string after = State(whole);
    ASSERT_NE(after, before);

    // Ended at each numbered step of the import until it runs through.
    auto endedAt = [&](const std::string& point, std::string* now) {
        const fs::path root = copy("cut");
        const int status = qv700test::WaitCli(qv700test::StartCli(
            QV700_CLI_PATH, {"--data-dir=" + root.string(), "csv", "import", "2", csv}, {"QV700_TEST_POINT=" + point}));
        *now = State(root);
        return status;
    };
    bool sawOld = false, sawNew = false;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("ended at step " + std::to_string(at));
        ASSERT_LT(at, 60);
        std::string now;
        const int status = endedAt("exit:" + std::to_string(at), &now);
        EXPECT_TRUE(now == before || now == after) << now;
        sawOld = sawOld || now == before;
        sawNew = sawNew || now == after;
        if (status == 0) {
            EXPECT_EQ(now, after);
            break;
        }
        EXPECT_EQ(status, 137);
    }
    EXPECT_TRUE(sawOld);
    // Then at the history's own two steps: the entry written and the file
    // not yet replaced, the file replaced and the entry not yet settled.
    std::string now;
    EXPECT_EQ(endedAt("exit:history: recorded", &now), 137);
    EXPECT_EQ(now, before);
    EXPECT_EQ(endedAt("exit:history: replaced", &now), 137);
    EXPECT_EQ(now, after);
}

TEST_F(HistoryCliTest, ABackupAndItsRestoreCarryTheHistory)
{
    const fs::path root = Shop("shop");
    Ok(root, {"items", "set", "P", "3", "Price", "1.99"});
    const std::string backup = (dataRoot() / "backup").string();
    Ok(root, {"db", "backup", backup});
    const std::string saved = State(root);
    Ok(root, {"items", "set", "P", "3", "Price", "2.49"});
    ASSERT_NE(State(root), saved);
    Ok(root, {"db", "restore", backup});
    EXPECT_EQ(State(root), saved);
}
