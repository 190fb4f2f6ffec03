/*
 * Turns the loaded records of one program file into list rows and columns, and runs edits and
 * searches against them. BuildColumns picks the shown columns, Load fills m_table in record order,
 * and Sort lays only a permutation, m_order, over it, so a row on screen, a table row and a record
 * number are three different things. RecordOfRow and RowOfRecord convert between them, and the
 * cell, save and search methods rely on that. SaveCell hands an edit to its CItemPage and then
 * takes the written records back in through Refresh. Load drops the sort, so a caller that wants
 * it kept must sort again.
 */
#include "ItemList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "basekit/Helpers.h"
#include "rdl/FileFault.h"

CItemList::CItemList(CItemData& data) : m_data(data) {}

int CItemList::BuildColumns()
{
    m_columns.clear();
    for (int c = 0; c < m_data.ColumnCount(); ++c) {
        const ItemColumnDef& def = m_data.Column(c);
        // These columns have a null titleKey, which the std::string built below could not take.
        if (def.displayType == ITEMDISP_NONE)
            continue;
        // The record-number column has no item and so is never defined; it has to be let through
        // by its type.
        if (def.displayType != ITEMDISP_NUMBER && !m_data.Defined(c))
            continue;
        const std::string widthKey = std::string(def.titleKey) + "_COUNT";
        // Text answers the key itself when there is no such text; atoi then gives 0 for a key that
        // does not start with a number, and the column starts out 1 character wide.
        int width = std::atoi(CItemData::Text(widthKey.c_str()).c_str()) + 1;
        const tagPGMITEMFINDDATA& find = m_data.Find(c);
        if (IsAmountType(def.displayType)) {
            // A number with as many figures as the item allows is formatted to measure the
            // currency text: 6 digits give 100000. The cap of ten figures keeps to what a 32-bit
            // value can hold.
            long long largest = 1;
            for (int i = 1; i < std::min(find.nDigits, 10); ++i)
                largest *= 10;
            width = std::max(width, static_cast<int>(GetCurrencyText(largest, m_data.Decimals()).size()) + 3);
        } else if (IsLinkType(def.displayType)) {
            const ItemLinkFile& link = m_data.Link(def.displayType);
            if (link.defined)
                width = std::max(width, link.nameLength + 3);
            else if (def.displayType != ITEMDISP_GROUP_LINK)
                continue;  // a group number still means something; other links do not
        } else if (ItemControlKindOf(def.displayType) == ITEMEDIT_TEXT) {
            width = std::max(width, find.nDigits + 3);
        }
        m_columns.push_back(Shown{c, width});
    }
    // The record number alone makes no list: at least one column of an item must be shown beside
    // it.
    return m_columns.size() > 1 ? 1 : 0;
}

// The table holds a column for each entry of Finds(), shown or not, so cells are fetched by the
// kind's column index and not by the shown one. The order is cleared first because it would not
// fit a table with another number of rows.
int CItemList::Load()
{
    m_order.clear();
    m_sortColumn = -1;
    const int count = m_data.RecordCount();
    const std::vector<tagPGMITEMFINDDATA>& finds = m_data.Finds();
    if (count == 0) {
        // A file without records is an empty list; a missing file cannot be read.
        char path[QV700_PATH_BUF];
        m_table.Reset(finds.data(), static_cast<int>(finds.size()), 1, 0);
        return m_data.Handle().GetPgmTextFilePath(m_data.Kind().fileNo, 0, path) && std::filesystem::exists(path) ? 1
                                                                                                                  : 0;
    }
    return m_data.Handle().GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), 1, count, &m_table);
}

std::string CItemList::Title(int column) const
{
    return CItemData::Text(ColumnDef(column).titleKey);
}

bool CItemList::Editable(int column) const
{
    const int c = KindColumn(column);
    return m_data.Column(c).control == ITEMCTRL_EDITABLE && m_data.Defined(c) &&
           ItemControlKindOf(m_data.Column(c).displayType) != ITEMEDIT_NONE;
}

int CItemList::ColumnOfKindColumn(int kindColumn) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (KindColumn(c) == kindColumn)
            return c;
    return -1;
}

// Answers 0, which is no record number, for a row outside the list. With first record 1 and
// m_order {2, 0, 1}, row 0 is table row 2 and so record 3.
int CItemList::RecordOfRow(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    const int tableRow = m_order.empty() ? row : m_order[static_cast<size_t>(row)];
    return m_table.GetFirstRecord() + tableRow;
}

int CItemList::RowOfRecord(int record) const
{
    const int tableRow = record - m_table.GetFirstRecord();
    if (tableRow < 0 || tableRow >= RowCount())
        return -1;
    if (m_order.empty())
        return tableRow;
    // A filled m_order holds each table row exactly once, so after the range check above the
    // search finds its entry.
    const auto it = std::find(m_order.begin(), m_order.end(), tableRow);
    return static_cast<int>(it - m_order.begin());
}

// The row must be a valid one: unlike CellText, this does not test for record 0.
uint32_t CItemList::CellValue(int row, int column) const
{
    const int record = RecordOfRow(row);
    const int c = KindColumn(column);
    if (m_data.Column(c).displayType == ITEMDISP_NUMBER)
        return static_cast<uint32_t>(record);
    return m_table.GetValue(c, record - m_table.GetFirstRecord());
}

std::string CItemList::CellText(int row, int column) const
{
    const int record = RecordOfRow(row);
    if (record < 1)
        return std::string();
    const int c = KindColumn(column);
    const int tableRow = record - m_table.GetFirstRecord();
    if (m_data.Column(c).displayType == ITEMDISP_NUMBER)
        return m_data.CellText(c, static_cast<uint32_t>(record), PGMITEM_FORM_NUMBER, {});
    return m_data.CellText(c, m_table.GetValue(c, tableRow), m_table.GetKind(c, tableRow),
                           m_table.GetText(c, tableRow));
}

// Keys are made once for each row before sorting, so no cell text is built again during the
// comparisons. A column out of range leaves the present order as it is.
void CItemList::Sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount())
        return;
    std::vector<int> order(static_cast<size_t>(RowCount()));
    std::iota(order.begin(), order.end(), 0);
    // CellValue and CellText go through RecordOfRow; only with an empty m_order does index r below
    // mean table row r. With the old order still in place the keys would belong to other rows.
    m_order.clear();  // cells by table row while sorting
    if (IsAmountType(ColumnDef(column).displayType) || ColumnDef(column).displayType == ITEMDISP_NUMBER) {
        std::vector<uint32_t> keys(order.size());
        for (size_t r = 0; r < keys.size(); ++r)
            keys[r] = CellValue(static_cast<int>(r), column);
        // Descending swaps the operands instead of reversing the result, so equal values stay in
        // record order both ways: values 5, 3, 5 in records 1 to 3 give 2, 1, 3 ascending and 1,
        // 3, 2 descending.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]
                             : keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)];
        });
    } else {
        std::vector<std::string> keys(order.size());
        for (size_t r = 0; r < keys.size(); ++r)
            keys[r] = CellText(static_cast<int>(r), column);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]
                             : keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)];
        });
    }
    m_order = std::move(order);
    m_sortColumn = column;
    m_sortAscending = ascending;
}

// Records {12, 3, 7} are read as the span 3 to 12. m_order is left alone, so an edited row keeps
// its place on screen even when its new value would sort elsewhere.
int CItemList::Refresh(const std::vector<int>& records)
{
    if (records.empty())
        return 1;
    const auto [low, high] = std::minmax_element(records.begin(), records.end());
    // The span is cut to the loaded rows, since CopyRow needs a table row that exists. With no
    // rows loaded, last falls below first and nothing is read.
    const int first = std::max(*low, m_table.GetFirstRecord());
    const int last = std::min(*high, m_table.GetFirstRecord() + RowCount() - 1);
    if (first > last)
        return 1;
    // One pass over the file for the whole span; rows between are fresh too.
    CPgmItemTable fresh;
    const std::vector<tagPGMITEMFINDDATA>& finds = m_data.Finds();
    if (!m_data.Handle().GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), first, last - first + 1, &fresh))
        return 0;
    for (int record = first; record <= last; ++record)
        m_table.CopyRow(record - m_table.GetFirstRecord(), fresh, record - first);
    return 1;
}

int CItemList::SaveCell(CItemPage& page, int column, const std::vector<int>& otherRows, bool onlyChanged, long long now,
                        std::string* messageKey)
{
    const int kindColumn = KindColumn(column);
    if (onlyChanged && !page.Changed(kindColumn))
        return ITEMCELL_UNCHANGED;
    // Validate goes through all enabled fields of the page, not just the edited column.
    if (page.Validate() >= 0) {
        *messageKey = "CRDS_ERR_INPUT";
        return ITEMCELL_INVALID;
    }
    // The page knows records only, so the rows are translated here, under the order they were
    // selected in.
    std::vector<int> records;
    for (int row : otherRows)
        records.push_back(RecordOfRow(row));
    const int result = page.Save(now, kindColumn, records);
    if (result == ITEMPAGE_GONE) {
        *messageKey = "CRDS_ERR_RECORD_GONE";
        return ITEMCELL_GONE;
    }
    // Save clears the recorded file fault when it starts, so a cause found here belongs to this
    // write.
    if (result != ITEMPAGE_OK) {
        *messageKey = AecrbsFileFaultKey("CRDS_ERR_SETWRITE_FAILED");
        return ITEMCELL_FAILED;
    }
    records.push_back(page.Record());
    Refresh(records);
    return ITEMCELL_SAVED;
}

// Compares from the start of the field: "tea" finds "Teapot" unless `exact`, "pot" does not. A
// blank typed at the end counts, so "tea " finds "Tea" but not "Teapot".
bool CItemList::NameMatches(int row, const std::string& bytes, bool exact) const
{
    const int record = RecordOfRow(row);
    for (int column = 0; column < ColumnCount(); ++column) {
        const int c = KindColumn(column);
        if (m_data.Column(c).displayType != ITEMDISP_NAME)
            continue;
        // The stored field begins with the text, its padding blanks included.
        const std::string_view stored = m_table.GetText(c, record - m_table.GetFirstRecord());
        if (bytes.size() > static_cast<size_t>(m_data.Find(c).nWidth))
            continue;
        bool match = true;
        for (size_t i = 0; i < bytes.size() && match; ++i) {
            // Past the end of the stored text the field counts as blanks, which is what lets a
            // typed trailing blank match.
            char a = i < stored.size() ? stored[i] : ' ';
            char b = bytes[i];
            if (!exact) {
                // Only a to z are folded; other letters of the code page must match byte for byte.
                if (a >= 'a' && a <= 'z')
                    a = static_cast<char>(a - 'a' + 'A');
                if (b >= 'a' && b <= 'z')
                    b = static_cast<char>(b - 'a' + 'A');
            }
            match = a == b;
        }
        if (match)
            return true;
    }
    return false;
}

int CItemList::Search(const ItemSearchRequest& request, int selectedRow, std::string* messageKey) const
{
    if (request.mode == ITEMSEARCH_JUMP) {
        const int row = request.recordNo >= 1 ? RowOfRecord(request.recordNo) : -1;
        if (row < 0 && messageKey)
            *messageKey = "CRDS_ERR_JUMP";
        return row;
    }
    std::string bytes;
    if (request.mode == ITEMSEARCH_SCANCODE) {
        // Codes are looked up in the file, in record order from the record
        // after (before) the selected row's.
        const tagPGMITEMFINDDATA& find = m_data.BarcodeFind();
        const int selected = RecordOfRow(std::max(selectedRow, 0));
        if (find.nItemNo != -1 && !request.text.empty() && m_data.FromUtf8(request.text, &bytes)) {
            const int record =
                m_data.Handle().SearchPGMItem(&find, selected + (request.down ? 1 : -1), bytes.c_str(),
                                              static_cast<int>(bytes.size()) + 1, request.down ? 1 : 0, 1);
            // A record found in the file but not among the loaded rows counts as not found.
            const int row = record > 0 ? RowOfRecord(record) : -1;
            if (row >= 0)
                return row;
        }
        if (messageKey)
            *messageKey = "CRDS_MSG_SEARCH_FINISH_CODE";  // a code, not a name, was looked for
        return -1;
    }
    // A name that cannot be written in the model's code page goes straight to the "finished"
    // message.
    if (!request.text.empty() && m_data.FromUtf8(request.text, &bytes)) {
        // From row 4 the search starts at row 5 or row 3 and ends at the edge of the list without
        // wrapping round. The selected row itself is not tested.
        const int from = std::max(selectedRow, 0) + (request.down ? 1 : -1);
        const int step = request.down ? 1 : -1;
        for (int row = from; row >= 0 && row < RowCount(); row += step)
            if (NameMatches(row, bytes, request.noConversion))
                return row;
    }
    if (messageKey)
        *messageKey = "CRDS_MSG_SEARCH_FINISH";
    return -1;
}
