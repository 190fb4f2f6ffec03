// The branch table: round trips through "BRANCH", the pseudo-branch 0, the
// load rule for unreadable keys, capacity.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EdbTestUtil.h"
#include "QV700brc/EdbBranch.h"
#include "rdl/LangText.h"
#include "support/TestDataRoot.h"

namespace {

using edbtest::RawRecord;
using edbtest::RawTable;
using edbtest::WriteRawTable;

// Exercises CQV700edbBranch against the "BRANCH" table of a test data root. Some tests fill the
// table through AddBranch and then read it back through a second object, so the values have been
// through the stored records. Others write raw texts with WriteRawTable first and create the table
// object afterwards, because the object has to find those records when it loads. Garbage and
// IsCleared work as a pair: a record filled with nonzero bytes goes into a read, and cleared
// fields afterwards prove that the read reset it.
BRANCH_EDB MakeBranch(int no, const std::string& name)
{
    // The braces zero the record, and the copy stops one byte short of the field, so a name that
    // is too long is cut but still terminated.
    BRANCH_EDB b{};
    b.BranchNo = no;
    std::strncpy(b.BranchName, name.c_str(), sizeof b.BranchName - 1);
    return b;
}

// Every byte becomes 0x5A, so the number is nonzero and no text is empty; a call that leaves the
// record untouched cannot pass IsCleared.
BRANCH_EDB Garbage()
{
    BRANCH_EDB b;
    std::memset(&b, 0x5A, sizeof b);
    return b;
}

// Only the first byte of each text counts, so old bytes behind a terminator do not matter.
bool IsCleared(const BRANCH_EDB& b)
{
    return b.BranchNo == 0 && b.BranchName[0] == 0 && b.Clerk[0] == 0 && b.Comment[0] == 0 && b.Update[0] == 0;
}

using BranchTest = qv700test::DataRootTest;

TEST_F(BranchTest, EmptyTable)
{
    CQV700edbBranch table;
    EXPECT_EQ(table.GetBranchCnt(), 0);
    // The next number is 1 on an empty table; the round trip below gets 3 once 1 and 2 are stored.
    EXPECT_EQ(table.GetNewBranchNo(), 1);
    BRANCH_EDB b = Garbage();
    EXPECT_EQ(table.GetBranchFromIndex(0, &b), 0);
    EXPECT_TRUE(IsCleared(b));
}

TEST_F(BranchTest, RoundTripAndStoredTexts)
{
    {
        // This object is gone at the closing brace, before the reading one is created.
        CQV700edbBranch table;
        BRANCH_EDB b = MakeBranch(1, "North");
        std::strcpy(b.Clerk, "Jo");
        std::strcpy(b.Comment, "two stores");
        std::strcpy(b.Update, "202701021314");
        ASSERT_EQ(table.AddBranch(b), 1);
        ASSERT_EQ(table.AddBranch(MakeBranch(2, "South")), 1);
        EXPECT_EQ(table.GetNewBranchNo(), 3);
    }
    CQV700edbBranch table;
    ASSERT_EQ(table.GetBranchCnt(), 2);
    BRANCH_EDB b{};
    ASSERT_EQ(table.GetBranchFromBranchNo(1, &b), 1);
    EXPECT_EQ(b.BranchNo, 1);
    EXPECT_STREQ(b.BranchName, "North");
    EXPECT_STREQ(b.Clerk, "Jo");
    EXPECT_STREQ(b.Comment, "two stores");
    EXPECT_STREQ(b.Update, "202701021314");
    // Indexes count from 0 and branch numbers from 1, so index 1 is branch 2.
    ASSERT_EQ(table.GetBranchFromIndex(1, &b), 1);
    EXPECT_STREQ(b.BranchName, "South");

    RawTable raw("BRANCH");
    ASSERT_EQ(raw.Count(), 2);
    // Raw record numbers count from 1, and numbers are stored as decimal text. A missing key
    // becomes "" and so fails the comparison.
    EXPECT_EQ(raw.Get("BranchNo", 2).value_or(""), "2");
    EXPECT_EQ(raw.Get("BranchName", 1).value_or(""), "North");
    EXPECT_EQ(raw.Get("Update", 1).value_or(""), "202701021314");
}

TEST_F(BranchTest, UpdateReplacesByNumber)
{
    {
        CQV700edbBranch table;
        ASSERT_EQ(table.AddBranch(MakeBranch(1, "North")), 1);
        ASSERT_EQ(table.AddBranch(MakeBranch(2, "South")), 1);
        EXPECT_EQ(table.UpdateBranch(MakeBranch(2, "South-West")), 1);
        // An update does not add: with 1 and 2 stored, both 0 and 3 are refused, and the reopened
        // table still has two records.
        EXPECT_EQ(table.UpdateBranch(MakeBranch(0, "none")), 0);
        EXPECT_EQ(table.UpdateBranch(MakeBranch(3, "beyond")), 0);
    }
    CQV700edbBranch table;
    ASSERT_EQ(table.GetBranchCnt(), 2);
    BRANCH_EDB b{};
    ASSERT_EQ(table.GetBranchFromIndex(0, &b), 1);
    EXPECT_STREQ(b.BranchName, "North");
    ASSERT_EQ(table.GetBranchFromIndex(1, &b), 1);
    EXPECT_STREQ(b.BranchName, "South-West");
}

TEST_F(BranchTest, BranchZeroIsNotUsed)
{
    CQV700edbBranch table;
    ASSERT_EQ(table.AddBranch(MakeBranch(1, "North")), 1);
    BRANCH_EDB b = Garbage();
    // Number 0 succeeds although no such record was added; its name comes from the language texts.
    ASSERT_EQ(table.GetBranchFromBranchNo(0, &b), 1);
    EXPECT_EQ(b.BranchNo, 0);
    const std::string text = LoadLangText("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE");
    ASSERT_FALSE(text.empty());
    // The name field holds 40 characters, so a longer language text is expected cut to that
    // length.
    EXPECT_EQ(std::string(b.BranchName), text.substr(0, 40));
    EXPECT_STREQ(b.Clerk, "");

    b = Garbage();
    EXPECT_EQ(table.GetBranchFromBranchNo(2, &b), 0);
    EXPECT_TRUE(IsCleared(b));
    EXPECT_EQ(table.GetBranchFromBranchNo(-1, &b), 0);
}

TEST_F(BranchTest, RecordStopsBeingReadAtItsFirstUnreadableKey)
{
    // Record 2 has no "Clerk": its Comment and Update are not read. Record 3
    // is whole again.
    const std::vector<RawRecord> records = {
        {{"BranchNo", "1"}, {"BranchName", "A"}, {"Clerk", "a"}, {"Comment", "c1"}, {"Update", "u1"}},
        {{"BranchNo", "2"}, {"BranchName", "B"}, {"Comment", "c2"}, {"Update", "u2"}},
        {{"BranchNo", "3"}, {"BranchName", "C"}, {"Clerk", "c"}, {"Comment", "c3"}, {"Update", "u3"}},
    };
    ASSERT_TRUE(WriteRawTable("BRANCH", records));
    CQV700edbBranch table;
    ASSERT_EQ(table.GetBranchCnt(), 3);
    BRANCH_EDB b{};
    ASSERT_EQ(table.GetBranchFromIndex(1, &b), 1);
    EXPECT_EQ(b.BranchNo, 2);
    // Number and name come before the missing key in the reading order, so they survive, while the
    // stored "c2" and "u2" do not arrive.
    EXPECT_STREQ(b.BranchName, "B");
    EXPECT_STREQ(b.Comment, "");
    EXPECT_STREQ(b.Update, "");
    ASSERT_EQ(table.GetBranchFromIndex(2, &b), 1);
    EXPECT_STREQ(b.Comment, "c3");
    EXPECT_STREQ(b.Update, "u3");
}

TEST_F(BranchTest, MissingNumberLeavesTheWholeRecordCleared)
{
    // The number is the first key read, so without it the stored "X" and "x" are dropped too. The
    // record still counts, and reading it by index succeeds.
    ASSERT_TRUE(WriteRawTable("BRANCH", {{{"BranchName", "X"}, {"Clerk", "x"}}}));
    CQV700edbBranch table;
    ASSERT_EQ(table.GetBranchCnt(), 1);
    BRANCH_EDB b = Garbage();
    ASSERT_EQ(table.GetBranchFromIndex(0, &b), 1);
    EXPECT_TRUE(IsCleared(b));
}

TEST_F(BranchTest, AddOnFullTableFails)
{
    std::vector<RawRecord> records;
    // Writing the records raw fills the table to its limit without going through AddBranch.
    for (int n = 1; n <= QV700EDB_BRANCH_MAX; ++n)
        records.push_back({{"BranchNo", std::to_string(n)}, {"BranchName", "B" + std::to_string(n)}});
    ASSERT_TRUE(WriteRawTable("BRANCH", records));
    CQV700edbBranch table;
    ASSERT_EQ(table.GetBranchCnt(), QV700EDB_BRANCH_MAX);
    EXPECT_EQ(table.AddBranch(MakeBranch(65, "B65")), 0);
    EXPECT_EQ(table.GetBranchCnt(), QV700EDB_BRANCH_MAX);
    // The refusal has to leave the stored table alone as well as the loaded count, hence the
    // separate raw read.
    EXPECT_EQ(RawTable("BRANCH").Count(), QV700EDB_BRANCH_MAX);
}

TEST_F(BranchTest, AddRefusesANumberAlreadyInTheTable)
{
    CQV700edbBranch table;
    ASSERT_EQ(table.AddBranch(MakeBranch(1, "North")), 1);
    // The number alone decides: a different name does not make the record new.
    EXPECT_EQ(table.AddBranch(MakeBranch(1, "South")), 0);
    EXPECT_EQ(RawTable("BRANCH").Count(), 1);
}

TEST_F(BranchTest, AssignmentKeepsItsOwnConnection)
{
    CQV700edbBranch target;
    {
        CQV700edbBranch source;
        ASSERT_EQ(source.AddBranch(MakeBranch(1, "North")), 1);
        // The source is destroyed right after this. If the target had taken over its connection,
        // the AddBranch below would work on a closed one.
        target = source;
    }
    EXPECT_EQ(target.GetBranchCnt(), 1);
    EXPECT_EQ(target.AddBranch(MakeBranch(2, "South")), 1);
    EXPECT_EQ(RawTable("BRANCH").Count(), 2);
}

}  // namespace
