// Clearing the whole store database through CQV700mntSysInit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "rdl/BasePath.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

// Fills a data root with stores, a branch and store folders, and checks that ClearDataBase removes
// them all and returns 0 when the database cannot be reached. The tables are used through
// temporary objects, so the counts after clearing come from newly created ones and not from an
// object that had loaded the old records.
void addStore(int no)
{
    STORE_EDB s{};
    s.StoreNo = no;
    std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", no);
    s.RegModelNo = 301;
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
}

}  // namespace

TEST_F(DataRootTest, ClearDataBaseRemovesEveryStoreBranchAndStoreFolder)
{
    addStore(1);
    addStore(2);
    BRANCH_EDB b{};
    b.BranchNo = 1;
    std::strcpy(b.BranchName, "North");
    ASSERT_EQ(CQV700edbBranch().AddBranch(b), 1);
    // Files deep inside the folders make sure that whole trees are removed, not just empty
    // folders.
    qv700test::writeFile(databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE001P.TXT", "x");
    qv700test::writeFile(databasePath() / "STORE002" / "ECR" / "QV710.INI", "x");

    CQV700mntSysInit init;
    ASSERT_EQ(init.ClearDataBase(), 1);
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
    EXPECT_EQ(CQV700edbBranch().GetBranchCnt(), 0);
    EXPECT_FALSE(fs::exists(databasePath() / "STORE001"));
    EXPECT_FALSE(fs::exists(databasePath() / "STORE002"));
    // The same connection clears again (an empty database stays empty).
    EXPECT_EQ(init.ClearDataBase(), 1);
}

TEST_F(DataRootTest, ClearDataBaseFailsWithoutAConnectionOrADatabase)
{
    // A database folder below a plain file cannot be opened.
    qv700test::writeFile(dataRoot() / "plain", "x");
    ASSERT_EQ(CMdlInfo::SetDataFolder((dataRoot() / "plain" / "db").c_str()), 1);
    EXPECT_EQ(CQV700mntSysInit().ClearDataBase(), 0);

    // No data root at all: no connection.
    const std::string tooLong = "/" + std::string(300, 'x');
    qv700test::ScopedEnv noRoot("QV700_DATA_DIR", tooLong);
    EXPECT_EQ(CQV700mntSysInit().ClearDataBase(), 0);
}

// The whole-database jobs with what follows them, as the dialogs and qv700 db
// run them: the folder kept, the restored database's first store active, and
// nothing of that after a job that failed.
TEST_F(DataRootTest, DatabaseJobsDoWhatFollowsThemOnlyWhenTheySucceed)
{
    addStore(2);
    addStore(3);
    const std::string backup = (dataRoot() / "backup").string();
    fs::create_directories(backup);
    std::string reason;
    ASSERT_EQ(CQV700mntSysInit::RunDatabaseJob(AECRDB_OP_BACKUP, backup, 0, &reason), 1) << reason;
    char kept[QV700_PATH_BUF] = {};
    ASSERT_EQ(CBasePath::GetBackupFolder(kept), 1);
    EXPECT_EQ(std::string(kept), backup);

    ASSERT_EQ(CUserNo::SetActiveUser(0, 3, QV700_NO_USER), 1);
    const std::string empty = (dataRoot() / "empty").string();
    fs::create_directories(empty);
    EXPECT_EQ(CQV700mntSysInit::RunDatabaseJob(AECRDB_OP_RESTORE, empty, 0, &reason), 0);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 3);
    ASSERT_EQ(CBasePath::GetBackupFolder(kept), 1);
    EXPECT_EQ(std::string(kept), backup);

    ASSERT_EQ(CQV700mntSysInit::RunDatabaseJob(AECRDB_OP_RESTORE, backup, 0, &reason), 1) << reason;
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 2);  // the first store of the restored database
    ASSERT_EQ(CQV700mntSysInit::RunDatabaseJob(AECRDB_OP_CLEAR, {}, 0, &reason), 1) << reason;
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), QV700_NO_USER);
}
