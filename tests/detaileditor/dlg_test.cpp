// The detail editor's window and start, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "DetailApp.h"
#include "DetailDlg.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/SearchDlg.h"
#include "support/Keys.h"
#include "support/OneStoreFixture.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"

using namespace qv700test;

namespace {

// Runs the whole editor, from command line to window. m_interaction gives the answers queued with
// answer() and records what was shown, so an answer must be queued before the step that asks.
class DetailDlgTest : public OneStoreTest {
protected:
    // Starts the editor as the detail setting tool or a settings program does.
    std::unique_ptr<CDetailEditorApp> Start(const QString& program, const QStringList& arguments, int expected = 1)
    {
        // Returned after a refused start too, with `expected` 0. The app holds the editor's lock
        // on its file until it is destroyed, so a test keeps it as long as the window is needed
        // and resets it before opening the same file again.
        auto app = std::make_unique<CDetailEditorApp>(program);
        EXPECT_EQ(app->InitInstance(arguments), expected);
        return app;
    }
    std::unique_ptr<CDetailEditorApp> OpenClerks()
    {
        return Start("QV700DE", {QString::fromStdString(Mainte(20).string()), "/LAUNCHREG"});
    }
    // Types `text` into the cell's editor and presses Enter.
    void EditCell(CDetailDlg* dlg, int row, int column, const QString& text)
    {
        QTableView* view = dlg->View();
        view->setCurrentIndex(dlg->Model()->index(row, column));
        view->setFocus();
        PressKey(view, Qt::Key_Return);
        auto* edit = view->findChild<QLineEdit*>("cellEditor");
        // Leaves EditCell, not the test: if no editor opens, the caller's own checks still run, on
        // the unchanged cell.
        ASSERT_NE(edit, nullptr);
        // insert replaces the selection as typing would and marks the edit as modified; setText
        // would reset that mark.
        edit->selectAll();
        edit->insert(text);
        PressKey(edit, Qt::Key_Return);
        // processEvents does not carry out deferred deletes, hence the explicit call after it.
        // Without that, findChild could return the old "cellEditor" for the next cell.
        QApplication::processEvents();
        // The closed editor goes now, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The keys of the messages `step` shows, in order: a step that should
    // have shown one and showed nothing gives an empty list, not the key an
    // earlier step left last.
    std::vector<std::string> ShownBy(const std::function<void()>& step)
    {
        // Counts first, so that messages from earlier steps stay out of the result.
        const size_t before = m_interaction.shown.size();
        step();
        return m_interaction.keysSince(before);
    }
    using Keys = std::vector<std::string>;

    ScriptedInteraction m_interaction;
};

}  // namespace

TEST_F(DetailDlgTest, EditsAClerkAndSavesIt)
{
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Detail Settings - Clerks");
    EXPECT_EQ(dlg->Model()->rowCount(), 20);
    auto* save = dlg->findChild<QPushButton*>("save");
    // Nothing has changed yet, so there is nothing to save; the button comes on with the first
    // change and goes off again after the save.
    EXPECT_FALSE(save->isEnabled());

    EditCell(dlg, 2, 1, "Anna");
    EXPECT_EQ(dlg->Model()->index(2, 1).data().toString(), "Anna");
    EXPECT_EQ(dlg->Model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(),
              QColor(CPgmListModel::kModifiedColor));
    EXPECT_TRUE(save->isEnabled());

    // A choice field gets a drop-down list of its allowed values.
    dlg->View()->setCurrentIndex(dlg->Model()->index(2, 3));
    PressKey(dlg->View(), Qt::Key_Return);
    auto* combo = dlg->View()->findChild<QComboBox*>("cellEditor");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // Entry 1 is the second value, "2", which the file stores in two digits as "02". The code
    // "0000" between name and choice stays as it was.
    combo->setCurrentIndex(1);
    PressKey(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dlg->Model()->index(2, 3).data().toString(), "2");

    EXPECT_EQ(ShownBy([&] { save->click(); }), Keys{});
    EXPECT_FALSE(save->isEnabled());
    EXPECT_NE(readFile(Mainte(20)).find("0003,\"Anna        \",\"0000\",\"02\""), std::string::npos);

    // A fresh change after the save, so that Back has something to ask about. The answer No closes
    // the window and drops it.
    EditCell(dlg, 3, 1, "Ben");
    dlg->View()->setCurrentIndex(dlg->Model()->index(4, 1));
    EXPECT_TRUE(dlg->grab().save(qv700test::ScreenshotPath("detaileditor.png")));
    m_interaction.answer(ECR_ANSWER_NO);
    EXPECT_EQ(ShownBy([&] { dlg->findChild<QPushButton*>("back")->click(); }), Keys{"CRDS_DE_CONFIRM_SAVE"});
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(DetailDlgTest, ARefusedValueIsExplainedAndLeavesTheCell)
{
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    EXPECT_EQ(ShownBy([&] {
                  EditCell(dlg, 0, 1, "Boss, Big");
                  // Still inside the step, so that a refusal shown from a later event counts for
                  // it as well.
                  QApplication::processEvents();
              }),
              Keys{"CRDS_VALUE_ERR_COMMA"});
    EXPECT_EQ(dlg->Model()->index(0, 1).data().toString(), "Manager");
    EXPECT_FALSE(dlg->Sheet().Modified());
    // The read-only record number takes no edit.
    dlg->View()->setCurrentIndex(dlg->Model()->index(0, 0));
    PressKey(dlg->View(), Qt::Key_Return);
    // Return opens no editor here. The lookup can be relied on since EditCell has already deleted
    // its own editor.
    EXPECT_EQ(dlg->View()->findChild<QLineEdit*>("cellEditor"), nullptr);
}

TEST_F(DetailDlgTest, ClosingWithChangesAsks)
{
    const std::string before = readFile(Mainte(20));
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    EXPECT_EQ(ShownBy([&] { EditCell(dlg, 0, 1, "Boss"); }), Keys{});
    // Cancel keeps the window and the change alike, which the next close proves by asking again.
    // No then closes and leaves the file as it was.
    m_interaction.answer(ECR_ANSWER_CANCEL);
    EXPECT_EQ(ShownBy([&] { dlg->close(); }), Keys{"CRDS_DE_CONFIRM_SAVE"});
    EXPECT_TRUE(dlg->isVisible());
    m_interaction.answer(ECR_ANSWER_NO);
    EXPECT_EQ(ShownBy([&] { dlg->close(); }), Keys{"CRDS_DE_CONFIRM_SAVE"});
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(readFile(Mainte(20)), before);
    app.reset();  // the editor's lock goes with it

    // Works because the first app is gone; while it lives, a second start on the same file returns
    // 0.
    auto again = OpenClerks();
    EditCell(again->Dialog(), 0, 1, "Boss");
    m_interaction.answer(ECR_ANSWER_YES);
    EXPECT_EQ(ShownBy([&] { again->Dialog()->close(); }), Keys{"CRDS_DE_CONFIRM_SAVE"});
    EXPECT_FALSE(again->Dialog()->isVisible());
    EXPECT_NE(readFile(Mainte(20)).find("0001,\"Boss        \""), std::string::npos);
}

TEST_F(DetailDlgTest, BackWithARefusedValueSaysSoAndAsks)
{
    const std::string before = readFile(Mainte(20));
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    // A value typed into a cell, not yet confirmed, that the sheet refuses.
    auto typeWithoutEnter = [&](const QString& text) {
        // Leaves the editor open with its text uncommitted, the state a click on Back finds when
        // the user has not pressed Enter.
        dlg->View()->setCurrentIndex(dlg->Model()->index(0, 1));
        dlg->View()->setFocus();
        PressKey(dlg->View(), Qt::Key_Return);
        auto* edit = dlg->View()->findChild<QLineEdit*>("cellEditor");
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(text);
    };
    typeWithoutEnter("Boss, Big");
    m_interaction.answer(ECR_ANSWER_NO);
    // Back first tries to commit the open edit, which gives the comma refusal, and then asks
    // whether to drop the value. The order of the two keys is checked too. No keeps the window
    // open; Yes, further down, closes it without writing.
    EXPECT_EQ(ShownBy([&] { dlg->findChild<QPushButton*>("back")->click(); }),
              (Keys{"CRDS_VALUE_ERR_COMMA", "CRDS_DE_CONFIRM_DROP"}));
    EXPECT_TRUE(dlg->isVisible());
    // The refusal is not shown a second time.
    EXPECT_EQ(ShownBy([] { QApplication::processEvents(); }), Keys{});

    typeWithoutEnter("Boss, Big");
    m_interaction.answer(ECR_ANSWER_YES);
    EXPECT_EQ(ShownBy([&] { dlg->findChild<QPushButton*>("back")->click(); }),
              (Keys{"CRDS_VALUE_ERR_COMMA", "CRDS_DE_CONFIRM_DROP"}));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(readFile(Mainte(20)), before);
}

TEST_F(DetailDlgTest, RestoreAndSearchWorkOnTheCurrentRecord)
{
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    EditCell(dlg, 1, 1, "Deputy");
    // Restore asks first: Cancel keeps the typed value, OK puts the default back.
    m_interaction.answer(ECR_ANSWER_CANCEL);
    EXPECT_EQ(ShownBy([&] { dlg->findChild<QPushButton*>("restore")->click(); }), Keys{"CRDS_DE_CONFIRM_DEFAULT"});
    EXPECT_EQ(dlg->Model()->index(1, 1).data().toString(), "Deputy");
    m_interaction.answer(ECR_ANSWER_OK);
    EXPECT_EQ(ShownBy([&] { dlg->findChild<QPushButton*>("restore")->click(); }), Keys{"CRDS_DE_CONFIRM_DEFAULT"});
    EXPECT_EQ(dlg->Model()->index(1, 1).data().toString(), "Supervisor");
    // No change is left, unlike after restoring a record that was saved with other values:
    // "Deputy" never reached the file, so the default equals what is stored.
    EXPECT_FALSE(dlg->Sheet().Modified());

    // The click returns while the search dialog stays open; the test fills it in and calls
    // RunSearch itself.
    dlg->findChild<QPushButton*>("search")->click();
    CSearchDlg* search = dlg->SearchDialog();
    ASSERT_NE(search, nullptr);
    search->SelectSearchMode(SEARCH_MODE_TEXT);
    search->GetSearchEdit(SEARCH_MODE_TEXT)->setText("clerk 07");
    EXPECT_EQ(ShownBy([&] { dlg->RunSearch(true); }), Keys{});
    EXPECT_EQ(dlg->View()->currentIndex().row(), 6);
    search->SelectSearchMode(SEARCH_MODE_JUMP);
    // There are 20 records, so 30 gives the message, and the current row stays at 6, where the
    // text search for record 7 left it.
    search->GetSearchEdit(SEARCH_MODE_JUMP)->setText("30");
    EXPECT_EQ(ShownBy([&] { dlg->RunSearch(true); }), Keys{"CRDS_DE_NORECORD"});
    EXPECT_EQ(dlg->View()->currentIndex().row(), 6);
}

TEST_F(DetailDlgTest, StartOpensOnlyTheStoresProgramFiles)
{
    // A settings program opens the file its switch names for the model.
    {
        // Both editors live to the end of this block. The clerks' lock is what ends the second
        // start, while the general settings, another file, open beside it.
        auto clerks = Start("QV700CP", {"/PC"});
        ASSERT_NE(clerks->Dialog(), nullptr);
        EXPECT_EQ(clerks->Sheet()->FileNo(), 20);
        // The same file once: a second editor on it ends at once.
        Start("QV700DE", {QString::fromStdString(Mainte(20).string()), "/LAUNCHREG"}, 0);
        auto general = Start("QV700BS", {"/AS"});
        EXPECT_EQ(general->Sheet()->FileNo(), 39);
        EXPECT_TRUE(general->Sheet()->Transposed());
        // A list of settings offers no record number to go to.
        general->Dialog()->findChild<QPushButton*>("search")->click();
        ASSERT_NE(general->Dialog()->SearchDialog(), nullptr);
        // A null edit means the mode is not offered. The file is turned on its side, so its rows
        // are settings and not records.
        EXPECT_EQ(general->Dialog()->SearchDialog()->GetSearchEdit(SEARCH_MODE_JUMP), nullptr);
        EXPECT_NE(general->Dialog()->SearchDialog()->GetSearchEdit(SEARCH_MODE_TEXT), nullptr);
    }
    // The second start on the clerks file thus ended silently, without a message.
    EXPECT_TRUE(m_interaction.shown.empty());

    // Each start must end with 0, one message and the stop icon. /T and /NS name no file; the /tmp
    // path has a proper file name but lies outside the store, and with no arguments there is no
    // path at all.
    const struct {
        const char* program;
        QStringList arguments;
        const char* key;
    } refused[] = {
        {"QV700TK", {"/T"}, "CRDS_DE_NO_SETTINGS"},
        {"QV700BS", {"/NS"}, "CRDS_DE_NO_SETTINGS"},
        {"QV700DE", {"/tmp/FILE020P.TXT", "/LAUNCHREG"}, "CRDS_DE_ERR_NOTSTOREFILE"},
        {"QV700DE", {}, "CRDS_DE_ERR_NOTSTOREFILE"},
        {"QV700DE", {QString::fromStdString(Mainte(70).string())}, "CRDS_DE_ERR_DATAFILE"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.program + (" " + r.arguments.join(' ').toStdString()));
        // An ASSERT, because the next line reads the last message and needs one to exist.
        ASSERT_EQ(ShownBy([&] { Start(r.program, r.arguments, 0); }), Keys{r.key});
        EXPECT_EQ(m_interaction.shown.back().icon, ECR_ICON_STOP);
    }
    // The OES terminal's files open too.
    auto oes =
        Start("QV700DE",
              {QString::fromStdString((databasePath() / "STORE001" / "OES" / "MAINTE" / "FILE040P.TXT").string())});
    EXPECT_EQ(oes->Sheet()->FileNo(), 40);

    // No active store: no window, no message.
    ASSERT_EQ(CUserNo::SetActiveUser(0, QV700_NO_USER, QV700_NO_USER), 1);
    EXPECT_EQ(ShownBy([&] { Start("QV700CP", {"/PC"}, 0); }), Keys{});
}

TEST_F(DetailDlgTest, PricesRatesAndNamesReadAsTheShopOwnerReadsThem)
{
    auto plus = Start("QV700DE", {QString::fromStdString(Mainte(2).string()), "/LAUNCHREG"});
    CDetailDlg* dlg = plus->Dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    // The record numbers stand in the row header, in view whatever scrolls.
    EXPECT_TRUE(dlg->View()->isColumnHidden(0));
    EXPECT_TRUE(dlg->View()->verticalHeader()->isVisible());
    EXPECT_EQ(dlg->Model()->headerData(0, Qt::Vertical).toString(), "1");
    // Hiding column 0 in the view leaves the model's numbering alone: the price is still column 2,
    // and EditCell takes the same indexes as for the clerks.
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "1.09");
    EXPECT_EQ(ShownBy([&] { EditCell(dlg, 0, 2, "1.50"); }), Keys{});
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "1.50");
    // An ASSERT again, as the check of the message text below reads the last message shown. The
    // refused price leaves 0.99 in the cell, and the text names the limit, two decimal places.
    ASSERT_EQ(ShownBy([&] {
                  EditCell(dlg, 1, 2, "1.999");
                  QApplication::processEvents();
              }),
              Keys{"CRDS_VALUE_ERR_DECIMALS"})
        << dlg->Sheet().ChangeCount();
    EXPECT_EQ(dlg->Model()->index(1, 2).data().toString().toStdString(), "0.99");
    EXPECT_NE(m_interaction.shown.back().text.find("2 decimal places"), std::string::npos);
    dlg->findChild<QPushButton*>("save")->click();
    EXPECT_NE(readFile(Mainte(2)).find("00001,\"Whole Milk 0.5L \",\"00000150\""), std::string::npos);
    EXPECT_FALSE(dlg->findChild<QCheckBox*>("showSecrets")->isVisible());
    dlg->View()->scrollTo(dlg->Model()->index(40, 12));
    dlg->View()->setCurrentIndex(dlg->Model()->index(40, 10));
    EXPECT_TRUE(dlg->grab().save(qv700test::ScreenshotPath("detaileditor_plu.png")));
    // Nothing is unsaved, so closing has nothing to ask; reset then destroys the app and its lock.
    dlg->close();
    plus.reset();

    auto tax = Start("QV700DE", {QString::fromStdString(Mainte(12).string()), "/LAUNCHREG"});
    tax->Dialog()->show();
    EXPECT_EQ(tax->Dialog()->Model()->index(1, 1).data().toString(), "20.0000%");
    EXPECT_EQ(tax->Dialog()->Model()->index(0, 1).data().toString(), "Inclusive");
    EXPECT_TRUE(tax->Dialog()->grab().save(qv700test::ScreenshotPath("detaileditor_tax.png")));
    tax->Dialog()->close();
    tax.reset();

    auto general = Start("QV700BS", {"/AS"});
    general->Dialog()->show();
    EXPECT_EQ(general->Dialog()->Model()->index(1, 1).data().toString(), "VAT");
    general->Dialog()->View()->setCurrentIndex(general->Dialog()->Model()->index(1, 1));
    PressKey(general->Dialog()->View(), Qt::Key_Return);
    auto* combo = general->Dialog()->View()->findChild<QComboBox*>("cellEditor");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(2), "Canada");
    // Escape closes the list without choosing, so the picture shows the setting unchanged.
    PressKey(combo, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(general->Dialog()->grab().save(qv700test::ScreenshotPath("detaileditor_general.png")));
}

TEST_F(DetailDlgTest, SecretCodesShowOnlyWhenAskedFor)
{
    auto app = OpenClerks();
    CDetailDlg* dlg = app->Dialog();
    dlg->show();
    auto* reveal = dlg->findChild<QCheckBox*>("showSecrets");
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(reveal->isVisible());
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "****");
    // A hidden secret is typed anew in a hidden edit.
    dlg->View()->setCurrentIndex(dlg->Model()->index(0, 2));
    dlg->View()->setFocus();
    PressKey(dlg->View(), Qt::Key_Return);
    auto* edit = dlg->View()->findChild<QLineEdit*>("cellEditor");
    ASSERT_NE(edit, nullptr);
    // The stored code is not copied into the edit, hence the empty text; the user types a new code
    // without seeing it. With nothing to replace, insert needs no selectAll before it.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->insert("4711");
    PressKey(edit, Qt::Key_Return);
    QApplication::processEvents();
    // The new code is taken but still masked; ticking the box changes the display, and the file
    // then receives the real digits.
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "****");
    reveal->setChecked(true);
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "4711");
    dlg->findChild<QPushButton*>("save")->click();
    EXPECT_NE(readFile(Mainte(20)).find("0001,\"Manager     \",\"4711\""), std::string::npos);
}

TEST_F(DetailDlgTest, ALinkOfManyRecordsIsTypedByName)
{
    auto app = Start("QV700DE", {QString::fromStdString(Mainte(4).string()), "/LAUNCHREG"});
    CDetailDlg* dlg = app->Dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    // Record 1's linked PLU, the last column.
    const int column = dlg->Model()->columnCount() - 1;
    EXPECT_EQ(dlg->Model()->index(0, column).data().toString(), "Whole Milk 0.5L");
    // A name is typed but a number is stored: Skim Milk is PLU 2, so the record's last value
    // becomes "0002". The record's own name and price stay.
    EditCell(dlg, 0, column, "Skim Milk 0.5L");
    EXPECT_EQ(dlg->Model()->index(0, column).data().toString(), "Skim Milk 0.5L");
    dlg->findChild<QPushButton*>("save")->click();
    EXPECT_NE(
        readFile(Mainte(4)).find("0001,\"2000000000015E\",\"Whole Milk 0.5L \",\"00000109\",\"01\",\"02\",\"0002\""),
        std::string::npos);
}

TEST_F(DetailDlgTest, APriceTypedAndGivenUpWithEscapeOrAClickElsewhereWritesNothing)
{
    const std::string before = readFile(Mainte(2));
    auto app = Start("QV700DE", {QString::fromStdString(Mainte(2).string()), "/LAUNCHREG"});
    CDetailDlg* dlg = app->Dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    QTableView* view = dlg->View();
    // Escape: the typed price is dropped.
    view->setCurrentIndex(dlg->Model()->index(0, 2));
    // Done by hand, as EditCell would confirm the price with Enter.
    view->setFocus();
    PressKey(view, Qt::Key_Return);
    auto* edit = view->findChild<QLineEdit*>("cellEditor");
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert("9.99");
    PressKey(edit, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlg->Model()->index(0, 2).data().toString(), "1.09");
    EXPECT_FALSE(dlg->Sheet().Modified());
    // An edit opened and left unchanged changes nothing either.
    view->setCurrentIndex(dlg->Model()->index(1, 2));
    PressKey(view, Qt::Key_Return);
    // Moving to another row ends the open edit without Enter or Escape. Its text is the one it
    // started with, so no change may come of it.
    view->setCurrentIndex(dlg->Model()->index(3, 2));
    QApplication::processEvents();
    EXPECT_FALSE(dlg->Sheet().Modified());
    // Back asks nothing, and the file is byte for byte as it was.
    const size_t shown = m_interaction.shown.size();
    dlg->findChild<QPushButton*>("back")->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(m_interaction.shown.size(), shown);
    EXPECT_EQ(readFile(Mainte(2)), before);
}
