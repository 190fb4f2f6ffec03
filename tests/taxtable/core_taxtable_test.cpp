// The tax table without widgets: the walk over its fields, how rows are shown,
// leaving a table-based tax, and the write as one change of the file.

#include <gtest/gtest.h>

#include "TaxTable.h"
#include "support/OneStoreFixture.h"

using qv700test::OneStoreTest;

namespace {

class TaxTableTest : public OneStoreTest {
protected:
    void Set(int item, uint32_t value)
    {
        Bind();
        tagPGMITEMFINDDATA f{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&f, 12, item, 1), 1);
        ASSERT_EQ(m_handle.SetPGMItem(&f, 1, &value, 4), 1) << item;
    }
    void SetText(int item, const std::string& text)
    {
        Bind();
        tagPGMITEMFINDDATA f{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&f, 12, item, 1), 1);
        ASSERT_EQ(m_handle.SetPGMItem(&f, 1, text.c_str(), static_cast<int>(text.size())), 1) << item;
    }
};

}  // namespace

TEST(TaxTableWalk, FieldsInTheirOrder)
{
    const int expected[] = {1,  2,  3,  6,  7,  8,  11, 12, 13, 16, 17, 18, 33, 34, 35, 36,
                            37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
    for (int i = 0; i < CTaxTable::kFieldCount; ++i)
        EXPECT_EQ(CTaxTable::FieldNo(i), expected[i]) << i;
    EXPECT_EQ(CTaxTable::FieldKind(1), TAXFIELD_RATE);
    EXPECT_EQ(CTaxTable::FieldKind(12), TAXFIELD_PARAM1);
    EXPECT_EQ(CTaxTable::FieldKind(16), TAXFIELD_TEXT);
}

TEST_F(TaxTableTest, ShippedTableReadsAndWritesBackUnchanged)
{
    Bind();
    const std::string before = qv700test::readFile(Mainte(12));
    CTaxTable table(m_handle);
    EXPECT_EQ(table.Read(false), 32);
    const uint32_t rates[] = {200000, 100000, 55000, 0};
    for (int row = 0; row < TAXTABLE_ROWS; ++row) {
        EXPECT_EQ(table.Row(row).rate, rates[row]);
        const TaxRowControls c = table.UpdateControls(row);
        EXPECT_EQ(c.type, TAXTYPE_INCLUSIVE);
        EXPECT_TRUE(c.rateEnabled && c.fractionEnabled && c.typeEnabled);
        EXPECT_FALSE(c.otherEnabled);
        EXPECT_EQ(c.fraction, TAXFRACTION_ROUNDOFF);
    }
    ASSERT_EQ(table.Write(), 1);
    EXPECT_EQ(qv700test::readFile(Mainte(12)), before);
}

TEST_F(TaxTableTest, TableBasedRowsAreShownAsOtherAndKeptOrCleared)
{
    Set(6, 2);  // row 2: type 2 ...
    {
        // ... without table data: exclusive, the index of 2 in list 0.
        CTaxTable table(m_handle);
        table.Read(false);
        EXPECT_EQ(table.GetTaxTypeIndex(1), 1);
        EXPECT_EQ(table.UpdateControls(1).type, TAXTYPE_EXCLUSIVE);
    }
    Set(39, 5);                                       // row 2's second parameter
    SetText(47, "FFFF1FFFFFFFFFFFFFFFFFFFFFFFFFFF");  // row 3's text holds a digit 1
    Set(11, 2);
    const std::string before = qv700test::readFile(Mainte(12));
    CTaxTable table(m_handle);
    table.Read(false);
    for (int row : {1, 2}) {
        EXPECT_EQ(table.GetTaxTypeIndex(row), TAXTYPE_INDEX_OTHER);
        const TaxRowControls c = table.UpdateControls(row);
        EXPECT_EQ(c.type, TAXTYPE_OTHER);
        EXPECT_TRUE(c.otherEnabled);
        EXPECT_FALSE(c.rateEnabled || c.fractionEnabled);
        table.CollectControls(row, c.type, c.fraction);
    }
    // Kept as Other: written back unchanged.
    ASSERT_EQ(table.Write(), 1);
    EXPECT_EQ(qv700test::readFile(Mainte(12)), before);

    // Row 2 to inclusive, the user agreeing to clear its table.
    table.ClearTable(1);
    table.CollectControls(1, TAXTYPE_INCLUSIVE, TAXFRACTION_ROUNDUP);
    ASSERT_EQ(table.Write(), 1);
    CTaxTable again(m_handle);
    again.Read(false);
    EXPECT_EQ(again.Row(1).type, 3u);
    EXPECT_EQ(again.Row(1).fraction, 90u);
    EXPECT_EQ(again.Row(1).params[1], 0u);
    EXPECT_EQ(again.Row(1).text, std::string(32, 'F'));
    EXPECT_EQ(again.GetTaxTypeIndex(2), TAXTYPE_INDEX_OTHER);  // row 3 untouched
}

TEST_F(TaxTableTest, FieldsTheModelLacksStayOutOfReach)
{
    EditDefinitions("F02I=1,1,8\r\n", "F02I=9,1,8\r\n");
    EditDefinitions("F07I=1,1,8\r\n", "F07I=9,1,8\r\n");
    Bind();
    CTaxTable table(m_handle);
    table.Read(false);
    EXPECT_FALSE(table.UpdateControls(0).rateEnabled);
    EXPECT_FALSE(table.UpdateControls(1).rateEnabled);
    EXPECT_TRUE(table.UpdateControls(2).rateEnabled);
    EXPECT_TRUE(table.UpdateControls(3).rateEnabled);
    EXPECT_EQ(table.Row(2).rate, 55000u);  // rows 3 and 4 still get fields 12 and 17
    ASSERT_EQ(table.Write(), 1);
}

TEST_F(TaxTableTest, WriteIsAllOrNothing)
{
    Bind();
    const std::string before = qv700test::readFile(Mainte(12));
    CTaxTable table(m_handle);
    table.Read(false);
    table.Row(0).rate = 123456;
    table.Row(3).rate = 1000000000;  // more figures than the field holds
    EXPECT_EQ(table.Write(), 0);
    EXPECT_EQ(qv700test::readFile(Mainte(12)), before);

    // Restore defaults reads the DEFAULT file; nothing is written by it.
    table.Row(3).rate = 0;
    ASSERT_EQ(table.Write(), 1);
    CTaxTable defaults(m_handle);
    defaults.Read(true);
    EXPECT_EQ(defaults.Row(0).rate, 200000u);
    EXPECT_NE(qv700test::readFile(Mainte(12)), before);
}
