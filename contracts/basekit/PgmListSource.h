#pragma once
// What a record list shows, without widgets: the editors' headless list cores
// (the item list, the detail sheet) implement it, and the common classes'
// table model (basekit/widgets/PgmListModel.h) puts it on screen. Texts are
// UTF-8.

#include <string>

class IPgmListSource {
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
