// Two programs changing different records of one table: every whole-table
// write reads the table again under the database's write lock, so neither
// change is lost. Run for each table the suite rewrites whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "support/TestDataRoot.h"

namespace {

using qv700test::ScopedEnv;

STORE_EDB MakeStore(int no, const char* name)
{
    STORE_EDB s{};
    s.StoreNo = no;
    std::strncpy(s.StoreName, name, sizeof s.StoreName - 1);
    s.RegModelNo = 301;
    return s;
}

BRANCH_EDB MakeBranch(int no, const char* name)
{
    BRANCH_EDB b{};
    b.BranchNo = no;
    std::strncpy(b.BranchName, name, sizeof b.BranchName - 1);
    return b;
}

STORE_MANAGE MakeBlock(int storeNo, const char* name)
{
    STORE_MANAGE block;
    CQV700edbRegOesBase::InitRegisterEdb(&block);
    for (MACHINE_EDB& m : block.Machine)
        m.StoreNo = storeNo;
    block.Machine[0].MachineNo = 1;
    std::strncpy(block.Machine[0].MachineName, name, sizeof block.Machine[0].MachineName - 1);
    return block;
}

std::string StoreName(int no)
{
    STORE_EDB s{};
    return CQV700edbStore().GetStoreFromStoreNo(no, &s) ? s.StoreName : "<none>";
}

std::string BranchName(int no)
{
    BRANCH_EDB b{};
    return no >= 1 && CQV700edbBranch().GetBranchFromIndex(no - 1, &b) && b.BranchNo == no ? b.BranchName : "<none>";
}

std::string MachineName(int storeNo)
{
    STORE_MANAGE block{};
    return CQV700edbRegister(storeNo).GetRegister(&block) ? block.Machine[0].MachineName : "<none>";
}

// A change of record B by a program that read the table before record A was
// changed: it loads its table object when made and changes it when called.
using LateChange = std::function<int()>;

struct UpdateCase {
    const char* name;
    std::function<void()> setup;        // the table both programs start from
    std::function<int()> changeA;       // the first program's change
    std::function<LateChange()> loadB;  // the second program, loaded early
    std::function<void()> expectBoth;   // both changes are in the table
};

UpdateCase Cases(int i)
{
    switch (i) {
        case 0:
            return {"UpdateTwoStores",
                    [] {
                        CQV700edbStore t;
                        ASSERT_EQ(t.AddStore(MakeStore(1, "One")), 1);
                        ASSERT_EQ(t.AddStore(MakeStore(2, "Two")), 1);
                    },
                    [] { return CQV700edbStore().UpdateStore(MakeStore(1, "Uno")); },
                    [] {
                        auto t = std::make_shared<CQV700edbStore>();
                        return LateChange([t] { return t->UpdateStore(MakeStore(2, "Dos")); });
                    },
                    [] {
                        EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
                        EXPECT_EQ(StoreName(1), "Uno");
                        EXPECT_EQ(StoreName(2), "Dos");
                    }};
        case 1:
            return {"AddAndDeleteStores",
                    [] {
                        CQV700edbStore t;
                        ASSERT_EQ(t.AddStore(MakeStore(1, "One")), 1);
                        ASSERT_EQ(t.AddStore(MakeStore(2, "Two")), 1);
                    },
                    [] { return CQV700edbStore().AddStore(MakeStore(3, "Three")); },
                    [] {
                        auto t = std::make_shared<CQV700edbStore>();
                        return LateChange([t] { return t->DeleteStore(MakeStore(1, "")); });
                    },
                    [] {
                        EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 2);
                        EXPECT_EQ(StoreName(1), "<none>");
                        EXPECT_EQ(StoreName(2), "Two");
                        EXPECT_EQ(StoreName(3), "Three");
                    }};
        case 2:
            return {"UpdateTwoBranches",
                    [] {
                        CQV700edbBranch t;
                        ASSERT_EQ(t.AddBranch(MakeBranch(1, "North")), 1);
                        ASSERT_EQ(t.AddBranch(MakeBranch(2, "South")), 1);
                    },
                    [] { return CQV700edbBranch().UpdateBranch(MakeBranch(1, "Nord")); },
                    [] {
                        auto t = std::make_shared<CQV700edbBranch>();
                        return LateChange([t] { return t->AddBranch(MakeBranch(3, "East")); });
                    },
                    [] {
                        EXPECT_EQ(CQV700edbBranch().GetBranchCnt(), 3);
                        EXPECT_EQ(BranchName(1), "Nord");
                        EXPECT_EQ(BranchName(2), "South");
                        EXPECT_EQ(BranchName(3), "East");
                    }};
        default:
            return {"RegistersOfTwoStores",
                    [] {
                        ASSERT_EQ(CQV700edbRegister(1).SetRegister(MakeBlock(1, "Till 1")), 1);
                        ASSERT_EQ(CQV700edbRegister(2).SetRegister(MakeBlock(2, "Till 2")), 1);
                    },
                    [] { return CQV700edbRegister(1).SetRegister(MakeBlock(1, "Front")); },
                    [] {
                        auto t = std::make_shared<CQV700edbRegister>(2);
                        return LateChange([t] { return t->SetRegister(MakeBlock(2, "Back")); });
                    },
                    [] {
                        EXPECT_EQ(MachineName(1), "Front");
                        EXPECT_EQ(MachineName(2), "Back");
                    }};
    }
}

class TableUpdateTest : public qv700test::DataRootTest, public ::testing::WithParamInterface<int> {};

// Two handles on one data root, as two programs hold them: the second was
// loaded before the first changed its record.
TEST_P(TableUpdateTest, ALateWriterKeepsTheOtherProgramsChange)
{
    const UpdateCase c = Cases(GetParam());
    c.setup();
    LateChange changeB = c.loadB();
    ASSERT_EQ(c.changeA(), 1);
    ASSERT_EQ(changeB(), 1);
    c.expectBoth();
}

// Two processes. The first is stopped by the test fault point that lies
// between its reading the table and its writing it: until it goes on, the
// second cannot write at all (it waits no time for the lock here), and
// afterwards it writes on top of the first one's change.
TEST_P(TableUpdateTest, NoOtherProgramWritesBetweenAChangesReadAndItsWrite)
{
    // Forked before any connection is open, so the child shares none.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(3);
        ScopedEnv stop("QV700_TEST_POINT", "stop:1");
        const UpdateCase c = Cases(GetParam());
        _exit(c.changeA() == 1 ? 0 : 1);
    }
    close(go[0]);

    const UpdateCase c = Cases(GetParam());
    c.setup();
    ScopedEnv noWait("QV700_DB_BUSY_MS", "0");
    LateChange changeB = c.loadB();
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the first program never reached its write";

    const int refused = changeB();
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(refused, 0) << "written while the other program held the table";
    ASSERT_EQ(changeB(), 1);
    c.expectBoth();
}

INSTANTIATE_TEST_SUITE_P(Tables, TableUpdateTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Cases(info.param).name); });

}  // namespace
