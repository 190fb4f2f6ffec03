/*
 * Lists the logos with their sizes, previews the selected one and writes an edited picture back to
 * its program file. Start fills the table, and the first paint triggers the first preview. m_cache
 * holds one temporary bitmap path per row, filled by ShowPreview when it first converts that logo
 * and reused afterwards. OnModify hands the current preview to CImgEditDlg, converts the accepted
 * result, refreshes the cached bitmap and calls ShowPreview again.
 */
#include "ImgListDlg.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ImgEditDlg.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "basekit/TextCode.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "basekit/widgets/WaitCursor.h"
#include "rdl/MdlInfo.h"

namespace {

// Used both to place the picture in paintEvent and to size the preview in Start; the two must
// agree or the largest logo is clipped.
constexpr int kPreviewInset = 8;
const QColor kWorkspace(171, 171, 171);

// `format` with its first "%d" replaced by `a` and the next by `b` (a language
// text is never used as a printf format).
QString ReplaceNumbers(QString format, int a, int b)
{
    // Each pass searches from the start, which finds the next "%d" because the digits just
    // inserted contain none: "%d x %d" with 200 and 80 becomes "200 x 80". A text with fewer
    // placeholders drops the numbers left over.
    for (int value : {a, b}) {
        const qsizetype at = format.indexOf(QLatin1String("%d"));
        if (at >= 0)
            format.replace(at, 2, QString::number(value));
    }
    return format;
}

}  // namespace

CMainImgCtrl::CMainImgCtrl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setObjectName("preview");
}

void CMainImgCtrl::ClearPicture()
{
    m_picture.Clear();
    update();
}

void CMainImgCtrl::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.fillRect(contentsRect(), kWorkspace);
    const QPoint at = contentsRect().topLeft() + QPoint(kPreviewInset, kPreviewInset);
    // The target has the picture's own size, so nothing is stretched; without a picture it is
    // empty and Draw paints nothing.
    m_picture.Draw(painter, QRect(at, QSize(m_picture.Width(), m_picture.Height())));
}

CImgListDlg::CImgListDlg(QWidget* parent) : CMainDlg(parent)
{
    setObjectName("QV700GPClass");
    setWindowTitle(QStringLiteral("CRDD_IM_IMGLIST"));
    auto* layout = new QVBoxLayout(this);
    auto* typeLabel = new QLabel(QStringLiteral("CRDC_STATIC_GRAPHICLOGOTYPE"), this);
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName("list");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(false);
    m_list->setFont(QFont(GetPropoPitchFontName(), font().pointSize()));
    auto* previewLabel = new QLabel(QStringLiteral("CRDC_STATIC_PREVIEW"), this);
    m_preview = new CMainImgCtrl(this);
    typeLabel->setBuddy(m_list);
    layout->addWidget(typeLabel);
    layout->addWidget(m_list);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview);

    AddButton(GPBTN_HELP, "CRDM_IM_HELP", "help");
    AddButton(GPBTN_DELETE, "CRDC_IM_DELETE", "delete")->hide();  // no action of its own
    AddButton(GPBTN_OK, "CRDC_IM_MODIFY", "modify");
    AddButton(GPBTN_CANCEL, "CRDC_IM_BACK", "back");
    connect(Button(GPBTN_OK), &QPushButton::clicked, this, [this] { OnModify(); });
    connect(Button(GPBTN_CANCEL), &QPushButton::clicked, this, [this] { OnBack(); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // A double click does not depend on the Modify button being enabled, so OnModify checks that
    // itself.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnModify(); });
    SetEnterButton(Button(GPBTN_OK));  // Enter on the list: Modify
}

// The files named in m_cache belong to this window and last as long as it does; rows never
// previewed hold empty paths, which are skipped.
CImgListDlg::~CImgListDlg()
{
    m_preview->ClearPicture();
    for (QString& path : m_cache)
        RemoveLogoTempFile(&path);
}

// Returns 0 after a message when the logo list cannot be read; the window is then not registered
// with CMainWndCtrl.
int CImgListDlg::Start()
{
    PrepareWindow();
    if (!m_manager.LoadLogoList()) {
        Message("CRDS_ERR_SETTINGLIST", ECR_ICON_STOP);
        return 0;
    }
    CQV700cmnActiveStoreInfo store;
    const char* codePage = CMdlInfo::GetCodePage(store.m_RegModelEdb.ModelNo);

    // Each column as wide as 20 characters of the list's font.
    const int oneChar = std::max(m_list->fontMetrics().horizontalAdvance(QLatin1Char('0')), 1);
    m_list->setHorizontalHeaderLabels({LangText("CRDS_IM_GRAPHICLOGOTYPE"), LangText("CRDS_IM_LOGOSIZE")});
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setColumnWidth(0, 20 * oneChar);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(1, 20 * oneChar);

    const QString sizeFormat = LangText("CRDS_IM_SIZEFORMAT");
    int maxWidth = 0, maxHeight = 0;
    m_list->setRowCount(m_manager.GetCount());
    for (int row = 0; row < m_manager.GetCount(); ++row) {
        const CGLogoInfo& logo = m_manager.GetAt(row);
        std::string title;
        // Without a code page, or when the conversion fails, the title is shown from its stored
        // bytes rather than left blank.
        if (!codePage || !EcrTextToUtf8(logo.m_strTitle, codePage, &title))
            title = logo.m_strTitle;
        m_list->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(title)));
        m_list->setItem(row, 1, new QTableWidgetItem(ReplaceNumbers(sizeFormat, logo.m_nWidth, logo.m_nHeight)));
        maxWidth = std::max(maxWidth, logo.m_nWidth);
        maxHeight = std::max(maxHeight, logo.m_nHeight);
    }
    // One empty path per logo, so a table row, its logo's index in the manager and its cache entry
    // share the same number. ShowPreview and OnModify write to m_cache[row] and rely on this size.
    m_cache = QStringList(QList<QString>(m_manager.GetCount()));
    // Every row without scrolling, and room for the largest logo.
    const int rowsHeight = m_list->horizontalHeader()->sizeHint().height() +
                           std::max(m_manager.GetCount(), 2) * m_list->verticalHeader()->defaultSectionSize() +
                           2 * m_list->frameWidth();
    m_list->setFixedHeight(rowsHeight);
    const int inside = 2 * (kPreviewInset + m_preview->frameWidth());
    // The preview is at least 64 pixels high inside its insets: with a frame 1 pixel wide, logos
    // up to 40 high give 64 + 2 * (8 + 1) = 82.
    m_preview->setFixedHeight(std::max(maxHeight, 64) + inside);
    m_preview->setMinimumWidth(std::max(maxWidth + inside, 40 * oneChar));

    Button(GPBTN_OK)->setEnabled(false);
    Button(GPBTN_DELETE)->setEnabled(false);
    if (m_list->rowCount() > 0) {
        m_list->setFocus();
        m_list->blockSignals(true);  // the first preview waits for the first paint
        m_list->selectRow(0);
        m_list->blockSignals(false);
    } else {
        Button(GPBTN_CANCEL)->setFocus();
    }
    FixSize();
    CMainWndCtrl::SetCurrentWndHandle(this);
    return 1;
}

bool CImgListDlg::event(QEvent* event)
{
    // Only the first paint counts. The zero timer runs OnFirstPaint from the event loop, after
    // this paint event has returned, because the preview converts a file and may open a message
    // box.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] { OnFirstPaint(); });
    }
    return CMainDlg::event(event);
}

int CImgListDlg::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void CImgListDlg::OnFirstPaint()
{
    OnSelectionChanged();
}

void CImgListDlg::OnSelectionChanged()
{
    const int row = SelectedRow();
    // Until the first paint both buttons stay disabled, which also keeps OnModify from acting on
    // the row Start selected.
    if (row < 0 || !m_painted)
        return;
    Button(GPBTN_OK)->setEnabled(true);
    Button(GPBTN_DELETE)->setEnabled(true);
    ShowPreview(row);
}

// Shows the row's cached bitmap, converting the logo first when there is none. The path enters
// m_cache only after a successful conversion, so a failed row is tried again the next time it is
// selected.
void CImgListDlg::ShowPreview(int row)
{
    CWaitCursor wait;
    m_preview->ClearPicture();
    QString path = m_cache.value(row);
    if (path.isEmpty()) {
        const QString made = MakeLogoTempFile(QStringLiteral(".BMP"));
        if (made.isEmpty()) {
            // The wait cursor ends before each message, since the message box then waits for the
            // user.
            wait.End();
            Message("CRDS_ERR_CREATEIMGFILE", ECR_ICON_STOP);
        } else if (m_manager.ConvertToBitmap(row, made.toStdString())) {
            m_cache[row] = path = made;
        } else {
            QString failed = made;
            RemoveLogoTempFile(&failed);
            wait.End();
            Message(m_manager.GetLastError(), ECR_ICON_STOP);
        }
    }
    // Modify stays enabled here. With m_currentPreview empty, OnModify opens the picture dialog
    // without a picture, and that dialog asks for a file at once.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Button(GPBTN_DELETE)->setEnabled(false);
        m_currentPreview.clear();
        return;
    }
    m_currentPreview = path;
    if (!m_preview->LoadPicture(path)) {
        wait.End();
        Message("CRDS_ERR_READIMGFILE", ECR_ICON_STOP);
    }
    m_preview->update();
}

int CImgListDlg::RunEditDialog(CImgEditDlg& dialog)
{
    return dialog.exec();
}

void CImgListDlg::OnModify()
{
    const int row = SelectedRow();
    if (!Button(GPBTN_OK)->isEnabled() || row < 0)
        return;
    // The dialog's destructor deletes its result file, so the conversion and the copy below must
    // finish while it is in scope.
    CImgEditDlg dialog(this);
    dialog.setWindowIcon(windowIcon());
    dialog.SetLogoManager(&m_manager);
    // Needs the manager set just before; without it SelectLogo returns and the logo area keeps a
    // size of zero.
    dialog.SelectLogo(row);
    // The dialog works on its own copy of this file, so cancelling leaves the cached bitmap
    // untouched.
    if (!m_currentPreview.isEmpty())
        dialog.LoadPictureFile(m_currentPreview);
    if (RunEditDialog(dialog) != QDialog::Accepted)
        return;
    const QString result = dialog.GetResultImage();
    if (result.isEmpty())
        return;  // nothing to convert; the dialog said why
    CWaitCursor wait;
    // Converted before the cache is touched: if this fails, the preview still shows the logo as it
    // was.
    if (!m_manager.ConvertToPgmFile(row, result.toStdString())) {
        wait.End();
        Message(m_manager.GetLastError(), ECR_ICON_STOP);
        return;
    }
    // The program file is written; the preview shows the new picture.
    QString& cached = m_cache[row];
    // QFile::copy does not overwrite, so the old bitmap is removed first. If either step fails the
    // entry is emptied through the reference, and ShowPreview below converts the logo afresh; an
    // entry already empty takes the same path.
    if (!cached.isEmpty() && (!QFile::remove(cached) || !QFile::copy(result, cached))) {
        RemoveLogoTempFile(&cached);  // made again from the program file
        wait.End();
        Message("CRDS_ERR_BMPFILECOPY", ECR_ICON_STOP);
    }
    ShowPreview(row);
}

void CImgListDlg::OnBack()
{
    reject();
}

// QDialog also calls reject() for Escape and for closing the window, so the clean-up sits here and
// not in OnBack. It undoes the registration made at the end of Start.
void CImgListDlg::reject()
{
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    CMainWndCtrl::BringMainWndToFront();
    CMainDlg::reject();
}
