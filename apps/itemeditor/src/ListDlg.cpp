#include "ListDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <ctime>

#include "PageDlg.h"
#include "QV700brc/Help.h"
#include "SearchExDlg.h"
#include "SelectRadioDlg.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "basekit/widgets/SearchDlg.h"
#include "basekit/widgets/WaitCursor.h"
#include "basekit/widgets/WindowPlacement.h"
#include "rdl/FileFault.h"

namespace {

CColorButton* button(const char* key, const char* name, QRgb face, QWidget* parent)
{
    auto* b = new CColorButton(QString::fromLatin1(key), face, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

CListDlg::CListDlg(CItemData& data, QWidget* parent) : CPgmDialog(ITEMEDITOR_MODULE, parent), m_data(data), m_list(data)
{
    setObjectName("QV700PRClass");
    SetPgmHandle(&data.Handle());
    BuildWindow();
}

CListDlg::~CListDlg()
{
    qApp->removeEventFilter(this);
    // The view may still ask for cells while the dialog goes away.
    m_model->SetSource(nullptr);
}

void CListDlg::BuildWindow()
{
    setWindowTitle(QString::fromLatin1(m_data.Kind().titleKey));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName("list");
    m_model = new CPgmListModel(&m_list, this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    PreparePgmListView(m_view);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    layout->addWidget(m_view);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    layout->addWidget(m_status);

    m_help = button("CRDC_BTN_HELP", "help", CColorButton::kHelpFace, this);
    m_help->Adjust(this, 2, 0, 4);
    m_print = button("CRDC_BTN_PRINT", "print", CColorButton::kOkFace, this);
    m_print->Adjust(this, 2, 1, 4);
    m_print->hide();  // present, without function
    m_searchButton = button("CRDC_SEARCH", "search", CColorButton::kOkFace, this);
    m_searchButton->Adjust(this, 1, 2, 4);
    m_change = button("CRDC_BTN_CHANGE", "change", CColorButton::kOkFace, this);
    m_change->Adjust(this, 1, 1, 4);
    m_back = button("CRDC_BTN_BACK", "back", CColorButton::kCancelFace, this);
    m_back->Adjust(this, 1, 0, 4);

    connect(m_help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_change, &QPushButton::clicked, this, [this] { OnChange(); });
    connect(m_back, &QPushButton::clicked, this, [this] { close(); });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) { OnClicked(index); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        m_doubleClicked = true;
        m_clickTimer.stop();
        OnChange();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        EndEdit(false, false);
        const int record = m_list.RecordOfRow(m_view->currentIndex().row());
        const bool ascending = !(m_list.SortColumn() == column && m_list.SortAscending());
        CWaitCursor wait;
        m_list.Sort(column, ascending);
        m_model->Reset();
        m_view->horizontalHeader()->setSortIndicatorShown(true);
        m_view->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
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
        m_view->selectAll();
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this, selectAll](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(selectAll);
        menu.exec(m_view->viewport()->mapToGlobal(at));
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, m_help, &QPushButton::click);
    // F2 edits the current cell, for those who work with the keyboard.
    auto* edit = new QShortcut(QKeySequence(Qt::Key_F2), m_view);
    connect(edit, &QShortcut::activated, this, [this] {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            StartEdit(current.row(), std::max(current.column(), 1));
    });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, [this] { RunSearch(true); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, this, [this] { RunSearch(false); });

    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] { OnClickTimer(); });
}

bool CListDlg::Start()
{
    PrepareWindow();
    if (!m_data.Handle().ProfileExist()) {
        ShowMessage("CRDS_ERR_INI_NOTFOUND", ECR_ICON_STOP);
        return false;
    }
    {
        CWaitCursor wait;
        if (!m_list.BuildColumns() || !m_list.Load()) {
            wait.End();
            ShowMessage("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
            return false;
        }
        m_model->Reset();
        SetupColumns();
    }
    if (m_list.RowCount() > 0)
        SelectRow(0);
    UpdateStatus();
    UpdateButtons();
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    adjustSize();
    // Never smaller than the window as laid out; then wide enough for every
    // column where the screen allows (the user may make it narrower again).
    setMinimumSize(size());
    int width = m_view->frameWidth() * 2 + 24;
    for (int c = 0; c < m_list.ColumnCount(); ++c)
        width += m_view->columnWidth(c);
    resize(std::max(this->width(), std::min(width + 40, 1200)), std::max(height(), 480));
    RestorePlacement();
    return true;
}

void CListDlg::SetupColumns()
{
    const int charWidth = QFontMetrics(m_view->font()).horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_list.ColumnCount(); ++c) {
        // A title wider than its values widens the column, so no caption is cut.
        const int title = QFontMetrics(m_view->horizontalHeader()->font())
                              .horizontalAdvance(QString::fromStdString(m_list.Title(c))) +
                          16;
        m_view->setColumnWidth(c, std::max(m_list.WidthChars(c) * charWidth + 12, title));
    }
}

void CListDlg::UpdateButtons()
{
    const bool rows = m_list.RowCount() > 0;
    const bool selected = rows && m_view->selectionModel() && m_view->selectionModel()->hasSelection();
    m_searchButton->setEnabled(rows);
    m_change->setEnabled(selected);
    m_view->setEnabled(rows);
    for (QAction* action : actions())
        action->setEnabled(rows);
}

void CListDlg::SelectRow(int row)
{
    if (row < 0 || row >= m_list.RowCount())
        return;
    const QModelIndex index = m_model->index(row, std::max(m_view->currentIndex().column(), 0));
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void CListDlg::ShowMessage(const char* key, EcrMsgIcon icon)
{
    // The windows wait while the message is up; the focus comes back after.
    QWidget* focus = QApplication::focusWidget();
    setEnabled(false);
    if (m_search)
        m_search->setEnabled(false);
    EcrMessage(key, icon);
    setEnabled(true);
    if (m_search)
        m_search->setEnabled(true);
    if (focus)
        focus->setFocus();
}

void CListDlg::OnClicked(const QModelIndex& index)
{
    // The press has already ended (and, when changed, saved) an edit box or
    // drop-down list; what still runs here is the yes/no pop-up, which a click
    // on the list gives up.
    EndEdit(false, false);
    m_doubleClicked = false;
    m_clickIndex = index;
    m_clickTimer.start(QApplication::doubleClickInterval() + 10);
}

void CListDlg::OnClickTimer()
{
    if (m_starting || m_doubleClicked || !m_clickIndex.isValid())
        return;
    if (!m_view->selectionModel()->isRowSelected(m_clickIndex.row(), QModelIndex()))
        return;
    StartEdit(m_clickIndex.row(), m_clickIndex.column());
}

void CListDlg::StartEdit(int row, int column)
{
    EndEdit(false, false);
    if (row < 0 || row >= m_list.RowCount() || column < 1 || column >= m_list.ColumnCount() || !m_list.Editable(column))
        return;
    m_starting = true;
    const QModelIndex index = m_model->index(row, column);
    if (!m_view->selectionModel()->isRowSelected(row, QModelIndex()))
        m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    const int kindColumn = m_list.KindColumn(column);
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
    const QRect cell = m_view->visualRect(index);
    if (auto* yes = qobject_cast<QRadioButton*>(m_editControl)) {
        m_radio = new CSelectRadioDlg({yes, m_editPage->NoRadioOf(kindColumn)},
                                      QString::fromStdString(m_list.Title(column)), this);
        m_radio->SetClosed([this](bool cancelled, int key, bool shift) { OnRadioClosed(cancelled, key, shift); });
        m_radio->move(m_view->viewport()->mapToGlobal(cell.topLeft()));
        m_radio->show();
        m_radio->raise();
        m_radio->activateWindow();
    } else {
        m_editControl->setParent(m_view->viewport());
        m_editControl->setGeometry(cell.adjusted(0, 0, 0, 1));
        m_editControl->setMinimumSize(0, 0);
        m_editControl->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_editControl->show();
        m_editControl->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(m_editControl))
            edit->selectAll();
        m_editControl->installEventFilter(this);
        qApp->installEventFilter(this);
    }
    m_starting = false;
}

void CListDlg::EndEdit(bool save, bool onlyChanged, int key, bool shift)
{
    if (!m_editPage)
        return;
    qApp->removeEventFilter(this);
    if (m_editControl)
        m_editControl->removeEventFilter(this);
    const int row = m_editRow, column = m_editColumn;
    bool saved = false;
    if (save)
        m_editPage->CollectControls();
    // An ending that is no confirmation (a click elsewhere, Back, Change, a
    // search) saves only a value the user changed; Enter and Tab confirm.
    if (save && (!onlyChanged || m_editPage->Page().Changed(m_list.KindColumn(column)))) {
        CItemPage& page = m_editPage->Page();
        if (page.Validate() >= 0) {
            ShowMessage("CRDS_ERR_INPUT", ECR_ICON_EXCLAMATION);
        } else {
            // The value goes to every other selected row as well, in the same change.
            std::vector<int> records;
            for (const QModelIndex& selected : m_view->selectionModel()->selectedRows())
                records.push_back(m_list.RecordOfRow(selected.row()));
            CWaitCursor wait;
            const int result =
                page.Save(static_cast<long long>(std::time(nullptr)), m_list.KindColumn(column), records);
            records.push_back(page.Record());
            wait.End();
            if (result == ITEMPAGE_OK) {
                saved = true;
                m_list.Refresh(records);
                m_model->RowsChanged(0, m_list.RowCount() - 1);
            } else {
                ShowMessage(
                    result == ITEMPAGE_GONE ? "CRDS_ERR_RECORD_GONE" : AecrbsFileFaultKey("CRDS_ERR_SETWRITE_FAILED"),
                    ECR_ICON_STOP);
                if (result == ITEMPAGE_GONE)
                    ReloadList();
            }
        }
    }
    if (m_radio) {
        m_radio->deleteLater();
        m_radio = nullptr;
    }
    if (m_editControl && m_editControl->parent() != m_editPage) {
        m_editControl->hide();
        m_editControl->deleteLater();
    }
    m_editPage->deleteLater();
    m_editPage = nullptr;
    m_editControl = nullptr;
    m_editRow = m_editColumn = -1;
    m_view->setFocus();
    if (key == 0 || (!saved && save))
        return;
    int nextRow = row, nextColumn = column;
    NextEditCell(
        key == Qt::Key_Tab ? ITEMKEY_TAB : ITEMKEY_ENTER, shift, m_list.RowCount(), m_list.ColumnCount(),
        [this](int c) { return m_list.Editable(c); }, &nextRow, &nextColumn);
    m_view->selectionModel()->setCurrentIndex(m_model->index(nextRow, nextColumn),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTimer::singleShot(0, this, [this, nextRow, nextColumn] { StartEdit(nextRow, nextColumn); });
}

void CListDlg::OnRadioClosed(bool cancelled, int key, bool shift)
{
    EndEdit(!cancelled, false, cancelled ? 0 : key, shift);
}

bool CListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editControl && watched == m_editControl && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        auto* box = qobject_cast<QComboBox*>(m_editControl);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                EndEdit(true, false, Qt::Key_Return, shift);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                EndEdit(true, false, Qt::Key_Tab, shift || key->key() == Qt::Key_Backtab);
                return true;
            case Qt::Key_Escape:
                if (box && box->view() && box->view()->isVisible())
                    break;
                EndEdit(false, false);
                return true;
            default:
                break;
        }
    }
    if (m_editControl && event->type() == QEvent::MouseButtonPress) {
        // A press on anything but the edited control (or its list) ends the edit.
        auto* widget = qobject_cast<QWidget*>(watched);
        bool inside = false;
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (w == m_editControl || (w->inherits("QComboBoxPrivateContainer")))
                inside = true;
        if (widget && !inside)
            EndEdit(true, true);
    }
    return CPgmDialog::eventFilter(watched, event);
}

void CListDlg::OnChange()
{
    EndEdit(true, true);
    const QModelIndexList rows =
        m_view->selectionModel() ? m_view->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !m_change->isEnabled())
        return;
    int row = rows.front().row();
    for (const QModelIndex& index : rows)
        row = std::min(row, index.row());
    const int record = m_list.RecordOfRow(row);
    CTabDlg dialog(m_data, record, this);
    if (!dialog.Prepare())
        return;
    if (dialog.exec() == QDialog::Accepted) {
        m_list.Refresh({record});
        const int now = m_list.RowOfRecord(record);
        m_model->RowsChanged(now, now);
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
        ShowMessage("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
        return;
    }
    m_model->Reset();
    if (m_list.RowCount() > 0)
        SelectRow(0);
    UpdateStatus();
    UpdateButtons();
}

void CListDlg::UpdateStatus()
{
    m_status->setText(m_list.RowCount() > 0
                          ? QString::fromStdString(CItemData::Format("CRDS_STATUS_RECORDS", m_list.RowCount()))
                          : LangText("CRDS_STATUS_EMPTY"));
}

void CListDlg::OnSearch()
{
    if (!m_searchButton->isEnabled())
        return;
    if (!m_search) {
        m_search = std::make_unique<CSearchExDlg>(m_data, this);
        m_search->SetFindNextHandler([this](int down) { RunSearch(down != 0); });
    }
    m_search->Activate();
}

void CListDlg::RunSearch(bool down)
{
    if (!m_search || !m_search->IsDoSearch())
        return;
    tagSEARCHDATA request{};
    if (!m_search->GetSearchData(&request))
        return;
    EndEdit(true, true);
    ItemSearchRequest search;
    search.mode = request.nMode;
    search.recordNo = request.nRecordNo;
    search.text = request.szText;
    search.noConversion = request.nNoConversion != 0;
    search.down = down;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    const int selected = rows.isEmpty() ? -1 : m_view->currentIndex().row();
    std::string key;
    const int row = m_list.Search(search, selected, &key);
    if (row >= 0)
        SelectRow(row);
    else
        ShowMessage(key.c_str(), request.nMode == SEARCH_MODE_JUMP ? ECR_ICON_STOP : ECR_ICON_EXCLAMATION);
}

QString CListDlg::PlacementGroup() const
{
    return QStringLiteral("QV700PR/") + QString::fromLatin1(m_data.Kind().placementGroup);
}

void CListDlg::RestorePlacement()
{
    if (CWindowPlacement::Restore(QStringLiteral("QV700PR"), PlacementGroup(), this, true))
        return;
    // The first time: in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CListDlg::SavePlacement()
{
    if (m_placementSaved)
        return;
    m_placementSaved = true;
    CWindowPlacement::Save(QStringLiteral("QV700PR"), PlacementGroup(), this);
}

void CListDlg::done(int result)
{
    // Back, the close box and Escape all end here.
    EndEdit(true, true);
    SavePlacement();
    if (m_search)
        m_search->hide();
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    CMainWndCtrl::BringMainWndToFront();
    CPgmDialog::done(result);
}
