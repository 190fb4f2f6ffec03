// The store table: loading, round trips through "STORE", changes, lookups,
// store numbers from the store folders and copied store names.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EdbTestUtil.h"
#include "QV700brc/EdbStore.h"
#include "support/TestDataRoot.h"

namespace {

using edbtest::RawRecord;
using edbtest::RawTable;
using edbtest::WriteRawTable;

// Builds a store with usable defaults. The struct starts zeroed and strncpy leaves the last byte
// alone, so a name that is too long is cut and still terminated.
STORE_EDB MakeStore(int no, const std::string& name, int branchNo = 0, int regModelNo = 301)
{
    STORE_EDB s{};
    s.StoreNo = no;
    std::strncpy(s.StoreName, name.c_str(), sizeof s.StoreName - 1);
    s.BranchNo = branchNo;
    s.RegModelNo = regModelNo;
    // The flags are characters: '0' is a set value and differs from the zero byte of a cleared
    // record.
    s.RegSelType = '0';
    std::strcpy(s.ChangeBusinessDay, "0000");
    s.ReadedData = '0';
    return s;
}

// Compares the fields and not the memory, because padding and the bytes behind a text's end carry
// no meaning.
void ExpectSameStore(const STORE_EDB& a, const STORE_EDB& b)
{
    EXPECT_EQ(a.StoreNo, b.StoreNo);
    EXPECT_STREQ(a.StoreName, b.StoreName);
    EXPECT_STREQ(a.Clerk, b.Clerk);
    EXPECT_STREQ(a.Comment, b.Comment);
    EXPECT_EQ(a.OesModelNo, b.OesModelNo);
    EXPECT_EQ(a.OesSelType, b.OesSelType);
    EXPECT_EQ(a.BranchNo, b.BranchNo);
    EXPECT_EQ(a.RegModelNo, b.RegModelNo);
    EXPECT_EQ(a.RegSelType, b.RegSelType);
    EXPECT_EQ(a.ScanStartNo, b.ScanStartNo);
    EXPECT_STREQ(a.ChangeBusinessDay, b.ChangeBusinessDay);
    EXPECT_STREQ(a.Update, b.Update);
    EXPECT_EQ(a.ReadedData, b.ReadedData);
}

// A cleared store is all zero, flags included. The name must be zero in every byte, while for the
// other texts an empty string is enough.
bool IsCleared(const STORE_EDB& s)
{
    STORE_EDB zero{};
    return s.StoreNo == 0 && std::memcmp(s.StoreName, zero.StoreName, sizeof s.StoreName) == 0 && s.Clerk[0] == 0 &&
           s.Comment[0] == 0 && s.OesModelNo == 0 && s.OesSelType == 0 && s.BranchNo == 0 && s.RegModelNo == 0 &&
           s.RegSelType == 0 && s.ScanStartNo == 0 && s.ChangeBusinessDay[0] == 0 && s.Update[0] == 0 &&
           s.ReadedData == 0;
}

// Non-zero bytes in every field, so a lookup that fails without clearing the caller's record is
// caught by IsCleared.
STORE_EDB Garbage()
{
    STORE_EDB s;
    std::memset(&s, 0x5A, sizeof s);
    return s;
}

class StoreTest : public qv700test::DataRootTest {
protected:
    // Adds stores through the library, one write per store.
    static void AddStores(const std::vector<STORE_EDB>& stores)
    {
        CQV700edbStore table;
        for (const STORE_EDB& s : stores)
            ASSERT_EQ(table.AddStore(s), 1) << s.StoreNo;
    }
    void MakeStoreFolder(int storeNo)
    {
        char name[16];
        // The number is padded to three digits: store 3 gets the folder "STORE003".
        std::snprintf(name, sizeof name, "STORE%03d", storeNo);
        std::filesystem::create_directories(databasePath() / name);
    }
};

TEST_F(StoreTest, EmptyTableHasNoStores)
{
    CQV700edbStore table;
    EXPECT_EQ(table.GetStoreCnt(), 0);
    STORE_EDB s = Garbage();
    // A lookup that finds nothing answers 0 and also clears the caller's record, so no old data
    // can be taken for a store.
    EXPECT_EQ(table.GetStoreFromIndex(0, &s), 0);
    EXPECT_TRUE(IsCleared(s));
    s = Garbage();
    // The overload with a branch number in front. With no stores at all, index 0 already lies
    // beyond the store count, hence 0.
    EXPECT_EQ(table.GetStoreFromIndex(0, 0, &s), 0);
    EXPECT_TRUE(IsCleared(s));
    s = Garbage();
    EXPECT_EQ(table.GetStoreFromStoreNo(1, &s), 0);
    EXPECT_TRUE(IsCleared(s));
    EXPECT_EQ(table.GetStoreCntFromBranchNo(0), 0);
}

TEST_F(StoreTest, RecordRoundTripKeepsFlagsAndDecimalNumbers)
{
    // Nearly every field gets a value of its own, so two columns exchanged in writing or reading
    // would show up.
    STORE_EDB s = MakeStore(7, "Main Street", 3, 302);
    std::strcpy(s.Clerk, "Anna");
    std::strcpy(s.Comment, "open on Sundays");
    s.OesModelNo = 501;
    s.OesSelType = 'A';
    s.RegSelType = 'B';
    s.ScanStartNo = 42;
    std::strcpy(s.ChangeBusinessDay, "0530");
    std::strcpy(s.Update, "202701021314");
    s.ReadedData = '1';
    AddStores({s});

    // A second object, so the record is read back from the database and not from the memory of the
    // one that added it.
    CQV700edbStore table;
    ASSERT_EQ(table.GetStoreCnt(), 1);
    STORE_EDB got{};
    ASSERT_EQ(table.GetStoreFromIndex(0, &got), 1);
    ExpectSameStore(got, s);

    // The stored texts: numbers in decimal, flags as one character.
    RawTable raw("STORE");
    ASSERT_EQ(raw.Count(), 1);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"StoreNo", "7"},
        {"StoreName", "Main Street"},
        {"Clerk", "Anna"},
        {"Comment", "open on Sundays"},
        {"BranchNo", "3"},
        {"OesModelNo", "501"},
        {"OesSelType", "A"},
        {"RegModelNo", "302"},
        {"RegSelType", "B"},
        {"ScanStartNo", "42"},
        {"ChangeBusinessDay", "0530"},
        {"Update", "202701021314"},
        {"ReadedData", "1"},
    };
    // The "<missing>" default tells an absent key from one stored with an empty text.
    for (const auto& [key, text] : expected)
        EXPECT_EQ(raw.Get(key, 1).value_or("<missing>"), text) << key;
}

// A flag holding the zero byte must not come back as the character '0', although both could easily
// end up as the same stored text.
TEST_F(StoreTest, ZeroFlagsRoundTripAsZero)
{
    STORE_EDB s = MakeStore(1, "Shop");
    s.OesSelType = 0;
    s.RegSelType = 0;
    s.ReadedData = 0;
    AddStores({s});
    CQV700edbStore table;
    STORE_EDB got{};
    ASSERT_EQ(table.GetStoreFromStoreNo(1, &got), 1);
    EXPECT_EQ(got.OesSelType, 0);
    EXPECT_EQ(got.RegSelType, 0);
    EXPECT_EQ(got.ReadedData, 0);
}

TEST_F(StoreTest, UnterminatedFieldIsWrittenWithoutItsNeighbour)
{
    STORE_EDB s = MakeStore(1, "");
    // Fills the array to its last byte. Writing the name as an ordinary C string would run on into
    // whatever follows it in the struct.
    std::memset(s.StoreName, 'N', sizeof s.StoreName);  // no terminator
    std::strcpy(s.Clerk, "C");
    AddStores({s});
    RawTable raw("STORE");
    // The stored name is cut to 40 characters, which leaves room for the terminator when it is
    // loaded again.
    EXPECT_EQ(raw.Get("StoreName", 1).value_or(""), std::string(40, 'N'));
    CQV700edbStore table;
    STORE_EDB got{};
    ASSERT_EQ(table.GetStoreFromStoreNo(1, &got), 1);
    EXPECT_EQ(std::string(got.StoreName), std::string(40, 'N'));
    EXPECT_STREQ(got.Clerk, "C");
}

TEST_F(StoreTest, UnreadableKeysLeaveTheirFieldsCleared)
{
    // The second record lacks its name and branch; the rest is still read.
    ASSERT_TRUE(WriteRawTable("STORE", {{{"StoreNo", "1"}, {"StoreName", "One"}, {"BranchNo", "2"}},
                                        {{"StoreNo", "2"}, {"Clerk", "Bob"}, {"ReadedData", "1"}},
                                        {{"StoreNo", " 3x"}, {"RegModelNo", "abc"}}}));
    CQV700edbStore table;
    // A missing key does not end the load: all three records count, and each gap affects only its
    // own field.
    ASSERT_EQ(table.GetStoreCnt(), 3);
    STORE_EDB s{};
    ASSERT_EQ(table.GetStoreFromIndex(1, &s), 1);
    EXPECT_EQ(s.StoreNo, 2);
    EXPECT_STREQ(s.StoreName, "");
    EXPECT_EQ(s.BranchNo, 0);
    EXPECT_STREQ(s.Clerk, "Bob");
    // The stored text "1" becomes the character '1', not the number 1.
    EXPECT_EQ(s.ReadedData, '1');
    // Numbers are the leading decimal digits.
    ASSERT_EQ(table.GetStoreFromIndex(2, &s), 1);
    // " 3x" gives 3, as the leading blank is skipped and reading stops at the 'x'. "abc" has no
    // leading digit and gives 0.
    EXPECT_EQ(s.StoreNo, 3);
    EXPECT_EQ(s.RegModelNo, 0);
}

TEST_F(StoreTest, UpdateAndDeleteMoveRecords)
{
    AddStores({MakeStore(1, "One"), MakeStore(2, "Two"), MakeStore(3, "Three")});
    {
        CQV700edbStore table;
        STORE_EDB s = MakeStore(2, "Second");
        EXPECT_EQ(table.UpdateStore(s), 1);
        // The store to delete is found by its number; the empty name in the record passed plays no
        // part.
        EXPECT_EQ(table.DeleteStore(MakeStore(1, "")), 1);
        EXPECT_EQ(table.GetStoreCnt(), 2);
    }
    // A fresh object shows what reached the database. With store 1 gone, stores 2 and 3 move down
    // to index 0 and 1.
    CQV700edbStore table;
    ASSERT_EQ(table.GetStoreCnt(), 2);
    STORE_EDB s{};
    ASSERT_EQ(table.GetStoreFromIndex(0, &s), 1);
    EXPECT_EQ(s.StoreNo, 2);
    EXPECT_STREQ(s.StoreName, "Second");
    ASSERT_EQ(table.GetStoreFromIndex(1, &s), 1);
    EXPECT_EQ(s.StoreNo, 3);
    EXPECT_STREQ(s.StoreName, "Three");
    EXPECT_EQ(table.GetStoreFromIndex(2, &s), 0);
    // The freed last record must be gone from the table, or the next load would find store 3
    // twice.
    EXPECT_EQ(RawTable("STORE").Count(), 2);
    EXPECT_EQ(table.ConvStoreNoToIndexNo(3), 1);
}

TEST_F(StoreTest, DeleteLastStoreEmptiesTheTable)
{
    AddStores({MakeStore(4, "Four")});
    CQV700edbStore table;
    EXPECT_EQ(table.DeleteStore(MakeStore(4, "")), 1);
    EXPECT_EQ(table.GetStoreCnt(), 0);
    EXPECT_EQ(RawTable("STORE").Count(), 0);
    // A new object confirms that the empty table is also what gets loaded.
    EXPECT_EQ(CQV700edbStore().GetStoreCnt(), 0);
}

TEST_F(StoreTest, UpdateOrDeleteOfUnknownStoreChangesNothing)
{
    AddStores({MakeStore(1, "One")});
    CQV700edbStore table;
    EXPECT_EQ(table.UpdateStore(MakeStore(9, "Nine")), 0);
    EXPECT_EQ(table.DeleteStore(MakeStore(9, "")), 0);
    EXPECT_EQ(table.GetStoreCnt(), 1);
    // Store 9 has no record, so neither call may touch store 1.
    EXPECT_EQ(RawTable("STORE").Get("StoreName", 1).value_or(""), "One");
}

TEST_F(StoreTest, LoadKeepsAtMost64AndAddOnFullTableFails)
{
    std::vector<RawRecord> records;
    for (int n = 1; n <= 70; ++n)
        records.push_back({{"StoreNo", std::to_string(n)}, {"StoreName", "S" + std::to_string(n)}});
    ASSERT_TRUE(WriteRawTable("STORE", records));

    CQV700edbStore table;
    // Only the first 64 of the 70 records are loaded, so index 63, the last one, is store 64.
    ASSERT_EQ(table.GetStoreCnt(), QV700EDB_STORE_MAX);
    STORE_EDB s{};
    ASSERT_EQ(table.GetStoreFromIndex(63, &s), 1);
    EXPECT_EQ(s.StoreNo, 64);
    // A full table refuses the store before writing. Saving the 64 loaded records here would drop
    // the six beyond them from the database.
    EXPECT_EQ(table.AddStore(MakeStore(65, "Too many")), 0);
    EXPECT_EQ(table.GetStoreCnt(), QV700EDB_STORE_MAX);
    // The table on disk was not touched.
    EXPECT_EQ(RawTable("STORE").Count(), 70);
}

TEST_F(StoreTest, AddRefusesANumberAlreadyInTheTable)
{
    CQV700edbStore table;
    ASSERT_EQ(table.AddStore(MakeStore(3, "First")), 1);
    EXPECT_EQ(table.AddStore(MakeStore(3, "Second")), 0);
    // Read again from the database, to show that the refused store was neither appended nor
    // written over the first.
    CQV700edbStore reread;
    EXPECT_EQ(reread.GetStoreCnt(), 1);
    STORE_EDB s{};
    ASSERT_EQ(reread.GetStoreFromStoreNo(3, &s), 1);
    EXPECT_STREQ(s.StoreName, "First");
}

TEST_F(StoreTest, WriteThatCannotReachTheDatabaseAnswersZero)
{
    // A file where the database folder belongs: nothing can be read or written.
    qv700test::writeFile(databasePath(), "not a folder");
    CQV700edbStore table;
    EXPECT_EQ(table.GetStoreCnt(), 0);
    // Answers 0 because the write fails, not because the store was refused. The result therefore
    // speaks for the database, not for the table in memory.
    EXPECT_EQ(table.AddStore(MakeStore(1, "One")), 0);
    // The table in memory keeps the addition.
    EXPECT_EQ(table.GetStoreCnt(), 1);
    // Store 1 is now known in memory, yet changing or deleting it still answers 0, since nothing
    // can be stored.
    EXPECT_EQ(table.UpdateStore(MakeStore(1, "Uno")), 0);
    EXPECT_EQ(table.DeleteStore(MakeStore(1, "")), 0);
    EXPECT_EQ(qv700test::readFile(databasePath()), "not a folder");
}

// Another program holds the database's write lock: the commit of the new table
// fails, the store table keeps its old records whole and the change answers 0.
TEST_F(StoreTest, AFailedCommitLeavesTheOldTableWhole)
{
    // These stores must be written before the lock is taken; they are the old table that has to
    // survive.
    AddStores({MakeStore(1, "One"), MakeStore(2, "Two")});
    // An optional, so that the setting can be ended by busy.reset() before the table is loaded
    // again.
    std::optional<qv700test::ScopedEnv> busy(std::in_place, "QV700_DB_BUSY_MS", "50");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((databasePath() / "QV700.db").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE makes SQLite take the lock at once, without waiting for a first write on this
    // connection.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The inner scope ends this table while the lock is still held, so nothing it does can
        // slip in after the release.
        CQV700edbStore table;
        EXPECT_EQ(table.AddStore(MakeStore(3, "Three")), 0);
        EXPECT_EQ(table.DeleteStore(MakeStore(1, "")), 0);
    }
    // The other connection changed nothing; the rollback only gives up the lock, which the reload
    // below needs.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    busy.reset();

    CQV700edbStore reloaded;
    // Two stores in the old order: neither the addition of store 3 nor the deletion of store 1
    // left a trace.
    ASSERT_EQ(reloaded.GetStoreCnt(), 2);
    STORE_EDB s{};
    ASSERT_EQ(reloaded.GetStoreFromIndex(0, &s), 1);
    EXPECT_STREQ(s.StoreName, "One");
    ASSERT_EQ(reloaded.GetStoreFromIndex(1, &s), 1);
    EXPECT_STREQ(s.StoreName, "Two");
}

TEST_F(StoreTest, CopyAndAssignmentKeepTheirOwnConnection)
{
    // Created while the table is empty, so the count of 1 further down must come from the
    // assignment.
    CQV700edbStore empty;
    AddStores({MakeStore(1, "One")});
    auto loaded = std::make_unique<CQV700edbStore>();
    empty = *loaded;
    CQV700edbStore copy(*loaded);
    // If the copies shared this connection, the two writes below would fail.
    loaded.reset();  // its connection is gone; the others still write
    EXPECT_EQ(empty.GetStoreCnt(), 1);
    EXPECT_EQ(copy.GetStoreCnt(), 1);
    EXPECT_EQ(copy.AddStore(MakeStore(2, "Two")), 1);
    // The assigned table reads the table again before its change: the copy's
    // store stays.
    EXPECT_EQ(empty.UpdateStore(MakeStore(1, "Uno")), 1);
    RawTable raw("STORE");
    // Had the assigned table saved only the one store it held in memory, store 2 would be missing
    // here.
    EXPECT_EQ(raw.Count(), 2);
    EXPECT_EQ(raw.Get("StoreName", 1).value_or(""), "Uno");
    EXPECT_EQ(raw.Get("StoreName", 2).value_or(""), "Two");
}

// GetStoreFromIndex(branch, index): index-th store of a branch in table order.
struct BranchIndexCase {
    int branchNo;
    int index;
    // The result alone does not say that a store was found: 1 can come with a cleared record, so a
    // caller has to look at StoreNo too.
    int result;
    int storeNo;  // 0: the record stays cleared
};

class StoreBranchIndexTest : public StoreTest, public ::testing::WithParamInterface<BranchIndexCase> {};

TEST_P(StoreBranchIndexTest, FindsStoresOfABranch)
{
    // In table order, branch 1 has stores 1 and 3, branch 2 has store 2 and branch 0 has store 4.
    // Index 1 of branch 1 skips store 2 and gives store 3.
    AddStores({MakeStore(1, "A", 1), MakeStore(2, "B", 2), MakeStore(3, "C", 1), MakeStore(4, "D", 0)});
    const BranchIndexCase& c = GetParam();
    CQV700edbStore table;
    STORE_EDB s = Garbage();
    EXPECT_EQ(table.GetStoreFromIndex(c.branchNo, c.index, &s), c.result);
    if (c.storeNo)
        EXPECT_EQ(s.StoreNo, c.storeNo);
    else
        EXPECT_TRUE(IsCleared(s));
}

// The index is checked against all four stores, not against the branch. Index 2 of branch 1 passes
// that check but finds no third store, so the answer is 1 with a cleared record; index 4 and index
// -1 fail it and answer 0.
INSTANTIATE_TEST_SUITE_P(Cases, StoreBranchIndexTest,
                         ::testing::Values(BranchIndexCase{1, 0, 1, 1}, BranchIndexCase{1, 1, 1, 3},
                                           BranchIndexCase{2, 0, 1, 2}, BranchIndexCase{0, 0, 1, 4},
                                           // fewer stores in the branch than the index: 1, record cleared
                                           BranchIndexCase{1, 2, 1, 0}, BranchIndexCase{9, 0, 1, 0},
                                           // index beyond the store count
                                           BranchIndexCase{1, 4, 0, 0}, BranchIndexCase{1, -1, 0, 0}));

TEST_F(StoreTest, CountsStoresOfABranch)
{
    AddStores(
        {MakeStore(1, "A", 1, 301), MakeStore(2, "B", 1, 302), MakeStore(3, "C", 1, 301), MakeStore(4, "D", 2, 301)});
    CQV700edbStore table;
    // Model -1 stands for any model, so it must count the same as the call without a model, also
    // for branches 0 and 3, which have no stores.
    for (int b = 0; b <= 3; ++b)
        EXPECT_EQ(table.GetStoreCntFromBranchNo(b, -1), table.GetStoreCntFromBranchNo(b)) << b;
    EXPECT_EQ(table.GetStoreCntFromBranchNo(1), 3);
    // The three stores of branch 1 split into two with model 301 and one with model 302.
    EXPECT_EQ(table.GetStoreCntFromBranchNo(1, 301), 2);
    EXPECT_EQ(table.GetStoreCntFromBranchNo(1, 302), 1);
    EXPECT_EQ(table.GetStoreCntFromBranchNo(2, 302), 0);
    EXPECT_EQ(table.GetStoreCntFromBranchNo(3), 0);
}

TEST_F(StoreTest, LookupByStoreNumber)
{
    // Store 5 is added first and keeps index 0, so the table is in order of addition and not
    // sorted by number.
    AddStores({MakeStore(5, "Five"), MakeStore(2, "Two")});
    CQV700edbStore table;
    STORE_EDB s{};
    ASSERT_EQ(table.GetStoreFromStoreNo(2, &s), 1);
    EXPECT_STREQ(s.StoreName, "Two");
    EXPECT_EQ(table.ConvStoreNoToIndexNo(2), 1);
    EXPECT_EQ(table.ConvStoreNoToIndexNo(5), 0);
    // An unknown number also gives 0, the index of the first store. Whether a store exists has to
    // be asked with GetStoreFromStoreNo, which answers 0 or 1.
    EXPECT_EQ(table.ConvStoreNoToIndexNo(7), 0);
}

struct NameCase {
    const char* name;
    // The store whose own name does not count as taken, as when a store is saved under its present
    // name; -1 excepts none.
    int exceptStoreNo;
    int result;
};

class StoreNameTest : public StoreTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StoreNameTest, IsExistStoreName)
{
    AddStores({MakeStore(1, "One"), MakeStore(5, "Five")});
    const NameCase& c = GetParam();
    EXPECT_EQ(CQV700edbStore().IsExistStoreName(c.name, c.exceptStoreNo), c.result);
}

// "Five" is free only for store 5 itself; store 6 does not exist, so excepting it changes nothing.
// Names match whole and with case: "five", "Fiv" and "Five " with a trailing blank are all
// different names, and an empty name is not found.
INSTANTIATE_TEST_SUITE_P(Cases, StoreNameTest,
                         ::testing::Values(NameCase{"Five", 5, 0}, NameCase{"Five", -1, 1}, NameCase{"Five", 1, 1},
                                           NameCase{"Five", 6, 1}, NameCase{"five", -1, 0}, NameCase{"Fiv", -1, 0},
                                           NameCase{"Five ", -1, 0}, NameCase{"", -1, 0}));

TEST_F(StoreTest, NewStoreNumberComesFromTheStoreFolders)
{
    AddStores({MakeStore(1, "One"), MakeStore(2, "Two"), MakeStore(5, "Five")});
    // The folders leave 3 as the lowest free number, while the records, which hold 1, 2 and 5,
    // would leave it free as well; store 4 and store 5 tell the two sources apart below.
    for (int n : {1, 2, 4})
        MakeStoreFolder(n);
    CQV700edbStore table;
    EXPECT_EQ(table.GetNewStoreNo(), 3);
    // The table is not consulted: store 5 has a record but no folder.
    EXPECT_EQ(table.IsExistStoreNo(5), 0);
    // Store 4 has a folder but no record and still counts as existing.
    EXPECT_EQ(table.IsExistStoreNo(4), 1);
    EXPECT_EQ(table.IsExistStoreNo(0), 0);
    // A file of that name is not a store folder.
    qv700test::writeFile(databasePath() / "STORE003", "x");
    EXPECT_EQ(table.GetNewStoreNo(), 3);

    // Number 3 is left out because a plain file still has that name, and no folder can be created
    // over it. Folders that already exist are simply kept.
    for (int n = 1; n <= 64; ++n)
        if (n != 3)
            MakeStoreFolder(n);
    std::filesystem::remove(databasePath() / "STORE003");
    MakeStoreFolder(3);
    // All 64 numbers are taken, and 0 means that none is free.
    EXPECT_EQ(table.GetNewStoreNo(), 0);
}

TEST_F(StoreTest, NewStoreNumberOnEmptyDatabaseIsOne)
{
    EXPECT_EQ(CQV700edbStore().GetNewStoreNo(), 1);
}

// MakeCopyStoreName: prefix added until the name is free, at most
// 40 / len(prefix) + 1 tries, never longer than 40 bytes.
struct CopyNameCase {
    const char* label;
    // Stored as stores 1, 2, 3 and so on in this order; only the names matter.
    std::vector<std::string> existing;
    std::string name;
    std::string prefix;
    int result;
    // On failure this is the name passed in, as the caller's buffer must stay unchanged.
    std::string expected;  // name afterwards
};

class CopyNameTest : public StoreTest, public ::testing::WithParamInterface<CopyNameCase> {};

TEST_P(CopyNameTest, MakeCopyStoreName)
{
    const CopyNameCase& c = GetParam();
    std::vector<STORE_EDB> stores;
    for (std::size_t i = 0; i < c.existing.size(); ++i)
        stores.push_back(MakeStore(static_cast<int>(i) + 1, c.existing[i]));
    // An ASSERT inside AddStores only leaves that helper. This wrapper ends the test as well, so
    // it does not go on with half of the names.
    ASSERT_NO_FATAL_FAILURE(AddStores(stores));

    CQV700edbStore table;
    // The name is changed in place, so the buffer has eight bytes more than the call may use, to
    // catch writes past the end.
    char name[QV700EDB_NAME_SIZE + 8];
    std::memset(name, '#', sizeof name);  // guard bytes after the 41 a caller gives
    std::strcpy(name, c.name.c_str());
    EXPECT_EQ(table.MakeCopyStoreName(name, c.prefix.c_str()), c.result);
    EXPECT_EQ(std::string(name), c.expected);
    // Checks from byte 41 on: a 40-character name and its terminator fill bytes 0 to 40 and must
    // not reach any further.
    for (std::size_t i = QV700EDB_NAME_SIZE; i < sizeof name; ++i)
        EXPECT_EQ(name[i], '#');
}

// Lists the candidates in the order they are tried: Prefixed("X", "Shop", 3) gives "XShop",
// "XXShop" and "XXXShop".
std::vector<std::string> Prefixed(const std::string& prefix, const std::string& name, int count)
{
    std::vector<std::string> names;
    std::string candidate = name;
    for (int i = 0; i < count; ++i) {
        // Each round starts from the name already cut, so the original is pushed out at the end.
        // With "X", round 36 gives 36 times "X" and "Shop", exactly 40 characters; round 37 loses
        // the "p", and round 40 leaves only "X".
        candidate = (prefix + candidate).substr(0, 40);
        names.push_back(candidate);
    }
    return names;
}

std::vector<CopyNameCase> CopyNameCases()
{
    const std::string forty(40, 'n');
    // In cutTo40 the copy keeps "Copy " and 35 of the 40 letters, which already differs from the
    // original. An empty prefix could never produce a new name, so it is refused.
    std::vector<CopyNameCase> cases = {
        {"free", {"Shop"}, "Shop", "X", 1, "XShop"},
        {"second", {"Shop", "XShop"}, "Shop", "X", 1, "XXShop"},
        {"third", {"Shop", "XShop", "XXShop"}, "Shop", "X", 1, "XXXShop"},
        {"longPrefix", {"Shop", "Copy of Shop"}, "Shop", "Copy of ", 1, "Copy of Copy of Shop"},
        {"cutTo40", {forty}, forty, "Copy ", 1, ("Copy " + forty).substr(0, 40)},
        {"emptyPrefix", {}, "Shop", "", 0, "Shop"},
    };
    // Prefix "X": 41 tries; the 40th and 41st candidates are both 40 x "X".
    std::vector<std::string> all = Prefixed("X", "Shop", 40);
    // All 40 different candidates are taken and the 41st repeats the last of them, so the search
    // gives up and hands back "Shop".
    cases.push_back({"exhausted", all, "Shop", "X", 0, "Shop"});
    // Without the last name only the 40th candidate is free, which shows that the search does not
    // stop a try too early.
    std::vector<std::string> allButLast(all.begin(), all.end() - 1);
    cases.push_back({"fortiethTry", allButLast, "Shop", "X", 1, std::string(40, 'X')});
    // Prefix "AB": 21 tries, the last two both 20 x "AB".
    std::vector<std::string> ab = Prefixed("AB", "Shop", 20);
    cases.push_back({"exhaustedTwoByte", ab, "Shop", "AB", 0, "Shop"});
    std::vector<std::string> ab19(ab.begin(), ab.end() - 1);
    // The only free name is the 20th candidate, 20 times "AB", as the tries are counted by the
    // length of the prefix: 40 / 2 + 1 = 21.
    cases.push_back({"twentiethTryTwoByte", ab19, "Shop", "AB", 1, ab.back()});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyNameTest, ::testing::ValuesIn(CopyNameCases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
