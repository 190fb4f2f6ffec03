// The item editor's windows on the offscreen platform: the list, the tabbed
// dialog, in-place editing, the yes/no pop-up, search and jump messages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <tuple>

#include "ItemApp.h"
#include "ItemStoreFixture.h"
#include "ListDlg.h"
#include "PageDlg.h"
#include "SelectRadioDlg.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/PriceEdit.h"
#include "basekit/widgets/SearchDlg.h"
#include "support/Keys.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"

using namespace qv700test;

namespace {

// Tests the list window by driving it on a fixture's program files and then comparing what is
// shown with what is stored. Open builds the item data and a started, visible list on it; a test
// then calls the list's own methods or sends key and mouse events. Results are read from three
// places: the view's model, the bytes of the program file, and Value, which reads one stored item
// through m_handle. A step that opens a modal dialog blocks, so its handler is registered with
// WhenModal beforehand, and replies to messages are queued in m_interaction the same way. View
// rows count from 0 and records from 1, so row 2 is record 3.
class ListDlgTest : public ItemStoreTest {
protected:
    // The settings path is built from dataRoot(), so the base set-up runs first.
    // QSettings::setPath has no effect on QSettings objects that already exist, so it has to come
    // before a test opens a window.
    void SetUp() override
    {
        ItemStoreTest::SetUp();
        // Window placements go to the test's own data root.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((dataRoot() / "settings").string()));
    }

    // The list is constructed on *m_data, so the fixture keeps the data while the caller owns the
    // window. A second call replaces m_data; a list from an earlier call must be destroyed before
    // that. Start is checked with EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    std::unique_ptr<CListDlg> Open(const ItemKindDef& kind)
    {
        m_data = Data(kind);
        auto list = std::make_unique<CListDlg>(*m_data);
        EXPECT_TRUE(list->Start());
        list->show();
        return list;
    }

    // Looks up the item's place for this record first, then reads it into a number. Amounts come
    // back without the decimal point: a price typed as 12.30 reads as 1230. A failed lookup or
    // read fails the test but still returns whatever v holds, 0 at the start.
    uint32_t Value(int file, int item, int record)
    {
        tagPGMITEMFINDDATA f{};
        uint32_t v = 0;
        EXPECT_EQ(m_handle.GetPGMItemFindData(&f, file, item, record), 1);
        EXPECT_EQ(m_handle.GetPGMItem(&f, record, &v, 4), 1);
        return v;
    }

    // Stands in for the user at message boxes: answer() queues the reply before the step that
    // asks, and keys() lists the messages shown so far, the latest at back().
    ScriptedInteraction m_interaction;
    // Outlives the list returned by Open, which is a local of the test body and so goes before the
    // fixture's members.
    std::unique_ptr<CItemData> m_data;
};

}  // namespace

// The file's bytes are taken before the header click and compared after it, so a sort that rewrote
// or reordered the stored records would fail here.
TEST_F(ListDlgTest, ListShowsTheRecordsAndTheHeaderSortsOnScreen)
{
    auto list = Open(PluKind());
    QTableView* view = list->View();
    ASSERT_EQ(view->model()->rowCount(), 1000);
    EXPECT_EQ(view->model()->index(6, 0).data().toString(), "00007");
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "Whole Milk 0.5L");
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "1.09");
    EXPECT_TRUE(list->findChild<QPushButton*>("change")->isEnabled());
    EXPECT_FALSE(list->findChild<QPushButton*>("print")->isVisible());
    const std::string before = readFile(Mainte(2));
    // Emits the header's signal directly, without a mouse event. Column 2 is the price; the check
    // that follows compares just the first and last of the 1000 rows.
    view->horizontalHeader()->sectionClicked(2);
    EXPECT_LE(list->List().CellValue(0, 2), list->List().CellValue(999, 2));
    EXPECT_EQ(readFile(Mainte(2)), before);
}

TEST_F(ListDlgTest, TheWideListCanBeMadeNarrower)
{
    // Opened wide enough for its columns, the PLU list can still be made as
    // narrow as the window's own layout.
    auto list = Open(PluKind());
    EXPECT_GE(list->width(), 1000);
    EXPECT_LT(list->minimumWidth(), 800);
    // A widget does not go below its minimum size on resize, so asking for exactly the minimum
    // must be granted in full; a column or button that needed more room would leave the window
    // wider.
    list->resize(list->minimumWidth(), list->height());
    EXPECT_EQ(list->width(), list->minimumWidth());
}

TEST_F(ListDlgTest, EmptyFileLeavesHelpAndBack)
{
    const std::string text = readFile(Mainte(15));
    size_t end = 0;
    // Each pass moves end just past the next line break, so after three passes it stands behind
    // the third line. The text up to there is kept and the records after it are dropped. The file
    // must have at least three such lines.
    for (int line = 0; line < 3; ++line)
        end = text.find("\r\n", end) + 2;
    writeFile(Mainte(15), text.substr(0, end));
    auto list = Open(GroupKind());
    EXPECT_EQ(list->View()->model()->rowCount(), 0);
    EXPECT_TRUE(list->findChild<QPushButton*>("help")->isEnabled());
    EXPECT_TRUE(list->findChild<QPushButton*>("back")->isEnabled());
    EXPECT_FALSE(list->findChild<QPushButton*>("change")->isEnabled());
    EXPECT_FALSE(list->findChild<QPushButton*>("search")->isEnabled());
}

// Walks one dialog through a refused OK, a corrected OK and, in a second dialog, restored defaults
// followed by Cancel. The handlers run while OnChange is blocked, so the checks after OnChange see
// the state once the dialog has closed.
TEST_F(ListDlgTest, TabbedDialogValidatesConfirmsAndSaves)
{
    auto list = Open(DepartmentKind());
    list->View()->selectRow(2);
    // First OK: a price that cannot be read; the focus goes to the price.
    WhenModal("tabDialog", [&](QWidget* dialog) {
        auto* price = Child<CPriceEdit>(dialog, "price");
        price->setText("12.345");
        // Three decimals cannot be read as a price, so this OK shows the error and leaves the
        // dialog open; the handler can go on with the same widgets.
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_INPUT");
        EXPECT_EQ(dialog->focusWidget(), price);
        EXPECT_EQ(price->text(), "12.345");  // kept for the user to correct
        price->setText("12.30");
        Child<QLineEdit>(dialog, "name")->setText("Fish");
        // Queued before the second OK, because the save confirmation comes up inside click() and
        // needs its reply at that moment.
        m_interaction.answer(ECR_ANSWER_OK);
        Child<QPushButton>(dialog, "ok")->click();
    });
    list->OnChange();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
    EXPECT_EQ(Value(1, 2, 3), 1230u);
    EXPECT_EQ(list->View()->model()->index(2, 1).data().toString(), "Fish");

    // Restore defaults reloads the page; Cancel writes nothing.
    const std::string before = readFile(Mainte(1));
    // The file now holds "Fish" for this record. Restoring defaults puts "Fruit" into the dialog's
    // field alone; the comparison after Cancel shows that "Fish" was still what the file held.
    WhenModal("tabDialog", [&](QWidget* dialog) {
        auto* page = dialog->findChild<CPageDlg*>("page");
        m_interaction.answer(ECR_ANSWER_OK);
        dynamic_cast<CTabDlg*>(dialog)->findChild<QPushButton*>("default")->click();
        EXPECT_EQ(Child<QLineEdit>(dialog, "name")->text(), "Fruit");
        EXPECT_NE(page, nullptr);
        Child<QPushButton>(dialog, "cancel")->click();
    });
    list->OnChange();
    EXPECT_EQ(readFile(Mainte(1)), before);
}

// The PLU list and the tabbed dialog of PLU 1 as the user sees them: every
// column's title and the first record's cells, the buttons, and the page with
// only name, price and department to edit. Their pictures are kept for a look
// by eye (support/Screenshot.h).
TEST_F(ListDlgTest, PluListAndPageShowTheRecord)
{
    auto list = Open(PluKind());
    EXPECT_EQ(list->windowTitle(), "PLUs");
    const QAbstractItemModel* model = list->View()->model();
    const std::vector<std::pair<const char*, const char*>> columns = {
        {"No.", "00001"},     {"Name", "Whole Milk 0.5L"}, {"Price", "1.09"},     {"Tax status", "VAT rate 2"},
        {"Open PLU", "NO"},   {"Digit limit", "5 digits"}, {"Single sale", "NO"}, {"Minus price", "NO"},
        {"Zero price", "NO"}, {"Department", "Dairy"},     {"Group", "Chilled"},
    };
    // Stops the test on a mismatch, since the loop below indexes columns by the model's column
    // number and would run past its end if the model had more.
    ASSERT_EQ(model->columnCount(), static_cast<int>(columns.size()));
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), columns[c].first) << c;
        EXPECT_EQ(model->index(0, c).data().toString(), columns[c].second) << c;
        EXPECT_FALSE(list->View()->isColumnHidden(c)) << c;
    }
    EXPECT_EQ(Child<QLabel>(list.get(), "status")->text(),
              "1000 records. Click a cell to change it; double-click a line to see all its settings.");
    for (const auto& [name, text] : {std::pair{"help", "Help"}, std::pair{"search", "Search..."},
                                     std::pair{"change", "Change..."}, std::pair{"back", "Back"}}) {
        auto* button = Child<QPushButton>(list.get(), name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text) << name;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
    }
    EXPECT_FALSE(Child<QPushButton>(list.get(), "print")->isVisible());
    EXPECT_TRUE(list->grab().save(qv700test::ScreenshotPath("itemeditor_plu_list.png")));

    // Built directly for record 1 and shown with show() instead of through OnChange, so nothing
    // blocks and no WhenModal handler is needed. Prepare comes before the fields are read, and
    // show() before the visibility checks, as a child of a hidden window never counts as visible.
    CTabDlg page(*m_data, 1, list.get());
    ASSERT_TRUE(page.Prepare());
    page.show();
    EXPECT_EQ(Child<QLabel>(&page, "recordNo")->text(), "00001");
    EXPECT_EQ(Child<QLineEdit>(&page, "name")->text(), "Whole Milk 0.5L");
    EXPECT_EQ(Child<CPriceEdit>(&page, "price")->text(), "1.09");
    EXPECT_EQ(Child<QLabel>(&page, "priceCurrency")->text(), "EUR");
    EXPECT_EQ(Child<QComboBox>(&page, "sectionLink")->currentText(), "Dairy");
    for (const char* name : {"name", "price", "sectionLink", "ok", "cancel", "help"}) {
        QWidget* control = Child<QWidget>(&page, name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << name;
    }
    // What the PLU page does not edit is neither shown nor taken.
    for (const char* name :
         {"taxStatus", "digitLimit", "openPluYes", "singleSaleYes", "minusPriceYes", "zeroPriceYes", "groupLink"}) {
        QWidget* control = Child<QWidget>(&page, name);
        ASSERT_NE(control, nullptr);
        // Both must be false: a control that is hidden but still enabled fails, and so does one
        // that is greyed out but still on the page. The check before it shows that the control
        // exists, so it is switched off and not left out.
        EXPECT_FALSE(control->isVisible() || control->isEnabled()) << name;
    }
    EXPECT_FALSE(Child<QPushButton>(&page, "default")->isVisible());
    EXPECT_TRUE(page.grab().save(qv700test::ScreenshotPath("itemeditor_plu_page.png")));
}

TEST_F(ListDlgTest, InPlaceEditMovesAndCopiesToSelectedRows)
{
    auto list = Open(PluKind());
    QTableView* view = list->View();
    // Rows 2, 5 and 9 selected (records 2, 5, 9): a price typed in row 2 goes to all three.
    view->clearSelection();
    // Select without Clear adds to the selection, so the three rows build up. The rows are one
    // less than the records: 1, 4 and 8 stand for 2, 5 and 9.
    for (int row : {1, 4, 8})
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->StartEdit(1, 2);
    auto* edit = dynamic_cast<QLineEdit*>(list->EditControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(list->grab().save(qv700test::ScreenshotPath("itemeditor_plu_cell_edit.png")));
    edit->setText("2.50");
    PressKey(edit, Qt::Key_Return);
    for (int record : {2, 5, 9})
        EXPECT_EQ(Value(2, 2, record), 250u) << record;
    // Record 3 lies between the selected ones and must keep its price; copying goes by selection,
    // not by range.
    EXPECT_NE(Value(2, 2, 3), 250u);
    // Enter went on in the same column of the next row.
    QApplication::processEvents();
    // The next row on screen, row 2, and not the next selected one, which would be row 4. The
    // event loop is run first so that the move is complete before the position is read.
    EXPECT_EQ(list->EditRow(), 2);
    EXPECT_EQ(list->EditColumn(), 2);

    // Escape leaves the record unchanged; a click elsewhere with the same text writes nothing.
    const std::string before = readFile(Mainte(2));
    // Fetched again because the edit has moved on to another cell; the pointer from the previous
    // cell must not be used any more.
    edit = dynamic_cast<QLineEdit*>(list->EditControl());
    ASSERT_NE(edit, nullptr);
    edit->setText("9.99");
    PressKey(edit, Qt::Key_Escape);
    EXPECT_EQ(readFile(Mainte(2)), before);
    EXPECT_EQ(list->EditRow(), -1);

    // Tab in the last column of the last row stays in that cell.
    const int last = view->model()->columnCount() - 1;
    // Steps left from the last column to the rightmost one that can be edited, so the test does
    // not depend on which columns are read-only. At least one column must be editable for the loop
    // to end.
    int lastEditable = last;
    while (!list->List().Editable(lastEditable))
        --lastEditable;
    list->StartEdit(999, lastEditable);
    ASSERT_NE(list->EditControl(), nullptr);
    PressKey(list->EditControl(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(list->EditRow(), 999);
    EXPECT_EQ(list->EditColumn(), lastEditable);

    // The record-number column is never edited.
    list->StartEdit(3, 0);
    // The edit in row 999 was still open, so -1 shows two things: the refused StartEdit opened
    // nothing, and it also ended the edit before it.
    EXPECT_EQ(list->EditRow(), -1);
}

TEST_F(ListDlgTest, YesNoPopupEscapeAndEnter)
{
    auto list = Open(DepartmentKind());
    const int single = 5;  // single item sale
    // Ties the bare column number to its title key, so a change in the column order stops the test
    // here instead of letting it edit another column.
    ASSERT_STREQ(list->List().ColumnDef(single).titleKey, "CRDS_CLMN_SINGLE_SALES");
    const std::string before = readFile(Mainte(1));
    list->StartEdit(0, single);
    ASSERT_NE(list->RadioPopup(), nullptr);
    PressKey(list->RadioPopup(), Qt::Key_Escape);
    // Lets pending events run before the pop-up pointer is checked for null.
    QApplication::processEvents();
    EXPECT_EQ(readFile(Mainte(1)), before);
    EXPECT_EQ(list->RadioPopup(), nullptr);

    list->StartEdit(0, single);
    ASSERT_NE(list->RadioPopup(), nullptr);
    // The first radio button is YES and is stored as 1. Checking it writes nothing yet; Enter
    // confirms the choice.
    list->RadioPopup()->Radios().front()->setChecked(true);  // YES
    PressKey(list->RadioPopup(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Value(1, 5, 1), 1u);
}

TEST_F(ListDlgTest, SearchAndJumpMessages)
{
    auto list = Open(PluKind());
    list->OnSearch();
    CSearchDlg* search = list->SearchDialog();
    ASSERT_NE(search, nullptr);
    search->SelectSearchMode(SEARCH_MODE_TEXT);
    search->GetSearchEdit(SEARCH_MODE_TEXT)->setText("butter");
    list->RunSearch(true);
    EXPECT_EQ(list->View()->currentIndex().row(), 2);
    // With the last record current there is nothing left to search, so the next run reports the
    // end and does not start again from the top, where "butter" would be found in row 2.
    list->View()->selectRow(999);
    list->RunSearch(true);
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_MSG_SEARCH_FINISH");
    EXPECT_TRUE(list->isEnabled());  // enabled again once the message is gone

    // In this mode the text is a record number: 1001 is beyond the 1000 records and gives an
    // error, while 42 makes row 41 current.
    search->SelectSearchMode(SEARCH_MODE_JUMP);
    search->GetSearchEdit(SEARCH_MODE_JUMP)->setText("1001");
    list->RunSearch(true);
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_JUMP");
    search->GetSearchEdit(SEARCH_MODE_JUMP)->setText("42");
    list->RunSearch(true);
    EXPECT_EQ(list->View()->currentIndex().row(), 41);

    // A scanning code: find next from its sixth digit on; PLU 3 has 2000000000039.
    search->SelectSearchMode(ITEMSEARCH_SCANCODE);
    search->GetSearchEdit(ITEMSEARCH_SCANCODE)->setText("20000");
    EXPECT_FALSE(search->IsDoSearch());
    search->GetSearchEdit(ITEMSEARCH_SCANCODE)->setText("2000000000039");
    EXPECT_TRUE(search->IsDoSearch());
    // The jump left row 41 current. Starting again from row 0 places the expected hit, PLU 3 in
    // row 2, after the starting point.
    list->View()->selectRow(0);
    list->RunSearch(true);
    EXPECT_EQ(list->View()->currentIndex().row(), 2);
}

TEST_F(ListDlgTest, DepartmentsHaveNoScanningCode)
{
    auto list = Open(DepartmentKind());
    list->OnSearch();
    // The name field is checked next as a counterpart: it shows that the dialog does have its
    // fields and that the scanning code alone gives null here.
    EXPECT_EQ(list->SearchDialog()->GetSearchEdit(ITEMSEARCH_SCANCODE), nullptr);
    EXPECT_NE(list->SearchDialog()->GetSearchEdit(ITEMSEARCH_NAME), nullptr);
}

TEST_F(ListDlgTest, PlacementIsKeptPerKind)
{
    {
        // Lives in an inner block so that this window is gone before the later Open replaces the
        // data it was built on.
        auto list = Open(PluKind());
        list->move(40, 30);
        list->resize(list->width() + 50, list->height() + 20);
        list->findChild<QPushButton*>("back")->click();
        EXPECT_FALSE(list->isVisible());
    }
    // Opened after SetUp redirected the path, so it reads the placement from the test's own
    // folder.
    QSettings settings("VANTO", "QV700PR");
    EXPECT_EQ(settings.value("QV700PR/PLU/showCmd").toInt(), 1);
    const int left = settings.value("QV700PR/PLU/rcNormalPosition.left").toInt();
    const int right = settings.value("QV700PR/PLU/rcNormalPosition.right").toInt();
    EXPECT_GT(right - left, 0);
    // No department list was opened, so a key for it would mean that the kinds share one
    // placement.
    EXPECT_FALSE(settings.contains("QV700PR/Department/showCmd"));

    auto again = Open(PluKind());
    // The width was changed by 50 before closing, so a window that merely opened at its usual size
    // would not match the stored right minus left.
    EXPECT_EQ(again->width(), right - left);
}

TEST_F(ListDlgTest, StartPicksTheKindAndRunsOnce)
{
    const std::tuple<QStringList, int, const char*> cases[] = {
        {{"/P"}, 2, "PLUs"},        {{"/G"}, 15, "Groups"}, {{"/S"}, 1, "Departments"},
        {{"/C"}, 1, "Departments"}, {{}, 1, "Departments"},
    };
    for (const auto& [arguments, file, title] : cases) {
        // Created inside the loop so that each application is destroyed before the next one
        // starts; an instance still alive would make InitInstance return 0.
        CItemEditorApp app;
        ASSERT_EQ(app.InitInstance(arguments), 1) << arguments.join(" ").toStdString();
        EXPECT_EQ(app.Data()->Kind().fileNo, file);
        EXPECT_TRUE(app.ListDlg()->isVisible());
        EXPECT_EQ(app.ListDlg()->windowTitle().toStdString(), title);
    }
    // A second editor while one runs ends at once, without a window.
    CEcrSingleInstance running(QStringLiteral("QV700PR"));
    // Taking the name as first instance also shows that the applications from the loop have given
    // it up. From here on this object plays the editor that is already running.
    ASSERT_EQ(running.IsFirstInstance(), 1);
    CItemEditorApp second;
    EXPECT_EQ(second.InitInstance({"/P"}), 0);
    EXPECT_EQ(second.ListDlg(), nullptr);
}

TEST_F(ListDlgTest, AStoreWithoutItsDefinitionsSaysSoAtStart)
{
    Bind();
    // Removed before the application starts, so start-up itself fails. The whole message list is
    // compared, so a second message about the same cause would fail as well.
    std::filesystem::remove(m_definitions);
    CItemEditorApp app;
    EXPECT_EQ(app.InitInstance({"/P"}), 0);
    EXPECT_EQ(m_interaction.keys(), std::vector<std::string>{"CRDS_ERR_INI_NOTFOUND"});
}

TEST_F(ListDlgTest, MissingDefinitionsAreReported)
{
    Bind();
    CItemData data(m_handle, PluKind(), "windows-1252");
    data.Init();
    // Unlike the test above, the definitions are still there for Init and vanish before Start, so
    // the failure falls in the list window. The list is built by hand because Open expects Start
    // to succeed.
    std::filesystem::remove(m_definitions);
    CListDlg list(data);
    EXPECT_FALSE(list.Start());
    EXPECT_EQ(m_interaction.keys(), std::vector<std::string>{"CRDS_ERR_INI_NOTFOUND"});
}

TEST_F(ListDlgTest, AClickOnTheListGivesUpTheYesNoPopup)
{
    auto list = Open(DepartmentKind());
    QTableView* view = list->View();
    const int single = 5;  // single item sale
    // An earlier in-place edit of a name, confirmed with Enter.
    list->StartEdit(0, 1);
    auto* name = dynamic_cast<QLineEdit*>(list->EditControl());
    ASSERT_NE(name, nullptr);
    name->setText("Milk");
    PressKey(name, Qt::Key_Return);
    QApplication::processEvents();
    // Without this the next-row edit would still be open when the pop-up starts. The snapshot that
    // follows is taken after "Milk" was saved, so it already contains that change.
    PressKey(list->EditControl(), Qt::Key_Escape);  // the edit that Enter opened on the next row
    const std::string before = readFile(Mainte(1));

    // The pop-up on row 1, then a click on row 3: nothing is written anywhere.
    list->StartEdit(0, single);
    ASSERT_NE(list->RadioPopup(), nullptr);
    list->RadioPopup()->Radios().back()->setChecked(true);  // a choice not confirmed
    const QRect row3 = view->visualRect(view->model()->index(2, 1));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row3.center());
    QApplication::processEvents();
    EXPECT_EQ(list->RadioPopup(), nullptr);
    EXPECT_EQ(readFile(Mainte(1)), before);

    // Back, Change and a search with the pop-up open write nothing either.
    for (const char* ending : {"change", "search", "back"}) {
        list->StartEdit(0, single);
        ASSERT_NE(list->RadioPopup(), nullptr) << ending;
        if (std::string(ending) == "change") {
            WhenModal("tabDialog", [&](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
            list->OnChange();
        } else if (std::string(ending) == "search") {
            list->OnSearch();
            list->SearchDialog()->SelectSearchMode(SEARCH_MODE_TEXT);
            list->SearchDialog()->GetSearchEdit(SEARCH_MODE_TEXT)->setText("bakery");
            list->RunSearch(true);
            // Checked before events are run: the search itself has to close the pop-up, not some
            // later event.
            EXPECT_EQ(list->RadioPopup(), nullptr);
        } else {
            list->findChild<QPushButton*>("back")->click();
        }
        QApplication::processEvents();
        EXPECT_EQ(readFile(Mainte(1)), before) << ending;
    }
}

TEST_F(ListDlgTest, ValuesOutsideTheirChoicesShowAndStay)
{
    // Department 3: tax status 32 and a yes/no value 2, none of their choices.
    Bind();
    // The byte holds one decimal digit in each half, so 0x32 is read back as 32 and not as 50.
    // Both values are written before Open, so the list loads them like any stored record.
    for (const auto& [itemNo, value] : {std::pair{3, 0x32u}, std::pair{5, 0x02u}}) {  // two decimal digits
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&find, 1, itemNo, 3), 1);
        const auto byte = static_cast<uint8_t>(value);
        ASSERT_EQ(m_handle.SetPGMItem(&find, 3, &byte, 1), 1);
    }
    auto list = Open(DepartmentKind());
    QTableView* view = list->View();
    EXPECT_EQ(view->model()->index(2, 5).data().toString(), "(2)");

    // The yes/no pop-up shows neither choice; Enter without a pick keeps the value.
    list->StartEdit(2, 5);
    ASSERT_NE(list->RadioPopup(), nullptr);
    // Preselecting one of the two would turn a plain Enter into a change of the stored 2.
    for (QRadioButton* radio : list->RadioPopup()->Radios())
        EXPECT_FALSE(radio->isChecked());
    PressKey(list->RadioPopup(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Value(1, 5, 3), 2u);

    // The tax cell's drop-down list holds the stored value as an entry of its
    // own; a price saved in the same record leaves it.
    list->StartEdit(2, 3);
    auto* box = dynamic_cast<QComboBox*>(list->EditControl());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Tax code 32");
    PressKey(box, Qt::Key_Escape);
    list->StartEdit(2, 2);
    auto* price = dynamic_cast<QLineEdit*>(list->EditControl());
    ASSERT_NE(price, nullptr);
    price->setText("7.77");
    PressKey(price, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Value(1, 2, 3), 777u);
    // Saving the price must not rewrite its neighbours: a tax status or yes/no value forced to a
    // listed choice on the way would show up here.
    EXPECT_EQ(Value(1, 3, 3), 32u);
    EXPECT_EQ(Value(1, 5, 3), 2u);
}

TEST_F(ListDlgTest, ARecordGoneInTheDialogReadsTheListAgain)
{
    auto list = Open(PluKind());
    // Row 699 is record 700, which exists among the 1000 records but not among the 500 that are
    // left after the cut.
    list->View()->selectRow(699);
    // Another program cuts the file to 500 records while the dialog is open.
    std::string cutFile = readFile(Mainte(2));
    // Cuts right after the line break that precedes record 501, so the line of record 500 stays
    // whole. The count in the file is then changed from "1000" to "0500", which has the same
    // length.
    cutFile.erase(cutFile.find("\r\n00501,") + 2);
    cutFile.replace(cutFile.find("\"1000\""), 6, "\"0500\"");
    WhenModal("tabDialog", [&](QWidget* dialog) {
        // Written from inside the handler, when the dialog has already opened on record 700; an
        // earlier write would test an ordinary open of a shorter file.
        writeFile(Mainte(2), cutFile);
        Child<QLineEdit>(dialog, "name")->setText("Gone");
        m_interaction.answer(ECR_ANSWER_OK);
        Child<QPushButton>(dialog, "ok")->click();
    });
    list->OnChange();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_RECORD_GONE");
    EXPECT_EQ(list->View()->model()->rowCount(), 500);
    // The file is still exactly what the other program wrote: the refused save neither added
    // record 700 again nor put "Gone" into another record.
    EXPECT_EQ(readFile(Mainte(2)), cutFile);
}

TEST_F(ListDlgTest, APressElsewhereSavesOnlyAChangedValue)
{
    auto list = Open(PluKind());
    QTableView* view = list->View();
    // A cell in another row and column than the edited one, so the click lands outside the editor.
    // Row 5 is record 6, which is checked again at the end.
    const QPoint row6 = view->visualRect(view->model()->index(5, 1)).center();

    // The value the edit started with: nothing is written.
    const std::string before = readFile(Mainte(2));
    list->StartEdit(2, 2);
    ASSERT_NE(list->EditControl(), nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row6);
    EXPECT_EQ(list->EditRow(), -1);
    EXPECT_EQ(readFile(Mainte(2)), before);

    // A changed one is written, to the edited record only.
    list->StartEdit(2, 2);
    auto* price = dynamic_cast<QLineEdit*>(list->EditControl());
    ASSERT_NE(price, nullptr);
    price->setText("4.44");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row6);
    EXPECT_EQ(list->EditRow(), -1);
    EXPECT_EQ(Value(2, 2, 3), 444u);
    // The clicked row must not receive the price, which it would if the value were saved to the
    // row that is current after the click.
    EXPECT_NE(Value(2, 2, 6), 444u);
}

TEST_F(ListDlgTest, TheCellEditorStaysOverItsCell)
{
    auto list = Open(PluKind());
    QTableView* view = list->View();
    list->StartEdit(3, 1);
    QWidget* edit = list->EditControl();
    ASSERT_NE(edit, nullptr);
    // As a child of the viewport the editor has the same coordinates as visualRect, which is what
    // lets the two positions be compared directly.
    EXPECT_EQ(edit->parentWidget(), view->viewport());
    EXPECT_EQ(edit->pos(), view->visualRect(view->model()->index(3, 1)).topLeft());
    view->verticalScrollBar()->setValue(2);
    QApplication::processEvents();
    // The cell's rectangle is worked out anew after scrolling, so an editor left at its old
    // position no longer matches.
    EXPECT_EQ(edit->pos(), view->visualRect(view->model()->index(3, 1)).topLeft());
    PressKey(edit, Qt::Key_Escape);
    // Escape clears the control at once, without a turn of the event loop; the local edit pointer
    // is not used after this.
    EXPECT_EQ(list->EditControl(), nullptr);
}
