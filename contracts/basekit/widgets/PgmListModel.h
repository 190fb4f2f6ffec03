#pragma once
// A record list on screen: a table model whose cells are made when the view
// asks for them, from a source that holds the records compactly. The editors'
// lists (items, program-file details) put their own source behind it.

#include <QAbstractTableModel>
#include <QFont>
#include <string>

#include "basekit/widgets/Export.h"

// What a list shows; texts are UTF-8.
class BASEKITWIDGETS_API IPgmListSource {
public:
    virtual ~IPgmListSource() = default;
    virtual int ListRowCount() const = 0;
    virtual int ListColumnCount() const = 0;
    virtual std::string ListTitle(int column) const = 0;
    virtual std::string ListCell(int row, int column) const = 0;
    virtual bool ListRightAligned(int column) const = 0;
};

class BASEKITWIDGETS_API CPgmListModel : public QAbstractTableModel {
public:
    explicit CPgmListModel(IPgmListSource* source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A source going away first detaches itself (null: an empty list).
    void SetSource(IPgmListSource* source);
    // After the source changed its rows or columns wholesale (load, sort).
    void Reset();
    // After rows changed their values: repaints them.
    void RowsChanged(int firstRow, int lastRow);

private:
    IPgmListSource* m_source;
};
