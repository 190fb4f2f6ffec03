/*
 * Checks the small shared controls one by one: filtered and byte-limited edits, edit sizing, font
 * names, the hyperlink, the wait cursor and the archive file filters. The edits are fed by
 * simulated keys or by insert(), which acts like a paste, and then their text is read. The
 * hyperlink tests swap in a shared opener that records addresses, so it must be set before a link
 * is opened and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include "basekit/Helpers.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/HyperLink.h"
#include "basekit/widgets/QtInteraction.h"
#include "basekit/widgets/WaitCursor.h"
#include "support/TestDataRoot.h"

namespace {

using ControlsTest = qv700test::DataRootTest;

TEST_F(ControlsTest, TheEditDropsWhatAProgramTextFieldCannotHold)
{
    // A limit of 0 means no limit. The text kind drops commas and quotes but keeps spaces; the
    // digits kind keeps figures only, so "49-01234 5a" leaves eight of them.
    struct {
        EcrEditChars kind;
        int limit;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ECREDIT_TEXT, 0, "Cola, \"Diet\"", "Cola Diet"},
        {ECREDIT_TEXT, 6, "Sandwiches", "Sandwi"},
        {ECREDIT_DIGITS, 0, "49-01234 5a", "49012345"},
        {ECREDIT_DIGITS, 5, "1234567", "12345"},
    };
    for (const auto& c : cases) {
        CEcrEdit edit;
        edit.SetCharKind(c.kind);
        edit.SetLimitText(c.limit);
        // Keys arrive one at a time, so the filter and the limit act on each character as it is
        // typed.
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.kept) << c.typed;
    }
}

TEST_F(ControlsTest, AByteLimitedEditCountsTheBytesThatWillBeStored)
{
    QWidget parent;
    QLineEdit* edit = NewUtf8LineEdit(&parent, "name", 6);
    EXPECT_EQ(edit->objectName(), "name");
    edit->insert(QString::fromUtf8("Caf\xc3\xa9"));  // five bytes
    EXPECT_EQ(edit->text(), QString::fromUtf8("Caf\xc3\xa9"));
    edit->insert(QString::fromUtf8("\xc3\xa9"));  // two more would make seven: refused
    EXPECT_EQ(edit->text(), QString::fromUtf8("Caf\xc3\xa9"));
    // One byte more makes 5 + 1 = 6, exactly the limit, so this is accepted.
    edit->insert("s");
    EXPECT_EQ(edit->text().toUtf8().size(), 6);
    // Arabic letters take two bytes each: three fit, a fourth pasted does not.
    edit->clear();
    edit->insert(QString::fromUtf8("\xd8\xb3\xd9\x88\xd9\x82\xd8\xa9"));
    // Eight bytes for a limit of six: the paste is refused whole, not cut to the three letters
    // that would fit.
    EXPECT_TRUE(edit->text().isEmpty());
    edit->insert(QString::fromUtf8("\xd8\xb3\xd9\x88\xd9\x82"));
    EXPECT_EQ(edit->text().toUtf8().size(), 6);
}

TEST_F(ControlsTest, APasteKeepsTheAllowedCharacters)
{
    CEcrEdit edit;
    edit.insert("Fish, \"fresh\"\tdaily");
    // The tab is dropped like the comma and the quotes, which is why "fresh" and "daily" run
    // together.
    EXPECT_EQ(edit.text(), "Fish freshdaily");
    edit.SetCharKind(ECREDIT_DIGITS);  // text already there follows the new kind
    // None of the characters is a figure, so nothing is left.
    EXPECT_EQ(edit.text(), "");
    edit.SetLimitText(3);
    EXPECT_EQ(edit.GetLimitText(), 3);
}

TEST_F(ControlsTest, EditSizeGrowsByOneCharacterPerCharacterAndOneLinePerLine)
{
    QFont fixed(GetFixPitchFontName());
    fixed.setFixedPitch(true);
    QLineEdit nine, twenty;
    nine.setFont(fixed);
    twenty.setFont(fixed);
    const int charWidth = GetEditOneCharRect(nine.font()).width();
    ASSERT_GT(charWidth, 0);
    ASSERT_EQ(SetEditSize(&nine, 1, 9), 1);
    ASSERT_EQ(SetEditSize(&twenty, 1, 20), 1);
    // Frame and margins depend on the style but are the same for both edits, so they cancel out in
    // the difference: 20 - 9 = 11 characters.
    EXPECT_EQ(twenty.width() - nine.width(), 11 * charWidth);
    EXPECT_GE(nine.width(), 9 * charWidth);
    EXPECT_EQ(nine.minimumSize(), nine.maximumSize());  // a fixed size
    EXPECT_GE(nine.height(), QFontMetrics(nine.font()).height());

    QPlainTextEdit one, three;
    ASSERT_EQ(SetEditSize(&one, 1, 10), 1);
    ASSERT_EQ(SetEditSize(&three, 3, 10), 1);
    // The same subtraction for height: three lines less one leaves two line spacings.
    EXPECT_EQ(three.height() - one.height(), 2 * QFontMetrics(one.font()).lineSpacing());

    // No widget, no lines or no columns: each is refused with 0.
    EXPECT_EQ(SetEditSize(nullptr, 1, 9), 0);
    EXPECT_EQ(SetEditSize(&nine, 0, 9), 0);
    EXPECT_EQ(SetEditSize(&nine, 1, 0), 0);
}

TEST_F(ControlsTest, FontNamesAreNeverEmpty)
{
    EXPECT_FALSE(GetFixPitchFontName().isEmpty());
    EXPECT_FALSE(GetPropoPitchFontName().isEmpty());
}

// The fixed-pitch name is one a font list offers (an installed family, not
// the system's alias for it), so the options dialog can select it.
TEST_F(ControlsTest, FixedPitchNameIsAnInstalledFamily)
{
    // Some test machines have no fonts at all; the skip leaves the test before the check below
    // could fail for that reason.
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no fonts installed";
    EXPECT_TRUE(QFontDatabase::families().contains(GetFixPitchFontName())) << GetFixPitchFontName().toStdString();
}

// Puts a recorder in place of the desktop's opener, so that no test starts a browser.
class HyperLinkTest : public ControlsTest {
protected:
    HyperLinkTest()
    {
        CHyperLink::SetOpener([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return answer;
        });
    }
    // The opener is shared by all links and captures this fixture, so it has to be removed before
    // the fixture is gone.
    ~HyperLinkTest() override { CHyperLink::SetOpener(nullptr); }

    std::vector<std::string> opened;
    // What the recorder reports back; false plays a desktop that could not open the address.
    bool answer = true;
};

TEST_F(HyperLinkTest, AClickOrSpaceOpensTheAddress)
{
    CHyperLink link("Our web site", "https://example.com/support");
    EXPECT_EQ(link.objectName(), "hyperLink");
    // QTest clicks the middle of a widget by default, so the link gets a definite size first.
    link.resize(200, 20);
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::keyClick(&link, Qt::Key_Space);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/support", "https://example.com/support"}));
}

TEST_F(HyperLinkTest, WithoutAnAddressTheCaptionIsTheAddress)
{
    CHyperLink link;
    link.setText("www.example.com");
    EXPECT_EQ(link.Open(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://www.example.com");

    CHyperLink empty;
    // With neither address nor caption the opener is not called, so the count below is 2: one
    // success and one failure.
    EXPECT_EQ(empty.Open(), 0);
    answer = false;  // the desktop could not open it
    EXPECT_EQ(link.Open(), 0);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ControlsTest, WaitCursorsNestAndEachTakesBackItsOwn)
{
    auto waiting = []() {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    };
    ASSERT_FALSE(waiting());
    {
        CWaitCursor outer;
        EXPECT_TRUE(waiting());
        {
            CWaitCursor inner;
            EXPECT_TRUE(waiting());
        }
        // The end of inner's scope took back one cursor only; outer's is still on the stack.
        EXPECT_TRUE(waiting());
        outer.End();  // before a dialog that waits for the user
        EXPECT_FALSE(waiting());
        // A second End() must do nothing, or it would take back a cursor set by someone else.
        outer.End();
        EXPECT_FALSE(waiting());
        outer.Begin();
        EXPECT_TRUE(waiting());
    }
    // The destructor takes back the cursor that Begin() set again.
    EXPECT_FALSE(waiting());
}

TEST_F(ControlsTest, ArchiveFiltersAreSeamFiltersOfCrpFiles)
{
    // Each entry is a label and a pattern split by bars, and a double bar ends the list.
    EXPECT_EQ(GetFilterCrp(), "Register archive files (*.crp)|*.crp||");
    EXPECT_EQ(GetFilterCrpAll(), "Register archive files (*.crp)|*.crp|All files (*.*)|*.*||");
    EXPECT_EQ(GetFilterCrpExt(), "crp");
    // As the file dialogs show them.
    EXPECT_EQ(CQtInteraction::QtFilter(GetFilterCrp()).toStdString(), "Register archive files (*.crp)");
    // For Qt the entries are joined by two semicolons, and "*.*" becomes "*", which also matches
    // names without a dot.
    EXPECT_EQ(CQtInteraction::QtFilter(GetFilterCrpAll()).toStdString(),
              "Register archive files (*.crp);;All files (*)");
}

}  // namespace
