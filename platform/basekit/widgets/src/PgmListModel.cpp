/*
 * Feeds a Qt table view from an IPgmListSource: the view asks the model for counts, cells, flags
 * and headers, and the answers are fetched from the source at that moment, with nothing cached.
 * Without a source the table is empty. The model cannot see the data change, so its user has to
 * announce it: SetSource for another source, Reset when rows or columns may differ, RowsChanged
 * when only values do. PreparePgmListView is independent of the model and gives a table view its
 * fixed look.
 */
#include "basekit/widgets/PgmListModel.h"

#include <QColor>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "basekit/widgets/Fonts.h"

CPgmListModel::CPgmListModel(IPgmListSource* source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {}

int CPgmListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and table cells have no children, so only the root index gets a
    // count.
    return parent.isValid() || !m_source ? 0 : m_source->ListRowCount();
}

int CPgmListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->ListColumnCount();
}

QVariant CPgmListModel::data(const QModelIndex& index, int role) const
{
    if (!m_source || !index.isValid())
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return QString::fromStdString(m_source->ListCell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (m_source->ListRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole:
            if (m_source->ListModified(index.row(), index.column()))
                return QColor(kModifiedColor);
            return QVariant();
        default:
            return QVariant();
    }
}

Qt::ItemFlags CPgmListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_source && index.isValid() && m_source->ListEditable(index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CPgmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return QVariant();
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return QString::fromStdString(m_source->ListRowTitle(section));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_source->ListTitle(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return QVariant();
}

void CPgmListModel::SetSource(IPgmListSource* source)
{
    // The swap has to lie between the two calls: views drop their indexes and selection, then read
    // the counts of the new source.
    beginResetModel();
    m_source = source;
    endResetModel();
}

void CPgmListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

void CPgmListModel::RowsChanged(int firstRow, int lastRow)
{
    // A reversed range such as 5 to 4 counts as empty. Both ends are included: rows 2 to 4 of
    // three columns report cells (2,0) to (4,2).
    if (!m_source || firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
}

void PreparePgmListView(QTableView* view)
{
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    view->setShowGrid(true);
    view->verticalHeader()->hide();
    QFont fixed(GetFixPitchFontName());
    fixed.setStyleHint(QFont::Monospace);
    view->setFont(fixed);
    const int edge = view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
    // The hidden vertical header still decides the row height: a font 16 pixels high with an edge
    // of 1 gives 16 + 2 + 2 = 20.
    view->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 2 * edge + 2);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);  // plain labels: no sizing cursor
    header->setFixedHeight(QFontMetrics(header->font()).height() + 4 + 2 * edge);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
}
