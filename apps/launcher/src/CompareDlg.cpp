/*
 * Compares a store with an archive and shows the outcome, either as a preview to accept before an
 * open or as a plain report. The two entry functions at the end run the comparison behind a
 * progress window, then hand the finished result to the dialog, which does no comparing itself.
 * The dialog holds a summary, the counts per file and a list of changed fields that stays hidden
 * until the details button unfolds it. Only the preview connects a button to accept, so
 * PreviewArchiveOpen returns true just when the user chose to open.
 */
#include "CompareDlg.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ChangeList.h"
#include "ConfigDlg.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"

using namespace qv700::st;

namespace {

// Column indexes of the counts list, in the order of the header keys given in CountList.
enum CountColumn { kFile, kRecords, kFields };

// The counts list shows this many lines before it scrolls; the window grows
// up to the widest to show the field lines' columns.
constexpr int kCountLines = 8;
constexpr int kWidestWindow = 1100;

// The heading's key by mode and outcome.
const char* SummaryKey(CCompareDlg::Mode mode, const ArchiveComparison& comparison)
{
    const bool preview = mode == CCompareDlg::ModePreview;
    // Failure is tested before the empty list: a comparison that did not run may have no changes
    // either, and would otherwise be reported as "same".
    if (!comparison.compared)
        return preview ? "CRDS_CMP_PREVIEW_FAILED" : "CRDS_CMP_COMPARE_FAILED";
    if (comparison.changes.empty())
        return preview ? "CRDS_CMP_PREVIEW_SAME" : "CRDS_CMP_COMPARE_SAME";
    return preview ? "CRDS_CMP_PREVIEW" : "CRDS_CMP_COMPARE";
}

QTreeWidget* CountList(QWidget* parent, const std::vector<FileChangeCount>& counts)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName("counts");
    PrepareRowList(list, {"CRDC_CMP_COL_FILE", "CRDC_CMP_COL_RECORDS", "CRDC_CMP_COL_FIELDS"});
    // Replaces the single selection set by PrepareRowList; this list is only for reading and stays
    // out of the Tab order.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    for (const FileChangeCount& count : counts) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(kFile, QString::fromStdString(count.file));
        item->setText(kRecords, QString::number(count.records));
        item->setText(kFields, QString::number(count.fields));
    }
    // The file's title takes the room; the numbers stand under their titles.
    QHeaderView* header = list->header();
    // PrepareRowList let the last column stretch. That is turned off here so that the file column
    // can take the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kFile, QHeaderView::Stretch);
    for (int column : {kRecords, kFields}) {
        // Must follow the loop that adds the rows, since the alignment is set on existing items
        // only.
        AlignNumberColumn(list, column);
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const int lines = std::min(static_cast<int>(counts.size()), kCountLines);
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 6;
    // The height is fixed by the number of files: 3 files give 3 lines, 12 give 8 and scroll, and
    // none still gives 1.
    list->setFixedHeight(header->sizeHint().height() + row * std::max(lines, 1) + 2 * list->frameWidth() + 2);
    return list;
}

}  // namespace

CCompareDlg::CCompareDlg(Mode mode, int storeNo, const QString& archivePath, const ArchiveComparison& comparison,
                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName("compareDialog");
    setWindowTitle(mode == ModePreview ? "CRDD_DIALOG_OPEN_PREVIEW" : "CRDD_DIALOG_COMPARE");
    setSizeGripEnabled(true);
    // Governs the counts, the details button and ShowChanges alike, so a failed comparison offers
    // no details.
    m_bHasChanges = comparison.compared && !comparison.changes.empty();

    const std::string archive = QFileInfo(archivePath).fileName().toStdString();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* summary =
        Paragraph(this, "summary", TextWith(SummaryKey(mode, comparison), {archive, StoreCaption(storeNo)}));
    summary->setToolTip(archivePath);
    layout->addWidget(summary);
    auto* reason = Paragraph(this, "reason", QString::fromStdString(comparison.reason));
    reason->setVisible(!comparison.compared);
    reason->setStyleSheet("color: #8a1c1c;");
    layout->addWidget(reason);

    auto* counts = CountList(this, CountChanges(comparison.changes));
    counts->setVisible(m_bHasChanges);
    layout->addWidget(counts);

    m_pChanges = new CChangeList("CRDC_CMP_COL_STORE", "CRDC_CMP_COL_ARCHIVE", this);
    // Filled now although hidden, so that the column widths ShowChanges measures are already
    // fitted.
    m_pChanges->SetRows(ChangeRows(comparison.changes));
    m_pChanges->hide();
    layout->addWidget(m_pChanges, 1);
    if (mode == ModePreview)
        layout->addWidget(Paragraph(this, "note", Text("CRDS_CMP_PREVIEW_NOTE")));
    // Takes the spare height while the list is hidden. Once the list is shown, its stretch factor
    // of 1 wins over this 0.
    layout->addStretch(0);

    m_pDetails = MakeButton(this, "CRDC_CMP_DETAILS_SHOW", "details", CColorButton::kOkFace);
    // Push buttons in a QDialog are auto-default, so without this Enter could press the details
    // button in place of the default one.
    m_pDetails->setAutoDefault(false);
    m_pDetails->setVisible(m_bHasChanges);
    // isHidden reads the list's own flag, which does not depend on whether the dialog is on
    // screen.
    connect(m_pDetails, &QPushButton::clicked, this, [this] { ShowChanges(m_pChanges->isHidden()); });
    if (mode == ModePreview) {
        auto* open = MakeButton(this, "CRDC_CMP_OPEN", "open", CColorButton::kOkFace);
        auto* cancel = MakeButton(this, "CRDC_BASEKIT_CANCEL", "cancel", CColorButton::kCancelFace);
        // Enter alone never replaces the programming.
        open->setAutoDefault(false);
        cancel->setDefault(true);
        AddButtonRow(*layout, m_pDetails, {open, cancel});
        cancel->setFocus();
        connect(open, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        auto* close = MakeButton(this, "CRDC_HIST_CLOSE", "close", CColorButton::kCancelFace);
        close->setDefault(true);
        AddButtonRow(*layout, m_pDetails, {close});
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }
    PrepareEcrWindow(kModule, this);
    setMinimumWidth(560);
    // Measured with the field list still hidden, so the window opens in its short form. It starts
    // at least 640 wide, though the user may narrow it to 560.
    resize(std::max(640, sizeHint().width()), sizeHint().height());
}

void CCompareDlg::ShowChanges(bool shown)
{
    // Without changes there is nothing to unfold, and a call for the state already shown must not
    // resize the window.
    if (!m_bHasChanges || shown == m_pChanges->isVisible())
        return;
    m_pChanges->setVisible(shown);
    m_pDetails->setText(Text(shown ? "CRDC_CMP_DETAILS_HIDE" : "CRDC_CMP_DETAILS_SHOW"));
    // The window grows to show the lines (and their columns, up to the
    // widest) and closes up over them again.
    const int columns = m_pChanges->header()->length() + 2 * m_pChanges->frameWidth() + 40;
    // Unfolding never narrows the window: at 640 wide, a columns value of 900 gives 900 and one of
    // 1500 gives 1100, while a window already 1300 wide stays so. Folding keeps the width and
    // changes only the height.
    const int wide = shown ? std::max(width(), std::min(columns, kWidestWindow)) : width();
    // The layout has to take in the list's new visibility before it is asked for a height, or the
    // old height could come back.
    layout()->activate();
    // The wrapped paragraphs make the height depend on the width, so it is asked for at the new
    // width. The plain size hint serves where no positive height comes back.
    const int high = hasHeightForWidth() ? heightForWidth(wide) : sizeHint().height();
    resize(wide, high > 0 ? high : sizeHint().height());
}

namespace {

// The comparison behind the progress window.
ArchiveComparison CompareBehindProgress(QWidget* parent, int storeNo, const QString& archivePath)
{
    ArchiveComparison comparison;
    const std::string path = archivePath.toStdString();
    // The work writes to locals by reference, so this relies on Run returning only when the work
    // is over. It reports 1 even for a failed comparison, because the outcome travels in
    // comparison.compared and its reason.
    CProgressRunner(parent).Run(Text("CRDS_STEP_COMPARE"), [&] {
        comparison = CompareStoreWithArchive(storeNo, path);
        return 1;
    });
    return comparison;
}

}  // namespace

bool PreviewArchiveOpen(QWidget* parent, int storeNo, const QString& archivePath)
{
    const ArchiveComparison comparison = CompareBehindProgress(parent, storeNo, archivePath);
    CCompareDlg dialog(CCompareDlg::ModePreview, storeNo, archivePath, comparison, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ShowArchiveComparison(QWidget* parent, int storeNo, const QString& archivePath)
{
    const ArchiveComparison comparison = CompareBehindProgress(parent, storeNo, archivePath);
    CCompareDlg dialog(CCompareDlg::ModeCompare, storeNo, archivePath, comparison, parent);
    // The result is dropped, as this mode offers only Close and leaves nothing to decide.
    dialog.exec();
}
