// The change gateway: which files it guards, that nothing replaces a store's
// working program file beside it, and what its observer hears.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rdl/AtomicFileWriter.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"
#include "support/TestDataRoot.h"

using namespace qv700test;
namespace fs = std::filesystem;

namespace {

// Gives each test a working program file of store 3 that holds "old", with the fixture itself
// listening to the gateway. Refusals can then be checked on both sides: the bytes still read "old"
// and m_heard stays empty.
class PgmChangeTest : public DataRootTest {
protected:
    void SetUp() override
    {
        fs::create_directories(Mainte());
        writeFile(Working(), "old");
        // Heard is static, so the fixture passes itself as the context and gets its own pointer
        // back with each event.
        AecrbsSetPgmChangeObserver(&PgmChangeTest::Heard, this);
    }
    // The registration holds a raw pointer to this fixture. Left in place, a later change would
    // push into an m_heard that no longer exists.
    void TearDown() override { AecrbsSetPgmChangeObserver(nullptr, nullptr); }

    fs::path Mainte() const { return databasePath() / "STORE003" / "OES" / "MAINTE"; }
    fs::path Working() const { return Mainte() / "FILE020P.TXT"; }
    static void Heard(const PgmChangeEvent& change, void* context)
    {
        static_cast<PgmChangeTest*>(context)->m_heard.push_back(change);
    }

    // Changes in the order they were heard; a refused change adds nothing.
    std::vector<PgmChangeEvent> m_heard;
};

}  // namespace

TEST_F(PgmChangeTest, KnowsTheStoreTerminalAndFileOfAWorkingProgramFile)
{
    // The zeros differ from the expected 3, 1 and 20, so a call that answers 1 without filling the
    // results would still fail the test.
    int store = 0, oes = 0, file = 0;
    ASSERT_EQ(AecrbsPgmFileOfPath(Working().string().c_str(), &store, &oes, &file), 1);
    EXPECT_EQ(store, 3);
    EXPECT_EQ(oes, 1);
    EXPECT_EQ(file, 20);
    const std::string database = databasePath().string();
    // Near misses, each answered with 0: another extension, the DEFAULT folder, an unknown
    // terminal folder, a copy nested deeper below the database folder, the right shape outside the
    // database, and an empty path.
    for (const std::string& other :
         {database + "/STORE003/OES/MAINTE/FILE020P.BAK", database + "/STORE003/OES/DEFAULT/FILE020P.TXT",
          database + "/STORE003/XYZ/MAINTE/FILE020P.TXT",
          database + "/.qv700-open/new/STORE003/OES/MAINTE/FILE020P.TXT",
          (dataRoot() / "elsewhere" / "STORE003" / "ECR" / "MAINTE" / "FILE020P.TXT").string(), std::string()})
        EXPECT_EQ(AecrbsPgmFileOfPath(other.c_str(), &store, &oes, &file), 0) << other;
}

TEST_F(PgmChangeTest, OnlyTheGatewayReplacesAWorkingProgramFile)
{
    const std::string path = Working().string();
    EXPECT_EQ(AecrbsWriteFileAtomic(path.c_str(), "new", 3), 0);
    // Copying the file onto itself would change no byte, yet it is refused as well: the target
    // path decides, not the content.
    EXPECT_EQ(AecrbsCopyFileAtomic(path.c_str(), path.c_str()), 0);
    EXPECT_EQ(readFile(Working()), "old");
    EXPECT_TRUE(m_heard.empty());

    AecrbsSetChangeProgram("QV700PR");
    {
        // The innermost description names the change, the outermost note
        // goes with it.
        CPgmChangeScope scope("qv700 items set P 3 Price 1.99", "new season");
        CPgmChangeScope inner("PLU 3 changed in the item editor");
        // An empty description does not hide the one around it, so the event below still carries
        // "PLU 3 changed in the item editor".
        CPgmChangeScope unnamed("");
        // The content comes in two parts, each with its length: "n" and "ew" are written one after
        // the other as "new".
        ASSERT_EQ(AecrbsPgmFileWrite(path.c_str(), "n", 1, "ew", 2), 1);
    }
    EXPECT_EQ(readFile(Working()), "new");
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].storeNo, 3);
    EXPECT_EQ(m_heard[0].oes, 1);
    EXPECT_EQ(m_heard[0].fileNo, 20);
    EXPECT_EQ(m_heard[0].program, "QV700PR");
    EXPECT_EQ(m_heard[0].description, "PLU 3 changed in the item editor");
    EXPECT_EQ(m_heard[0].note, "new season");
    // The scopes ended with the block above, so no description is left to attach itself to a later
    // change.
    EXPECT_EQ(CPgmChangeScope::Description(), "");

    // Any other file passes straight through, unheard.
    const std::string other = (dataRoot() / "FILE020P.TXT").string();
    // The file name is that of a working program file, but the folder lies outside the database,
    // so the same call writes without telling the observer.
    EXPECT_EQ(AecrbsPgmFileWrite(other.c_str(), nullptr, 0, "x", 1), 1);
    EXPECT_EQ(AecrbsWriteFileAtomic(other.c_str(), "y", 1), 1);
    EXPECT_EQ(m_heard.size(), 1u);
}

TEST_F(PgmChangeTest, ItsFaultPointFailsTheChangeAsAFullDiskWould)
{
    const std::string path = Working().string();
    const std::string copy = (dataRoot() / "copy.txt").string();
    writeFile(copy, "copied");
    ScopedEnv point("QV700_TEST_POINT", "fail:program file change");
    // Cleared first, so that the cause read afterwards can only come from the write in between.
    AecrbsSetFileFault(ECR_FAULT_NONE);
    EXPECT_EQ(AecrbsPgmFileWrite(path.c_str(), nullptr, 0, "new", 3), 0);
    EXPECT_EQ(AecrbsGetFileFault(), ECR_FAULT_NOSPACE);
    EXPECT_EQ(AecrbsPgmFileCopy(copy.c_str(), path.c_str()), 0);
    // The point already fails the begin of a change, even with an empty argument in place of
    // files.
    EXPECT_EQ(AecrbsPgmChangeBegin(1, {}, nullptr), 0);
    EXPECT_EQ(readFile(Working()), "old");
    EXPECT_TRUE(m_heard.empty());
    // Only the gateway's point: other files and other points go on.
    EXPECT_EQ(AecrbsPgmFileWrite(copy.c_str(), nullptr, 0, "x", 1), 1);
}

// The streaming writer puts a store's working file in through the gateway:
// its fault point, then its observer once the file is in place.
TEST_F(PgmChangeTest, TheStreamingWriterCommitsAWorkingFileThroughTheGateway)
{
    {
        ScopedEnv point("QV700_TEST_POINT", "fail:program file change");
        CAtomicFileWriter out;
        // Opening and writing still work under the fault point, because the gateway comes in only
        // when Commit puts the file in place. ReplaceFailed then reports that it was this last
        // step that failed.
        ASSERT_EQ(out.Open(Working().string(), CAtomicFileWriter::Durable), 1);
        out.Write("new", 3);
        EXPECT_EQ(out.Commit(), 0);
        EXPECT_TRUE(out.ReplaceFailed());
    }
    EXPECT_EQ(readFile(Working()), "old");
    EXPECT_TRUE(m_heard.empty());
    EXPECT_EQ(fs::directory_iterator(Mainte())->path(), Working());  // no temporary file left

    // Without the fault point and without the Durable flag the commit takes the same way, and one
    // commit is heard as exactly one change.
    CAtomicFileWriter out;
    ASSERT_EQ(out.Open(Working().string(), 0), 1);
    out.Write("new", 3);
    ASSERT_EQ(out.Commit(), 1);
    EXPECT_EQ(readFile(Working()), "new");
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].fileNo, 20);
}
