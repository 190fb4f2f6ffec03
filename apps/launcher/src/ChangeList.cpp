/*
 * Shows changes as a flat, read-only table and supplies the set-up, alignment and width helpers
 * that other lists share. PrepareRowList fixes the columns first; SetRows then rebuilds the rows,
 * aligns the record numbers and fits the widths. The size hints are worked out in lines, so the
 * list asks for height by its row count within limits and scrolls beyond them.
 */
#include "ChangeList.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <algorithm>

#include "ConfigDlg.h"
#include "rdl/LangText.h"

using namespace qv700::st;

namespace {

// Used as column indexes, so the order must match the header keys the constructor passes to
// PrepareRowList.
enum Column { kFile, kRecord, kName, kField, kBefore, kAfter };

// The room a column leaves after its widest text; the lines a list asks
// room for at least and at most.
constexpr int kColumnGap = 18;
constexpr int kFewLines = 4;
constexpr int kMostLines = 16;

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

void PrepareRowList(QTreeWidget* list, std::initializer_list<const char*> headerKeys)
{
    QStringList headers;
    for (const char* key : headerKeys)
        headers.append(Text(key));
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Lets Qt take one row's height for all of them; HeightForLines likewise multiplies the height
    // of the first row.
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsMovable(false);
    list->header()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

void AlignNumberColumn(QTreeWidget* list, int column)
{
    list->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    // Alignment is kept per item, so only rows present now are reached. Call this again after
    // adding rows, as SetRows does; the constructor's call touches just the header.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setTextAlignment(column, Qt::AlignCenter);
}

QString TextWith(const char* key, std::initializer_list<std::string> args)
{
    return QString::fromStdString(LoadLangTextWith(kModule, key, args));
}

QLabel* Paragraph(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void FitColumns(QTreeWidget* list, int most)
{
    QHeaderView* header = list->header();
    const QFontMetrics metrics(header->font());
    for (int column = 0; column + 1 < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        // Room between the columns and for the header's text, never wider
        // than `most`.
        const int title = metrics.horizontalAdvance(list->headerItem()->text(column)) + kColumnGap;
        // With most = 240 and a title of 60 pixels (78 with the gap), contents of 100 give 118,
        // contents of 30 give 78 and contents of 300 give 240.
        header->resizeSection(column, std::min(std::max(header->sectionSize(column) + kColumnGap, title), most));
    }
}

CChangeList::CChangeList(const char* beforeKey, const char* afterKey, QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("changes");
    PrepareRowList(this, {"CRDC_HIST_COL_FILE", "CRDC_HIST_COL_RECORD", "CRDC_HIST_COL_NAME", "CRDC_HIST_COL_FIELD",
                          beforeKey, afterKey});
    AlignNumberColumn(this, kRecord);
}

void CChangeList::SetRows(const std::vector<ChangeRow>& rows)
{
    clear();
    // The items are gathered first and added in one call, which spares the view an update for each
    // row. The tree owns them from then on.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows.size()));
    for (const ChangeRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(kFile, Utf8(row.file));
        item->setText(kRecord, QString::number(row.recordNo));
        item->setText(kName, Utf8(row.name));
        item->setText(kField, Utf8(row.field));
        item->setText(kBefore, Utf8(row.before));
        item->setText(kAfter, Utf8(row.after));
        // A long value is cut in its column: the whole of it on the mouse.
        for (int column : {kName, kBefore, kAfter})
            item->setToolTip(column, item->text(column));
        // Lines that do not stand for a single field have their field column in italics, to set
        // them apart.
        if (row.kind != qv700::crp::ChangeKind::Field) {
            QFont italic = item->font(kField);
            italic.setItalic(true);
            item->setFont(kField, italic);
        }
        items.append(item);
    }
    addTopLevelItems(items);
    AlignNumberColumn(this, kRecord);
    FitColumns(this, 240);
    // sizeHint depends on the row count, so the layout must be told to ask for it again.
    updateGeometry();
}

int CChangeList::HeightForLines(int lines) const
{
    // sizeHintForRow gives -1 for an empty list; the font's height plus 4 then stands in, so the
    // result stays positive.
    const int row = std::max(sizeHintForRow(0), fontMetrics().height() + 4);
    // The scroll bar's extent is included so that a horizontal bar does not cover the last line.
    return header()->sizeHint().height() + row * lines + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2;
}

QSize CChangeList::sizeHint() const
{
    // No rows ask for 4 lines, 10 rows for 10, and 50 rows for 16.
    return {QTreeWidget::sizeHint().width(), HeightForLines(std::clamp(topLevelItemCount(), kFewLines, kMostLines))};
}

QSize CChangeList::minimumSizeHint() const
{
    return {QTreeWidget::minimumSizeHint().width(), HeightForLines(kFewLines)};
}
