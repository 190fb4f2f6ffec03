/*
 * Checks how CColorButton::Adjust lines up buttons along a dialog's bottom edge. A place is a
 * group (1 counts from the right, 2 from the left), a position in it and a span in cells, which
 * are 32 pixels wide unless a caption needs more. Buttons placed in one dialog affect each other:
 * they share a cell width within their group, and together they set the dialog's minimum width.
 * The later tests cover resizing, right-to-left direction and dialogs that have a layout of their
 * own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QTextEdit>
#include <QVBoxLayout>

#include <type_traits>

#include "basekit/widgets/ColorButton.h"
#include "support/TestDataRoot.h"

namespace {

// A colour button whose size hint does not depend on the style or fonts, so
// the row's geometry can be stated in pixels.
class FixedHintButton : public CColorButton {
public:
    // The default hint of 40 fits even the narrowest button used here, 48 for a span of 2, so
    // cells stay at 32 unless a test passes a larger hint.
    explicit FixedHintButton(QWidget* parent, QSize hint = QSize(40, 20)) : CColorButton(parent), m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// Searches nested layouts too. An item that holds a widget or a spacer has no layout, so
// item->layout() is null and the check at the top ends the recursion there.
bool inLayout(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || inLayout(item->layout(), widget))
            return true;
    }
    return false;
}

using ButtonRowTest = qv700test::DataRootTest;

// x already includes dx, while the test adds dy to the expected y itself.
struct PlaceCase {
    int group, position, span, dx, dy;
    int x, width;  // expected, in a 640 x 480 dialog
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one in the fixture.
class ButtonRowPlaceTest : public ButtonRowTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ButtonRowPlaceTest, PlacesTheButtonInItsSlotAlongTheBottomEdge)
{
    const PlaceCase c = GetParam();
    QDialog dialog;
    dialog.resize(640, 480);
    FixedHintButton button(&dialog);
    // The dialog is never shown here, so Adjust has to set the geometry itself and not wait for a
    // resize.
    ASSERT_EQ(button.Adjust(&dialog, c.group, c.position, c.span, c.dx, c.dy), 1);
    // 480 - bottom margin 16 - row height 32.
    EXPECT_EQ(button.geometry(), QRect(c.x, 432 + c.dy, c.width, 32));
}

// A button is its slot less a gap of 16: span 4 gives 4 x 32 - 16 = 112, span 2 gives 48. The
// third case is then 640 - 16 - 48 - 2 x 64 = 448.
INSTANTIATE_TEST_SUITE_P(Slots, ButtonRowPlaceTest,
                         ::testing::Values(PlaceCase{1, 0, 4, 0, 0, 512, 112},  // right edge: 640 - 16 - 112
                                           PlaceCase{1, 1, 4, 0, 0, 384, 112},  // one slot of 128 further left
                                           PlaceCase{1, 2, 2, 0, 0, 448,
                                                     48},  // slots of 64: cells 4 and 5 from the right
                                           PlaceCase{2, 0, 2, 0, 0, 16, 48},    // left edge
                                           PlaceCase{2, 1, 4, 0, 0, 144, 112},  // second slot of 128 from the left
                                           PlaceCase{1, 0, 4, -8, 4, 504, 112}  // moved by (dx, dy)
                                           ));

// Groups other than 1 and 2, a negative position and an empty span are each refused with 0, as is
// a null dialog.
TEST_F(ButtonRowTest, RefusesAMissingDialogAndBadPlaces)
{
    QDialog dialog;
    FixedHintButton button(&dialog);
    EXPECT_EQ(button.Adjust(nullptr, 1, 0, 4), 0);
    EXPECT_EQ(button.Adjust(&dialog, 0, 0, 4), 0);
    EXPECT_EQ(button.Adjust(&dialog, 3, 0, 4), 0);
    EXPECT_EQ(button.Adjust(&dialog, 1, -1, 4), 0);
    EXPECT_EQ(button.Adjust(&dialog, 1, 0, 0), 0);
}

TEST_F(ButtonRowTest, AFullRowWidensTheDialogSoNoButtonsOverlap)
{
    // The logo list's row: Help on the left, five slots of span 4 on the right.
    QDialog dialog;
    // Narrower than the 736 the whole row needs, so the dialog has to grow while the buttons are
    // added.
    dialog.resize(640, 480);
    FixedHintButton help(&dialog), open(&dialog), zoomIn(&dialog), zoomOut(&dialog), ok(&dialog), cancel(&dialog);
    ASSERT_EQ(help.Adjust(&dialog, 2, 0, 2), 1);
    ASSERT_EQ(open.Adjust(&dialog, 1, 4, 4), 1);
    ASSERT_EQ(zoomIn.Adjust(&dialog, 1, 3, 4), 1);
    ASSERT_EQ(zoomOut.Adjust(&dialog, 1, 2, 4), 1);
    ASSERT_EQ(ok.Adjust(&dialog, 1, 1, 4), 1);
    ASSERT_EQ(cancel.Adjust(&dialog, 1, 0, 4), 1);

    // 16 + 2 cells + 20 cells + 16, cells of 32.
    EXPECT_EQ(dialog.minimumWidth(), 736);
    EXPECT_EQ(dialog.width(), 736);
    EXPECT_EQ(cancel.x(), 608);
    // The fifth slot from the right starts at 736 - 5 x 128 = 96, clear of Help, which ends at 16
    // + 48 = 64.
    EXPECT_EQ(open.x(), 96);
    EXPECT_EQ(help.geometry(), QRect(16, 432, 48, 32));
    EXPECT_LT(help.geometry().right(), open.x());
}

TEST_F(ButtonRowTest, ALongCaptionWidensTheCellsOfItsGroupOnly)
{
    QDialog dialog;
    dialog.resize(640, 480);
    // A hint of 200 does not fit the usual 112 of a span of 4, so this group's cells must grow.
    FixedHintButton wide(&dialog, QSize(200, 20)), other(&dialog), help(&dialog);
    ASSERT_EQ(wide.Adjust(&dialog, 1, 1, 4), 1);
    ASSERT_EQ(other.Adjust(&dialog, 1, 0, 4), 1);
    ASSERT_EQ(help.Adjust(&dialog, 2, 0, 2), 1);

    EXPECT_GE(wide.width(), 200);
    // The second button has a small hint but shares the wider cells; otherwise the slots of one
    // group would no longer line up.
    EXPECT_EQ(other.width(), wide.width());
    EXPECT_LT(wide.geometry().right(), other.x());
    EXPECT_EQ(help.width(), 48);
}

TEST_F(ButtonRowTest, TheRowFollowsResizesAndTheReadingDirection)
{
    QDialog dialog;
    dialog.resize(640, 480);
    FixedHintButton ok(&dialog);
    ASSERT_EQ(ok.Adjust(&dialog, 1, 0, 4), 1);
    // Qt holds back the resize event of a hidden widget, so the dialog is shown before it is
    // resized.
    dialog.show();
    dialog.resize(800, 600);
    // 800 - 128 = 672 across and 600 - 16 - 32 = 552 down.
    EXPECT_EQ(ok.geometry(), QRect(672, 552, 112, 32));

    dialog.setLayoutDirection(Qt::RightToLeft);
    // Right to left, the group that counts from the right starts at the left margin; size and
    // height stay the same.
    EXPECT_EQ(ok.geometry(), QRect(16, 552, 112, 32));
}

TEST_F(ButtonRowTest, InALaidOutDialogTheRowLeavesTheLayoutAndKeepsClearOfTheContents)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* content = new QTextEdit(&dialog);
    layout->addWidget(content);
    // The buttons start in a layout inside the dialog's layout, so Adjust has to find them below
    // the top level to take them out.
    auto* buttons = new QHBoxLayout;
    auto* ok = new FixedHintButton(&dialog);
    auto* cancel = new FixedHintButton(&dialog);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    ASSERT_EQ(ok->Adjust(&dialog, 1, 1, 4), 1);
    ASSERT_EQ(cancel->Adjust(&dialog, 1, 0, 4), 1);
    // A layout that still held the buttons would move them back each time it is activated.
    EXPECT_FALSE(inLayout(layout, ok));
    EXPECT_FALSE(inLayout(layout, cancel));
    EXPECT_EQ(ok->parentWidget(), &dialog);

    dialog.resize(500, 300);
    dialog.show();
    // Lays the contents out now instead of when the posted layout request is handled.
    layout->activate();
    EXPECT_EQ(cancel->geometry(), QRect(500 - 128, 300 - 48, 112, 32));
    EXPECT_EQ(ok->geometry(), QRect(500 - 256, 300 - 48, 112, 32));
    EXPECT_LT(content->geometry().bottom(), ok->y());

    // Shrinking stops where the row and the contents still fit.
    dialog.resize(10, 10);
    // Two slots of span 4 are 8 cells: 16 + 256 + 16 = 288 is the least width.
    EXPECT_GE(dialog.width(), 16 + 8 * 32 + 16);
    EXPECT_LT(content->geometry().bottom(), ok->y());
}

TEST_F(ButtonRowTest, TheSecondNameAndTheColourSetterAreTheColourButtons)
{
    static_assert(std::is_same_v<CColorBtn, CColorButton>);
    CColorBtn button;
    button.SetColor(CColorButton::kCancelFace);
    EXPECT_EQ(button.GetFaceColor(), CColorButton::kCancelFace);
    // The colour is set through the palette's Button role, not just remembered by the button.
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(255, 191, 191));
}

}  // namespace
