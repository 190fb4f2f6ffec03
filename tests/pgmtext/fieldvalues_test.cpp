// Stored values as people read them, and typed values back, on the shipped
// register programming.

#include <gtest/gtest.h>

#include <memory>

#include "QV700txt/FieldValues.h"
#include "support/OneStoreFixture.h"

using namespace qv700test;

namespace {

class FieldValuesTest : public OneStoreTest {
protected:
    // Call this before Shown or Typed, which use m_values and find it null until then. Each call
    // builds the object anew, so a test that edits the definitions or the store calls it again to
    // have the change read.
    CQV700txtFieldValues& Values()
    {
        Bind();
        m_values = std::make_unique<CQV700txtFieldValues>(m_handle, "windows-1252");
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        EXPECT_EQ(m_values->Init(), 1);
        return *m_values;
    }
    std::string Shown(int file, int item, uint32_t stored, bool reveal = false)
    {
        return m_values->Show(m_values->Describe(file, item), stored, reveal);
    }
    // "=<stored>" for an accepted text, else the refusal's key.
    std::string Typed(int file, int item, const std::string& text)
    {
        // A refusal gives its key and an accepted text gives "=" and the number, so one table can
        // list both and neither can be mistaken for the other.
        uint32_t value = 0;
        std::string key;
        if (!m_values->ParseNumber(m_values->Describe(file, item), text, &value, &key))
            return key;
        return "=" + std::to_string(value);
    }

    std::unique_ptr<CQV700txtFieldValues> m_values;
};

// Items: PLU file 2 (2 unit price, 9 department link), tax table 12 (1 type,
// 2 rate, 3 fraction of the first rate), general settings 39 (2 tax system),
// clerks 20 (2 secret code, 3 drawer, 4 training clerk).
TEST_F(FieldValuesTest, StoredDigitsReadAsPeopleReadThem)
{
    // Creates the object that the calls below use.
    Values();
    EXPECT_EQ(m_values->PriceDecimals(), 2);
    // Prices have two decimal places and rates four, so 109 is 1.09 and 200000 is 20.0000%. A
    // number without a name is shown in brackets, as 7 for the tax system or 150 with 99
    // departments. A day stamp counts the days from 2000-01-01 with its two bytes swapped: 35366
    // is 0x8A26, swapped 0x268A or 9866 days, which is 2027-01-05; 256 swaps to 1, the day after
    // the start.
    const struct {
        int file, item;
        uint32_t stored;
        const char* shown;
    } cases[] = {
        {2, 2, 109, "1.09"},       {2, 2, 0, "0.00"},          {2, 2, 999999, "9999.99"}, {12, 2, 200000, "20.0000%"},
        {12, 2, 55000, "5.5000%"}, {12, 1, 3, "Inclusive"},    {12, 1, 2, "Exclusive"},   {12, 3, 90, "Round up"},
        {39, 2, 0, "VAT"},         {39, 2, 3, "US table"},     {39, 2, 7, "(7)"},         {2, 9, 1, "Dairy"},
        {2, 9, 0, "(none)"},       {2, 9, 150, "(150)"},       {20, 2, 4711, "****"},     {20, 3, 2, "2"},
        {20, 4, 1, "YES"},         {20, 4, 0, "NO"},           {20, 4, 5, "(5)"},         {2, 11, 35366, "2027-01-05"},
        {2, 11, 0, "-"},           {2, 11, 256, "2000-01-02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.file, c.item, c.stored), c.shown) << c.file << "/" << c.item << " " << c.stored;
    // The same stored code as in the table, readable only because `reveal` is set.
    EXPECT_EQ(Shown(20, 2, 4711, true), "4711");
    const FieldShowInfo system = m_values->Describe(39, 2);
    EXPECT_EQ(system.shown, EFieldShown::Named);
    // The position in the list is the stored number, so "US table" is 3 and the order of the names
    // matters.
    EXPECT_EQ(system.names, (std::vector<std::string>{"VAT", "US", "Canada", "US table"}));
    const FieldShowInfo department = m_values->Describe(2, 9);
    ASSERT_EQ(department.shown, EFieldShown::Link);
    EXPECT_EQ(department.names.size(), 100u);  // no link, then the 99 departments
}

TEST_F(FieldValuesTest, DayStampsAreDatesBothWays)
{
    Values();
    // A date is taken only as year-month-day with nothing after it, and the day must exist in the
    // calendar. "-" is the text shown for 0 and is read back as 0.
    const struct {
        const char* typed;
        const char* result;
    } cases[] = {
        {"2027-01-05", "=35366"},
        {"2000-01-01", "CRDS_VALUE_ERR_DATE"} /* day 0 is "never" */,
        {"-", "=0"},
        {"2027-02-30", "CRDS_VALUE_ERR_DATE"},
        {"5.1.2027", "CRDS_VALUE_ERR_DATE"},
        {"2027-01-05x", "CRDS_VALUE_ERR_DATE"},
        {"", "CRDS_VALUE_ERR_EMPTY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(2, 11, c.typed), c.result) << c.typed;
    EXPECT_EQ(m_values->Describe(2, 14).shown, EFieldShown::Day);
    // The menu update time: six BCD bytes, seconds first.
    const FieldShowInfo stamp = m_values->Describe(36, 1);
    // "004405050127" reads as 00 seconds, 44 minutes, 05 hours, day 05, month 01, year 27. "11226"
    // has lost its leading zeros and is filled up to 000000011226, the first of December 2026 at
    // midnight. 99 seconds and 66 minutes are no time, so those digits are shown as stored.
    ASSERT_EQ(stamp.shown, EFieldShown::Moment);
    for (const auto& [stored, shown] :
         std::vector<std::pair<const char*, const char*>>{{"004405050127", "2027-01-05 05:44:00"},
                                                          {"11226", "2026-12-01 00:00:00"},
                                                          {"000000000000", "-"},
                                                          {"996605050127", "996605050127"}})
        EXPECT_EQ(m_values->ShowCell(stamp, PGMITEM_KIND_INVALID, 0, stored), shown) << stored;
    // The same moment passed as a number instead of text must read alike.
    EXPECT_EQ(m_values->ShowCell(stamp, PGMITEM_FORM_NUMBER, 11226, ""), "2026-12-01 00:00:00");
    int y = 0, m = 0, d = 0;
    // A leap day, which a wrong count of days per year or month would miss on the way there or
    // back.
    ASSERT_TRUE(CQV700txtFieldValues::DateOfStamp(CQV700txtFieldValues::DayStamp(2024, 2, 29), &y, &m, &d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

TEST_F(FieldValuesTest, TypedValuesBecomeTheStoredDigitsExactly)
{
    Values();
    // Extra decimals pass if they are zeros: "1.500" is 150, but "1.505" would lose a digit and is
    // refused. "10000" would be 1000000, above the 999999 that is the largest price here. Named
    // fields take the name in either case or the stored number, but only a number the field
    // allows: 5 is no tax system, and 1 is no allowed tax type.
    const struct {
        int file, item;
        const char* typed;
        const char* expected;
    } cases[] = {
        {2, 2, "1.50", "=150"},
        {2, 2, "1,5", "=150"},  // a comma as the decimal mark
        {2, 2, " 2 ", "=200"},
        {2, 2, "1.500", "=150"},
        {2, 2, ".5", "=50"},
        {2, 2, "9999.99", "=999999"},
        {2, 2, "10000", "CRDS_VALUE_ERR_TOOLARGE"},
        {2, 2, "1.505", "CRDS_VALUE_ERR_DECIMALS"},
        {2, 2, "1.2.3", "CRDS_VALUE_ERR_AMOUNT"},
        {2, 2, "-1", "CRDS_VALUE_ERR_AMOUNT"},
        {2, 2, "1.5 EUR", "CRDS_VALUE_ERR_AMOUNT"},
        {2, 2, "", "CRDS_VALUE_ERR_EMPTY"},
        {12, 2, "7.5", "=75000"},
        {12, 2, "7.5 %", "=75000"},
        {12, 2, "20.00001", "CRDS_VALUE_ERR_DECIMALS"},
        {12, 1, "exclusive", "=2"},
        {12, 1, "3", "=3"},
        {12, 1, "1", "CRDS_VALUE_ERR_NOTALLOWED"},
        {39, 2, "Canada", "=2"},
        {39, 2, "canada", "=2"},
        {39, 2, "5", "CRDS_VALUE_ERR_NOTALLOWED"},
        {2, 9, "Bakery", "=2"},
        {2, 9, "0", "=0"},
        {20, 2, "4711", "=4711"},
        {20, 2, "12345", "CRDS_VALUE_ERR_TOOMANYDIGITS"},
        {20, 2, "12a", "CRDS_VALUE_ERR_DIGITS"},
        {20, 4, "no", "=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.file, c.item, c.typed), c.expected) << c.file << "/" << c.item << " '" << c.typed << "'";
}

TEST_F(FieldValuesTest, AmountsFollowTheStoresDecimalPlaces)
{
    // The store is opened without Values, because the decimal places must be changed before the
    // object that reads them is created.
    Bind();
    tagPGMITEMFINDDATA decimals{};
    ASSERT_EQ(m_handle.GetPGMItemFindData(&decimals, 39, 1, 1), 1);
    const uint32_t none = 0;
    // The 4 is the size in bytes of `none`.
    ASSERT_EQ(m_handle.SetPGMItem(&decimals, 1, &none, 4), 1);
    // Opens the store again and reads the new number of places; with none, 109 is shown whole and
    // "1.50" has two decimals too many.
    Values();
    EXPECT_EQ(Shown(2, 2, 109), "109");
    EXPECT_EQ(Typed(2, 2, "150"), "=150");
    EXPECT_EQ(Typed(2, 2, "1.50"), "CRDS_VALUE_ERR_DECIMALS");
    EXPECT_EQ(Shown(12, 2, 200000), "20.0000%");  // a rate keeps its own places
}

TEST_F(FieldValuesTest, AStoreCopyWithoutTheKeysReadsItsModelsAndEmptyKeysMeanNumbers)
{
    // A copy made before values were described: the model's shipped
    // definitions describe them.
    EditDefinitions("RATEFIELDS=102,107,112,117\r\n", "");
    // EditDefinitions swaps one text for another in the store's copy: an empty replacement takes
    // the key out, and a renamed section is no longer found under its name.
    EditDefinitions("SECRETFIELDS=51\r\n", "");
    EditDefinitions("[VALUE_NAMES]", "[OLD_VALUE_NAMES]");
    Values();
    EXPECT_EQ(Shown(39, 2, 0), "VAT");
    EXPECT_EQ(Shown(12, 2, 200000), "20.0000%");
    EXPECT_EQ(Shown(20, 2, 4711), "****");

    // A copy that says nothing: numbers stay numbers.
    EditDefinitions("[FIELD_INF]\r\n", "[FIELD_INF]\r\nRATEFIELDS=\r\nSECRETFIELDS=\r\n");
    // A key that is there but empty differs from a missing one: it says that no field is of that
    // kind. [VALUE_NAMES] is still renamed from the first half, yet with the two keys present the
    // shipped names are no longer used, and the tax system shows as 0.
    EditDefinitions("[FIELD_LINKS]", "[OLD_FIELD_LINKS]");
    Values();
    EXPECT_EQ(Shown(39, 2, 0), "0");
    EXPECT_EQ(Shown(12, 2, 200000), "200000");
    EXPECT_EQ(Shown(20, 2, 4711), "4711");
    EXPECT_EQ(Shown(2, 9, 1), "1");
    EXPECT_EQ(Shown(2, 2, 109), "1.09");  // prices are the definitions' own PRICEFIELDS
}

TEST_F(FieldValuesTest, DescribeFileListsTheShownFieldsWithTitles)
{
    Values();
    const std::vector<FieldShowInfo> fields = m_values->DescribeFile(2);
    // An assertion, since index 12 is read below. The indices are places in the list, not item
    // numbers: the unit price is item 2 and stands at index 1.
    ASSERT_GE(fields.size(), 13u);
    EXPECT_EQ(fields[0].title, "Name");
    EXPECT_EQ(fields[0].shown, EFieldShown::Text);
    EXPECT_EQ(fields[1].title, "Unit price");
    EXPECT_EQ(fields[1].shown, EFieldShown::Amount);
    EXPECT_EQ(fields[12].title, "Bar code");
    EXPECT_EQ(fields[12].shown, EFieldShown::None);  // digits padded with E: as stored
    // A file number without a description gives an empty list, not an error.
    EXPECT_TRUE(m_values->DescribeFile(4711).empty());
}

}  // namespace
