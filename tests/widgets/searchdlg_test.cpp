/*
 * Drives the search dialog without a modal loop: Activate shows it, and the tests type and click
 * straight into child widgets found by object name. Pressing the find button calls the registered
 * handler with the direction alone; mode, text, record number and options are then fetched with
 * GetSearchData, which returns 0 while the input is not usable. The tests also cover how a derived
 * dialog swaps the search choices and which new choices are refused.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <vector>

#include "basekit/widgets/SearchDlg.h"
#include "support/TestDataRoot.h"

namespace {

// Uses EXPECT because ASSERT works only in functions returning void; the name in the message tells
// which widget was not found.
template <class T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class SearchDlgTest : public qv700test::DataRootTest {
protected:
    SearchDlgTest()
    {
        // Set in the constructor body, when both the dialog and the vector it appends to exist.
        dialog.SetFindNextHandler([this](int down) { findNext.push_back(down); });
        dialog.Activate();
    }

    CSearchDlg dialog;
    std::vector<int> findNext;
};

TEST_F(SearchDlgTest, ANameSearchRunsDownThenUpWithTheOptionsChosen)
{
    EXPECT_EQ(dialog.windowTitle(), "Search");  // captions are language texts
    EXPECT_EQ(child<QRadioButton>(&dialog, "name")->text(), "Find a name");
    EXPECT_EQ(dialog.GetSearchMode(), SEARCH_MODE_TEXT);
    auto* findButton = child<QPushButton>(&dialog, "findNext");
    // With no text typed the button is disabled and IsDoSearch gives 0; both follow the same rule.
    EXPECT_FALSE(findButton->isEnabled());
    EXPECT_EQ(dialog.IsDoSearch(), 0);

    QTest::keyClicks(child<CEcrEdit>(&dialog, "nameEdit"), "COLA");
    ASSERT_TRUE(findButton->isEnabled());
    findButton->click();
    tagSEARCHDATA data;
    ASSERT_EQ(dialog.GetSearchData(&data), 1);
    EXPECT_EQ(data.nMode, SEARCH_MODE_TEXT);
    EXPECT_STREQ(data.szText, "COLA");
    EXPECT_EQ(data.nNoConversion, 0);
    EXPECT_EQ(data.nDown, 1);

    child<QRadioButton>(&dialog, "up")->click();
    child<QCheckBox>(&dialog, "noConversion")->click();
    findButton->click();
    ASSERT_EQ(dialog.GetSearchData(&data), 1);
    EXPECT_EQ(data.nDown, 0);
    EXPECT_EQ(data.nNoConversion, 1);
    // The handler received 1 for the search down and then 0 for the search up, once per click.
    EXPECT_EQ(findNext, (std::vector<int>{1, 0}));
}

TEST_F(SearchDlgTest, AJumpTakesARecordNumberOfAtMostFiveDigits)
{
    child<QRadioButton>(&dialog, "jump")->click();
    EXPECT_EQ(dialog.GetSearchMode(), SEARCH_MODE_JUMP);
    auto* jumpEdit = child<CEcrEdit>(&dialog, "jumpEdit");
    EXPECT_TRUE(jumpEdit->isEnabled());
    EXPECT_FALSE(child<CEcrEdit>(&dialog, "nameEdit")->isEnabled());
    // Letter case and direction mean nothing to a jump.
    EXPECT_FALSE(child<QCheckBox>(&dialog, "noConversion")->isEnabled());
    EXPECT_FALSE(child<QRadioButton>(&dialog, "up")->isEnabled());

    // The letter is refused and the field is full after five digits, so "12a3456" leaves "12345"
    // and the final 6 is dropped.
    QTest::keyClicks(jumpEdit, "12a3456");
    EXPECT_EQ(jumpEdit->text(), "12345");
    child<QPushButton>(&dialog, "findNext")->click();
    tagSEARCHDATA data;
    ASSERT_EQ(dialog.GetSearchData(&data), 1);
    EXPECT_EQ(data.nMode, SEARCH_MODE_JUMP);
    EXPECT_EQ(data.nRecordNo, 12345);
    EXPECT_EQ(findNext.size(), 1u);

    jumpEdit->clear();
    // Fills the structure with a pattern, so that a failed GetSearchData can be shown to write
    // nothing to nMode; four bytes of 0x55 read as 0x55555555.
    std::memset(&data, 0x55, sizeof data);
    EXPECT_EQ(dialog.GetSearchData(&data), 0);
    EXPECT_EQ(data.nMode, 0x55555555);                 // untouched
    child<QPushButton>(&dialog, "findNext")->click();  // disabled: nothing happens
    EXPECT_EQ(findNext.size(), 1u);
}

// The item list's dialog: a scanning code of at least six digits instead of
// the jump.
class CodeSearchDlg : public CSearchDlg {
public:
    CodeSearchDlg()
    {
        // The base class has already added its own choices, so they are removed first. The first
        // one added afterwards becomes the selected one.
        ClearSearchModes();
        // Mode 2 accepts digits only, from 6 to 13 of them. The name "code" also names its input
        // field, which the test finds as "codeEdit".
        AddSearchMode(2, "code", "CRDC_SEARCH_NAME", ECREDIT_DIGITS, 6, 13);
        AddSearchMode(SEARCH_MODE_TEXT, "name", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, SEARCH_TEXT_MAX);
    }
    int changes = 0;

protected:
    void OnRequestChanged() override { ++changes; }
};

TEST_F(SearchDlgTest, AScanningCodeCanBeSearchedFromItsSixthCharacterOn)
{
    CodeSearchDlg codes;
    EXPECT_EQ(codes.findChild<QRadioButton*>("jump"), nullptr);
    EXPECT_EQ(codes.GetSearchMode(), 2);  // the first choice
    auto* edit = child<CEcrEdit>(&codes, "codeEdit");
    auto* findButton = child<QPushButton>(&codes, "findNext");
    const char* code = "4901234";
    // Building the dialog may already have reported changes, so counting starts here.
    codes.changes = 0;
    // n is the length after the key press: at 5 characters the button is still disabled, at 6 it
    // becomes enabled and stays so at 7.
    for (int n = 1; n <= 7; ++n) {
        QTest::keyClick(edit, code[n - 1]);
        EXPECT_EQ(findButton->isEnabled(), n >= 6) << n << " characters";
        EXPECT_EQ(codes.IsDoSearch(), n >= 6 ? 1 : 0);
    }
    EXPECT_EQ(codes.changes, 7);
    tagSEARCHDATA data;
    ASSERT_EQ(codes.GetSearchData(&data), 1);
    EXPECT_EQ(data.nMode, 2);
    EXPECT_STREQ(data.szText, "4901234");
}

TEST_F(SearchDlgTest, ChoicesMustBeDistinctAndWithinTheirBounds)
{
    // Each of the first four calls breaks one rule: mode already used, name already used, minimum
    // below 1, maximum above SEARCH_TEXT_MAX. The fifth reuses mode 5 and "other", so a refused
    // call must not have reserved them.
    EXPECT_EQ(dialog.AddSearchMode(SEARCH_MODE_TEXT, "other", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, 10), 0);
    EXPECT_EQ(dialog.AddSearchMode(5, "name", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, 10), 0);
    EXPECT_EQ(dialog.AddSearchMode(5, "other", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 0, 10), 0);
    EXPECT_EQ(dialog.AddSearchMode(5, "other", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, SEARCH_TEXT_MAX + 1), 0);
    EXPECT_EQ(dialog.AddSearchMode(5, "other", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, 10), 1);
    EXPECT_EQ(dialog.SelectSearchMode(5), 1);
    // Selecting an unknown mode returns 0 and keeps the current one, which is why 5 is still
    // reported.
    EXPECT_EQ(dialog.SelectSearchMode(9), 0);
    EXPECT_EQ(dialog.GetSearchMode(), 5);
}

TEST_F(SearchDlgTest, ALongTextIsCutAtAWholeCharacter)
{
    // "a" then 600 two-byte letters: 1201 bytes, cut to 1023.
    QString text = "a";
    for (int i = 0; i < 600; ++i)
        text += QChar(0x00E9);
    dialog.GetSearchEdit(SEARCH_MODE_TEXT)->setText(text);
    tagSEARCHDATA data;
    ASSERT_EQ(dialog.GetSearchData(&data), 1);
    ASSERT_EQ(std::strlen(data.szText), 1023u);
    // 1023 bytes hold the "a" and 511 letters of two bytes each (1 + 2 * 511), which makes 512
    // characters.
    EXPECT_EQ(QString::fromUtf8(data.szText), text.left(512));
}

TEST_F(SearchDlgTest, CancelOnlyHidesTheDialog)
{
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.GetSearchEdit(SEARCH_MODE_TEXT), "TEA");
    // Cancel must neither destroy the dialog nor clear its fields, because the same object is
    // activated again below.
    child<QPushButton>(&dialog, "cancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.Activate();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetSearchText(), "TEA");  // kept for the next search
}

}  // namespace
