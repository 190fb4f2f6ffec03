/*
 * Shows the records as a list and edits them in two ways: in the cell, or in the tabbed dialog for
 * the topmost selected row. A cell edit runs from StartEdit, which loads a hidden page and borrows
 * its control, through the view and the delegate to CreateCellEditor, and ends in EndEdit, which
 * commits through CommitCell and clears up through CellEditorClosed. m_editPage is the mark of a
 * running edit: it is set before the view is asked for an editor and is null once the edit is
 * over. Actions that depend on rows or the selection end the edit first.
 */
#include "ListDlg.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <ctime>

#include "CellDelegate.h"
#include "PageDlg.h"
#include "QV700brc/Help.h"
#include "SearchExDlg.h"
#include "SelectRadioDlg.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/SearchDlg.h"
#include "basekit/widgets/WaitCursor.h"

CListDlg::CListDlg(CItemData& data, QWidget* parent)
    : CPgmListDlg(ITEMEDITOR_MODULE, parent), m_data(data), m_list(data)
{
    setObjectName("QV700PRClass");
    SetPgmHandle(&data.Handle());
    BuildWindow();
}

CListDlg::~CListDlg()
{
    // An edit still open goes unsaved, before the view lets its editor go.
    EndEdit(false, false);
    qApp->removeEventFilter(this);
}

void CListDlg::BuildWindow()
{
    setWindowTitle(QString::fromLatin1(m_data.Kind().titleKey));
    BuildList("list", &m_list);
    QTableView* view = View();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Edits start the list's own way (a click on a selected row once the
    // double-click time is over, F2), never by the view's triggers.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new CCellDelegate(this);
    view->setItemDelegate(m_delegate);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    PreparePgmListView(view);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);

    m_help = AddButton("CRDC_BTN_HELP", "help", CColorButton::kHelpFace, CColorButton::kGroupLeft, 0);
    m_print = AddButton("CRDC_BTN_PRINT", "print", CColorButton::kOkFace, CColorButton::kGroupLeft, 1);
    m_print->hide();  // present, without function
    m_searchButton = AddButton("CRDC_SEARCH", "search", CColorButton::kOkFace, CColorButton::kGroupRight, 2);
    m_change = AddButton("CRDC_BTN_CHANGE", "change", CColorButton::kOkFace, CColorButton::kGroupRight, 1);
    m_back = AddButton("CRDC_BTN_BACK", "back", CColorButton::kCancelFace, CColorButton::kGroupRight, 0);

    connect(m_help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_change, &QPushButton::clicked, this, [this] { OnChange(); });
    connect(m_back, &QPushButton::clicked, this, [this] { close(); });
    connect(View(), &QTableView::clicked, this, [this](const QModelIndex& index) { OnClicked(index); });
    // The flag and the stopped timer both keep the first click of the pair from opening a cell
    // edit behind the dialog.
    connect(View(), &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        m_doubleClicked = true;
        m_clickTimer.stop();
        OnChange();
    });
    // A first click on a column sorts ascending, a second on the same column descending, a third
    // ascending again; another column starts ascending. The current record is noted by its number
    // before the sort, because its row changes, and is selected again afterwards.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        EndEdit(false, false);
        const int record = m_list.RecordOfRow(View()->currentIndex().row());
        const bool ascending = !(m_list.SortColumn() == column && m_list.SortAscending());
        CWaitCursor wait;
        m_list.Sort(column, ascending);
        Model()->Reset();
        View()->horizontalHeader()->setSortIndicatorShown(true);
        View()->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        if (record > 0)
            SelectRow(m_list.RowOfRecord(record));
    });

    auto* selectAll = new QAction(QStringLiteral("CRD_SELECT_ALLLISTITEM"), this);
    selectAll->setObjectName("selectAll");
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WindowShortcut);
    addAction(selectAll);
    connect(selectAll, &QAction::triggered, this, [this] {
        EndEdit(false, false);
        View()->selectAll();
    });
    connect(View(), &QWidget::customContextMenuRequested, this, [this, selectAll](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(selectAll);
        menu.exec(View()->viewport()->mapToGlobal(at));
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, m_help, &QPushButton::click);
    // F2 edits the current cell, for those who work with the keyboard.
    auto* edit = new QShortcut(QKeySequence(Qt::Key_F2), View());
    // Column 0 cannot be edited, so F2 there starts at column 1.
    connect(edit, &QShortcut::activated, this, [this] {
        const QModelIndex current = View()->currentIndex();
        if (current.isValid())
            StartEdit(current.row(), std::max(current.column(), 1));
    });

    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] { OnClickTimer(); });
}

// Run once after construction and before the window is shown; on false a message has been given
// and the window is not to be used. The columns are built before the records are loaded, and the
// model is reset only when both have succeeded.
bool CListDlg::Start()
{
    PrepareWindow();
    if (!m_data.Handle().ProfileExist()) {
        Message("CRDS_ERR_INI_NOTFOUND", ECR_ICON_STOP);
        return false;
    }
    {
        CWaitCursor wait;
        if (!m_list.BuildColumns() || !m_list.Load()) {
            // The wait cursor ends before the message, so that it does not stay over the box while
            // the user reads it.
            wait.End();
            Message("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
            return false;
        }
        Model()->Reset();
        SetupColumns();
    }
    if (m_list.RowCount() > 0)
        SelectRow(0);
    UpdateStatus();
    UpdateButtons();
    // Connected after the first fill; the call just above covers the state until then.
    connect(View()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    adjustSize();
    // Never smaller than the window as laid out; then wide enough for every
    // column where the screen allows (the user may make it narrower again).
    setMinimumSize(size());
    SizeToColumns();
    // The placement comes last, so the sizing above cannot overwrite what it restores.
    SetPlacement(QStringLiteral("QV700PR"), PlacementGroup());
    RestorePlacement();
    return true;
}

void CListDlg::SetupColumns()
{
    for (int c = 0; c < m_list.ColumnCount(); ++c)
        SetColumnChars(c, m_list.WidthChars(c));
}

// Rows decide whether searching, the list and the window's actions (select all) are available;
// changing needs a selection too. Call it whenever the row count may have changed, since the
// selection signal alone does not tell of that.
void CListDlg::UpdateButtons()
{
    const bool rows = m_list.RowCount() > 0;
    const bool selected = rows && View()->selectionModel() && View()->selectionModel()->hasSelection();
    m_searchButton->setEnabled(rows);
    m_change->setEnabled(selected);
    View()->setEnabled(rows);
    for (QAction* action : actions())
        action->setEnabled(rows);
}

// Keeps the current column. Without a current index the column is -1, and column 0 is taken
// instead.
void CListDlg::SelectRow(int row)
{
    SelectCell(row, std::max(View()->currentIndex().column(), 0), true);
}

void CListDlg::OnClicked(const QModelIndex& index)
{
    // The press has already ended a running edit (an edit box or drop-down
    // list saving a changed value, the yes/no pop-up nothing).
    EndEdit(false, false);
    m_doubleClicked = false;
    m_clickIndex = index;
    // Waits a little longer than the double-click time, so a second click can still cancel the
    // edit: with 400 ms set, the timer fires after 410 ms.
    m_clickTimer.start(QApplication::doubleClickInterval() + 10);
}

// The row may have lost its selection while the timer ran; such a click starts no edit.
void CListDlg::OnClickTimer()
{
    if (m_starting || m_doubleClicked || !m_clickIndex.isValid())
        return;
    if (!View()->selectionModel()->isRowSelected(m_clickIndex.row(), QModelIndex()))
        return;
    StartEdit(m_clickIndex.row(), m_clickIndex.column());
}

// An edit still open is dropped unsaved. Rows and columns outside the list, column 0 and columns
// that are not editable are passed over quietly, so callers need not check them.
void CListDlg::StartEdit(int row, int column)
{
    EndEdit(false, false);
    if (row < 0 || row >= m_list.RowCount() || column < 1 || column >= m_list.ColumnCount() || !m_list.Editable(column))
        return;
    // Keeps a click timer that fires during the start from beginning a second edit.
    m_starting = true;
    const QModelIndex index = Model()->index(row, column);
    // A row that is already selected keeps the whole selection, because the commit writes the
    // value to every selected row.
    if (!View()->selectionModel()->isRowSelected(row, QModelIndex()))
        View()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    View()->scrollTo(index);
    const int kindColumn = m_list.KindColumn(column);
    // The page serves as the source of the control and as the holder of the value; it stays
    // hidden. A failed load or a missing control removes it again, so no edit counts as running.
    m_editPage = new CPageDlg(m_data, m_list.RecordOfRow(row), true, this);
    m_editPage->hide();
    if (!m_editPage->LoadControls(false) || !m_editPage->ControlOf(kindColumn)) {
        delete m_editPage;
        m_editPage = nullptr;
        m_starting = false;
        return;
    }
    m_editRow = row;
    m_editColumn = column;
    m_editControl = m_editPage->ControlOf(kindColumn);
    // Calls back into CreateCellEditor before it returns, so m_editPage, m_editColumn and
    // m_editControl must be set by now. If no editor comes of it, the page stays until the next
    // EndEdit clears it.
    View()->edit(index);
    if (m_radio) {
        m_radio->raise();
        m_radio->activateWindow();
    }
    // Installed on the application, since a press anywhere in the program may end the edit.
    qApp->installEventFilter(this);
    m_starting = false;
}

// A yes/no field gets a pop-up over the page's two radio buttons, which stay with the page. Any
// other control is moved out of the page into the view, so from then on it has to be deleted
// separately from the page.
QWidget* CListDlg::CreateCellEditor(QWidget* parent)
{
    if (!m_editPage)
        return nullptr;
    const int kindColumn = m_list.KindColumn(m_editColumn);
    if (auto* yes = qobject_cast<QRadioButton*>(m_editControl)) {
        m_radio = new CSelectRadioDlg({yes, m_editPage->NoRadioOf(kindColumn)},
                                      QString::fromStdString(m_list.Title(m_editColumn)), this);
        m_radio->SetClosed([this](bool cancelled, int key, bool shift) { OnRadioClosed(cancelled, key, shift); });
        // The view gives the editor the focus: the checked choice takes it,
        // else the first.
        QRadioButton* focus = m_radio->Radios().empty() ? nullptr : m_radio->Radios().front();
        for (QRadioButton* radio : m_radio->Radios())
            if (radio->isChecked())
                focus = radio;
        m_radio->setFocusProxy(focus);
        m_editor = m_radio;
    } else {
        m_editControl->setParent(parent);
        m_editor = m_editControl;
    }
    return m_editor;
}

// Ends the running edit, if there is one. `save` commits the value, `onlyChanged` is handed on to
// SaveCell, and a `key` other than 0 moves on to the next cell. With `save` set, that move needs a
// commit that really stored something, so a refused or unchanged value leaves the list without an
// open edit.
void CListDlg::EndEdit(bool save, bool onlyChanged, int key, bool shift)
{
    if (!m_editPage)
        return;
    // Taken off first: the commit may show a message, and a press in that box would otherwise come
    // back here through eventFilter.
    qApp->removeEventFilter(this);
    // Copied now, because closing the editor resets the members to -1 and null.
    const int row = m_editRow, column = m_editColumn;
    QWidget* editor = m_editor;
    m_committed = false;
    if (save && editor) {
        m_commitOnlyChanged = onlyChanged;
        // Runs through the view and the delegate's setModelData into CommitCell, which reports
        // success in m_committed. The flag goes back to true afterwards, so a commit the view
        // starts by itself takes changed values only.
        emit m_delegate->commitData(editor);
        m_commitOnlyChanged = true;
    }
    const bool saved = m_committed;
    // A list read again meanwhile has closed the editor already.
    if (m_editPage && editor)
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Still set when the view never made an editor or did not release it; the page is then cleared
    // here.
    if (m_editPage)
        CellEditorClosed(m_editor);
    View()->setFocus();
    if (key == 0 || (!saved && save))
        return;
    int nextRow = row, nextColumn = column;
    NextEditCell(
        key == Qt::Key_Tab ? ITEMKEY_TAB : ITEMKEY_ENTER, shift, m_list.RowCount(), m_list.ColumnCount(),
        [this](int c) { return m_list.Editable(c); }, &nextRow, &nextColumn);
    View()->selectionModel()->setCurrentIndex(Model()->index(nextRow, nextColumn),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Starts the next edit from the event loop, after the key or mouse event that ended this one
    // has been dealt with.
    QTimer::singleShot(0, this, [this, nextRow, nextColumn] { StartEdit(nextRow, nextColumn); });
}

// Reached through EndEdit's commitData signal. The controls' contents go into the page's fields
// first, since SaveCell reads the page and not the widgets.
void CListDlg::CommitCell()
{
    if (!m_editPage)
        return;
    m_editPage->CollectControls();
    // The value goes to every other selected row as well, in the same change.
    std::vector<int> rows;
    for (const QModelIndex& selected : View()->selectionModel()->selectedRows())
        rows.push_back(selected.row());
    std::string key;
    CWaitCursor wait;
    const int result = m_list.SaveCell(m_editPage->Page(), m_editColumn, rows, m_commitOnlyChanged,
                                       static_cast<long long>(std::time(nullptr)), &key);
    wait.End();
    switch (result) {
        case ITEMCELL_UNCHANGED:
            return;
        case ITEMCELL_SAVED:
            m_committed = true;
            // The value may have gone to several rows, so all of them are refreshed.
            Model()->RowsChanged(0, m_list.RowCount() - 1);
            return;
        case ITEMCELL_INVALID:
            Message(key.c_str(), ECR_ICON_EXCLAMATION);
            return;
        default:
            Message(key.c_str(), ECR_ICON_STOP);
            // Reloading resets the model while the editor is still open, which closes it; EndEdit
            // therefore looks at m_editPage again after the commit.
            if (result == ITEMCELL_GONE)
                ReloadList();
            return;
    }
}

// Comes from the delegate's destroyEditor or straight from EndEdit. Editor and page are deleted
// later, not at once, because the call may stem from an event the editor is still handling. A
// second call finds m_editPage null and stops there.
void CListDlg::CellEditorClosed(QWidget* editor)
{
    if (editor)
        editor->deleteLater();
    if (!m_editPage)
        return;
    qApp->removeEventFilter(this);
    m_radio = nullptr;  // the pop-up was the editor
    m_editPage->deleteLater();
    m_editPage = nullptr;
    m_editControl = nullptr;
    m_editor = nullptr;
    m_editRow = m_editColumn = -1;
}

// A cancelled pop-up saves nothing and passes key 0, so no further cell is opened.
void CListDlg::OnRadioClosed(bool cancelled, int key, bool shift)
{
    EndEdit(!cancelled, false, cancelled ? 0 : key, shift);
}

bool CListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_radio && event->type() == QEvent::MouseButtonPress && watched == View()->viewport()) {
        // A click on the list gives the yes/no pop-up up, on the press: the
        // view takes the click as a click once no editor is open.
        EndEdit(false, false);
    }
    if (m_editControl && !m_radio && event->type() == QEvent::MouseButtonPress) {
        // A press on anything but the edited control (or its list) ends the edit.
        auto* widget = qobject_cast<QWidget*>(watched);
        bool inside = false;
        // Goes up the parents, so a press on a child of the control counts as inside. A combo
        // box's drop-down is a container of its own and is recognised by its class name.
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (w == m_editControl || (w->inherits("QComboBoxPrivateContainer")))
                inside = true;
        // The application filter also sees presses sent to objects that are not widgets, such as
        // the window object; those end nothing. The press is not swallowed, so it still does its
        // normal work after the edit has ended.
        if (widget && !inside)
            EndEdit(true, true);
    }
    return CPgmListDlg::eventFilter(watched, event);
}

// Also the target of a double-click, hence the check of the button's state. The selection is read
// after EndEdit, because a save that finds its record gone reloads the list and selects row 0.
void CListDlg::OnChange()
{
    EndEdit(true, true);
    const QModelIndexList rows =
        View()->selectionModel() ? View()->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !m_change->isEnabled())
        return;
    int row = rows.front().row();
    // selectedRows follows no row order, so the smallest is looked for: with rows 7, 3 and 5
    // selected, record 3's row number wins and row 3 is opened.
    for (const QModelIndex& index : rows)
        row = std::min(row, index.row());
    const int record = m_list.RecordOfRow(row);
    CTabDlg dialog(m_data, record, this);
    if (!dialog.Prepare())
        return;
    if (dialog.exec() == QDialog::Accepted) {
        m_list.Refresh({record});
        // The row is looked up by record number after the refresh rather than reused from before
        // the dialog.
        const int now = m_list.RowOfRecord(record);
        Model()->RowsChanged(now, now);
        SelectRow(now);
    } else if (dialog.RecordGone()) {
        ReloadList();
    }
}

void CListDlg::ReloadList()
{
    // Another program changed the file under the list: read it again, its
    // record count included.
    CWaitCursor wait;
    if (!m_data.Init() || !m_list.Load()) {
        wait.End();
        Message("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
        return;
    }
    // The reset drops the view's selection and any open editor, so a row is selected anew and the
    // status and buttons follow.
    Model()->Reset();
    if (m_list.RowCount() > 0)
        SelectRow(0);
    UpdateStatus();
    UpdateButtons();
}

void CListDlg::UpdateStatus()
{
    SetStatus(m_list.RowCount() > 0
                  ? QString::fromStdString(CItemData::Format("CRDS_STATUS_RECORDS", m_list.RowCount()))
                  : LangText("CRDS_STATUS_EMPTY"));
}

// The button is enabled only while there are rows, so an empty list opens no search dialog.
void CListDlg::OnSearch()
{
    if (!m_searchButton->isEnabled())
        return;
    CPgmListDlg::OnSearch();
}

CSearchDlg* CListDlg::CreateSearchDialog()
{
    return new CSearchExDlg(m_data, this);
}

void CListDlg::RunSearch(bool down)
{
    CSearchDlg* dialog = SearchDialog();
    if (!dialog || !dialog->IsDoSearch())
        return;
    tagSEARCHDATA request{};
    if (!dialog->GetSearchData(&request))
        return;
    // A changed cell value is saved before searching, so the search runs on what the user sees.
    // The selection is read afterwards, since that save may reload the list.
    EndEdit(true, true);
    ItemSearchRequest search;
    search.mode = request.nMode;
    search.recordNo = request.nRecordNo;
    search.text = request.szText;
    search.noConversion = request.nNoConversion != 0;
    search.down = down;
    const QModelIndexList rows = View()->selectionModel()->selectedRows();
    // Without a selection the search gets -1 as its start, even if the view still has a current
    // cell.
    const int selected = rows.isEmpty() ? -1 : View()->currentIndex().row();
    std::string key;
    const int row = m_list.Search(search, selected, &key);
    if (row >= 0)
        SelectRow(row);
    else
        Message(key.c_str(), request.nMode == SEARCH_MODE_JUMP ? ECR_ICON_STOP : ECR_ICON_EXCLAMATION);
}

// The last part comes from the kind, so kinds that differ there keep separate window places.
QString CListDlg::PlacementGroup() const
{
    return QStringLiteral("QV700PR/") + QString::fromLatin1(m_data.Kind().placementGroup);
}

void CListDlg::done(int result)
{
    // Back, the close box and Escape all end here.
    EndEdit(true, true);
    SavePlacement();
    LeaveList();
    CPgmListDlg::done(result);
}
