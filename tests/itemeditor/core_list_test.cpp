// The item list without widgets: kinds, columns, cell texts, sort, search and
// the moves of an in-place edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "ItemList.h"
#include "ItemStoreFixture.h"

using qv700test::ItemStoreTest;

TEST(ItemKind, OptionSelectsTheKind)
{
    const std::pair<std::string, int> cases[] = {{"S", 1}, {"P", 2}, {"G", 15}, {"C", 1}, {"", 1}, {"p", 1}, {"GP", 1}};
    for (const auto& [option, file] : cases)
        EXPECT_EQ(SelectItemKind(option).fileNo, file) << option;
}

namespace {

std::vector<std::string> titles(const CItemList& list)
{
    std::vector<std::string> t;
    for (int c = 0; c < list.ColumnCount(); ++c)
        t.emplace_back(list.ColumnDef(c).titleKey);
    return t;
}

}  // namespace

TEST_F(ItemStoreTest, ColumnsOfEachKind)
{
    auto departments = Data(DepartmentKind());
    CItemList d(*departments);
    ASSERT_EQ(d.BuildColumns(), 1);
    EXPECT_EQ(d.ColumnCount(), 10);
    EXPECT_TRUE(d.RightAligned(2));
    EXPECT_FALSE(d.RightAligned(1));
    // A name of 16 characters: at least 16 + 3 wide.
    EXPECT_GE(d.WidthChars(1), 19);

    auto plus = Data(PluKind());
    CItemList p(*plus);
    ASSERT_EQ(p.BuildColumns(), 1);
    EXPECT_EQ(p.ColumnCount(), 11);  // item 11 has no column
    EXPECT_TRUE(p.Editable(1));      // name
    EXPECT_FALSE(p.Editable(3));     // tax status: the PLU page has no control for it
    EXPECT_FALSE(p.Editable(0));     // record number
    // What the list model offers the view's delegate: the same cells, in any row.
    const IPgmListSource& source = p;
    EXPECT_TRUE(source.ListEditable(5, 1));
    EXPECT_FALSE(source.ListEditable(5, 3));
    EXPECT_FALSE(source.ListEditable(5, 0));
    EXPECT_EQ(source.ListColumnCount(), 11);

    auto groups = Data(GroupKind());
    CItemList g(*groups);
    ASSERT_EQ(g.BuildColumns(), 1);
    EXPECT_EQ(g.ColumnCount(), 2);
}

TEST_F(ItemStoreTest, ModelWithoutMaximumAmountHasNoSuchColumn)
{
    const auto hasMaximumAmount = [this] {
        auto data = Data(DepartmentKind());
        CItemList list(*data);
        EXPECT_EQ(list.BuildColumns(), 1);
        const std::vector<std::string> t = titles(list);
        return std::find(t.begin(), t.end(), "CRDS_CLMN_MAXIMUM_AMOUNT") != t.end();
    };
    // The shipped definitions have the column.
    EXPECT_TRUE(hasMaximumAmount());
    EditDefinitions("F18I=1,0,7", "F18I=9,0,7");  // not an item any more
    EXPECT_FALSE(hasMaximumAmount());
}

TEST_F(ItemStoreTest, CellTexts)
{
    // Department 7 with every kind of value set in its file.
    auto data = Data(DepartmentKind());
    CPgmHandle& h = m_handle;
    auto set = [&](int item, uint32_t value) {
        tagPGMITEMFINDDATA f{};
        ASSERT_EQ(h.GetPGMItemFindData(&f, 1, item, 7), 1);
        ASSERT_EQ(h.SetPGMItem(&f, 7, &value, 4), 1) << item;
    };
    set(2, 12345);  // price
    set(3, 6);      // tax status: fifth choice
    set(4, 9);      // digit limit: ninth entry
    set(5, 1);      // single item sale: YES
    set(7, 3);      // group 3
    set(18, 1234567);

    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(list.RowCount(), 99);
    const int row = 6;
    EXPECT_EQ(list.CellText(row, 0), "00007");
    EXPECT_EQ(list.CellText(row, 2), "123.45");
    EXPECT_EQ(list.CellText(row, 3), "VAT rate 4");
    EXPECT_EQ(list.CellText(row, 4), "8 digits");
    EXPECT_EQ(list.CellText(row, 5), "YES");
    EXPECT_EQ(list.CellText(row, 6), "NO");
    EXPECT_EQ(list.CellText(row, 8), "12345.67");
    EXPECT_EQ(list.CellText(row, 9), "Frozen");

    // Links: 0 means no link; one beyond the group file's 30 records is shown
    // as it is stored.
    set(7, 0);
    ASSERT_EQ(list.Refresh({7}), 1);
    EXPECT_EQ(list.CellText(row, 9), "(none)");
    set(7, 31);
    ASSERT_EQ(list.Refresh({7}), 1);
    EXPECT_EQ(list.CellText(row, 9), "(31)");
}

TEST_F(ItemStoreTest, GroupLinkWithoutGroupFile)
{
    EditDefinitions("[FILE0015]\r\nALL_FIELD_NUM=2\r\nPGM_FIELD_NUM=2\r\nF01N=1,P\r\nF01L=16\r\nF01I=0,0,16",
                    "[FILE0015]\r\nALL_FIELD_NUM=2\r\nPGM_FIELD_NUM=2\r\nF01N=1,P\r\nF01L=16\r\nF01I=9,0,16");
    auto data = Data(DepartmentKind());
    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    const int link = list.ColumnCount() - 1;
    ASSERT_STREQ(list.ColumnDef(link).titleKey, "CRDS_CLMN_GROUP_LINK");
    EXPECT_EQ(list.CellText(0, link), "Group 2");  // department 1: group 2
}

TEST_F(ItemStoreTest, EmptyProgramFileGivesNoRows)
{
    // The header lines only: no record.
    const std::string text = qv700test::readFile(Mainte(15));
    size_t end = 0;
    for (int line = 0; line < 3; ++line)
        end = text.find("\r\n", end) + 2;
    qv700test::writeFile(Mainte(15), text.substr(0, end));
    auto data = Data(GroupKind());
    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(ItemStoreTest, FileShorterThanItsHeaderShowsTheRecordsItHas)
{
    const std::string whole = qv700test::readFile(Mainte(2));
    const size_t cut = whole.find("\r\n00501,");
    ASSERT_NE(cut, std::string::npos);
    qv700test::writeFile(Mainte(2), whole.substr(0, cut + 2) + "00501,\"Half a rec");  // the header still says 1000
    auto data = Data(PluKind());
    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(list.RowCount(), 500);
    EXPECT_EQ(list.CellText(499, 0), "00500");
}

TEST_F(ItemStoreTest, SortChangesTheScreenOrderOnly)
{
    const std::string before = qv700test::readFile(Mainte(2));
    auto data = Data(PluKind());
    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    list.Sort(2, true);  // price, by value
    for (int row = 1; row < list.RowCount(); ++row)
        ASSERT_LE(list.CellValue(row - 1, 2), list.CellValue(row, 2));
    list.Sort(1, false);  // name, by text, descending
    for (int row = 1; row < list.RowCount(); ++row)
        ASSERT_GE(list.CellText(row - 1, 1), list.CellText(row, 1));
    EXPECT_EQ(list.RowOfRecord(list.RecordOfRow(17)), 17);
    EXPECT_EQ(qv700test::readFile(Mainte(2)), before);
}

TEST_F(ItemStoreTest, SearchAndJump)
{
    auto data = Data(PluKind());
    CItemList list(*data);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    std::string key;
    ItemSearchRequest find;
    find.text = "skim";
    EXPECT_EQ(list.Search(find, -1, &key), 1);  // PLU 2 "Skim Milk 0.5L"
    find.noConversion = true;
    key.clear();
    EXPECT_EQ(list.Search(find, -1, &key), -1);
    EXPECT_EQ(key, "CRDS_MSG_SEARCH_FINISH");
    // Downwards from the last row there is nothing below.
    find.noConversion = false;
    key.clear();
    EXPECT_EQ(list.Search(find, list.RowCount() - 1, &key), -1);
    EXPECT_EQ(key, "CRDS_MSG_SEARCH_FINISH");
    // Upwards from row 5 finds row 1 again.
    find.down = false;
    EXPECT_EQ(list.Search(find, 5, &key), 1);
    // A scanning code not found says so in its own words.
    ItemSearchRequest code;
    code.mode = ITEMSEARCH_SCANCODE;
    code.text = "9999999999999";
    key.clear();
    EXPECT_EQ(list.Search(code, 0, &key), -1);
    EXPECT_EQ(key, "CRDS_MSG_SEARCH_FINISH_CODE");

    ItemSearchRequest jump;
    jump.mode = 0;
    jump.recordNo = 250;
    EXPECT_EQ(list.Search(jump, 0, &key), 249);
    jump.recordNo = 1001;
    key.clear();
    EXPECT_EQ(list.Search(jump, 0, &key), -1);
    EXPECT_EQ(key, "CRDS_ERR_JUMP");
}

TEST(ItemEditMoves, EnterAndTab)
{
    // 3 rows, 4 columns; column 2 cannot be edited.
    auto editable = [](int c) { return c != 2; };
    struct Case {
        int key;
        bool shift;
        int row, column;
        int wantRow, wantColumn;
    };
    const Case cases[] = {
        {ITEMKEY_ENTER, false, 0, 1, 1, 1}, {ITEMKEY_ENTER, true, 1, 1, 0, 1},
        {ITEMKEY_ENTER, false, 2, 3, 2, 3},  // last row: same cell
        {ITEMKEY_ENTER, true, 0, 3, 0, 3},   // first row: same cell
        {ITEMKEY_TAB, false, 0, 1, 0, 3},    // skips the column that cannot be edited
        {ITEMKEY_TAB, false, 0, 3, 1, 1},    // after the last column: column 1 of the next row
        {ITEMKEY_TAB, false, 2, 3, 2, 3},    // last column of the last row: same cell
        {ITEMKEY_TAB, true, 1, 1, 0, 3},     // before column 1: last column of the row before
        {ITEMKEY_TAB, true, 0, 1, 0, 1},     // first row: same cell
    };
    for (const Case& c : cases) {
        int row = c.row, column = c.column;
        NextEditCell(c.key, c.shift, 3, 4, editable, &row, &column);
        EXPECT_EQ(std::tie(row, column), std::tie(c.wantRow, c.wantColumn))
            << c.key << " shift " << c.shift << " from " << c.row << "," << c.column;
    }
}

// An in-place edit's value: an ending that is no confirmation writes only a
// changed value, a confirmation writes it anyway, to the other rows as well;
// a value that cannot be stored writes nothing.
TEST_F(ItemStoreTest, SaveCellTakesAnEditsValueByItsEnding)
{
    auto plus = Data(PluKind());
    CItemList list(*plus);
    ASSERT_EQ(list.BuildColumns(), 1);
    ASSERT_EQ(list.Load(), 1);
    const int price = 2;  // shown column of the price
    const long long now = 1798761600;
    const std::string before = qv700test::readFile(Mainte(2));
    std::string key;

    CItemPage same(*plus, 3, true);
    ASSERT_EQ(same.Load(false), ITEMPAGE_OK);
    EXPECT_EQ(list.SaveCell(same, price, {5}, true, now, &key), ITEMCELL_UNCHANGED);
    EXPECT_EQ(qv700test::readFile(Mainte(2)), before);

    CItemPage bad(*plus, 3, true);
    ASSERT_EQ(bad.Load(false), ITEMPAGE_OK);
    bad.FieldOfColumn(list.KindColumn(price))->priceReadable = false;
    EXPECT_EQ(list.SaveCell(bad, price, {}, true, now, &key), ITEMCELL_INVALID);
    EXPECT_EQ(key, "CRDS_ERR_INPUT");
    EXPECT_EQ(qv700test::readFile(Mainte(2)), before);

    // Confirmed, unchanged: record 3's price goes to row 6 (record 6) too.
    const std::string price3 = list.CellText(2, price);
    ASSERT_NE(list.CellText(5, price), price3);
    EXPECT_EQ(list.SaveCell(same, price, {5}, false, now, &key), ITEMCELL_SAVED);
    EXPECT_EQ(list.CellText(5, price), price3);

    CItemPage changed(*plus, 3, true);
    ASSERT_EQ(changed.Load(false), ITEMPAGE_OK);
    changed.FieldOfColumn(list.KindColumn(price))->price = 444;
    EXPECT_EQ(list.SaveCell(changed, price, {}, true, now, &key), ITEMCELL_SAVED);
    EXPECT_EQ(list.CellValue(2, price), 444u);
}
