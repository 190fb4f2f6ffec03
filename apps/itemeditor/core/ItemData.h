#pragma once
// What every window of the item editor shares for one run: the program-item
// handle bound to the active store, the kind's find data, the value lists,
// the decimal places and tax system of the store, the names of the linked
// files, and the texts shown for a value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ItemKind.h"
#include "basekit/DataList.h"
#include "basekit/PgmHandle.h"

// The editor's module of language texts.
inline constexpr const char* ITEMEDITOR_MODULE = "QV700PR";

// A linked file as the list and the pages offer it.
struct ItemLinkFile {
    bool defined = false;  // its name item is defined for the model
    int recordCount = 0;
    int nameLength = 0;              // characters of the name item
    std::vector<std::string> names;  // record r at r - 1, 8-bit, without padding
};

class CItemData {
public:
    // `handle` is lent and must be bound to the store's files; `codePage` is
    // the model's 8-bit code page.
    CItemData(CPgmHandle& handle, const ItemKindDef& kind, std::string codePage);

    // Reads the find data of every column and of the stamp items, the decimal
    // places and tax system (file 39), the linked files' names and the value
    // lists. 0 when the kind's file has no item at all. Run again to take
    // up a change of the file by another program.
    int Init();

    CPgmHandle& Handle() { return m_handle; }
    const ItemKindDef& Kind() const { return m_kind; }
    int ColumnCount() const { return static_cast<int>(m_kind.columns.size()); }
    const ItemColumnDef& Column(int column) const { return m_kind.columns[static_cast<size_t>(column)]; }
    // Find data of a column's item (record-number column: undefined).
    const tagPGMITEMFINDDATA& Find(int column) const { return m_finds[static_cast<size_t>(column)]; }
    const std::vector<tagPGMITEMFINDDATA>& Finds() const { return m_finds; }
    bool Defined(int column) const { return Find(column).nItemNo != -1; }
    // The column of an item of the kind, -1 when it has none.
    int ColumnOfItem(int itemNo) const;

    // The store the saves stamp (menu update); 0: the active store.
    void SetStoreNo(int storeNo) { m_storeNo = storeNo; }
    int StoreNo() const;

    int Decimals() const { return m_decimals; }
    int TaxSystem() const { return m_taxSystem; }
    // The store's currency symbol (file 39 item 6), UTF-8, "" when none.
    const std::string& CurrencySymbol() const { return m_currency; }
    const CDataListBase& DataList() const { return m_dataList; }
    const ItemLinkFile& Link(int displayType) const;
    // Find data of the kind's bar-code item (a field of FIELD_INF's
    // BARCODEFIELDS), undefined when the kind has none: the scanning code
    // the search looks for.
    const tagPGMITEMFINDDATA& BarcodeFind() const { return m_barcodeFind; }
    // Find data of a stamp item (11, 14), undefined when the file lacks it.
    const tagPGMITEMFINDDATA& StampFind(int index) const { return m_stampFinds[static_cast<size_t>(index)]; }

    // Records the list shows: the smallest record count among the per-record
    // items of the columns, at most 99999.
    int RecordCount() const;

    // Choices of the drop-down lists, in UTF-8.
    std::vector<std::string> TaxChoices() const;
    static std::vector<std::string> DigitLimitChoices();
    // Entry 0 "no link", then the linked file's names.
    std::vector<std::string> LinkChoices(int displayType) const;

    // The cell text of a value of a column (UTF-8). `kind` and `text` as in
    // CPgmItemTable: a field without a valid value shows what it holds.
    std::string CellText(int column, uint32_t value, int kind, std::string_view text) const;
    // Whether a yes/no item's value means YES (position 0 of its value list).
    bool IsYes(int column, uint32_t value) const;
    // Whether a value of a drop-down, yes/no or link column is none of the
    // column's choices: outside its value list, neither YES nor NO, or a link
    // beyond the linked file's records. Such a value is shown as it is
    // ("(7)") and kept until the user picks a choice.
    bool OutsideChoices(int column, uint32_t value) const;

    // Between the model's 8-bit text and UTF-8.
    std::string ToUtf8(std::string_view bytes) const;
    bool FromUtf8(std::string_view utf8, std::string* bytes) const;
    const std::string& CodePage() const { return m_codePage; }

    // Text of a key: module "QV700PR", else "Basekit", else the key.
    static std::string Text(const char* key);
    // A text with its first "%d" replaced by the number.
    static std::string Format(const char* key, long long number);

private:
    void FindBarcodeItem();

    CPgmHandle& m_handle;
    const ItemKindDef& m_kind;
    std::string m_codePage;
    std::vector<tagPGMITEMFINDDATA> m_finds;
    std::vector<tagPGMITEMFINDDATA> m_stampFinds;
    tagPGMITEMFINDDATA m_barcodeFind{};
    CDataListBase m_dataList;
    int m_storeNo = 0;
    int m_decimals = 0;
    int m_taxSystem = 0;
    ItemLinkFile m_links[3];
    // Texts every cell may need, looked up once.
    std::vector<std::string> m_taxChoices;
    std::vector<std::string> m_digitChoices;
    std::string m_yes, m_no, m_noLink;
    std::string m_currency;
};

// Integer and fraction figures of a price edit for an item of `digits`
// digits when prices have `decimals` places.
void ItemPriceFigures(int digits, int decimals, int* integerFigures, int* fractionFigures);

// The day stamp of a save: whole days from 1 January 2000 to the local date
// of `now`, as the 4-byte value whose first two bytes (in memory) hold the day
// count high byte first: days / 256 + (days % 256) * 256.
uint32_t ItemDateStamp(long long now);
