/*
 * Finds where a model keeps each column of an item list and turns the stored values into the texts
 * of cells and drop-down lists. Init does the lookups: it locates the columns, takes over the
 * model's allowed values, and reads the decimals, tax system, currency and names of linked
 * records. CellText, OutsideChoices and the choice builders work from what Init left in the
 * members, so Init has to run first. A later change to a setting or a linked name shows up only
 * after Init runs again.
 */
#include "ItemData.h"

#include "QV700txt/FieldValues.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "basekit/Helpers.h"
#include "basekit/PgmItemTable.h"
#include "basekit/TextCode.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/Profile.h"
#include "rdl/UserNo.h"

namespace {

const uint32_t kTax[] = {0, 1, 2, 3, 6};
// The order matters here: IsYes takes position 0 as yes, so the stored 1 has to come before the 0.
const uint32_t kYesNo[] = {1, 0};
const uint32_t kDigitLimit[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
const uint32_t kThree[] = {0, 1, 2};
const uint32_t kEleven[] = {0, 1, 2, 3, 9};
const uint32_t kTwo[] = {0, 1};
const uint32_t kTen[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The count comes from the array's type, so adding a value to a list above needs no second edit.
template <size_t N>
constexpr tagINITDATA list(const uint32_t (&values)[N])
{
    return tagINITDATA{values, static_cast<int32_t>(N)};
}

// The built-in value lists, by kind number.
const tagINITDATA kValueLists[ITEM_VALUELIST_COUNT] = {
    list(kTax),   list(kYesNo), list(kDigitLimit), list(kYesNo), list(kYesNo), list(kYesNo),
    list(kYesNo), list(kYesNo), list(kThree),      list(kYesNo), list(kThree), list(kEleven),
    list(kTwo),   list(kTen),   list(kYesNo),      list(kYesNo), list(kYesNo),
};

// Texts are picked by a value's position in the tax list, not by the value itself. With the
// built-in list, a stored 6 stands at position 4 and shows the fifth text.
const char* const kTaxUs[] = {"CRDS_ITEM_TAX_USNON", "CRDS_ITEM_TAX_US1", "CRDS_ITEM_TAX_US2", "CRDS_ITEM_TAX_US3",
                              "CRDS_ITEM_TAX_US4",   "CRDS_ITEM_TAX_US5", "CRDS_ITEM_TAX_US6", "CRDS_ITEM_TAX_US7"};
const char* const kTaxCanada[] = {"CRDS_ITEM_TAX_CANON", "CRDS_ITEM_TAX_CA1", "CRDS_ITEM_TAX_CA2", "CRDS_ITEM_TAX_CA3",
                                  "CRDS_ITEM_TAX_CA4",   "CRDS_ITEM_TAX_CA5", "CRDS_ITEM_TAX_CA6", "CRDS_ITEM_TAX_CA7"};
const char* const kTaxSingle[] = {"CRDS_ITEM_TAX_SNGNON", "CRDS_ITEM_TAX_SNG1", "CRDS_ITEM_TAX_SNG2",
                                  "CRDS_ITEM_TAX_SNG3", "CRDS_ITEM_TAX_SNG4"};

// Groups beyond the group file's records, when a model has no group file.
constexpr int kGroupsWithoutFile = 50;

// A stored value that none of a column's choices stands for, as it is.
std::string outsideText(uint32_t value)
{
    // The brackets set a raw value apart from a regular choice: a stored 12 that matches nothing
    // shows as (12).
    return "(" + std::to_string(value) + ")";
}

// Gives the slot in m_links for a link column. Link answers -1 with an empty link, but Init uses
// the result unchecked, so a type that FindItemLink knows needs a slot here too.
int linkIndex(int displayType)
{
    switch (displayType) {
        case ITEMDISP_SECTION_LINK:
            return 0;
        case ITEMDISP_GROUP_LINK:
            return 1;
        case ITEMDISP_SUBSECTION_LINK:
            return 2;
        default:
            return -1;
    }
}

// One number item of a settings file, at the record its find data names.
bool readSetting(CPgmHandle& handle, int fileNo, int itemNo, uint32_t* value)
{
    // A text item is turned down because the value is read as a 4-byte number. On false the caller
    // falls back to its own default.
    tagPGMITEMFINDDATA find{};
    if (!handle.GetPGMItemFindData(&find, fileNo, itemNo, 1) || find.nForm == PGMITEM_FORM_TEXT)
        return false;
    return handle.GetPGMItem(&find, find.nKeyRecord, value, 4) == 1;
}

}  // namespace

CItemData::CItemData(CPgmHandle& handle, const ItemKindDef& kind, std::string codePage)
    : m_handle(handle), m_kind(kind), m_codePage(std::move(codePage)), m_dataList(kValueLists, ITEM_VALUELIST_COUNT)
{
    m_dataList.SetPgmHandle(&m_handle);
}

int CItemData::Init()
{
    // Run again when another program changed the file (its record count).
    for (ItemLinkFile& link : m_links)
        link = ItemLinkFile{};
    // One entry per column, in the same order, so a column number indexes both m_kind.columns and
    // m_finds. An nItemNo of -1 marks a column without data, and RecordCount skips it.
    m_finds.assign(m_kind.columns.size(), tagPGMITEMFINDDATA{});
    bool any = false;
    for (size_t c = 0; c < m_kind.columns.size(); ++c) {
        const ItemColumnDef& column = m_kind.columns[c];
        tagPGMITEMFINDDATA& find = m_finds[c];
        find.nItemNo = -1;
        // An item without a column is never read for the list.
        if (column.itemNo < 1 || column.displayType == ITEMDISP_NONE ||
            !m_handle.GetPGMItemFindData(&find, m_kind.fileNo, column.itemNo, 1))
            continue;
        any = true;
        // The model's allowed values stand in for the built-in ones.
        if (column.valueList != ITEM_VALUELIST_NONE)
            m_dataList.GetPGMItemValueData(column.valueList, m_kind.fileNo, column.itemNo);
    }
    m_stampFinds.assign(std::size(ITEM_STAMP_ITEMS), tagPGMITEMFINDDATA{});
    for (size_t i = 0; i < std::size(ITEM_STAMP_ITEMS); ++i)
        if (!m_handle.GetPGMItemFindData(&m_stampFinds[i], m_kind.fileNo, ITEM_STAMP_ITEMS[i], 1))
            m_stampFinds[i].nItemNo = -1;

    FindBarcodeItem();

    uint32_t value = 0;
    // Capped at 9 decimals; a setting that can't be read counts as 0. For the tax system below, 0
    // leads TaxChoices to the single-tax texts.
    m_decimals = readSetting(m_handle, ITEM_SETTINGS_FILE, 1, &value) ? static_cast<int>(std::min(value, 9u)) : 0;
    m_taxSystem = readSetting(m_handle, ITEM_SETTINGS_FILE, 2, &value) ? static_cast<int>(value) : 0;
    tagPGMITEMFINDDATA currency{};
    char symbol[PGMITEM_FIELD_MAX + 1] = {};
    if (m_handle.GetPGMItemFindData(&currency, ITEM_SETTINGS_FILE, ITEM_CURRENCY_ITEM, 1) &&
        currency.nForm == PGMITEM_FORM_TEXT &&
        m_handle.GetPGMItem(&currency, currency.nKeyRecord, symbol, static_cast<int>(sizeof symbol)))
        m_currency = ToUtf8(DeleteSpace(std::string(symbol)));

    for (const ItemColumnDef& column : m_kind.columns) {
        const ItemLinkDef* def = FindItemLink(column.displayType);
        if (!def)
            continue;
        ItemLinkFile& link = m_links[linkIndex(column.displayType)];
        tagPGMITEMFINDDATA find{};
        if (!m_handle.GetPGMItemFindData(&find, def->fileNo, def->nameItem, 1) || find.nForm != PGMITEM_FORM_TEXT ||
            !find.nPerRecord)
            continue;
        // Set before the names are read, so a file that exists but is empty or unreadable still
        // counts as defined. CellText then shows a group value of 5 as (5) instead of the numbered
        // group text meant for models without a group file.
        link.defined = true;
        link.nameLength = find.nDigits;
        CPgmItemTable names;
        const int count = std::min(find.nRecordCount, ITEM_LIST_MAX_ROWS);
        if (count > 0 && m_handle.GetPGMItemTable(&find, 1, 1, count, &names)) {
            link.recordCount = count;
            link.names.reserve(static_cast<size_t>(count));
            for (int r = 0; r < count; ++r)
                link.names.emplace_back(names.GetText(0, r));
        }
    }
    // Built last, since the tax texts depend on m_taxSystem read above. They are kept so that
    // CellText needn't load language texts for every cell.
    m_taxChoices = TaxChoices();
    m_digitChoices = DigitLimitChoices();
    m_yes = Text("CRDS_ITEM_YES");
    m_no = Text("CRDS_ITEM_NO");
    m_noLink = Text("CRDS_ITEM_NOLINK");
    return any ? 1 : 0;
}

// Looks for the first item of the file whose field number is listed under BARCODEFIELDS.
// m_barcodeFind.nItemNo stays -1 when there is no definition file, no list or no match.
void CItemData::FindBarcodeItem()
{
    m_barcodeFind = tagPGMITEMFINDDATA{};
    m_barcodeFind.nItemNo = -1;
    char definitions[QV700_PATH_BUF] = {};
    char fields[1024] = {};
    if (!m_handle.GetIniFilePath(definitions) ||
        QV700GetPrivateProfileString("FIELD_INF", "BARCODEFIELDS", "", fields, sizeof fields, definitions) <= 0)
        return;
    std::vector<int> barcodes;
    // Takes the numbers out of the list whatever separates them. Where strtol finds no number it
    // leaves end at p, and the pointer moves on one character, so the loop can't stall: "12, 7"
    // gives 12 and 7.
    for (const char* p = fields; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        barcodes.push_back(static_cast<int>(n));
        p = end;
    }
    // Item numbers are tried from 1 upwards until a negative field number ends the search. A field
    // number of 0 is passed over without ending it.
    for (int item = 1;; ++item) {
        const int field = m_handle.GetPGMItemFieldNo(m_kind.fileNo, item);
        if (field < 0)
            return;
        if (field > 0 && std::find(barcodes.begin(), barcodes.end(), field) != barcodes.end()) {
            // A matching item that isn't stored per record is dropped, and the search still ends
            // there without trying later items.
            if (!m_handle.GetPGMItemFindData(&m_barcodeFind, m_kind.fileNo, item, 1) || !m_barcodeFind.nPerRecord)
                m_barcodeFind.nItemNo = -1;
            return;
        }
    }
}

int CItemData::StoreNo() const
{
    // A store number set in this object wins; otherwise the active store is asked for on each
    // call, so a switch of store takes effect at once.
    return m_storeNo > 0 ? m_storeNo : CUserNo::GetActiveStoreNo();
}

int CItemData::ColumnOfItem(int itemNo) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (Column(c).itemNo == itemNo)
            return c;
    return -1;
}

const ItemLinkFile& CItemData::Link(int displayType) const
{
    // Static, so the returned reference stays valid for a display type that is no link.
    static const ItemLinkFile none;
    const int index = linkIndex(displayType);
    return index < 0 ? none : m_links[index];
}

// The smallest record count among the per-record columns, so every row has data in each of them:
// counts of 500 and 300 give 300 rows, if the row limit allows. Without any such column the list
// is empty.
int CItemData::RecordCount() const
{
    int count = ITEM_LIST_MAX_ROWS;
    bool any = false;
    for (const tagPGMITEMFINDDATA& find : m_finds) {
        if (find.nItemNo == -1 || !find.nPerRecord)
            continue;
        any = true;
        count = std::min(count, find.nRecordCount);
    }
    return any ? std::max(count, 0) : 0;
}

std::vector<std::string> CItemData::TaxChoices() const
{
    std::vector<std::string> texts;
    auto add = [&](const auto& keys) {
        for (const char* key : keys)
            texts.push_back(Text(key));
    };
    if (m_taxSystem == 1 || m_taxSystem == 3)
        add(kTaxUs);
    else if (m_taxSystem == 2)
        add(kTaxCanada);
    else
        add(kTaxSingle);
    return texts;
}

std::vector<std::string> CItemData::DigitLimitChoices()
{
    std::vector<std::string> texts{Text("CRDS_ITEM_DIG_LIMIT_NOTHING")};
    for (int digits = 1; digits <= 8; ++digits)
        texts.push_back(Format("CRDS_ITEM_DIG_LIMIT", digits));
    texts.push_back(Text("CRDS_ITEM_DIG_LIMIT_FAILED"));
    return texts;
}

// The entry's index equals the stored link value: 0 is no link, and record 1 stands at index 1.
std::vector<std::string> CItemData::LinkChoices(int displayType) const
{
    std::vector<std::string> texts{Text("CRDS_ITEM_NOLINK")};
    for (const std::string& name : Link(displayType).names)
        texts.push_back(ToUtf8(name));
    return texts;
}

bool CItemData::IsYes(int column, uint32_t value) const
{
    return m_dataList.GetDataItemIndex(Column(column).valueList, value) == 0;
}

bool CItemData::OutsideChoices(int column, uint32_t value) const
{
    const ItemColumnDef& def = Column(column);
    switch (ItemControlKindOf(def.displayType)) {
        case ITEMEDIT_YESNO: {
            const int position = m_dataList.GetDataItemIndex(def.valueList, value);
            return position != 0 && position != 1;
        }
        case ITEMEDIT_LIST:
            // 0 means no link and is a valid choice, so only values above the record count are
            // outside. With no names read the count is 0, and any link other than 0 is outside.
            if (IsLinkType(def.displayType))
                return value > static_cast<uint32_t>(Link(def.displayType).recordCount);
            return m_dataList.GetDataItemIndex(def.valueList, value) < 0;
        default:
            return false;
    }
}

std::string CItemData::CellText(int column, uint32_t value, int kind, std::string_view text) const
{
    const ItemColumnDef& def = Column(column);
    // Comes before the check for invalid values, so a record number is always formatted from
    // value: 42 becomes 00042.
    if (def.displayType == ITEMDISP_NUMBER) {
        char number[16];
        std::snprintf(number, sizeof number, "%.5d", static_cast<int>(value));
        return number;
    }
    if (kind == PGMITEM_KIND_INVALID)
        return ToUtf8(text);  // not a value of its item: shown as it is stored
    switch (def.displayType) {
        case ITEMDISP_NAME:
            return ToUtf8(text);
        case ITEMDISP_PRICE:
        case ITEMDISP_MAX_AMOUNT:
            return GetCurrencyText(value, m_decimals);
        case ITEMDISP_TAX: {
            const int position = m_dataList.GetDataItemIndex(ITEM_VALUELIST_TAX, value);
            if (position >= 0 && position < static_cast<int>(m_taxChoices.size()))
                return m_taxChoices[static_cast<size_t>(position)];
            // A tax value without a text of its own is shown by its number, in a translated phrase
            // instead of brackets.
            return Format("CRDS_ITEM_TAX_TABLE", value);
        }
        case ITEMDISP_DIGIT_LIMIT: {
            const int position = m_dataList.GetDataItemIndex(ITEM_VALUELIST_DIGIT_LIMIT, value);
            if (position < 0)
                return outsideText(value);
            if (position >= 1 && position <= 9 && position < static_cast<int>(m_digitChoices.size()))
                return m_digitChoices[static_cast<size_t>(position)];
            return m_digitChoices.empty() ? std::string() : m_digitChoices.front();
        }
        case ITEMDISP_SINGLE_SALE:
        case ITEMDISP_MINUS_PRICE:
        case ITEMDISP_OPEN_PLU:
        case ITEMDISP_ZERO_PRICE:
            if (OutsideChoices(column, value))
                return outsideText(value);
            return IsYes(column, value) ? m_yes : m_no;
        case ITEMDISP_GROUP_LINK:
        case ITEMDISP_SECTION_LINK:
        case ITEMDISP_SUBSECTION_LINK: {
            const ItemLinkFile& link = Link(def.displayType);
            // Links count records from 1 while names starts at 0, so a value of 1 shows names[0].
            // The test for at least 1 keeps 0 from wrapping around in the subtraction.
            if (value >= 1 && value <= static_cast<uint32_t>(link.recordCount))
                return ToUtf8(link.names[value - 1]);
            if (!link.defined && def.displayType == ITEMDISP_GROUP_LINK && value >= 1 && value <= kGroupsWithoutFile)
                return Format("CRDS_ITEM_GROUP_LINK", value);
            return value == 0 ? m_noLink : outsideText(value);
        }
        default:
            return ToUtf8(text);
    }
}

std::string CItemData::ToUtf8(std::string_view bytes) const
{
    std::string utf8;
    // Text that can't be converted is passed on byte for byte, so the cell still shows something.
    if (!EcrTextToUtf8(bytes, m_codePage.c_str(), &utf8))
        utf8.assign(bytes);
    return utf8;
}

bool CItemData::FromUtf8(std::string_view utf8, std::string* bytes) const
{
    return EcrTextFromUtf8(utf8, m_codePage.c_str(), bytes) == 1;
}

std::string CItemData::Text(const char* key)
{
    return LoadLangText(ITEMEDITOR_MODULE, key);
}

// Puts the number in place of the first %d only; a text without one comes back unchanged. The
// translated text is never used as a printf format, so other percent signs in it do no harm.
std::string CItemData::Format(const char* key, long long number)
{
    std::string text = Text(key);
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// Splits a price's digits around the decimal mark: 6 digits with 2 decimals give 4 and 2. When the
// digits don't exceed the decimals, all of them count as integer figures: 2 digits with 2 decimals
// give 2 and 0.
void ItemPriceFigures(int digits, int decimals, int* integerFigures, int* fractionFigures)
{
    if (digits > decimals) {
        *integerFigures = digits - decimals;
        *fractionFigures = decimals;
    } else {
        *integerFigures = digits;
        *fractionFigures = 0;
    }
}

uint32_t ItemDateStamp(long long now)
{
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    AecrbsLocalTime(t, &local);
    // tm counts years from 1900 and months from 0, hence the two additions. The day is the local
    // one, so the same moment can give different stamps in different time zones.
    return CQV700txtFieldValues::DayStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
