#pragma once
// A record list on screen: a table model whose cells are made when the view
// asks for them, from a source that holds the records compactly. The editors'
// lists (items, program-file details) put their own source behind it.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <string>

#include "basekit/widgets/Export.h"

// What a list shows; texts are UTF-8.
class QTableView;

class BASEKITWIDGETS_API IPgmListSource {
public:
    virtual ~IPgmListSource() = default;
    virtual int ListRowCount() const = 0;
    virtual int ListColumnCount() const = 0;
    virtual std::string ListTitle(int column) const = 0;
    virtual std::string ListCell(int row, int column) const = 0;
    virtual bool ListRightAligned(int column) const = 0;
    // A list whose cells a view edits through its own delegate tells which
    // cells take an edit (they get Qt::ItemIsEditable), and which hold a
    // change not yet saved (shown in CPgmListModel::kModifiedColor). By default nothing is edited.
    virtual bool ListEditable(int /*row*/, int /*column*/) const { return false; }
    virtual bool ListModified(int /*row*/, int /*column*/) const { return false; }
    // A row's title, for a list that shows its rows' numbers in the row
    // header (they stay in view when the columns scroll). None by default.
    virtual std::string ListRowTitle(int /*row*/) const { return {}; }
};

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
