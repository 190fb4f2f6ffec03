#include "basekit/widgets/PgmListModel.h"

CPgmListModel::CPgmListModel(IPgmListSource* source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {}

int CPgmListModel::rowCount(const QModelIndex& parent) const
{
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
        default:
            return QVariant();
    }
}

QVariant CPgmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source || orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_source->ListTitle(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return QVariant();
}

void CPgmListModel::SetSource(IPgmListSource* source)
{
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
    if (!m_source || firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
}
