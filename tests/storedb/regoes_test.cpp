// Registers and OES terminals: one table of 32-record store blocks each,
// run for both kinds.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EdbTestUtil.h"
#include "QV700brc/EdbRegOes.h"
#include "support/TestDataRoot.h"

namespace {

using edbtest::RawRecord;
using edbtest::RawTable;
using edbtest::WriteRawTable;

// What differs between the two tables: the table name, two key names and a factory. The tests work
// through the base class, so one body serves both kinds.
struct Kind {
    const char* label;
    const char* table;
    const char* noKey;
    const char* nameKey;
    std::unique_ptr<CQV700edbRegOesBase> (*make)(int storeNo);
};

const Kind kRegister{"Register", "REGISTER", "RegNo", "RegName", [](int n) -> std::unique_ptr<CQV700edbRegOesBase> {
                         return std::make_unique<CQV700edbRegister>(n);
                     }};
const Kind kOes{"Oes", "OES", "OesNo", "OesName",
                [](int n) -> std::unique_ptr<CQV700edbRegOesBase> { return std::make_unique<CQV700edbOes>(n); }};

// A block of `machines` machines of a store; the rest of the entries carry
// only the store number, as the store settings write them.
STORE_MANAGE MakeBlock(int storeNo, int machines, const std::string& tag)
{
    // The block is uninitialised until InitRegisterEdb has cleared it. That call has to come
    // before the loop, which leaves most fields of the unused entries alone.
    STORE_MANAGE block;
    CQV700edbRegOesBase::InitRegisterEdb(&block);
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        MACHINE_EDB& m = block.Machine[i];
        // Set before the continue, so all 32 entries carry the store number. MakeBlock(3, 2, "T")
        // gives entries 0 and 1 the numbers 1 and 2, the names "T-1" and "T-2" and addresses
        // ending in .10 and .11; entries 2 to 31 hold only store 3.
        m.StoreNo = storeNo;
        if (i >= machines)
            continue;
        m.MachineNo = i + 1;
        std::snprintf(m.MachineName, sizeof m.MachineName, "%s-%d", tag.c_str(), i + 1);
        m.OperateStatus = '1';
        std::snprintf(m.IPAddr, sizeof m.IPAddr, "192.168.1.%d", 10 + i);
        std::strcpy(m.Update, "202701021314");
    }
    return block;
}

// Compares field by field, since bytes behind a text's terminator may differ between a built block
// and a loaded one.
void ExpectSameBlock(const STORE_MANAGE& a, const STORE_MANAGE& b)
{
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        // Adds the entry's index to a failure message.
        SCOPED_TRACE(i);
        EXPECT_EQ(a.Machine[i].StoreNo, b.Machine[i].StoreNo);
        EXPECT_EQ(a.Machine[i].MachineNo, b.Machine[i].MachineNo);
        EXPECT_STREQ(a.Machine[i].MachineName, b.Machine[i].MachineName);
        EXPECT_EQ(a.Machine[i].OperateStatus, b.Machine[i].OperateStatus);
        EXPECT_STREQ(a.Machine[i].IPAddr, b.Machine[i].IPAddr);
        EXPECT_STREQ(a.Machine[i].Update, b.Machine[i].Update);
    }
}

// A cleared entry has the character '0' as its OperateStatus, not a zero byte, so a block that was
// merely zeroed does not count as cleared.
bool IsClearedBlock(const STORE_MANAGE& block)
{
    for (const MACHINE_EDB& m : block.Machine) {
        if (m.StoreNo != 0 || m.MachineNo != 0 || m.MachineName[0] || m.OperateStatus != '0' || m.IPAddr[0] ||
            m.Update[0])
            return false;
    }
    return true;
}

class RegOesTest : public qv700test::DataRootTest, public ::testing::WithParamInterface<Kind> {
protected:
    // Each call makes a new table object, so a block read through it does not come from the memory
    // of the object that wrote it.
    std::unique_ptr<CQV700edbRegOesBase> Make(int storeNo) const { return GetParam().make(storeNo); }
    // Fills the block with non-zero bytes, so a call that fails without clearing its output is
    // noticed. The texts have no terminator and must not be read before the call.
    static STORE_MANAGE Garbage()
    {
        STORE_MANAGE block;
        std::memset(&block, 0x5A, sizeof block);
        return block;
    }
};

TEST_P(RegOesTest, KindNamesItsTableAndKeys)
{
    auto t = Make(1);
    EXPECT_STREQ(t->GetEDBFileName(), GetParam().table);
    EXPECT_STREQ(t->GetMachineNoKeyWord(), GetParam().noKey);
    EXPECT_STREQ(t->GetMachineNameKeyWord(), GetParam().nameKey);
}

TEST_P(RegOesTest, EmptyTableHasNoBlock)
{
    STORE_MANAGE block = Garbage();
    EXPECT_EQ(Make(1)->GetRegister(&block), 0);
    EXPECT_TRUE(IsClearedBlock(block));
}

TEST_P(RegOesTest, OneBlockWrittenLoadsAndTheRestStaysCleared)
{
    const STORE_MANAGE block = MakeBlock(3, 2, "T");
    ASSERT_EQ(Make(3)->SetRegister(block), 1);

    RawTable raw(GetParam().table);
    // The whole block is written, unused entries included: 32 records for two machines.
    ASSERT_EQ(raw.Count(), QV700EDB_MACHINE_MAX);
    EXPECT_EQ(raw.Get("StoreNo", 1).value_or(""), "3");
    // Raw records count from 1, so record 2 is Machine[1]. Record 3 is the first unused entry,
    // with status "0" but still with the store number.
    EXPECT_EQ(raw.Get(GetParam().noKey, 2).value_or(""), "2");
    EXPECT_EQ(raw.Get(GetParam().nameKey, 2).value_or(""), "T-2");
    EXPECT_EQ(raw.Get("OperateStatus", 1).value_or(""), "1");
    EXPECT_EQ(raw.Get("OperateStatus", 3).value_or(""), "0");
    EXPECT_EQ(raw.Get("IPAddr", 1).value_or(""), "192.168.1.10");
    EXPECT_EQ(raw.Get("StoreNo", 32).value_or(""), "3");

    STORE_MANAGE got = Garbage();
    ASSERT_EQ(Make(3)->GetRegister(&got), 1);
    ExpectSameBlock(got, block);
    // Another store has no block yet.
    got = Garbage();
    EXPECT_EQ(Make(4)->GetRegister(&got), 0);
    EXPECT_TRUE(IsClearedBlock(got));
}

TEST_P(RegOesTest, SetRegisterRewritesBlocksInPlace)
{
    ASSERT_EQ(Make(3)->SetRegister(MakeBlock(3, 2, "A")), 1);
    ASSERT_EQ(Make(4)->SetRegister(MakeBlock(4, 1, "B")), 1);
    // Store 3 already has a block, so this write must replace records 1 to 32 and not append a
    // third block. Store 4's block keeps its start at record 33.
    ASSERT_EQ(Make(3)->SetRegister(MakeBlock(3, 5, "C")), 1);

    RawTable raw(GetParam().table);
    ASSERT_EQ(raw.Count(), 2 * QV700EDB_MACHINE_MAX);
    EXPECT_EQ(raw.Get("StoreNo", 1).value_or(""), "3");
    EXPECT_EQ(raw.Get("StoreNo", 33).value_or(""), "4");

    STORE_MANAGE got{};
    ASSERT_EQ(Make(3)->GetRegister(&got), 1);
    ExpectSameBlock(got, MakeBlock(3, 5, "C"));
    ASSERT_EQ(Make(4)->GetRegister(&got), 1);
    ExpectSameBlock(got, MakeBlock(4, 1, "B"));
}

TEST_P(RegOesTest, ABlockIsAlwaysStoredAsThisStoresBlock)
{
    // Two programs, each with the table as it was when it started.
    auto early = Make(5);
    // These two blocks are written after early was created. A change based on what early had
    // loaded would not know them and could put store 5's block over one of theirs.
    ASSERT_EQ(Make(3)->SetRegister(MakeBlock(3, 2, "A")), 1);
    ASSERT_EQ(Make(4)->SetRegister(MakeBlock(4, 1, "B")), 1);
    // A block marked with no store, or with another store's number, is still
    // store 5's, and the other stores keep theirs.
    ASSERT_EQ(early->SetRegister(MakeBlock(0, 7, "C")), 1);
    // The block says store 3 but is written through store 5's table, so it must come back as
    // MakeBlock(5, 8, "D") and leave store 3's block alone.
    ASSERT_EQ(Make(5)->SetRegister(MakeBlock(3, 8, "D")), 1);
    STORE_MANAGE got{};
    ASSERT_EQ(Make(3)->GetRegister(&got), 1);
    ExpectSameBlock(got, MakeBlock(3, 2, "A"));
    ASSERT_EQ(Make(4)->GetRegister(&got), 1);
    ExpectSameBlock(got, MakeBlock(4, 1, "B"));
    ASSERT_EQ(Make(5)->GetRegister(&got), 1);
    ExpectSameBlock(got, MakeBlock(5, 8, "D"));
    // Both writes for store 5 share one block, so three stores make 96 records.
    EXPECT_EQ(RawTable(GetParam().table).Count(), 3 * QV700EDB_MACHINE_MAX);
    // Store number 0 cannot own a block, so the write is refused.
    EXPECT_EQ(Make(0)->SetRegister(MakeBlock(0, 1, "E")), 0);
}

TEST_P(RegOesTest, LoadStopsAtTheFirstUnreadableKey)
{
    // Two blocks; record 35 (store 8, third entry) lacks its IP address, so
    // everything after it stays cleared.
    std::vector<RawRecord> records;
    for (int n = 1; n <= 2 * QV700EDB_MACHINE_MAX; ++n) {
        // Records 1 to 32 belong to store 7 and 33 to 64 to store 8, so record 35 is Machine[2] of
        // store 8.
        const int store = n <= QV700EDB_MACHINE_MAX ? 7 : 8;
        RawRecord r = {{"StoreNo", std::to_string(store)},
                       {GetParam().noKey, std::to_string(n)},
                       {GetParam().nameKey, "M" + std::to_string(n)},
                       {"OperateStatus", "1"},
                       {"IPAddr", "10.0.0.1"},
                       {"Update", "202701021314"}};
        // Position 4 in the list is the IPAddr pair. Erasing it leaves the key absent, which is
        // not the same as an empty address.
        if (n == 35)
            r.erase(r.begin() + 4);
        records.push_back(r);
    }
    ASSERT_TRUE(WriteRawTable(GetParam().table, records));

    STORE_MANAGE got{};
    ASSERT_EQ(Make(7)->GetRegister(&got), 1);
    // Store 7's block lies wholly before the gap, so it loads to its last entry.
    EXPECT_STREQ(got.Machine[31].MachineName, "M32");
    ASSERT_EQ(Make(8)->GetRegister(&got), 1);
    EXPECT_STREQ(got.Machine[1].MachineName, "M34");
    EXPECT_STREQ(got.Machine[1].IPAddr, "10.0.0.1");
    EXPECT_STREQ(got.Machine[2].IPAddr, "");
    // Record 35 does have an Update text, but it comes after the missing key and is no longer
    // read. Record 36 is complete and still stays cleared, down to its store number.
    EXPECT_STREQ(got.Machine[2].Update, "");
    EXPECT_EQ(got.Machine[3].StoreNo, 0);
    EXPECT_STREQ(got.Machine[3].MachineName, "");
}

TEST_P(RegOesTest, NoFreeBlockFails)
{
    std::vector<RawRecord> records;
    for (int n = 0; n < QV700EDB_MACHINE_RECORD_MAX; ++n) {
        // Integer division gives each store 32 records in a row: n = 31 is still store 1, n = 32
        // starts store 2. The table ends with store 64.
        const int store = n / QV700EDB_MACHINE_MAX + 1;
        records.push_back({{"StoreNo", std::to_string(store)},
                           {GetParam().noKey, "0"},
                           {GetParam().nameKey, ""},
                           {"OperateStatus", "0"},
                           {"IPAddr", ""},
                           {"Update", ""}});
    }
    ASSERT_TRUE(WriteRawTable(GetParam().table, records));

    // Store 65 has no block to replace and there is no room for a new one, so the call answers 0
    // and the record count stays as it was.
    EXPECT_EQ(Make(65)->SetRegister(MakeBlock(65, 1, "X")), 0);
    EXPECT_EQ(RawTable(GetParam().table).Count(), QV700EDB_MACHINE_RECORD_MAX);
    // The last store's block can still be replaced.
    ASSERT_EQ(Make(64)->SetRegister(MakeBlock(64, 1, "Y")), 1);
    STORE_MANAGE got{};
    ASSERT_EQ(Make(64)->GetRegister(&got), 1);
    EXPECT_STREQ(got.Machine[0].MachineName, "Y-1");
    ASSERT_EQ(Make(1)->GetRegister(&got), 1);
}

// A copy and an assigned table work on after the original and its connection
// are gone.
template <typename Table>
void CheckCopiesOutliveTheOriginal()
{
    auto original = std::make_unique<Table>(3);
    Table copy(*original);
    // Starts out as store 9, which has no block. Its GetRegister below can only succeed if the
    // assignment took over store number 3.
    Table assigned(9);
    assigned = *original;
    // Destroys the original together with its connection. A copy that merely shared that
    // connection could not read or write from here on.
    original.reset();
    STORE_MANAGE got{};
    ASSERT_EQ(copy.GetRegister(&got), 1);
    ASSERT_EQ(assigned.GetRegister(&got), 1);
    EXPECT_EQ(assigned.SetRegister(MakeBlock(3, 3, "B")), 1);
}

TEST_P(RegOesTest, CopyKeepsStoreAndTableWithItsOwnConnection)
{
    ASSERT_EQ(Make(3)->SetRegister(MakeBlock(3, 2, "A")), 1);
    // Copying needs the concrete class, while the factory only hands out base pointers, so the
    // type is picked by the table name.
    if (std::string(GetParam().table) == "REGISTER")
        CheckCopiesOutliveTheOriginal<CQV700edbRegister>();
    else
        CheckCopiesOutliveTheOriginal<CQV700edbOes>();
    STORE_MANAGE got{};
    ASSERT_EQ(Make(3)->GetRegister(&got), 1);
    // Block "A" had two machines, so a third name proves that the assigned table's write reached
    // the database.
    EXPECT_STREQ(got.Machine[2].MachineName, "B-3");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegOesTest, ::testing::Values(kRegister, kOes),
                         [](const auto& info) { return std::string(info.param.label); });

using RegOesSeparationTest = qv700test::DataRootTest;

TEST_F(RegOesSeparationTest, RegisterAndOesTablesAreSeparate)
{
    ASSERT_EQ(CQV700edbRegister(2).SetRegister(MakeBlock(2, 1, "R")), 1);
    STORE_MANAGE got{};
    // Store 2 has a block in REGISTER only; the same number in OES must find nothing.
    EXPECT_EQ(CQV700edbOes(2).GetRegister(&got), 0);
    ASSERT_EQ(CQV700edbOes(2).SetRegister(MakeBlock(2, 2, "O")), 1);
    ASSERT_EQ(CQV700edbRegister(2).GetRegister(&got), 1);
    EXPECT_STREQ(got.Machine[0].MachineName, "R-1");
    EXPECT_STREQ(got.Machine[1].MachineName, "");
}

// A register table whose read inside the update fails (its name cannot be
// looked up once): the change writes nothing, so every other store's block
// stays.
class UnreadableOnce : public CQV700edbRegOesBase {
public:
    // InitMemberVariable runs here because the overrides below are in effect by now; a virtual
    // call made during the base constructor would not reach them.
    explicit UnreadableOnce(int storeNo) : CQV700edbRegOesBase(storeNo) { InitMemberVariable(); }
    const char* GetEDBFileName() const override
    {
        if (m_failNextRead) {
            // The flag is dropped before the empty name is returned, so exactly one lookup fails
            // and the next one gives the real table again.
            m_failNextRead = false;
            return "";
        }
        return "REGISTER";
    }
    const char* GetMachineNoKeyWord() const override { return "RegNo"; }
    const char* GetMachineNameKeyWord() const override { return "RegName"; }
    void AbstractDummy() override {}
    // Mutable because the const GetEDBFileName has to reset it.
    mutable bool m_failNextRead = false;
};

TEST_F(RegOesSeparationTest, SetRegisterOnATableItCannotReadWritesNothing)
{
    ASSERT_EQ(CQV700edbRegister(3).SetRegister(MakeBlock(3, 2, "A")), 1);
    ASSERT_EQ(CQV700edbRegister(4).SetRegister(MakeBlock(4, 1, "B")), 1);
    const RawTable before("REGISTER");
    ASSERT_EQ(before.Count(), 2 * QV700EDB_MACHINE_MAX);

    UnreadableOnce table(4);
    // Set only after construction, so the failure hits the first lookup inside SetRegister and not
    // one made by the constructor.
    table.m_failNextRead = true;
    EXPECT_EQ(table.SetRegister(MakeBlock(4, 3, "C")), 0);

    const RawTable after("REGISTER");
    // Taking the failed read for an empty table and writing on that basis would lose store 3's
    // block, so the count and both stores' contents are checked.
    EXPECT_EQ(after.Count(), 2 * QV700EDB_MACHINE_MAX);
    STORE_MANAGE got{};
    ASSERT_EQ(CQV700edbRegister(3).GetRegister(&got), 1);
    EXPECT_STREQ(got.Machine[1].MachineName, "A-2");
    ASSERT_EQ(CQV700edbRegister(4).GetRegister(&got), 1);
    EXPECT_STREQ(got.Machine[0].MachineName, "B-1");
    EXPECT_STREQ(got.Machine[2].MachineName, "");
}

}  // namespace
