// The tax table dialog on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <utility>

#include "TaxApp.h"
#include "TaxTableDlg.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/PriceEdit.h"
#include "support/Keys.h"
#include "support/OneStoreFixture.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"

using namespace qv700test;

namespace {

// Runs the real dialog with its questions answered from a queue. The interaction is a member and
// the dialogs are locals of the test bodies, so it is installed before a dialog opens and outlasts
// it. An answer left in the queue fails the test as well.
class TaxDlgTest : public OneStoreTest {
protected:
    // The handle is bound before the dialog gets it, and show() is needed because isVisible() on
    // the dialog or its buttons is false without it. A test that wants other table contents at the
    // start sets them before calling this.
    std::unique_ptr<CTaxTableDlg> Open()
    {
        Bind();
        auto dialog = std::make_unique<CTaxTableDlg>(m_handle);
        dialog->Start();
        dialog->show();
        return dialog;
    }
    // Reads a field of file 12 through the handle instead of the dialog's controls, so it tells
    // what was stored. The row's fields start at 1, 6, 11 and 16, in the order type, rate,
    // fraction.
    uint32_t Item(int item)
    {
        tagPGMITEMFINDDATA f{};
        uint32_t v = 0;
        EXPECT_EQ(m_handle.GetPGMItemFindData(&f, 12, item, 1), 1);
        EXPECT_EQ(m_handle.GetPGMItem(&f, 1, &v, 4), 1);
        return v;
    }

    ScriptedInteraction m_interaction;
};

}  // namespace

TEST_F(TaxDlgTest, UpdateChecksConfirmsAndWrites)
{
    auto dialog = Open();
    EXPECT_TRUE(dialog->Row(0).inclusive->isChecked());
    // Rates are stored as whole numbers with four decimals implied: 200000 is shown as 20.0000.
    EXPECT_EQ(dialog->Row(0).rate->text(), "20.0000");
    // A rate the edit cannot read: the last valid one comes back, nothing is written.
    dialog->Row(1).rate->setText("12345");
    dialog->findChild<QPushButton*>("update")->click();
    // No answer is queued here, so the message must have only an OK button; a question would fail
    // the test.
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_INPUT");
    EXPECT_EQ(dialog->Row(1).rate->text(), "10.0000");
    EXPECT_EQ(dialog->focusWidget(), dialog->Row(1).rate);

    // Declined: the dialog stays, nothing written.
    const std::string before = readFile(Mainte(12));
    dialog->Row(1).rate->setText("7.5");
    dialog->Row(1).exclusive->click();
    dialog->Row(1).roundUp->click();
    m_interaction.answer(ECR_ANSWER_CANCEL);
    dialog->findChild<QPushButton*>("update")->click();
    EXPECT_EQ(readFile(Mainte(12)), before);
    EXPECT_TRUE(dialog->isVisible());

    // The declined attempt used up its answer, so the second click needs another. The edits are
    // not entered again: what is stored below must be what the controls kept after the refusal.
    m_interaction.answer(ECR_ANSWER_OK);
    dialog->findChild<QPushButton*>("update")->click();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
    EXPECT_FALSE(dialog->isVisible());
    // Row(1) is the second row, fields 6 to 8; 7.5 percent is stored as 7.5 * 10000 = 75000.
    EXPECT_EQ(Item(7), 75000u);
    EXPECT_EQ(Item(6), 2u);   // exclusive
    EXPECT_EQ(Item(8), 90u);  // round up
}

TEST_F(TaxDlgTest, FailedWriteKeepsTheDialogAndTheUsersValues)
{
    auto dialog = Open();
    dialog->Row(2).rate->setText("8.25");
    // Another program broke the file meanwhile: its record is cut short.
    const std::string whole = readFile(Mainte(12));
    // Done after Open(), so the dialog already holds good values and only the write meets the
    // short record.
    writeFile(Mainte(12), whole.substr(0, whole.size() - 40) + "\r\n");
    const std::string broken = readFile(Mainte(12));
    m_interaction.answer(ECR_ANSWER_OK);
    dialog->findChild<QPushButton*>("update")->click();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_SETWRITE_FAILED");
    EXPECT_TRUE(dialog->isVisible());
    // Still as typed, not "8.2500": the failure neither reloads nor reformats the edit.
    EXPECT_EQ(dialog->Row(2).rate->text(), "8.25");
    EXPECT_EQ(readFile(Mainte(12)), broken);
}

TEST_F(TaxDlgTest, LeavingATableBasedRowAsksFirst)
{
    Bind();
    tagPGMITEMFINDDATA f{};
    // Type 2 alone would be shown as exclusive. A parameter other than 0 makes the row
    // table-based, so field 33, the first parameter of row 1, is set along with the type in field
    // 1.
    uint32_t two = 2, five = 5;
    ASSERT_EQ(m_handle.GetPGMItemFindData(&f, 12, 1, 1), 1);
    ASSERT_EQ(m_handle.SetPGMItem(&f, 1, &two, 4), 1);
    ASSERT_EQ(m_handle.GetPGMItemFindData(&f, 12, 33, 1), 1);
    ASSERT_EQ(m_handle.SetPGMItem(&f, 1, &five, 4), 1);
    auto dialog = Open();
    const auto& row = dialog->Row(0);
    EXPECT_TRUE(row.other->isChecked());
    EXPECT_FALSE(row.rate->isEnabled());
    EXPECT_FALSE(row.roundOff->isEnabled());

    m_interaction.answer(ECR_ANSWER_NO);
    // click() checks the button before the question is answered, so after No the dialog has to
    // move the mark back to Other.
    row.inclusive->click();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_MSG_CONFIRMCHANGE");
    EXPECT_TRUE(row.other->isChecked());

    m_interaction.answer(ECR_ANSWER_YES);
    row.inclusive->click();
    EXPECT_TRUE(row.inclusive->isChecked());
    EXPECT_TRUE(row.rate->isEnabled());
    EXPECT_FALSE(row.other->isEnabled());
    // Two different questions are involved: the change of type takes Yes or No, the save takes OK
    // or Cancel.
    m_interaction.answer(ECR_ANSWER_OK);
    dialog->findChild<QPushButton*>("update")->click();
    EXPECT_EQ(Item(1), 3u);
    // The parameter set to 5 above is cleared along with the change; left in place, it would still
    // be table data under an inclusive type.
    EXPECT_EQ(Item(33), 0u);
}

TEST_F(TaxDlgTest, EnterOnlyOnButtons)
{
    auto dialog = Open();
    // In a QDialog, Return in an edit normally presses the default button. An update started that
    // way would show a message, so the empty list rules it out.
    PressKey(dialog->Row(0).rate, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_interaction.shown.empty());
    auto* cancel = dialog->findChild<QPushButton*>("cancel");
    cancel->setFocus();
    PressKey(cancel, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// The dialog as the user sees it on the shipped tax table: each of the four
// rows with its title, its type, rate and fraction choices and which of them
// can be chosen, and the buttons. Its picture is kept for a look by eye
// (support/Screenshot.h).
TEST_F(TaxDlgTest, ShowsTheFourRowsOfTheTable)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Tax Table");
    // The stored rates 200000, 100000, 55000 and 0 with their four decimals.
    const char* rates[] = {"20.0000", "10.0000", "5.5000", "0.0000"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const auto& c = dialog->Row(row);
        EXPECT_EQ(c.frame->title().toStdString(), "Tax rate " + std::to_string(row + 1));
        EXPECT_EQ(c.typeLabel->text(), "Tax type:");
        EXPECT_EQ(c.inclusive->text(), "Included in the price");
        EXPECT_EQ(c.exclusive->text(), "Added to the price");
        EXPECT_EQ(c.other->text(), "Other (tax table)");
        EXPECT_TRUE(c.inclusive->isChecked());
        EXPECT_TRUE(c.inclusive->isEnabled() && c.exclusive->isEnabled());
        EXPECT_FALSE(c.other->isEnabled());  // offered only while the row is table-based
        EXPECT_EQ(c.rateLabel->text(), "Rate:");
        EXPECT_EQ(c.rate->text().toStdString(), rates[row]);
        EXPECT_TRUE(c.rate->isEnabled());
        EXPECT_EQ(c.percent->text(), "%");
        EXPECT_EQ(c.fractionLabel->text(), "Fractions:");
        EXPECT_EQ(c.roundOff->text(), "Round off");
        EXPECT_EQ(c.omit->text(), "Cut off");
        EXPECT_EQ(c.roundUp->text(), "Round up");
        EXPECT_TRUE(c.roundOff->isChecked());
        EXPECT_TRUE(c.roundOff->isEnabled() && c.omit->isEnabled() && c.roundUp->isEnabled());
    }
    for (const auto& [name, text] :
         {std::pair{"help", "Help"}, std::pair{"update", "Update"}, std::pair{"cancel", "Cancel"}}) {
        // Found by object name, so renaming a button in the dialog breaks this lookup even when
        // its text stays the same.
        auto* button = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
    }
    EXPECT_FALSE(dialog->findChild<QPushButton*>("default")->isVisible());
    EXPECT_TRUE(m_interaction.shown.empty());
    // save() returns false when the picture cannot be written, so an unusable screenshot folder
    // fails the test too.
    EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("taxtable.png")));
}

TEST_F(TaxDlgTest, StartNeedsTheOptionAndRunsOnce)
{
    {
        CTaxTableApp app;
        EXPECT_EQ(app.InitInstance({"/P"}), 0);
        EXPECT_EQ(app.Dialog(), nullptr);
    }
    {
        // The block ends this app before the next start, so that the refusal below comes from
        // `running` and not from a dialog still open here.
        CTaxTableApp app;
        ASSERT_EQ(app.InitInstance({"/T"}), 1);
        EXPECT_TRUE(app.Dialog()->isVisible());
    }
    // Stands for a copy already running under that name; it has to stay alive until the second
    // InitInstance has returned.
    CEcrSingleInstance running(QStringLiteral("QV700TX"));
    CTaxTableApp second;
    EXPECT_EQ(second.InitInstance({"/T"}), 0);
}
