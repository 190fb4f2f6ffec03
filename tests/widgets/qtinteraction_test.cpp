/*
 * Drives the message box, range, list and file dialogs of CQtInteraction as a user would, and
 * checks both what they show and what the calls answer. A dialog call returns only once its dialog
 * is closed, so a test first hands WhenModal a callback and then makes the call. The callback
 * looks at the open dialog, works its controls and closes it; what it saw comes back through
 * locals captured by reference and is checked after the call. The last two tests open no dialog
 * and check the filter conversion and the button colours directly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/QtInteraction.h"
#include "basekit/widgets/WaitCursor.h"
#include "support/Keys.h"
#include "support/ModalDriver.h"
#include "support/TestDataRoot.h"

namespace {

using qv700test::Child;
using qv700test::WhenModal;

// Counts the help requests of the dialogs.
class HelpCountingInteraction : public CQtInteraction {
public:
    // Only records the request and does not call the base class, so the dialog under test stays
    // the one in front.
    void ShowHelp(QWidget* dialog) override
    {
        ++helpShown;
        helpOver = dialog;
    }
    int helpShown = 0;
    // Kept for comparing addresses only: the dialog may be gone by the time a test reads this.
    QWidget* helpOver = nullptr;
};

class QtInteractionTest : public qv700test::DataRootTest {
protected:
    // GoogleTest builds a new fixture for each test, so the help count starts at 0 every time.
    HelpCountingInteraction interaction;
};

// One row of the table: what is asked for, the icon that must appear, the button to press and the
// answer that must come back.
struct BoxCase {
    EcrMsgIcon icon;
    EcrMsgButtons buttons;
    QMessageBox::Icon shownIcon;
    // Has to belong to the set in buttons: QMessageBox::button() gives null for a button the box
    // does not have, and the test clicks the result.
    QMessageBox::StandardButton pressed;
    int answer;
};

// Joins the fixture's interaction with GetParam(), so one test body serves every row.
class MessageBoxTest : public QtInteractionTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTheIconAndAnswersTheButtonPressed)
{
    const BoxCase c = GetParam();
    EcrMessage message;
    message.text = "Something happened.";
    message.icon = c.icon;
    message.buttons = c.buttons;
    // No row expects NoIcon, so the check below fails if the callback never ran.
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    QString caption;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Leaves the callback only, not the test; the checks after the call still run.
        ASSERT_NE(box, nullptr);
        shown = box->icon();
        caption = box->windowTitle();
        box->button(c.pressed)->click();
    });
    EXPECT_EQ(interaction.MessageBox(message), c.answer);
    EXPECT_EQ(shown, c.shownIcon);
    EXPECT_EQ(caption, QApplication::applicationName());  // no caption given
}

// Each row has its own icon and button set, and two rows press No or Cancel, so an implementation
// with one fixed answer cannot pass.
INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxTest,
                         ::testing::Values(BoxCase{ECR_ICON_STOP, ECR_BUTTONS_OK, QMessageBox::Critical,
                                                   QMessageBox::Ok, ECR_ANSWER_OK},
                                           BoxCase{ECR_ICON_EXCLAMATION, ECR_BUTTONS_YESNO, QMessageBox::Warning,
                                                   QMessageBox::No, ECR_ANSWER_NO},
                                           BoxCase{ECR_ICON_QUESTION, ECR_BUTTONS_YESNOCANCEL, QMessageBox::Question,
                                                   QMessageBox::Yes, ECR_ANSWER_YES},
                                           BoxCase{ECR_ICON_INFORMATION, ECR_BUTTONS_OKCANCEL, QMessageBox::Information,
                                                   QMessageBox::Cancel, ECR_ANSWER_CANCEL}));

// A question asked in the middle of long work shows the ordinary cursor; the
// wait cursor comes back when the box closes.
TEST_F(QtInteractionTest, ABoxLiftsTheWaitCursorWhileItIsShown)
{
    // Must live to the end of the test, because the last two checks look for its cursor after the
    // box has closed.
    CWaitCursor wait;
    EcrMessage message;
    message.text = "Go on?";
    message.buttons = ECR_BUTTONS_YESNO;
    // Starts at the failing value, so the test passes only if the callback really looked at the
    // cursor.
    bool cursorDuringBox = true;
    WhenModal([&](QWidget* modal) {
        cursorDuringBox = QGuiApplication::overrideCursor() != nullptr;
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(interaction.MessageBox(message), ECR_ANSWER_YES);
    EXPECT_FALSE(cursorDuringBox);
    // An ASSERT because the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// With Yes and No on offer, closing the window counts as No, so dismissing a question about
// replacing a file is never taken as consent. A caption given in the request is shown as it
// stands.
TEST_F(QtInteractionTest, ABoxClosedWithoutAButtonAnswersItsSafestChoice)
{
    EcrMessage message;
    message.text = "Replace the file?";
    message.caption = "Save";
    message.icon = ECR_ICON_EXCLAMATION;
    message.buttons = ECR_BUTTONS_YESNO;
    QString caption;
    WhenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        modal->close();
    });
    EXPECT_EQ(interaction.MessageBox(message), ECR_ANSWER_NO);
    EXPECT_EQ(caption, "Save");
}

TEST_F(QtInteractionTest, TheRangeDialogAnswersTheChoiceAndOffersBaseFieldsOnlyWhenAllowed)
{
    EcrRangeRequest request;
    request.title = "Read program file";
    // Neither possible answer is -1, so the 0 expected below proves that the call wrote it.
    int allRecords = -1;
    WhenModal([](QWidget* dialog) {
        EXPECT_TRUE(Child<QRadioButton>(dialog, "allRecords")->isChecked());
        Child<QRadioButton>(dialog, "baseFields")->click();
        Child<QPushButton>(dialog, "ok")->click();
    });
    ASSERT_EQ(interaction.ChooseImportRange(request, &allRecords), 1);
    EXPECT_EQ(allRecords, 0);

    // The same request again, now with the base fields ruled out. allRecords still holds 0 from
    // the first round, so the 1 expected below has to be a fresh answer.
    request.allOnly = true;
    bool baseEnabled = true;
    WhenModal([&](QWidget* dialog) {
        baseEnabled = Child<QRadioButton>(dialog, "baseFields")->isEnabled();
        Child<QPushButton>(dialog, "ok")->click();
    });
    ASSERT_EQ(interaction.ChooseImportRange(request, &allRecords), 1);
    EXPECT_FALSE(baseEnabled);
    EXPECT_EQ(allRecords, 1);

    WhenModal([](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    // A value no answer uses: Cancel must return 0 and leave the caller's variable alone.
    allRecords = 5;
    EXPECT_EQ(interaction.ChooseImportRange(request, &allRecords), 0);
    EXPECT_EQ(allRecords, 5);
}

TEST_F(QtInteractionTest, TheRangeDialogWarnsFramesTheChoicesAndTakesEnterOnlyOnItsButtons)
{
    EcrRangeRequest request;
    request.message = "The file will be overwritten.";
    request.areaLabel = "What to read";
    request.okLabel = "Go";
    request.cancelLabel = "Stop";
    int allRecords = -1;
    bool stillOpen = false;
    WhenModal([&](QWidget* dialog) {
        EXPECT_FALSE(Child<QLabel>(dialog, "warningIcon")->pixmap().isNull());
        EXPECT_EQ(Child<QGroupBox>(dialog, "readArea")->title(), "What to read");
        EXPECT_TRUE(Child<QGroupBox>(dialog, "readArea")->isAncestorOf(Child<QRadioButton>(dialog, "baseFields")));
        EXPECT_EQ(Child<QPushButton>(dialog, "ok")->text(), "Go");
        EXPECT_EQ(Child<QPushButton>(dialog, "cancel")->text(), "Stop");
        // Enter on a choice (or anywhere but the buttons) confirms nothing.
        auto* base = Child<QRadioButton>(dialog, "baseFields");
        base->setFocus();
        // Picks the choice that is not the default, so the final answer of 0 shows that it
        // survived the ignored Enter keys.
        base->click();
        qv700test::PressKey(base, Qt::Key_Return);
        // Qt tells Key_Return on the main keyboard from Key_Enter on the keypad; both must be
        // ignored here.
        qv700test::PressKey(dialog, Qt::Key_Enter);
        // Noted before OK is pressed, as the dialog closes in either case by the end of the
        // callback.
        stillOpen = dialog->isVisible();
        // F1 asks for the manual over the dialog.
        qv700test::PressKey(dialog, Qt::Key_F1);
        // Lets events still in the queue be handled while the dialog is open, before Enter on OK
        // closes it.
        QApplication::processEvents();
        auto* ok = Child<QPushButton>(dialog, "ok");
        // Enter counts only on a focused button, so the focus has to move off the radio button
        // first.
        ok->setFocus();
        qv700test::PressKey(ok, Qt::Key_Return);
    });
    ASSERT_EQ(interaction.ChooseImportRange(request, &allRecords), 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(allRecords, 0);
    EXPECT_EQ(interaction.helpShown, 1);

    // Enter on a focused Cancel cancels.
    WhenModal([](QWidget* dialog) {
        auto* cancel = Child<QPushButton>(dialog, "cancel");
        cancel->setFocus();
        qv700test::PressKey(cancel, Qt::Key_Return);
    });
    EXPECT_EQ(interaction.ChooseImportRange(request, &allRecords), 0);
}

TEST_F(QtInteractionTest, HelpKeysOfTheDialogsAskForTheManual)
{
    EcrRangeRequest range;
    WhenModal([](QWidget* dialog) {
        qv700test::PressKey(dialog, Qt::Key_Help);
        Child<QPushButton>(dialog, "cancel")->click();
    });
    // The answer is of no interest here, so no variable is passed for it.
    interaction.ChooseImportRange(range, nullptr);
    EcrListRequest list;
    list.items = {"PLU"};
    QWidget* listDialog = nullptr;
    WhenModal([&](QWidget* dialog) {
        listDialog = dialog;
        qv700test::PressKey(dialog, Qt::Key_F1);
        Child<QPushButton>(dialog, "cancel")->click();
    });
    interaction.ChooseFromList(list, nullptr);
    // One request from the Help key in the range dialog and one from F1 in the list dialog make 2;
    // the pointer then shows that the later one came from the list dialog.
    EXPECT_EQ(interaction.helpShown, 2);
    EXPECT_EQ(interaction.helpOver, listDialog);
}

TEST_F(QtInteractionTest, TheListDialogAnswersTheSelectedRowOrMinusOneWithoutSelection)
{
    EcrListRequest request;
    request.title = "Choose a program file";
    request.items = {"PLU", "Department", "Tax"};
    // Differs from -1, which is itself a valid answer of this dialog.
    int index = -2;
    WhenModal([](QWidget* dialog) {
        auto* list = Child<QListWidget>(dialog, "items");
        EXPECT_EQ(list->count(), 3);
        // Rows count from 0, so row 2 is "Tax", the last of the three.
        list->setCurrentRow(2);
        Child<QPushButton>(dialog, "ok")->click();
    });
    ASSERT_EQ(interaction.ChooseFromList(request, &index), 1);
    EXPECT_EQ(index, 2);

    // OK without a selection still returns 1, so a caller must check the index for -1 as well as
    // the return value.
    WhenModal([](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    ASSERT_EQ(interaction.ChooseFromList(request, &index), 1);
    EXPECT_EQ(index, -1);

    WhenModal([](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    EXPECT_EQ(interaction.ChooseFromList(request, &index), 0);
}

TEST_F(QtInteractionTest, FileDialogsStartWhereAskedAndAnswerTheChosenPath)
{
    // The file has to exist, because the open dialog accepts existing files only.
    qv700test::writeFile(dataRoot() / "old.crp", "x");
    EcrFileRequest open;
    open.filter = "Archive files (*.crp)|*.crp";
    open.initialFolder = dataRoot().string();
    std::string path;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // Compared as QDir objects, so that a different spelling of the same folder does not
        // matter.
        EXPECT_EQ(QDir(dialog->directory()), QDir(QString::fromStdString(open.initialFolder)));
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Archive files (*.crp)"});
        dialog->selectFile("old.crp");
        // The cast is needed because accept is protected in QFileDialog but public in QDialog;
        // being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
    });
    ASSERT_EQ(interaction.ChooseOpenFile(open, &path), 1);
    // Asks whether both paths name the same file, whatever their separators or form.
    EXPECT_TRUE(std::filesystem::equivalent(path, dataRoot() / "old.crp"));

    EcrFileRequest save;
    save.filter = open.filter;
    save.defaultExt = "crp";
    // Given without an extension: "new" with the default extension "crp" must come back as
    // "new.crp". No such file exists, so accepting raises no overwrite question.
    save.defaultName = (dataRoot() / "new").string();
    save.confirmOverwrite = true;
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // No option was set in the request, so the dialog must not show a check box.
        EXPECT_EQ(dialog->findChild<QCheckBox*>("option"), nullptr);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
    });
    ASSERT_EQ(interaction.ChooseSaveFile(save, &path), 1);
    EXPECT_EQ(std::filesystem::path(path).filename(), "new.crp");

    // A check box that goes with the file: shown with its label and state,
    // its state answered.
    bool titles = false;
    save.optionLabel = "Titles row";
    // The request holds only a pointer, so titles must outlive the call. It gives the box its
    // first state, unticked, and receives the state after the click, true.
    save.option = &titles;
    WhenModal([](QWidget* modal) {
        auto* option = modal->findChild<QCheckBox*>("option");
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), "Titles row");
        EXPECT_FALSE(option->isChecked());
        option->click();
        static_cast<QDialog*>(qobject_cast<QFileDialog*>(modal))->accept();
    });
    ASSERT_EQ(interaction.ChooseSaveFile(save, &path), 1);
    EXPECT_TRUE(titles);

    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // A rejected dialog must return 0 and keep whatever the path held before.
    path = "unchanged";
    EXPECT_EQ(interaction.ChooseSaveFile(save, &path), 0);
    EXPECT_EQ(path, "unchanged");
}

TEST(QtFilter, TurnsRequestFiltersIntoQtNameFilters)
{
    // The input alternates descriptions and patterns, parted by bars. In the second row
    // "*.txt;*.csv" becomes "(*.txt *.csv)", the "(*.*)" inside the description gives way to
    // "(*)", and ";;" joins the two filters. A closing bar adds nothing, and a description without
    // a pattern is dropped.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Archive files (*.crp)|*.crp|", "Archive files (*.crp)"},
        {"Text|*.txt;*.csv|All files (*.*)|*.*", "Text (*.txt *.csv);;All files (*)"},
        {"", ""},
        {"Dangling description", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQtInteraction::QtFilter(c.given).toStdString(), c.expected) << c.given;
}

TEST(ColorButton, CarriesItsFaceColourInThePalette)
{
    CColorButton ok("OK", CColorButton::kOkFace);
    EXPECT_EQ(ok.palette().color(QPalette::Button), QColor(191, 201, 255));
    // A later change of colour must reach both the palette and the getter, not just the value
    // given to the constructor.
    ok.SetFaceColor(CColorButton::kHelpFace);
    EXPECT_EQ(ok.palette().color(QPalette::Button), QColor(211, 191, 255));
    // qRgb sets full opacity, so the getter has to return the colour with alpha 255 for the two to
    // be equal.
    EXPECT_EQ(ok.GetFaceColor(), qRgb(211, 191, 255));
    EXPECT_EQ(QColor(CColorButton::kCancelFace), QColor(255, 191, 191));
}

}  // namespace
