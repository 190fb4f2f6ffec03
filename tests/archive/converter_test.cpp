// The converter call: the FOLDER_AUTOPGM bracket, the working folder and its
// log, the messages, and one call at a time.

#include "ArchiveFixture.h"
#include "QV700crp/Archive.h"
#include "QV700ini/ModelSections.h"
#include "QV700ini/Section.h"
#include "rdl/Profile.h"

using namespace archivetest;

namespace {

class ConverterTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        AddStore(1, 301, "QV710");
    }
    // Built anew for each use, so no test depends on state that an earlier call left in the
    // object.
    CQV700crpArchive Archive() const { return CQV700crpArchive(Definitions(1, "QV710").c_str(), Mainte(1).c_str(), 0); }
    std::string AutoPgm() const
    {
        char value[1024] = {};
        QV700GetPrivateProfileString("CF", "FOLDER_AUTOPGM", "<none>", value, sizeof value,
                                     Definitions(1, "QV710").c_str());
        return value;
    }
    fs::path Bin() const { return dataRoot() / "bin" / "out.bin"; }
};

}  // namespace

// Runs the three outcomes twice, with and without the key in the definitions beforehand. A restore
// has to bring back the absence of the key as well as its old value.
TEST_F(ConverterTest, FolderAutoPgmIsRestoredAfterEverySuccessAndFailure)
{
    enum Outcome { Success, Failure, Missing };
    struct Case {
        const char* what;
        Outcome outcome;
        bool keyPresent;
        const char* message;
    } cases[] = {
        {"success", Success, true, nullptr},
        {"converter fails", Failure, true, "CRDS_ERR_CONVPGMFILE"},
        {"converter missing", Missing, true, "CRDS_ERR_LOADCONVDLL"},
        {"success, no key before", Success, false, nullptr},
        {"converter fails, no key before", Failure, false, "CRDS_ERR_CONVPGMFILE"},
        {"converter missing, no key before", Missing, false, "CRDS_ERR_LOADCONVDLL"},
    };
    fs::create_directories(Bin().parent_path());
    fs::create_directories(dataRoot() / "empty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.keyPresent) {
            // A null value deletes the key; the AutoPgm check below confirms it.
            ASSERT_EQ(QV700WritePrivateProfileString("CF", "FOLDER_AUTOPGM", nullptr, Definitions(1, "QV710").c_str()),
                      1);
        }
        // Read after the key was deleted, so the byte comparison later expects the state right
        // before the call and not the shipped file.
        const std::string before = readFile(Definitions(1, "QV710"));
        ASSERT_EQ(AutoPgm(), c.keyPresent ? "AUTOPGM" : "<none>");
        // For this case alone.
        std::optional<qv700test::ScopedEnv> fails, noConverter;
        if (c.outcome == Failure)
            fails.emplace("QV700_FAKE_RESULT", "5");
        // An existing but empty module folder makes the load fail, which gives a different message
        // from a converter that ran and failed.
        if (c.outcome == Missing)
            noConverter.emplace("QV700_MODULE_DIR", (dataRoot() / "empty").string());
        // The log would otherwise still hold the previous case's lines, and the check for exactly
        // one folder would fail.
        ClearFakeLog();

        qv700test::ScriptedInteraction ui;
        EXPECT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), c.outcome == Success ? 1 : 0);
        EXPECT_EQ(readFile(Definitions(1, "QV710")), before);
        EXPECT_EQ(AutoPgm(), c.keyPresent ? "AUTOPGM" : "<none>");
        // A converter that could not be loaded writes no log. The two others must have seen the
        // folder of the output file: for bin/out.bin that is bin.
        if (c.outcome != Missing) {
            EXPECT_EQ(FakeLog("autopgm"), std::vector<std::string>{Bin().parent_path().string()});
        }
        if (c.message) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].key, c.message);
            EXPECT_EQ(ui.shown[0].module, "QV700crp");
            EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
        // The next case starts from the shipped definitions again.
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    }
}

TEST_F(ConverterTest, TheConverterGetsACopyOfTheDefinitionsInTheProcessesOwnScratchFolder)
{
    fs::create_directories(Bin().parent_path());
    const std::string before = readFile(Definitions(1, "QV710"));
    ASSERT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 1);
    // The command names the copy: the store's definitions are never written,
    // so a program killed during the call cannot leave the folder in them.
    const std::vector<std::string> commands = FakeLog("cmd");
    ASSERT_EQ(commands.size(), 1u);
    const size_t at = commands[0].find("-d\"");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the path between -d" and the next quote. The 3 skips the marker itself: in
    // -d"/t/RUN1/QV710.INI" the marker is at 0, the path starts at 3, the closing quote is at 20,
    // and the length is 20 - 0 - 3 = 17.
    const fs::path copy = commands[0].substr(at + 3, commands[0].find('"', at + 3) - at - 3);
    EXPECT_NE(copy, Definitions(1, "QV710"));
    // Two levels up has to be the temporary folder, so the copy lies in a subfolder directly below
    // it.
    EXPECT_EQ(copy.parent_path().parent_path(), TempPath());
    // rfind with position 0 matches only at the start, so this asks whether the folder name begins
    // with RUN.
    EXPECT_EQ(copy.parent_path().filename().string().rfind("RUN", 0), 0u) << copy;
    EXPECT_EQ(FakeLog("autopgm"), std::vector<std::string>{Bin().parent_path().string()});
    EXPECT_EQ(readFile(Definitions(1, "QV710")), before);
    EXPECT_TRUE(fs::is_empty(TempPath()));  // the scratch folder went with the last user
}

// Whether a folder may go is decided by its lock and not by its name or content: the first two
// folders hold the same files and differ only in who holds the lock.
TEST_F(ArchiveTest, ScratchFoldersOfProcessesThatDiedAreRemoved)
{
    // One left by a dead process (its lock is free), one of a process that
    // still runs (here: a lock held by this test).
    const fs::path dead = TempPath() / "RUN1234-ABCDEF";
    const fs::path alive = TempPath() / "RUN5678-ABCDEF";
    for (const fs::path& folder : {dead, alive}) {
        fs::create_directories(folder);
        writeFile(folder / "PgmFile.txt", "work");
        writeFile(folder / ".lock", "");
    }
    // One being made: its lock file is locked under another name and not
    // yet renamed into place.
    const fs::path making = TempPath() / "RUN9ABC-ABCDEF";
    fs::create_directories(making);
    writeFile(making / ".lock.new39612", "");
    // Stands for the running process. It must be held before the scratch object exists, or this
    // folder would look as dead as the other.
    CFileLock held((alive / ".lock").c_str());
    ASSERT_TRUE(held.IsLocked());
    {
        CProcessScratch scratch;
        ASSERT_NE(*scratch.GetPath(), '\0');
        EXPECT_NE(fs::path(scratch.GetPath()), dead);
    }
    EXPECT_FALSE(fs::exists(dead));
    // Looks at a file inside, since a sweep that emptied the folder but left it standing would
    // also be wrong.
    EXPECT_TRUE(fs::exists(alive / "PgmFile.txt"));
    EXPECT_TRUE(fs::exists(making / ".lock.new39612"));
    // The sweep left this one alone, so the test removes it itself.
    fs::remove_all(making);
    // Once the lock is free the folder counts as left over, and a direct sweep removes it without
    // a scratch object being made.
    held.Unlock();
    CProcessScratch::RemoveLeftOvers();
    EXPECT_FALSE(fs::exists(alive));
}

// Each call runs in the program's own scratch folder, where the converter
// writes its log: a success leaves no log, and leaves alone the log another
// program's failure kept; a failure's log is kept as ECR.LOG of the database
// folder.
TEST_F(ConverterTest, TheConverterRunsInTheProgramsScratchFolderAndItsLogIsKeptOnlyAfterAFailure)
{
    const fs::path original = fs::current_path();
    fs::create_directories(Bin().parent_path());
    const fs::path kept = DatabasePath() / "ECR.LOG";
    // A recognisable text, so that both an overwrite and a deletion by the successful call would
    // show.
    writeFile(kept, "another program's failure\n");
    qv700test::ScriptedInteraction ui;
    ASSERT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 1);
    const std::vector<std::string> cwd = FakeLog("cwd");
    ASSERT_EQ(cwd.size(), 1u);
    EXPECT_EQ(fs::path(cwd[0]).parent_path(), TempPath());
    EXPECT_EQ(fs::path(cwd[0]).filename().string().rfind("RUN", 0), 0u) << cwd[0];
    EXPECT_EQ(readFile(kept), "another program's failure\n");
    // The current folder belongs to the whole process; if the call did not change it back,
    // relative paths in later code would resolve elsewhere.
    EXPECT_EQ(fs::current_path(), original);
    EXPECT_TRUE(fs::is_empty(TempPath()));

    qv700test::ScopedEnv fails("QV700_FAKE_RESULT", "7");
    EXPECT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 0);
    // Equality, not a search: the failure's log replaces the older text and is not appended to it.
    EXPECT_EQ(readFile(kept), "fake converter log\n");  // kept for diagnosis
    EXPECT_EQ(fs::current_path(), original);
    EXPECT_TRUE(fs::is_empty(TempPath()));
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_CONVPGMFILE"});
}

// Built on the plain archive fixture because ConverterTest adds a store during set-up, and this
// case needs the database folder to be absent.
TEST_F(ArchiveTest, WithoutADatabaseFolderAFailuresLogIsKeptInTheTemporaryFolder)
{
    // Definitions and program files outside any store: no database folder.
    const fs::path defs = dataRoot() / "loose" / "QV710.INI";
    const fs::path prog = dataRoot() / "loose" / "prog";
    // Also creates the parent folder "loose", which the copied definitions need.
    fs::create_directories(prog);
    fs::copy_file(qv700test::sourceDir() / "resources/models/ECR/QV710/QV710.INI", defs);
    fs::copy_file(qv700test::sourceDir() / "resources/models/ECR/QV710/DEFAULT/FILE004P.TXT", prog / PgmName(4));
    ASSERT_FALSE(fs::exists(DatabasePath()));
    const fs::path bin = dataRoot() / "loose" / "out.bin";
    ASSERT_EQ(CQV700crpArchive(defs.c_str(), prog.c_str(), 0).PackBinFile(bin.c_str(), "", 4), 1);
    EXPECT_EQ(fs::path(FakeLog("cwd").at(0)).parent_path(), TempPath());
    EXPECT_FALSE(fs::exists(TempPath() / "ECR.LOG"));
    EXPECT_TRUE(fs::exists(bin));

    qv700test::ScopedEnv fails("QV700_FAKE_RESULT", "7");
    qv700test::ScriptedInteraction ui;
    EXPECT_EQ(CQV700crpArchive(defs.c_str(), prog.c_str(), 0).PackBinFile(bin.c_str(), "", 4), 0);
    EXPECT_EQ(readFile(TempPath() / "ECR.LOG"), "fake converter log\n");
    // Keeping the log must not create a database folder as a side effect.
    EXPECT_FALSE(fs::exists(DatabasePath()));
}

TEST_F(ConverterTest, ASecondCallWhileTheConverterRunsIsRefused)
{
    std::optional<qv700test::ScopedEnv> reenter(std::in_place, "QV700_FAKE_REENTER", "1");
    fs::create_directories(Bin().parent_path());
    qv700test::ScriptedInteraction ui;
    EXPECT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 1);
    EXPECT_EQ(FakeLog("reenter"), std::vector<std::string>{"0"});
    EXPECT_EQ(ui.keys(), std::vector<std::string>{"CRDS_ERR_LOADCONVDLL"});
    // Free again once the first call returned.
    reenter.reset();
    EXPECT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 1);
    // Still the one message from before: the second packing was not refused, so the first call
    // gave up its hold on the converter.
    EXPECT_EQ(ui.shown.size(), 1u);
}

// Here the module is found but lacks the function to call. Unlike a missing module, this fails
// silently, and the definitions must still be as they were.
TEST_F(ConverterTest, AConverterWithoutItsEntryFailsWithoutAMessage)
{
    qv700test::ScopedEnv noEntry("QV700_MODULE_DIR", ARCHIVE_NOENTRY_DIR);
    fs::create_directories(Bin().parent_path());
    qv700test::ScriptedInteraction ui;
    EXPECT_EQ(Archive().PackBinFile(Bin().c_str(), "", 4), 0);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(AutoPgm(), "AUTOPGM");
}

// Covers a path with no file and a folder that merely bears an archive's name. The empty log
// proves that the converter was not reached in either case.
TEST_F(ConverterTest, AnArchiveThatCannotBeOpenedFailsBeforeTheConverter)
{
    const auto before = FolderContent(Mainte(1));
    fs::create_directories(dataRoot() / "folder.crp");
    for (const fs::path& archive : {dataRoot() / "missing.crp", dataRoot() / "folder.crp"}) {
        SCOPED_TRACE(archive.string());
        EXPECT_EQ(Archive().UnPackCrpFile(archive.c_str()), 0);
    }
    EXPECT_TRUE(FakeLog().empty());
    ExpectSameFiles(FolderContent(Mainte(1)), before);
    ExpectNoLeftovers();
}

// Paths are put between quotes on the command line, so a quote inside a folder name would end the
// argument early. The folder really is created, so its absence cannot be the cause of the refusal.
TEST_F(ConverterTest, APathThatWouldBreakTheCommandLineIsRefused)
{
    const fs::path bin = dataRoot() / "a\"b" / "out.bin";
    fs::create_directories(bin.parent_path());
    EXPECT_EQ(Archive().PackBinFile(bin.c_str(), "", 4), 0);
    EXPECT_TRUE(FakeLog().empty());
    EXPECT_EQ(AutoPgm(), "AUTOPGM");
}
