#pragma once
// A record list on screen: a table model whose cells are made when the view
// asks for them, from a source that holds the records compactly. The editors'
// lists (items, program-file details) put their headless cores behind it
// as its source (IPgmListSource, basekit/PgmListSource.h).

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <string>

#include "basekit/PgmListSource.h"
#include "basekit/widgets/Export.h"

class QTableView;

class BASEKITWIDGETS_API CPgmListModel : public QAbstractTableModel {
public:
    // Text colour of a cell with a change not yet saved.
    static constexpr QRgb kModifiedColor = qRgb(0, 64, 192);

    explicit CPgmListModel(IPgmListSource* source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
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

// The look of the editors' record lists: the suite's fixed-pitch font, rows
// of one line at one height, no row header, plain left-aligned column titles
// that neither highlight nor resize, the last column filling the width.
BASEKITWIDGETS_API void PreparePgmListView(QTableView* view);
