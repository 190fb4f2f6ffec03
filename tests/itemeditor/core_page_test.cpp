// A record's page without widgets: loading, validating and saving, the day
// stamp, the menu update stamp and the copy to other records.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "ItemPage.h"
#include "ItemStoreFixture.h"

using qv700test::ItemStoreTest;

namespace {

// Takes a calendar date as people write it and converts it to the offsets std::tm counts from:
// 2001, 1, 1 becomes tm_year 101 and tm_mon 0.
long long localTime(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Noon is hours away from either midnight, so a clock change of an hour cannot move the result
    // to a neighbouring day; tm_isdst -1 leaves it to mktime to find out whether summer time
    // applies.
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

// Reads a value from the store through the handle and not through a page, so a test sees what was
// really written. The find data has to be filled for this file, item and record before GetPGMItem
// can use it.
uint32_t item(CPgmHandle& h, int file, int itemNo, int record)
{
    tagPGMITEMFINDDATA f{};
    // A start value unlike those the tests expect: if the read fails and leaves v alone, the
    // result cannot pass for a stored 0.
    uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(h.GetPGMItemFindData(&f, file, itemNo, record), 1);
    EXPECT_EQ(h.GetPGMItem(&f, f.nKeyRecord, &v, 4), 1);
    return v;
}

std::string text(CPgmHandle& h, int file, int itemNo, int record)
{
    // As in item(), a failed call is reported but does not end the test; the zeroed buffer then
    // still gives a terminated, empty string.
    tagPGMITEMFINDDATA f{};
    char t[261] = {};
    EXPECT_EQ(h.GetPGMItemFindData(&f, file, itemNo, record), 1);
    EXPECT_EQ(h.GetPGMItem(&f, record, t, static_cast<int>(sizeof t)), 1);
    return t;
}

}  // namespace

TEST(ItemRules, DateStampAndPriceFigures)
{
    // 1 January 2001 is day 366: the bytes 01 6E 00 00.
    const uint32_t stamp = ItemDateStamp(localTime(2001, 1, 1));
    // 2000 is a leap year, so its first day is 0 and 1 January 2001 is 366, or 0x016E. The stamp
    // holds the high byte first, 01 then 6E, which read as a little-endian number gives 0x6E01.
    EXPECT_EQ(stamp, 0x6E01u);
    EXPECT_EQ(ItemDateStamp(localTime(2000, 1, 1)), 0u);

    int integer = 0, fraction = 0;
    ItemPriceFigures(6, 2, &integer, &fraction);
    EXPECT_EQ(std::make_pair(integer, fraction), std::make_pair(4, 2));
    // Six figures with two decimals split into 4 and 2. When the decimals would take up all the
    // figures, as here, they are given up and both figures count as integer ones.
    ItemPriceFigures(2, 2, &integer, &fraction);
    EXPECT_EQ(std::make_pair(integer, fraction), std::make_pair(2, 0));
}

TEST_F(ItemStoreTest, DepartmentPageLoadsAndSaves)
{
    auto data = Data(DepartmentKind());
    CItemPage page(*data, 3, true);
    ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
    // Fields are found by shown column, not by item number. The two differ once items are left
    // out: column 8 here is item 18, which is read back below.
    ItemPageField* name = page.FieldOfColumn(1);
    ItemPageField* tax = page.FieldOfColumn(3);
    ItemPageField* digits = page.FieldOfColumn(4);
    ItemPageField* single = page.FieldOfColumn(5);
    ItemPageField* zero = page.FieldOfColumn(7);
    ItemPageField* maximum = page.FieldOfColumn(8);
    // FieldOfColumn returns a pointer, so the test has to stop here if a field is missing, before
    // the lines below dereference it.
    ASSERT_TRUE(name && tax && digits && single && zero && maximum);
    EXPECT_TRUE(name->enabled);
    EXPECT_FALSE(zero->enabled);     // hidden in the page
    EXPECT_FALSE(maximum->enabled);  // hidden in the page

    name->text = "Fish \"fresh\"";  // double quotes are dropped
    tax->position = 4;              // fifth choice: stores 6
    digits->position = 8;           // ninth entry: stores 9
    single->yes = true;
    // Taken before the save, so the comparison afterwards proves that a field hidden in the page
    // is left out of the write.
    const uint32_t maximumBefore = item(m_handle, 1, 18, 3);
    // Validate returns the column of a refused field, and -1 when it accepts them all; column 0 is
    // a real column and could not serve as the sign for success.
    ASSERT_EQ(page.Validate(), -1);
    ASSERT_EQ(page.Save(localTime(2001, 1, 1)), ITEMPAGE_OK);

    EXPECT_EQ(text(m_handle, 1, 1, 3), "Fish fresh");
    EXPECT_EQ(item(m_handle, 1, 3, 3), 6u);
    EXPECT_EQ(item(m_handle, 1, 4, 3), 9u);
    EXPECT_EQ(item(m_handle, 1, 5, 3), 1u);
    EXPECT_EQ(item(m_handle, 1, 18, 3), maximumBefore);  // never written
    // Items 11 and 14 take the day: day 366.
    EXPECT_EQ(item(m_handle, 1, 11, 3), 0x6E01u);
    EXPECT_EQ(item(m_handle, 1, 14, 3), 0x6E01u);

    // Reloaded, the page shows what was saved.
    CItemPage again(*data, 3, true);
    // A second page on the same record has to get its positions from the stored values, so this
    // checks the way back as well: the stored 6 becomes position 4 again.
    ASSERT_EQ(again.Load(false), ITEMPAGE_OK);
    EXPECT_EQ(again.FieldOfColumn(3)->position, 4);
    EXPECT_EQ(again.FieldOfColumn(4)->position, 8);
    EXPECT_TRUE(again.FieldOfColumn(5)->yes);

    // Restore defaults reads the DEFAULT file; nothing is written until saved.
    ASSERT_EQ(again.Load(true), ITEMPAGE_OK);
    EXPECT_NE(again.FieldOfColumn(1)->text, "Fish fresh");
    EXPECT_EQ(text(m_handle, 1, 1, 3), "Fish fresh");
}

TEST_F(ItemStoreTest, InvalidValuesAreRefusedBeforeAnythingIsWritten)
{
    auto data = Data(DepartmentKind());
    const std::string before = qv700test::readFile(Mainte(1));
    struct Case {
        const char* what;
        int column;
        std::function<void(ItemPageField&)> change;
    };
    // Several cases sit just past a limit: position 9 follows the last accepted digit limit entry,
    // 8, and "Seventeen letters" has 17 characters where 16 fit. The bytes D0 96 are one character
    // in UTF-8.
    const Case cases[] = {
        {"price the edit cannot deliver", 2, [](ItemPageField& f) { f.priceReadable = false; }},
        {"price beyond its digits", 2, [](ItemPageField& f) { f.price = 1000000; }},
        {"tax choice beyond the list", 3, [](ItemPageField& f) { f.position = 6; }},
        {"digit limit entry 'failed'", 4, [](ItemPageField& f) { f.position = 9; }},
        {"name with a comma", 1, [](ItemPageField& f) { f.text = "Fish, fresh"; }},
        {"name longer than 16", 1, [](ItemPageField& f) { f.text = "Seventeen letters"; }},
        {"name the code page lacks", 1, [](ItemPageField& f) { f.text = "\xD0\x96"; }},  // Cyrillic
    };
    for (const Case& c : cases) {
        // A fresh page for each case, so the one changed field is the only reason for a refusal
        // and no earlier bad value can be reported in its place.
        CItemPage page(*data, 1, true);
        ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
        c.change(*page.FieldOfColumn(c.column));
        EXPECT_EQ(page.Validate(), c.column) << c.what;
    }
    EXPECT_EQ(qv700test::readFile(Mainte(1)), before);
}

TEST_F(ItemStoreTest, PluSectionLinkAndMenuStamp)
{
    auto data = Data(PluKind());
    // Shipped: item 5 of file 3 is 1, so the tabbed dialog requires a link.
    EXPECT_FALSE(CItemPage::SectionLinkOptional(*data));
    // Asked for by item number, because the PLU list leaves out an item and columns therefore need
    // not match item numbers.
    const int sectionColumn = data->ColumnOfItem(9);
    {
        // The last argument separates the tabbed dialog (false) from a cell of the list (true).
        // The same position 0, no link, is refused here and accepted in the second block.
        CItemPage page(*data, 4, false);
        ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
        page.FieldOfColumn(sectionColumn)->position = 0;
        EXPECT_EQ(page.Validate(), sectionColumn);
    }
    const std::string menuBefore = qv700test::readFile(Mainte(36));
    {
        CItemPage page(*data, 4, true);  // a cell of the list always may
        ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
        page.FieldOfColumn(sectionColumn)->position = 0;
        ASSERT_EQ(page.Validate(), -1);
        ASSERT_EQ(page.Save(localTime(2026, 12, 16)), ITEMPAGE_OK);
    }
    EXPECT_EQ(item(m_handle, 2, 9, 4), 0u);
    EXPECT_NE(qv700test::readFile(Mainte(36)), menuBefore);  // the menu changed

    // A group save leaves the menu stamp alone.
    const std::string menuAfter = qv700test::readFile(Mainte(36));
    auto groups = Data(GroupKind());
    CItemPage group(*groups, 2, true);
    ASSERT_EQ(group.Load(false), ITEMPAGE_OK);
    group.FieldOfColumn(1)->text = "Cold";
    // A later day than that of the PLU save, so a menu stamp written here would differ from the
    // one in menuAfter and show up in the comparison.
    ASSERT_EQ(group.Save(localTime(2030, 1, 1)), ITEMPAGE_OK);
    EXPECT_EQ(text(m_handle, 15, 1, 2), "Cold");
    EXPECT_EQ(qv700test::readFile(Mainte(36)), menuAfter);
}

TEST_F(ItemStoreTest, CopyToOtherRecordsAndVanishedRecord)
{
    auto data = Data(PluKind());
    CItemPage page(*data, 2, true);
    ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
    page.FieldOfColumn(2)->price = 250;
    // The second argument is the column to copy and the list names the records that receive it.
    // The page's own record 2 may be among them; record 3 is not, and is checked below for having
    // stayed as it was.
    ASSERT_EQ(page.Save(localTime(2026, 12, 16), 2, {2, 5, 9}), ITEMPAGE_OK);
    for (int record : {2, 5, 9})
        EXPECT_EQ(item(m_handle, 2, 2, record), 250u) << record;
    EXPECT_NE(item(m_handle, 2, 2, 3), 250u);

    // Another program cut the file to 500 records: record 700 is gone, and
    // nothing of the page is written.
    const std::string whole = qv700test::readFile(Mainte(2));
    const size_t cut = whole.find("\r\n00501,");
    ASSERT_NE(cut, std::string::npos);
    CItemPage late(*data, 700, true);
    // The page must be loaded while record 700 still exists and the file cut only afterwards, so
    // that it is Save that meets the missing record.
    ASSERT_EQ(late.Load(false), ITEMPAGE_OK);
    // cut is the position of the line end before record 501; the 2 added keeps that line end, so
    // record 500 remains a complete line.
    qv700test::writeFile(Mainte(2), whole.substr(0, cut + 2));
    late.FieldOfColumn(1)->text = "Gone";
    EXPECT_EQ(late.Save(localTime(2026, 12, 16)), ITEMPAGE_GONE);
    EXPECT_EQ(qv700test::readFile(Mainte(2)), whole.substr(0, cut + 2));
}

TEST_F(ItemStoreTest, TypedValues)
{
    auto data = Data(DepartmentKind());
    CItemPage page(*data, 1, true);
    ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
    struct Case {
        int column;
        const char* typed;
        bool ok;
    };
    const Case cases[] = {
        {2, "1.50", true}, {2, "1.505", false}, {2, "-1", false},  {2, "abc", false}, {5, "yes", true},
        {5, "0", true},    {5, "maybe", false}, {3, "4", true},    {3, "5", false},   {4, "8", true},
        {9, "3", true},    {9, "31", false},    {1, "Eggs", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.SetTyped(*page.FieldOfColumn(c.column), c.typed), c.ok) << c.column << " " << c.typed;
    // All cases share one page, so this also shows that the refused "1.505", "-1" and "abc" left
    // the 150 from "1.50" in place.
    EXPECT_EQ(page.FieldOfColumn(2)->price, 150u);
    // A list entry by its text, too.
    ASSERT_TRUE(page.SetTyped(*page.FieldOfColumn(9), "chilled"));
    EXPECT_EQ(page.FieldOfColumn(9)->position, 2);
}

TEST_F(ItemStoreTest, ValuesOutsideTheirChoicesAreKeptUntilPicked)
{
    // Department 3 holds a tax status, a digit limit and a yes/no value that
    // none of their choices stand for.
    struct Outside {
        const ItemKindDef& kind;
        int record, itemNo;
        uint32_t value;
        const char* shown;
    };
    const Outside cases[] = {
        {DepartmentKind(), 3, 3, 32, "Tax code 32"},
        {DepartmentKind(), 3, 4, 32, "(32)"},
        {DepartmentKind(), 3, 5, 2, "(2)"},
    };
    for (const Outside& c : cases) {
        auto data = Data(c.kind);
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&find, c.kind.fileNo, c.itemNo, c.record), 1);
        // As another program may have written it: the model's allowed values
        // are not asked for the bytes themselves.
        const auto byte = static_cast<uint8_t>(c.value / 10 * 16 + c.value % 10);  // two decimal digits
        ASSERT_EQ(m_handle.SetPGMItem(&find, c.record, &byte, 1), 1) << c.itemNo;
        const int column = data->ColumnOfItem(c.itemNo);
        ASSERT_TRUE(data->OutsideChoices(column, c.value)) << c.itemNo;
        EXPECT_EQ(data->CellText(column, c.value, PGMITEM_FORM_NUMBER, {}), c.shown);
    }
    for (const ItemKindDef* kind : {&DepartmentKind()}) {
        auto data = Data(*kind);
        const int record = 3;
        CItemPage page(*data, record, true);
        ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
        for (const Outside& c : cases) {
            // Compares addresses, not contents. It works because the table holds a reference to
            // the very object that DepartmentKind() returns.
            if (&c.kind == kind) {
                // Load marks a field whose stored value matches no choice. The three values were
                // all written above, so one page carries all three marks at once.
                EXPECT_TRUE(page.FieldOfColumn(data->ColumnOfItem(c.itemNo))->keep) << c.itemNo;
            }
        }
        // Another cell saved: the values outside stay as they are.
        page.FieldOfColumn(1)->text = "Changed";
        EXPECT_TRUE(page.Changed(1));
        EXPECT_FALSE(page.Changed(data->ColumnOfItem(3)));
        ASSERT_EQ(page.Validate(), -1);
        // The kept fields have no position that stands for their value. If Save wrote them from
        // their position, the stored 32 and 2 would be replaced although only the name was edited.
        ASSERT_EQ(page.Save(localTime(2026, 12, 18)), ITEMPAGE_OK);
        EXPECT_EQ(text(m_handle, kind->fileNo, 1, record), "Changed");
        for (const Outside& c : cases) {
            if (&c.kind == kind) {
                EXPECT_EQ(item(m_handle, kind->fileNo, c.itemNo, record), c.value) << c.itemNo;
            }
        }
    }
    // Picking a choice writes it.
    auto data = Data(DepartmentKind());
    CItemPage page(*data, 3, true);
    ASSERT_EQ(page.Load(false), ITEMPAGE_OK);
    ASSERT_TRUE(page.SetTyped(*page.FieldOfColumn(5), "yes"));
    ASSERT_TRUE(page.SetTyped(*page.FieldOfColumn(3), "0"));
    ASSERT_EQ(page.Save(localTime(2026, 12, 18)), ITEMPAGE_OK);
    EXPECT_EQ(item(m_handle, 1, 5, 3), 1u);
    EXPECT_NE(item(m_handle, 1, 3, 3), 32u);
    // The digit limit was not picked, so it still holds 32: picking a choice in two fields does
    // not release the third.
    EXPECT_EQ(item(m_handle, 1, 4, 3), 32u);
}
