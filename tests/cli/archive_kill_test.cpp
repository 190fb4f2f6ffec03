// Archive open cut short: the real qv700 program opens an archive and is ended
// at every step of the open (QV700_TEST_POINT=exit:N) and killed with SIGKILL after
// growing delays, or has each step fail in turn (QV700_TEST_POINT). Whatever the moment, the next program that starts
// finds exactly the old state or exactly the new one: store records, active store, definitions copies and program
// files, and no work files left.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

// Starts qv700 on the data root `root` with `env` ("NAME=value") added;
// answers its pid.
pid_t start(const fs::path& root, const std::vector<std::string>& args, const std::string& env = {})
{
    std::vector<std::string> all{"--data-dir=" + root.string()};
    all.insert(all.end(), args.begin(), args.end());
    return qv700test::StartCli(QV700_CLI_PATH, all, env.empty() ? std::vector<std::string>{} : std::vector{env});
}

// Exit status, or 128 + signal.
int finish(pid_t pid)
{
    return qv700test::WaitCli(pid);
}

// Everything of the database a user sees, with the stores' update times left
// out (a reset stamps store 1 with the time of the open).
struct State {
    std::string stores;
    std::string history;  // each store's, as it lists
    std::string active;
    std::map<std::string, std::string> files;
    bool operator==(const State&) const = default;
};

std::string describe(const State& s)
{
    std::string text = s.stores + s.history + s.active + "\n";
    for (const auto& [name, bytes] : s.files)
        text += name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return text;
}

class ArchiveKillTest : public DataRootTest, public ::testing::WithParamInterface<int> {
protected:
    qv700test::CliResult run(const fs::path& root, std::vector<std::string> args)
    {
        args.insert(args.begin(), "--data-dir=" + root.string());
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }

    // Read as a program that starts afterwards reads it: through qv700.
    State snapshot(const fs::path& root)
    {
        State s;
        const auto listed = run(root, {"stores", "list"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            s.stores += line.substr(0, line.rfind('\t')) + "\n";
            const auto history = run(root, {"history", "list", "--store", line.substr(0, line.find('\t'))});
            EXPECT_EQ(history.status, 0) << history.err;
            s.history += qv700test::WithoutTimes(history.out);
        }
        s.active = qv700test::readFile(root / "USER.INI");
        const fs::path database = root / "DATABASE";
        for (const auto& entry : fs::recursive_directory_iterator(database)) {
            const std::string rel = fs::relative(entry.path(), database).generic_string();
            // The converter's log (and the temporary file of a log write cut
            // short) is the converter's by-product, not the store's state.
            if (!entry.is_regular_file() || rel.rfind("QV700.db", 0) == 0 || rel == ".qv700-open.lock" ||
                rel.rfind("ECR.LOG", 0) == 0 || qv700test::IsHistoryFile(entry.path()))
                continue;
            s.files[rel] = qv700test::readFile(entry.path());
        }
        return s;
    }

    // A data root in the state before the open, and the archive to open: two
    // stores (store 1 active) whose files and definitions differ from the
    // archive's.
    fs::path prepare(int mode)
    {
        const fs::path root = dataRoot() / ("mode" + std::to_string(mode));
        const auto ok = [&](std::vector<std::string> args) {
            const auto r = run(root, args);
            EXPECT_EQ(r.status, 0) << args[0] << " " << r.err;
        };
        ok({"stores", "add", "--name", "Shop"});
        ok({"stores", "add", "--name", "Kiosk"});
        ok({"use", "1"});
        ok({"items", "set", "P", "5", "price", "2.50"});
        ok({"archive", "save", (dataRoot() / "shop.crp").string(), "--force"});
        ok({"items", "set", "P", "5", "price", "9.99"});
        ok({"item", "set", "2", "2", "7", "4242"});
        std::ofstream(root / "DATABASE" / "STORE001" / "ECR" / "QV710.INI", std::ios::app) << "; changed\r\n";
        ok({"mode", std::to_string(mode)});
        return root;
    }

    // The state a whole open of the archive gives a copy of `pristine`.
    State openedOnce(const fs::path& pristine)
    {
        const fs::path done = copyOf(pristine, "done");
        EXPECT_EQ(finish(start(done, {"archive", "open", (dataRoot() / "shop.crp").string()})), 0);
        return snapshot(done);
    }

    fs::path copyOf(const fs::path& from, const std::string& name)
    {
        const fs::path to = dataRoot() / name;
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
        return to;
    }

    void expectNothingLeft(const fs::path& root)
    {
        EXPECT_FALSE(fs::exists(root / "DATABASE" / ".qv700-open"));
        if (!fs::exists(root / "TEMP"))
            return;
        // A program killed between making its scratch folder and locking it
        // leaves an empty folder without a lock, which looks like one being
        // made right now: the sweep leaves such a folder for ten minutes
        // (docs/runtime.md). Anything else is a leftover.
        for (const auto& entry : fs::directory_iterator(root / "TEMP")) {
            const bool beingMade = entry.is_directory() && entry.path().filename().string().rfind("RUN", 0) == 0 &&
                                   fs::is_empty(entry.path());
            EXPECT_TRUE(beingMade) << entry.path();
        }
    }
};

}  // namespace

TEST_P(ArchiveKillTest, AnOpenCutShortAnywhereLeavesTheOldStateOrTheNew)
{
    const std::string archive = (dataRoot() / "shop.crp").string();
    {
        const int mode = GetParam();
        const fs::path pristine = prepare(mode);
        const State before = snapshot(pristine);

        const fs::path done = copyOf(pristine, "done");
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(finish(start(done, {"archive", "open", archive})), 0);
        const auto whole = std::chrono::steady_clock::now() - t0;
        const State after = snapshot(done);
        ASSERT_NE(after, before);
        expectNothingLeft(done);

        // Ended at each step in turn, until the open runs through.
        bool sawOld = false, sawNew = false;
        for (int at = 1;; ++at) {
            SCOPED_TRACE("ended at step " + std::to_string(at));
            ASSERT_LT(at, 100);
            const fs::path root = copyOf(pristine, "cut");
            const int status =
                finish(start(root, {"archive", "open", archive}, "QV700_TEST_POINT=exit:" + std::to_string(at)));
            const State now = snapshot(root);
            expectNothingLeft(root);
            if (status == 0) {
                EXPECT_EQ(now, after);
                break;
            }
            ASSERT_EQ(status, 137);
            // Once the swap began, it is carried through.
            EXPECT_TRUE(now == before ? !sawNew : now == after) << describe(now);
            sawOld = sawOld || now == before;
            sawNew = sawNew || now == after;
        }
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawNew);

        // Killed from outside after growing delays over the open's duration.
        for (int i = 1; i < 5; ++i) {
            SCOPED_TRACE("killed after " + std::to_string(i) + "/5 of the open");
            const fs::path root = copyOf(pristine, "killed");
            const pid_t pid = start(root, {"archive", "open", archive});
            std::this_thread::sleep_for(whole * i / 5);
            qv700test::KillCli(pid);
            const State now = snapshot(root);
            expectNothingLeft(root);
            EXPECT_TRUE(now == before || now == after) << describe(now);
        }
    }
}

// 0 and 2: single store, the database is reset to store 1; 1: several stores,
// the archive goes into the active store's files.
INSTANTIATE_TEST_SUITE_P(UserModes, ArchiveKillTest, ::testing::Values(0, 1, 2));

// A step of the open that fails (as a full disk would make it fail) before
// the swap is committed ends the open with a failure and the old state; one
// that fails during the swap is carried through at once, and the open
// answers success with the new state. Never a failure with anything changed.
using ArchiveFailTest = ArchiveKillTest;

TEST_P(ArchiveFailTest, AStepThatFailsEndsTheOpenWithTheOldStateOrCarriesItThrough)
{
    const std::string archive = (dataRoot() / "shop.crp").string();
    const fs::path pristine = prepare(GetParam());
    const State before = snapshot(pristine);
    const State after = openedOnce(pristine);

    // Four points of the swap carried through are enough: the points after the
    // open's own are the command's marking of the store as loaded.
    int failed = 0;
    int carried = 0;
    for (int at = 1; carried < 4; ++at) {
        SCOPED_TRACE("failed at point " + std::to_string(at));
        ASSERT_LT(at, 100);
        const fs::path root = copyOf(pristine, "failed");
        const int status =
            finish(start(root, {"archive", "open", archive}, "QV700_TEST_POINT=fail:" + std::to_string(at)));
        const State now = snapshot(root);
        expectNothingLeft(root);
        if (status == 0) {
            EXPECT_EQ(now, after) << describe(now);
            ++carried;
        } else {
            EXPECT_LT(status, 128);  // reported, not crashed
            EXPECT_EQ(carried, 0) << "a failure after the swap began";
            EXPECT_EQ(now, before) << describe(now);
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(UserModes, ArchiveFailTest, ::testing::Values(0, 1));

// A journal the open did not write as it is: a planted line, a symbolic link,
// an absolute path, a journal that lost its end. Nothing is moved or removed;
// every command on the stores fails with the way out, and "db recover"
// settles it from what is on disk.
class ArchiveJournalTest : public ArchiveKillTest {
protected:
    static fs::path stage(const fs::path& root) { return root / "DATABASE" / ".qv700-open"; }

    static void plant(const fs::path& root, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        fs::create_directories(stage(root));
        qv700test::writeFile(stage(root) / "JOURNAL", text);
    }

    // Commands on the stores fail with the way out; `files` never answers
    // with 0 records and status 0, nor the open with "Nothing was changed".
    void expectStoresWait(const fs::path& root)
    {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"stores", "list"},
                                                     {"files"},
                                                     {"item", "get", "2", "2", "1"},
                                                     {"archive", "open", (dataRoot() / "shop.crp").string()},
                                                     {"db", "clear"}}) {
            const auto r = run(root, args);
            EXPECT_EQ(r.status, 1) << args[0] << ": " << r.out;
            EXPECT_NE(r.err.find("qv700 db recover"), std::string::npos) << args[0] << ": " << r.err;
            EXPECT_EQ(r.err.find("Nothing was changed"), std::string::npos) << args[0] << ": " << r.err;
            EXPECT_EQ(r.out, "") << args[0];
        }
        EXPECT_TRUE(fs::exists(stage(root) / "JOURNAL"));
    }
};

TEST_F(ArchiveJournalTest, EntriesOutsideTheStoreFoldersMoveAndRemoveNothing)
{
    const fs::path pristine = prepare(1);
    const State before = snapshot(pristine);
    const fs::path outside = dataRoot() / "outside";
    const std::vector<std::string> head = {"QV700-OPEN 1", "kind files", "model 301", "update 202601010000",
                                           "name Shop"};
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        bool link;  // DATABASE/STORE009 leads to `outside`
    } cases[] = {
        {"parent folder", {"out ../VICTIM", "out ../VICTIM.TXT", "in ../VICTIM"}, false},
        {"absolute path", {"out " + (outside / "VICTIM").string(), "in " + (outside / "VICTIM").string()}, false},
        {"symbolic link", {"out STORE009/ECR/MAINTE", "in STORE009/ECR/MAINTE"}, true},
        {"dot folder", {"out STORE001/ECR/../../../VICTIM", "in STORE001/ECR/MAINTE"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = copyOf(pristine, "planted");
        // A folder and a file beside the database folder, and outside the
        // data root.
        for (const fs::path& base : {root, outside}) {
            fs::remove_all(base / "VICTIM");
            fs::create_directories(base / "VICTIM" / "ECR" / "MAINTE");
            qv700test::writeFile(base / "VICTIM" / "ECR" / "MAINTE" / "FILE001P.TXT", "kept");
            qv700test::writeFile(base / "VICTIM.TXT", "kept");
        }
        if (c.link) {
            fs::create_directories(outside / "STORE" / "ECR" / "MAINTE");
            qv700test::writeFile(outside / "STORE" / "ECR" / "MAINTE" / "FILE001P.TXT", "kept");
            fs::create_directory_symlink(outside / "STORE", root / "DATABASE" / "STORE009");
            fs::create_directories(stage(root) / "new" / "STORE009" / "ECR" / "MAINTE");
        }
        std::vector<std::string> journal = head;
        journal.insert(journal.end(), c.entries.begin(), c.entries.end());
        journal.push_back("end");
        plant(root, journal);

        expectStoresWait(root);
        const auto recovered = run(root, {"db", "recover"});
        EXPECT_EQ(recovered.status, 0) << recovered.err;
        EXPECT_NE(recovered.out.find("undone"), std::string::npos) << recovered.out;
        for (const fs::path& base : {root, outside}) {
            EXPECT_EQ(qv700test::readFile(base / "VICTIM" / "ECR" / "MAINTE" / "FILE001P.TXT"), "kept");
            EXPECT_EQ(qv700test::readFile(base / "VICTIM.TXT"), "kept");
        }
        if (c.link) {
            EXPECT_EQ(qv700test::readFile(outside / "STORE" / "ECR" / "MAINTE" / "FILE001P.TXT"), "kept");
            fs::remove(root / "DATABASE" / "STORE009");
        }
        for (const fs::path& base : {root, outside}) {
            fs::remove_all(base / "VICTIM");
            fs::remove(base / "VICTIM.TXT");
        }
        EXPECT_EQ(snapshot(root), before);
        expectNothingLeft(root);
    }
}

using ArchiveJournalModeTest = ArchiveJournalTest;

// A real open ended in its swap, its journal then cut before its end line:
// the stores wait; "db recover" undoes an open that had set nothing aside
// and finishes one that had.
TEST_P(ArchiveJournalModeTest, AJournalWithoutItsEndIsSettledByRecover)
{
    const std::string archive = (dataRoot() / "shop.crp").string();
    const fs::path pristine = prepare(GetParam());
    const State before = snapshot(pristine);
    const State after = openedOnce(pristine);

    bool sawUndone = false, sawFinished = false;
    for (int at = 1; at < 100 && !sawFinished; ++at) {
        SCOPED_TRACE("ended at step " + std::to_string(at));
        const fs::path root = copyOf(pristine, "cut");
        const int status =
            finish(start(root, {"archive", "open", archive}, "QV700_TEST_POINT=exit:" + std::to_string(at)));
        ASSERT_EQ(status, 137) << "the open ran through before its swap was seen";
        const fs::path journal = stage(root) / "JOURNAL";
        if (!fs::exists(journal))
            continue;  // not committed yet, or already through
        const bool setAside = fs::exists(stage(root) / "old") && !fs::is_empty(stage(root) / "old");
        std::string text = qv700test::readFile(journal);
        ASSERT_EQ(text.substr(text.size() - 4), "end\n");
        qv700test::writeFile(journal, text.substr(0, text.size() - 4));

        expectStoresWait(root);
        const auto recovered = run(root, {"db", "recover"});
        EXPECT_EQ(recovered.status, 0) << recovered.err;
        if (setAside) {
            EXPECT_NE(recovered.out.find("finished"), std::string::npos) << recovered.out;
            EXPECT_EQ(snapshot(root), after) << describe(snapshot(root));
            sawFinished = true;
        } else {
            EXPECT_NE(recovered.out.find("undone"), std::string::npos) << recovered.out;
            EXPECT_EQ(snapshot(root), before) << describe(snapshot(root));
            sawUndone = true;
        }
        expectNothingLeft(root);
    }
    EXPECT_TRUE(sawUndone);
    EXPECT_TRUE(sawFinished);
}

INSTANTIATE_TEST_SUITE_P(UserModes, ArchiveJournalModeTest, ::testing::Values(0, 1));

// After the open has succeeded: a store database that refuses only the
// loaded mark gives success with a warning; a store that cannot be read back
// gives a failure with its reason, never status 0 with no output.
TEST_F(ArchiveKillTest, AfterTheOpenOnlyTheLoadedMarkMayFailQuietly)
{
    const std::string archive = (dataRoot() / "shop.crp").string();
    const fs::path pristine = prepare(1);
    const State before = snapshot(pristine);
    const State after = openedOnce(pristine);

    // Each point failed in turn, up to the mark's, the last one.
    int marked = 0;
    for (int at = 1; !marked; ++at) {
        SCOPED_TRACE("failed at point " + std::to_string(at));
        ASSERT_LT(at, 100);
        const fs::path root = copyOf(pristine, "failed");
        const auto r = [&] {
            qv700test::ScopedEnv fail("QV700_TEST_POINT", "fail:" + std::to_string(at));
            return run(root, {"archive", "open", archive});
        }();
        if (r.status != 0) {
            EXPECT_EQ(snapshot(root), before);
            continue;
        }
        EXPECT_EQ(r.out.rfind("1\tShop", 0), 0u) << r.out;
        EXPECT_EQ(snapshot(root), after);
        if (!r.err.empty()) {
            EXPECT_NE(r.err.find("Warning: the archive was opened, but store 1 could not be marked as loaded"),
                      std::string::npos)
                << r.err;
            marked = at;
        }
    }
    ASSERT_GT(marked, 1);

    // Stopped at the open's last point, the store database is made
    // unreadable: the open itself stands, the read back fails with the
    // reason.
    const fs::path cut = copyOf(pristine, "readback");
    const fs::path errFile = dataRoot() / "readback.err";
    const pid_t pid = qv700test::StartCli(QV700_CLI_PATH, {"--data-dir=" + cut.string(), "archive", "open", archive},
                                          {"QV700_TEST_POINT=stop:" + std::to_string(marked - 1)}, errFile);
    bool stopped = false;
    qv700test::WaitCli(pid, &stopped);
    ASSERT_TRUE(stopped);
    for (const char* name : {"QV700.db-wal", "QV700.db-shm"})
        fs::remove(cut / "DATABASE" / name);
    {
        // In place: the stopped program's open files see it too.
        std::fstream db(cut / "DATABASE" / "QV700.db", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(db.good());
        db.write("not a database, not at all", 26);
    }
    kill(pid, SIGCONT);
    EXPECT_EQ(finish(pid), 1);
    const std::string err = qv700test::readFile(errFile);
    EXPECT_NE(err.find("The archive was opened, but its store could not be read back"), std::string::npos) << err;
}
