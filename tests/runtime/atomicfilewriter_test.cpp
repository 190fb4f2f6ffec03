// The runtime's streaming writer: the target changes whole on Commit or not
// at all, and every failure names its cause.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rdl/AtomicFileWriter.h"
#include "rdl/FileFault.h"
#include "support/TestDataRoot.h"

using namespace qv700test;
namespace fs = std::filesystem;

namespace {

// Files of `folder` other than `keep` (left-over temporary files).
int Others(const fs::path& folder, const fs::path& keep)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path() != keep;
    return n;
}

}  // namespace

TEST_F(DataRootTest, TheTargetChangesOnlyOnCommit)
{
    const fs::path target = dataRoot() / "out.bin";
    writeFile(target, "old");
    for (const int flags :
         {0, int{CAtomicFileWriter::Durable}, CAtomicFileWriter::Durable | CAtomicFileWriter::LikeTarget}) {
        SCOPED_TRACE(flags);
        {
            CAtomicFileWriter out;
            ASSERT_EQ(out.Open(target.string(), flags), 1);
            EXPECT_EQ(out.Write("abcdef", 6), 1);
            EXPECT_EQ(readFile(target), "old");
        }  // never committed
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(Others(dataRoot(), target), 0);

        CAtomicFileWriter out;
        ASSERT_EQ(out.Open(target.string(), flags), 1);
        out.Write("header--", 8);
        out.Write("body", 4);
        EXPECT_EQ(out.Patch(6, "ok", 2), 1);
        out.Write("!", 1);
        ASSERT_EQ(out.Commit(), 1);
        EXPECT_EQ(readFile(target), "headerokbody!");
        EXPECT_EQ(Others(dataRoot(), target), 0);
        writeFile(target, "old");
    }
}

TEST_F(DataRootTest, FailuresRecordTheirCauseAndLeaveTheTarget)
{
    const fs::path target = dataRoot() / "out.bin";
    writeFile(target, "old");
    {
        ScopedEnv fault("QV700_TEST_FILE_FAULT", "nospace");
        AecrbsSetFileFault(ECR_FAULT_NONE);
        CAtomicFileWriter out;
        EXPECT_EQ(out.Open(target.string(), CAtomicFileWriter::Durable), 0);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(AecrbsGetFileFault(), ECR_FAULT_NOSPACE);
    }
    // A read-only target is refused when the writer keeps the target's
    // permissions, and replaced with them otherwise.
    fs::permissions(target, fs::perms::owner_read);
    {
        AecrbsSetFileFault(ECR_FAULT_NONE);
        CAtomicFileWriter out;
        EXPECT_EQ(out.Open(target.string(), CAtomicFileWriter::LikeTarget), 0);
        EXPECT_EQ(AecrbsGetFileFault(), ECR_FAULT_READONLY);
    }
    EXPECT_EQ(readFile(target), "old");
    {
        CAtomicFileWriter out;
        ASSERT_EQ(out.Open(target.string(), 0), 1);
        out.Write("new", 3);
        ASSERT_EQ(out.Commit(), 1);
    }
    EXPECT_EQ(readFile(target), "new");
    // A folder that is not there: no temporary file can be made.
    AecrbsSetFileFault(ECR_FAULT_NONE);
    CAtomicFileWriter out;
    EXPECT_EQ(out.Open((dataRoot() / "missing" / "out.bin").string(), 0), 0);
    EXPECT_EQ(AecrbsGetFileFault(), ECR_FAULT_OTHER);
    EXPECT_EQ(Others(dataRoot(), target), 0);
}
