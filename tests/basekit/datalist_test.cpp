/*
 * Checks the two-way mapping between a list position and the value stored for it, first with fixed
 * arrays and then with a list replaced from the model's definitions. The first test needs no
 * files; the second borrows the fixture's handle and has to attach it before definitions can be
 * read. Lookups that find nothing give -1 or DATALIST_NO_VALUE, and the last steps show that this
 * marker cannot reach the program file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PgmHandleFixture.h"
#include "basekit/DataList.h"
#include "basekit/PgmHandle.h"

using pgmtest::PgmHandleTest;

namespace {

// The gap between 3 and 6 makes position and value differ: value 6 sits at position 4.
const uint32_t kTaxStatus[] = {0, 1, 2, 3, 6};
// Yes comes first, so value 1 is at position 0 and value 0 at position 1; mixing up the two
// lookups would fail here.
const uint32_t kYesNo[] = {1, 0};
const uint32_t kRounding[] = {50, 0, 90};
// The last entry is a valid but empty list, which counts towards the list total and holds no
// values.
const tagINITDATA kLists[] = {{kTaxStatus, 5}, {kYesNo, 2}, {kRounding, 3}, {nullptr, 0}};

}  // namespace

TEST(CDataListBase, MapsValuesAndPositions)
{
    CDataListBase lists(kLists, 4);
    EXPECT_EQ(lists.GetListCount(), 4);
    EXPECT_EQ(lists.GetDataCount(0), 5);
    EXPECT_EQ(lists.GetDataCount(3), 0);
    EXPECT_EQ(lists.GetDataCount(4), 0);

    // Covers values that are present, a value missing from its list (4), an empty list, and list
    // numbers on either side of the range.
    const struct {
        int list;
        uint32_t value;
        int position;
    } indices[] = {{0, 6, 4}, {0, 4, -1}, {1, 1, 0}, {1, 0, 1}, {2, 90, 2}, {3, 0, -1}, {9, 0, -1}, {-1, 0, -1}};
    for (const auto& c : indices)
        EXPECT_EQ(lists.GetDataItemIndex(c.list, c.value), c.position) << c.list << "/" << c.value;

    const struct {
        int list, position;
        uint32_t value;
    } data[] = {{0, 4, 6},
                {0, 5, DATALIST_NO_VALUE},  // beyond the list
                {0, 7, DATALIST_NO_VALUE},
                {0, -1, DATALIST_NO_VALUE},
                {2, 0, 50},
                {3, 0, DATALIST_NO_VALUE},
                {4, 0, DATALIST_NO_VALUE}};
    for (const auto& c : data)
        EXPECT_EQ(lists.GetData(c.list, c.position), c.value) << c.list << "/" << c.position;

    // The lists are copies: the caller's arrays may go away.
    std::vector<uint32_t> temporary = {7, 8};
    const tagINITDATA one[] = {{temporary.data(), 2}};
    lists.SetInitData(one, 1);
    // Assigning two elements to a vector of two reuses its storage, so a list that merely kept the
    // pointer would now read 0 instead of 8.
    temporary.assign({0, 0});
    EXPECT_EQ(lists.GetListCount(), 1);
    EXPECT_EQ(lists.GetData(0, 1), 8u);
}

TEST_F(PgmHandleTest, GetPGMItemValueDataTakesTheDefinitionsValues)
{
    // Neither 9 nor 8 occurs in the tax list, so it is plain whether a list was replaced or kept.
    const uint32_t builtIn[] = {9, 8};
    const tagINITDATA init[] = {{builtIn, 2}, {builtIn, 2}};
    CDataListBase lists(init, 2);
    EXPECT_EQ(lists.GetPGMItemValueData(0, 2, 3), 0);  // no handle yet
    lists.SetPgmHandle(&m_handle);

    ASSERT_EQ(lists.GetPGMItemValueData(0, 2, 3), 1);  // tax status: 0/1/2/3/6
    EXPECT_EQ(lists.GetDataCount(0), 5);
    EXPECT_EQ(lists.GetData(0, 4), 6u);
    EXPECT_EQ(lists.GetDataItemIndex(0, 3), 3);

    // Nothing to take: the list stays as it was.
    EXPECT_EQ(lists.GetPGMItemValueData(1, 2, 2), 0);  // a price has no list
    EXPECT_EQ(lists.GetPGMItemValueData(1, 2, 7), 0);  // not an item
    EXPECT_EQ(lists.GetPGMItemValueData(5, 2, 3), 0);  // no such list
    EXPECT_EQ(lists.GetDataCount(1), 2);
    EXPECT_EQ(lists.GetData(1, 0), 9u);

    // What a position beyond the list gives is never stored.
    const tagPGMITEMFINDDATA tax = Find(2, 3);
    // The file text is taken before the write, so that a refused value can be shown to leave each
    // byte in place.
    const std::string before = MainteText(2);
    const uint32_t beyond = lists.GetData(0, 7);
    EXPECT_EQ(m_handle.SetPGMItem(&tax, 1, &beyond, 4), 0);
    EXPECT_EQ(MainteText(2), before);
}
