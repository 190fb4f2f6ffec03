// Progress of the whole-database operations: reported to the process's
// handler only when the connection asked for a display.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "rdl/RecordDb.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::pair<int, int>>;  // (done, total)

// Installs itself as the handler and records every call.
class Recorder {
public:
    Recorder() { AecrdbSetProgressHandler(&Recorder::Report, this); }
    ~Recorder() { AecrdbSetProgressHandler(nullptr, nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    Calls calls;

private:
    static void Report(void* context, int done, int total)
    {
        static_cast<Recorder*>(context)->calls.emplace_back(done, total);
    }
};

class ProgressTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        m_db = AecrdbCreateDBC(0);
        ASSERT_NE(m_db, nullptr);
        HAECRDBSFW writer = AecrdbCreateSFW(m_db, "STORE");
        ASSERT_NE(writer, nullptr);
        AecrdbSetDataSFW(writer, "StoreNo", "1");
        AecrdbWriteRecordSFW(writer);
        ASSERT_EQ(AecrdbDeleteSFW(writer), 1);
        // Three store folders: three folder steps.
        for (const char* store : {"STORE001", "STORE002", "STORE003"})
            qv700test::writeFile(databasePath() / store / "ECR" / "FILE001P.TXT", "x");
    }
    void TearDown() override { AecrdbDeleteDBC(m_db); }

    // Runs one operation on the folder argument; answers its result.
    int Run(int code, bool dialog, const fs::path& folder)
    {
        int ok = AecrdbStartDatabase(m_db, code);
        ok = ok && AecrdbSetDatabaseDialog(m_db, dialog ? 1 : 0);
        if (!folder.empty())
            ok = ok && AecrdbSetArgByString(m_db, "Backup folder", folder.string().c_str());
        ok = ok && AecrdbExecuteDatabase(m_db);
        AecrdbEndDatabase(m_db);
        return ok ? 1 : 0;
    }

    HAECRDB m_db = nullptr;
};

// Starts at 0, grows by one step at a time and ends at the total.
void ExpectGrowingToTheEnd(const Calls& calls, int total)
{
    ASSERT_EQ(static_cast<int>(calls.size()), total + 1);
    for (int i = 0; i <= total; ++i)
        EXPECT_EQ(calls[i], std::make_pair(i, total)) << i;
}

TEST_F(ProgressTest, ABackupWithTheDisplayReportsEveryStepAndOneWithoutReportsNothing)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    Recorder recorder;
    ASSERT_EQ(Run(AECRDB_OP_BACKUP, false, folder), 1);
    EXPECT_TRUE(recorder.calls.empty());

    ASSERT_EQ(Run(AECRDB_OP_BACKUP, true, folder), 1);
    // The records, three store folders, the swap.
    ExpectGrowingToTheEnd(recorder.calls, 5);
}

TEST_F(ProgressTest, RestoreAndClearReportTheirSteps)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    ASSERT_EQ(Run(AECRDB_OP_BACKUP, false, folder), 1);

    Recorder recorder;
    ASSERT_EQ(Run(AECRDB_OP_RESTORE, true, folder), 1);
    ExpectGrowingToTheEnd(recorder.calls, 4);  // three store folders, the swap

    recorder.calls.clear();
    ASSERT_EQ(Run(AECRDB_OP_CLEAR, true, {}), 1);
    ExpectGrowingToTheEnd(recorder.calls, 4);  // three store folders, the records
    EXPECT_FALSE(fs::exists(databasePath() / "STORE001"));
}

TEST_F(ProgressTest, AnOperationThatCannotStartReportsNothingAndARemovedHandlerIsNotCalled)
{
    Recorder recorder;
    // The backup folder is missing: nothing starts.
    EXPECT_EQ(Run(AECRDB_OP_BACKUP, true, dataRoot() / "missing"), 0);
    EXPECT_TRUE(recorder.calls.empty());

    AecrdbSetProgressHandler(nullptr, nullptr);
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    ASSERT_EQ(Run(AECRDB_OP_BACKUP, true, folder), 1);
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
