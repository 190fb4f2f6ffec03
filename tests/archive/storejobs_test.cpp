// Store creation, as the launcher's store settings, its new data and qv700
// stores add all run it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/StoreJobs.h"
#include "support/TestDataRoot.h"

using namespace qv700test;
using qv700::crp::CreateStore;
using qv700::crp::ECreateStoreStep;

namespace fs = std::filesystem;

namespace {

STORE_EDB NewStore(int storeNo)
{
    STORE_EDB s{};
    s.StoreNo = storeNo;
    std::strcpy(s.StoreName, "Corner Shop");
    s.RegModelNo = 301;
    std::strcpy(s.ChangeBusinessDay, "0000");
    std::strcpy(s.Update, "20270105120000");
    return s;
}

// Every file and folder below the data root's database folder.
// (the record database's own files aside).
std::vector<std::string> Tree(const fs::path& database)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(database, ec))
        if (entry.path().filename().string().rfind("QV700.db", 0) != 0)
            paths.push_back(entry.path().lexically_relative(database).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

TEST_F(DataRootTest, CreateStoreMakesRecordDefinitionsProgrammingAndRegisters)
{
    ECreateStoreStep failed = ECreateStoreStep::Record;
    ASSERT_EQ(CreateStore(NewStore(0), &failed, {0x0A000105u}), 1);
    EXPECT_EQ(failed, ECreateStoreStep::None);
    STORE_EDB store{};
    ASSERT_EQ(CQV700edbStore().GetStoreFromStoreNo(1, &store), 1);
    EXPECT_STREQ(store.StoreName, "Corner Shop");
    EXPECT_TRUE(fs::exists(databasePath() / "STORE001" / "ECR" / "QV710.INI"));
    EXPECT_TRUE(fs::exists(databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT"));
    STORE_MANAGE block{};
    ASSERT_EQ(CQV700edbRegister(1).GetRegister(&block), 1);
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        EXPECT_EQ(block.Machine[i].StoreNo, 1);
        EXPECT_EQ(block.Machine[i].MachineNo, i + 1);
        EXPECT_EQ(block.Machine[i].OperateStatus, i == 0 ? '1' : '0') << i;
    }
    EXPECT_STREQ(block.Machine[0].IPAddr, "10.0.1.5");
    EXPECT_STREQ(block.Machine[1].IPAddr, "");

    // The next one takes the lowest free number; a number in use is refused.
    EXPECT_EQ(CreateStore(NewStore(0), &failed), 2);
    EXPECT_EQ(CreateStore(NewStore(2), &failed), 0);
    EXPECT_EQ(failed, ECreateStoreStep::Number);
}

TEST_F(DataRootTest, CreateStoreThatFailsAtAnyStepLeavesNothingBehind)
{
    ASSERT_EQ(CreateStore(NewStore(0), nullptr), 1);
    const std::vector<std::string> before = Tree(databasePath());
    // Every fault point the creation passes fails in turn (the store
    // database's own points among them), until one run gets through.
    std::set<ECreateStoreStep> seen;
    int created = 0;
    for (int n = 1; n <= 40 && !created; ++n) {
        ScopedEnv point("QV700_TEST_POINT", "fail:" + std::to_string(n));
        ECreateStoreStep failed = ECreateStoreStep::None;
        created = CreateStore(NewStore(0), &failed);
        if (created)
            break;
        seen.insert(failed);
        EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 1) << n;
        EXPECT_EQ(Tree(databasePath()), before) << n;
        STORE_MANAGE block{};
        EXPECT_EQ(CQV700edbRegister(2).GetRegister(&block), 0) << n;
    }
    EXPECT_EQ(created, 2);
    EXPECT_EQ(seen, (std::set<ECreateStoreStep>{ECreateStoreStep::Definitions, ECreateStoreStep::Record,
                                                ECreateStoreStep::Programs, ECreateStoreStep::Registers}));
}
