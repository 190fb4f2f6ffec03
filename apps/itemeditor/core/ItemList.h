#pragma once
// The rows of the item list, without widgets: which columns are shown and how
// wide, the loaded records held compactly (read once), each cell's text made
// when asked for, the order on screen (a column sort never changes the file),
// rows read again after a save, and the search and jump.

#include <string>
#include <vector>

#include "ItemData.h"
#include "ItemPage.h"
#include "basekit/PgmItemTable.h"
#include "basekit/PgmListSource.h"

// Search modes: a record number to go to, a name, or a scanning code (the
// kind's bar code begins with the digits typed).
inline constexpr int ITEMSEARCH_JUMP = 0;
inline constexpr int ITEMSEARCH_NAME = 1;
inline constexpr int ITEMSEARCH_SCANCODE = 2;

// A search as the search dialog asks for it.
struct ItemSearchRequest {
    int mode = ITEMSEARCH_NAME;
    int recordNo = 0;           // jump
    std::string text;           // name or scanning code, UTF-8
    bool noConversion = false;  // capital and small letters must match exactly
    bool down = true;
};

// The list window shows it through the common classes' table model.
class CItemList : public IPgmListSource {
public:
    explicit CItemList(CItemData& data);

    // Builds the shown columns. 0 when none can be built.
    int BuildColumns();
    // Reads every row in one pass over the file. 0 when the records cannot be read.
    int Load();

    int RowCount() const { return m_table.GetRowCount(); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // The kind's column shown at `column`.
    int KindColumn(int column) const { return m_columns[static_cast<size_t>(column)].kindColumn; }
    const ItemColumnDef& ColumnDef(int column) const { return m_data.Column(KindColumn(column)); }
    std::string Title(int column) const;
    // Width in characters of the list font.
    int WidthChars(int column) const { return m_columns[static_cast<size_t>(column)].width; }
    bool RightAligned(int column) const { return IsAmountType(ColumnDef(column).displayType); }
    // Whether a cell of the column can be edited in place: its page control
    // is editable and the item is defined.
    bool Editable(int column) const;
    // The shown column of a kind's column, -1 when it is not shown.
    int ColumnOfKindColumn(int kindColumn) const;

    int RecordOfRow(int row) const;
    int RowOfRecord(int record) const;
    std::string CellText(int row, int column) const;
    // The stored number of a cell (record number for the number column).
    uint32_t CellValue(int row, int column) const;

    // Orders the rows on screen by a column: amounts by value, everything
    // else by cell text (byte order of UTF-8, so capital letters first).
    void Sort(int column, bool ascending);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }

    // Reads these records again (after a save). 0 when they cannot be read.
    int Refresh(const std::vector<int>& records);

    // Takes the value of an in-place edit of `column`, held in `page` (the
    // edited row's record): an ending that is no confirmation takes it only
    // when it differs from the value the edit started with (`onlyChanged`);
    // it is checked, then written to the page's record and copied to the
    // records of `otherRows` (the other selected rows) in one change at time
    // `now`, and those rows are read again. On ITEMCELL_INVALID, _FAILED and
    // _GONE *messageKey is the message to show; after ITEMCELL_GONE the list
    // is out of date.
    int SaveCell(CItemPage& page, int column, const std::vector<int>& otherRows, bool onlyChanged, long long now,
                 std::string* messageKey);

    // Runs a search from the row after (down) or before (up) `selectedRow`
    // (-1: none, counted as the first row) in the order on screen. Answers
    // the row found, or -1 with the message key to show in *messageKey.
    int Search(const ItemSearchRequest& request, int selectedRow, std::string* messageKey) const;

    const CPgmItemTable& Table() const { return m_table; }
    CItemData& Data() { return m_data; }

    // IPgmListSource
    int ListRowCount() const override { return RowCount(); }
    int ListColumnCount() const override { return ColumnCount(); }
    std::string ListTitle(int column) const override { return Title(column); }
    std::string ListCell(int row, int column) const override { return CellText(row, column); }
    bool ListRightAligned(int column) const override { return RightAligned(column); }
    // The cells an in-place edit takes (never the record number).
    bool ListEditable(int /*row*/, int column) const override { return column >= 1 && Editable(column); }

private:
    struct Shown {
        int kindColumn;
        int width;
    };
    bool NameMatches(int row, const std::string& bytes, bool exact) const;

    CItemData& m_data;
    std::vector<Shown> m_columns;
    CPgmItemTable m_table;
    std::vector<int> m_order;  // row on screen -> table row (empty: record order)
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

// What CItemList::SaveCell did.
enum ItemCellResult : int {
    ITEMCELL_UNCHANGED = 0,  // nothing to take: nothing written
    ITEMCELL_SAVED,
    ITEMCELL_INVALID,  // "CRDS_ERR_INPUT", nothing written
    ITEMCELL_FAILED,   // the file refused the write
    ITEMCELL_GONE,     // the record is no longer in the file
};

// Where an in-place edit goes on after it ended with Enter or Tab (Shift
// reverses): the next row in the same column, or the next editable column
// (after the last one column 1 of the next row). At the ends of the list the
// edit stays in its cell. `editable(column)` tells the columns that can be
// edited.
enum ItemEditKey : int { ITEMKEY_ENTER = 1, ITEMKEY_TAB = 2 };
template <class Editable>
void NextEditCell(int key, bool shift, int rowCount, int columnCount, Editable editable, int* row, int* column)
{
    if (key == ITEMKEY_ENTER) {
        const int next = *row + (shift ? -1 : 1);
        if (next >= 0 && next < rowCount)
            *row = next;
        return;
    }
    int r = *row, c = *column;
    for (int guard = 0; guard < rowCount * columnCount + 1; ++guard) {
        c += shift ? -1 : 1;
        if (c >= columnCount || c < 1) {
            const int nextRow = r + (shift ? -1 : 1);
            if (nextRow < 0 || nextRow >= rowCount)
                return;  // the ends of the list: stay in the cell
            r = nextRow;
            c = shift ? columnCount - 1 : 1;
        }
        if (editable(c)) {
            *row = r;
            *column = c;
            return;
        }
    }
}
