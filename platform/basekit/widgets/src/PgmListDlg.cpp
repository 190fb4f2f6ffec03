/*
 * Provides a list window: a table over a model fed by the caller's source, with a status line, F3
 * searching and a remembered placement. BuildList comes first, because it creates the view, model
 * and label that the column, status and selection methods use without checking. SetPlacement must
 * likewise precede restoring or saving. The search dialog is created on first use and shares
 * RunSearch with the shortcuts.
 */
#include "basekit/widgets/PgmListDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "basekit/widgets/MainWndCtrl.h"
#include "basekit/widgets/SearchDlg.h"
#include "basekit/widgets/WindowPlacement.h"

CPgmListDlg::CPgmListDlg(const char* module, QWidget* parent) : CPgmDialog(module, parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
}

CPgmListDlg::~CPgmListDlg()
{
    // The view may still ask for cells while the window goes away.
    if (m_model)
        m_model->SetSource(nullptr);
}

// Returns the bottom row so the caller can append to it; the status label has the stretch and
// pushes what follows to the right.
QHBoxLayout* CPgmListDlg::BuildList(const char* viewName, IPgmListSource* source)
{
    auto* layout = new QVBoxLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QString::fromLatin1(viewName));
    m_model = new CPgmListModel(source, this);
    m_view->setModel(m_model);
    layout->addWidget(m_view);
    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    bottom->addWidget(m_status, 1);
    layout->addLayout(bottom);

    auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, [this] { RunSearch(true); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, this, [this] { RunSearch(false); });
    return bottom;
}

void CPgmListDlg::SetStatus(const QString& text)
{
    m_status->setText(text);
}

CColorButton* CPgmListDlg::AddButton(const char* key, const char* name, QRgb face, int group, int position, int span)
{
    auto* button = new CColorButton(QString::fromLatin1(key), face, this);
    button->setObjectName(QString::fromLatin1(name));
    button->Adjust(this, group, position, span);
    return button;
}

void CPgmListDlg::SetColumnChars(int column, int chars)
{
    const int charWidth = QFontMetrics(m_view->font()).horizontalAdvance(QLatin1Char('0'));
    // A title wider than its values widens the column, so no caption is cut.
    const int title = QFontMetrics(m_view->horizontalHeader()->font())
                          .horizontalAdvance(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                      16;
    // With digits 8 pixels wide, 10 characters need 10 * 8 + 12 = 92; a title of 90 pixels needs
    // 90 + 16 = 106 and wins.
    m_view->setColumnWidth(column, std::max(chars * charWidth + 12, title));
}

int CPgmListDlg::ColumnsWidth() const
{
    int width = m_view->frameWidth() * 2 + 24;
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += m_view->columnWidth(c);
    return width;
}

// Call after the column widths are set. It only enlarges: columns of 900 ask for a width of 940,
// columns of 1300 are held to 1200, and a window already wider stays as it is.
void CPgmListDlg::SizeToColumns()
{
    // The user may make it narrower again.
    resize(std::max(this->width(), std::min(ColumnsWidth() + 40, 1200)), std::max(height(), 480));
}

void CPgmListDlg::SetPlacement(const QString& program, const QString& group)
{
    m_placementProgram = program;
    m_placementGroup = group;
}

// The window needs its size beforehand, as centring subtracts half of it: 1000 x 600 on a free
// area of 1920 x 1040 at the origin goes to 460, 220.
void CPgmListDlg::RestorePlacement()
{
    if (CWindowPlacement::Restore(m_placementProgram, m_placementGroup, this, true))
        return;
    // The first time: in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CPgmListDlg::SavePlacement()
{
    if (m_placementSaved)
        return;
    // The first call decides what is stored; moving the window afterwards and saving again changes
    // nothing.
    m_placementSaved = true;
    CWindowPlacement::Save(m_placementProgram, m_placementGroup, this);
}

void CPgmListDlg::SelectCell(int row, int column, bool wholeRow)
{
    // A position outside the model, such as row -1, leaves selection and scrolling untouched.
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    const QModelIndex index = m_model->index(row, column);
    m_view->selectionModel()->setCurrentIndex(index,
                                              wholeRow ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                       : QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

void CPgmListDlg::OnSearch()
{
    if (!m_search) {
        m_search = CreateSearchDialog();
        m_search->SetFindNextHandler([this](int down) { RunSearch(down != 0); });
    }
    m_search->Activate();
}

int CPgmListDlg::Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons)
{
    // Read before disabling, which takes the focus away, and given back only after enabling, since
    // a disabled widget cannot receive it.
    QWidget* focus = QApplication::focusWidget();
    setEnabled(false);
    if (m_search)
        m_search->setEnabled(false);
    const int answer = EcrMessage(key, icon, buttons);
    setEnabled(true);
    if (m_search)
        m_search->setEnabled(true);
    if (focus)
        focus->setFocus();
    return answer;
}

void CPgmListDlg::LeaveList()
{
    if (m_search)
        m_search->hide();
    // Cleared before the main window is called, so a later request for the current window falls
    // back to the main one instead of returning here.
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    CMainWndCtrl::BringMainWndToFront();
}
