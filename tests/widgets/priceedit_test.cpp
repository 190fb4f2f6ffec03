/*
 * Checks the edits for prices and percentages, which hold a whole number and show it with a set
 * number of fraction figures. Reading and showing are tested with tables, the second also reading
 * the text back, so the two directions must agree. SetDigits comes before the value, since it
 * decides both how a text is read and which values are valid. Each edit also remembers its last
 * valid value, apart from the text it shows, and typing follows stricter rules than setText().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <string>

#include "basekit/widgets/PriceEdit.h"
#include "support/TestDataRoot.h"

namespace {

using PriceEditTest = qv700test::DataRootTest;

// PriceWithSymbol is not a class of its own: it is a CPriceEdit with a currency symbol set.
enum Kind { Price, PriceWithSymbol, Percent };

// ok is the expected return value; value counts only when ok is 1.
struct ReadCase {
    Kind kind;
    int integer, fraction;
    const char* text;
    int ok;
    uint32_t value;
};

class ReadTest : public PriceEditTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ReadsTheNumbersItsFiguresAllowAndRefusesTheRest)
{
    const ReadCase c = GetParam();
    CPriceEdit price;
    CPerEdit percent;
    // The cast gives both branches the type of the common base, so the shared calls are written
    // once. The edit that is not chosen stays unused.
    CFixedPointEdit& edit = c.kind == Percent ? static_cast<CFixedPointEdit&>(percent) : price;
    if (c.kind == PriceWithSymbol)
        price.SetCurrencySymbol("$");
    ASSERT_EQ(edit.SetDigits(c.integer, c.fraction), 1);
    edit.setText(QString::fromUtf8(c.text));

    uint32_t value = 7;  // untouched on failure
    // Reading goes through the class itself, because prices and percentages have getters with
    // different names.
    const int ok = c.kind == Percent ? percent.GetPercent(&value) : price.GetPrice(&value);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
}

// The value is the number without its point, filled up to the fraction figures: "1.5" with two
// gives 150, "12.5" with four gives 125000. 4294967296 has ten figures and passes the digit limit,
// so it is the 32-bit range that refuses it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTest,
    ::testing::Values(
        ReadCase{Price, 4, 2, "123.45", 1, 12345}, ReadCase{Price, 4, 2, "1.5", 1, 150},  // missing figures are zeros
        ReadCase{Price, 4, 2, ".5", 1, 50}, ReadCase{Price, 4, 2, "12.", 1, 1200},
        ReadCase{Price, 4, 2, " 1234 ", 1, 123400},
        ReadCase{Price, 4, 2, "001234.00", 1, 123400},                           // leading zeros are free
        ReadCase{Price, 4, 2, "0", 1, 0}, ReadCase{Price, 4, 2, "12345", 0, 0},  // five integer figures
        ReadCase{Price, 4, 2, "1.234", 0, 0},                                    // three fraction figures
        ReadCase{Price, 4, 2, "12,50", 0, 0}, ReadCase{Price, 4, 2, "1,000", 0, 0}, ReadCase{Price, 4, 2, "-1", 0, 0},
        ReadCase{Price, 4, 2, "+1", 0, 0}, ReadCase{Price, 4, 2, "1.2.3", 0, 0}, ReadCase{Price, 4, 2, "1 2", 0, 0},
        ReadCase{Price, 4, 2, "", 0, 0}, ReadCase{Price, 4, 2, ".", 0, 0}, ReadCase{Price, 4, 2, "abc", 0, 0},
        ReadCase{Price, 4, 2, "\xd9\xa1", 0, 0},                                         // Arabic-Indic one
        ReadCase{Price, 6, 0, "999999", 1, 999999}, ReadCase{Price, 6, 0, "1.0", 0, 0},  // no fraction figures
        ReadCase{Price, 6, 0, "1000000", 0, 0}, ReadCase{Price, 10, 0, "4294967295", 1, 4294967295u},
        ReadCase{Price, 10, 0, "4294967296", 0, 0},  // beyond 32 bits
        ReadCase{PriceWithSymbol, 4, 2, "$1.50", 1, 150}, ReadCase{PriceWithSymbol, 4, 2, "$ 1.50", 1, 150},
        ReadCase{PriceWithSymbol, 4, 2, "1.50", 1, 150}, ReadCase{PriceWithSymbol, 4, 2, "1.50$", 0, 0},
        ReadCase{Percent, 4, 4, "12.5", 1, 125000}, ReadCase{Percent, 4, 4, "12.5%", 1, 125000},
        ReadCase{Percent, 4, 4, "12.5 %", 1, 125000}, ReadCase{Percent, 4, 4, "9999.9999", 1, 99999999},
        ReadCase{Percent, 4, 4, "10000", 0, 0}, ReadCase{Percent, 4, 4, "%", 0, 0},
        ReadCase{Percent, 4, 4, "5%%", 0, 0}));

struct ShowCase {
    Kind kind;
    int integer, fraction;
    uint32_t value;
    const char* text;
};

class ShowTest : public PriceEditTest, public ::testing::WithParamInterface<ShowCase> {};

// Both directions in one test: a text the edit writes itself, symbol included, must be one that it
// can read.
TEST_P(ShowTest, ShowsTheValueWithItsFractionFiguresAndReadsItBack)
{
    const ShowCase c = GetParam();
    CPriceEdit price;
    CPerEdit percent;
    if (c.kind == PriceWithSymbol)
        price.SetCurrencySymbol("$");
    CFixedPointEdit& edit = c.kind == Percent ? static_cast<CFixedPointEdit&>(percent) : price;
    ASSERT_EQ(edit.SetDigits(c.integer, c.fraction), 1);
    // The setters return 1 only if the value fits the digits set just before.
    ASSERT_EQ(c.kind == Percent ? percent.SetPercent(c.value) : price.SetPrice(c.value), 1);
    EXPECT_EQ(edit.text().toStdString(), c.text);
    uint32_t back = 0;
    ASSERT_EQ(c.kind == Percent ? percent.GetPercent(&back) : price.GetPrice(&back), 1);
    EXPECT_EQ(back, c.value);
}

// Fraction figures are shown in full, zeros included: 5 becomes "0.05" and 125000 becomes
// "12.5000". The percent sign is accepted when reading but not written.
INSTANTIATE_TEST_SUITE_P(Values, ShowTest,
                         ::testing::Values(ShowCase{Price, 4, 2, 12345, "123.45"}, ShowCase{Price, 4, 2, 5, "0.05"},
                                           ShowCase{Price, 6, 0, 42, "42"}, ShowCase{Price, 4, 2, 0, "0.00"},
                                           ShowCase{PriceWithSymbol, 4, 2, 150, "$1.50"},
                                           ShowCase{Percent, 4, 4, 125000, "12.5000"},
                                           ShowCase{Percent, 4, 4, 99999999, "9999.9999"}));

TEST_F(PriceEditTest, DigitSettingsOutsideTheirBoundsAreRefused)
{
    CPriceEdit edit;
    // At least one integer figure is needed, and both parts together may have ten at most: 8 + 3 =
    // 11 is refused just like 11 alone.
    EXPECT_EQ(edit.SetDigits(0, 0), 0);
    EXPECT_EQ(edit.SetDigits(-1, 2), 0);
    EXPECT_EQ(edit.SetDigits(8, 3), 0);
    EXPECT_EQ(edit.SetDigits(11), 0);
    // The item's digits, then the store's decimal places (6 digits, 2 places).
    ASSERT_EQ(edit.SetDigits(6), 1);
    EXPECT_EQ(edit.GetIntegerDigits(), 6);
    // Leaving out the second argument means no fraction figures.
    EXPECT_EQ(edit.GetFractionDigits(), 0);
    ASSERT_EQ(edit.SetDigits(4, 2), 1);
    // The total of both parts: 4 + 2.
    EXPECT_EQ(edit.GetDigits(), 6);

    CPerEdit rate;  // tax rates start with four and four figures
    EXPECT_EQ(rate.GetIntegerDigits(), 4);
    EXPECT_EQ(rate.GetFractionDigits(), 4);
}

TEST_F(PriceEditTest, AValueWithTooManyFiguresIsShownButNotTakenAsValid)
{
    CPriceEdit edit;
    ASSERT_EQ(edit.SetDigits(4, 2), 1);
    ASSERT_EQ(edit.SetPrice(150), 1);
    // With two fraction figures 1000000 is 10000.00, five integer figures where four are allowed.
    // The call returns 0 but still changes the text.
    EXPECT_EQ(edit.SetPrice(1000000), 0);
    EXPECT_EQ(edit.text(), "10000.00");
    uint32_t value = 0;
    EXPECT_EQ(edit.GetPrice(&value), 0);
    // The valid value is still the one from the earlier SetPrice; neither the refused value nor
    // the failed read replaced it.
    EXPECT_EQ(edit.GetTrueValue(), 150u);
}

TEST_F(PriceEditTest, SetTrueValueRestoresTheLastValidRate)
{
    CPerEdit rate;
    ASSERT_EQ(rate.SetPercent(125000), 1);
    rate.setText("8.25");
    uint32_t value = 0;
    ASSERT_EQ(rate.GetPercent(&value), 1);  // a good read becomes the valid value
    EXPECT_EQ(value, 82500u);

    rate.setText("");
    EXPECT_EQ(rate.GetPercent(&value), 0);
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(value, 82500u);
    ASSERT_EQ(rate.SetTrueValue(), 1);
    // The last good read comes back, not the 12.5 set at the start, and it is written with all
    // four fraction figures.
    EXPECT_EQ(rate.text(), "8.2500");
    ASSERT_EQ(rate.GetPercent(&value), 1);
    EXPECT_EQ(value, 82500u);
}

TEST_F(PriceEditTest, TypingKeepsToTheNumberForm)
{
    // The rules apply to each key as it is typed: one that would break the number form is dropped
    // and the rest carry on, so "12a.3456" ends as "12.34".
    struct {
        int integer, fraction;
        const char* typed;
        const char* shown;
    } cases[] = {
        {4, 2, "12a.3456", "12.34"},  // letters dropped, fraction figures limited
        {4, 2, "123456", "1234"},     // integer figures limited
        {6, 0, "12.5", "125"},        // no point without fraction figures
        {4, 2, "-5", "5"},
    };
    for (const auto& c : cases) {
        CPriceEdit edit;
        ASSERT_EQ(edit.SetDigits(c.integer, c.fraction), 1);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
    }
}

TEST_F(PriceEditTest, TextThatCannotBeReadCanStillBeDeleted)
{
    CPriceEdit edit;
    ASSERT_EQ(edit.SetDigits(4, 2), 1);
    // setText() does not go through the typing rules, so a text that no user could type can be in
    // the edit.
    edit.setText("10000.00");  // five integer figures
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // The result still has too many integer figures, but a deletion has to be let through, or the
    // user could never repair the text.
    EXPECT_EQ(edit.text(), "10000.0");
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    // Deleting the leading 1 leaves four integer figures, which is within the limit again.
    EXPECT_EQ(edit.text(), "0000.0");
    uint32_t value = 0;
    // "0000.0" can be read: the leading zeros are free and the missing second fraction figure
    // counts as zero.
    ASSERT_EQ(edit.GetPrice(&value), 1);
    EXPECT_EQ(value, 0u);
}

}  // namespace
