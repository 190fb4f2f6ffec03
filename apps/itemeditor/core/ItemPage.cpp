/*
 * Holds one record's values as editable fields and writes the changed ones back to the program
 * file. The constructor makes a field for each column with a page control, Load fills them and
 * keeps a copy in m_loaded, and Changed compares the two. SetTyped turns typed text into a field's
 * state, Validate checks the enabled fields, and Save gathers changes, day stamps and copies to
 * other records into a single write. Save does not validate, so callers run Validate first.
 */
#include "ItemPage.h"

#include <algorithm>
#include <cstring>

#include "QV700txt/MainteBase.h"
#include "basekit/Helpers.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"

namespace {

// A text item's most bytes, as the page reads it.
constexpr int kTextBuffer = 260;

// Folds only a to z. Other bytes, such as those of an accented letter in UTF-8, must be equal.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Accepts one to six figures and nothing else, no sign or blank. The limit keeps the result at
// 999999 or less, so the int cannot overflow; on false *number is untouched.
bool parseCount(const std::string& text, int* number)
{
    if (text.empty() || text.size() > 6)
        return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    *number = n;
    return true;
}

}  // namespace

// Static and hidden controls get a field too, but a disabled one, which Validate and Save pass
// over. Until Load has run with fromDefault false, m_loaded stays empty and Changed answers true
// for every column.
CItemPage::CItemPage(CItemData& data, int record, bool sectionLinkOptional)
    : m_data(data), m_record(record), m_sectionLinkOptional(sectionLinkOptional)
{
    for (int c = 0; c < m_data.ColumnCount(); ++c) {
        const ItemColumnDef& column = m_data.Column(c);
        if (column.control == ITEMCTRL_ABSENT)
            continue;
        ItemPageField field;
        field.column = c;
        field.control = ItemControlKindOf(column.displayType);
        // An item the model does not define keeps its field but can be neither checked nor
        // written, as there is no find data to write it with.
        field.enabled = column.control == ITEMCTRL_EDITABLE && m_data.Defined(c);
        m_fields.push_back(field);
    }
}

// Only a stored 1 makes the department link compulsory. A setting that is not defined, is a text
// or cannot be read counts as optional.
bool CItemPage::SectionLinkOptional(CItemData& data)
{
    tagPGMITEMFINDDATA find{};
    uint32_t value = 0;
    if (!data.Handle().GetPGMItemFindData(&find, ITEM_PLU_SETTINGS_FILE, ITEM_SECTION_LINK_REQUIRED_ITEM, 1) ||
        find.nForm == PGMITEM_FORM_TEXT || !data.Handle().GetPGMItem(&find, find.nKeyRecord, &value, 4))
        return true;
    return value != 1;
}

ItemPageField* CItemPage::FieldOfColumn(int column)
{
    for (ItemPageField& field : m_fields)
        if (field.column == column)
            return &field;
    return nullptr;
}

// Loading defaults leaves m_loaded as it was, so default values that differ from the stored ones
// count as changes and are written by Save. A failed read returns at once, with the fields before
// it already filled.
int CItemPage::Load(bool fromDefault)
{
    CPgmHandle& handle = m_data.Handle();
    for (ItemPageField& field : m_fields) {
        if (field.control == ITEMEDIT_NONE || !m_data.Defined(field.column))
            continue;
        const tagPGMITEMFINDDATA& find = m_data.Find(field.column);
        const ItemColumnDef& column = m_data.Column(field.column);
        // An item that exists once for the whole file, not per record, is read at its key record.
        const int record = find.nPerRecord ? m_record : find.nKeyRecord;
        if (field.control == ITEMEDIT_TEXT) {
            char text[kTextBuffer + 1] = {};
            // Goes in as the room in the buffer and is used afterwards as the length of the text
            // read.
            int size = sizeof text;
            const int ok = fromDefault ? handle.GetDefPGMItem(&find, record, text, &size)
                                       : handle.GetPGMItem(&find, record, text, &size);
            if (!ok)
                return ITEMPAGE_READ_FAILED;
            field.text = m_data.ToUtf8(DeleteSpace(std::string(text, static_cast<size_t>(size))));
            continue;
        }
        uint32_t value = 0;
        const int ok =
            fromDefault ? handle.GetDefPGMItem(&find, record, &value, 4) : handle.GetPGMItem(&find, record, &value, 4);
        if (!ok)
            return ITEMPAGE_READ_FAILED;
        // The page can be loaded more than once, so a mark left by an earlier value must go.
        field.keep = false;
        switch (field.control) {
            case ITEMEDIT_YESNO:
                // A value that is neither YES nor NO is kept as it is, so that saving the page
                // does not turn it into NO.
                field.keep = m_data.OutsideChoices(field.column, value);
                field.keptValue = value;
                field.yes = !field.keep && m_data.IsYes(field.column, value);
                break;
            case ITEMEDIT_PRICE:
                field.price = value;
                field.priceReadable = true;
                break;
            case ITEMEDIT_LIST:
                // For a link the stored number is the position itself, as entry 0 is "no link" and
                // record r is entry r. Other lists look the position up in their value list. A
                // value outside the choices has position -1 and survives in keptValue.
                field.keep = m_data.OutsideChoices(field.column, value);
                field.keptValue = value;
                if (field.keep)
                    field.position = -1;
                else if (IsLinkType(column.displayType))
                    field.position = static_cast<int>(value);
                else
                    field.position = m_data.DataList().GetDataItemIndex(column.valueList, value);
                break;
            default:
                break;
        }
    }
    // The state to compare with is the stored one only; taking defaults here would make them look
    // unchanged, and Save would leave them out.
    if (!fromDefault)
        m_loaded = m_fields;
    return ITEMPAGE_OK;
}

namespace {

// Whether two states of one field stand for the same stored value.
bool sameValue(const ItemPageField& a, const ItemPageField& b)
{
    switch (a.control) {
        case ITEMEDIT_TEXT:
            return a.text == b.text;
        case ITEMEDIT_PRICE:
            return a.priceReadable == b.priceReadable && a.price == b.price;
        case ITEMEDIT_LIST:
            // While a value is kept, the position says nothing, so the kept values are compared
            // instead.
            return a.keep == b.keep && (a.keep ? a.keptValue == b.keptValue : a.position == b.position);
        case ITEMEDIT_YESNO:
            return a.keep == b.keep && (a.keep ? a.keptValue == b.keptValue : a.yes == b.yes);
        default:
            return true;
    }
}

}  // namespace

const ItemPageField* CItemPage::LoadedField(int column) const
{
    for (const ItemPageField& field : m_loaded)
        if (field.column == column)
            return &field;
    return nullptr;
}

// A column without a field or without a loaded state counts as changed. On a page filled from
// defaults alone, Save therefore writes every enabled field.
bool CItemPage::Changed(int column) const
{
    const ItemPageField* now = const_cast<CItemPage*>(this)->FieldOfColumn(column);
    const ItemPageField* loaded = LoadedField(column);
    return !now || !loaded || !sameValue(*now, *loaded);
}

// The reverse of what Load does with a number: position back to stored value.
uint32_t CItemPage::StoredValue(const ItemPageField& field) const
{
    const ItemColumnDef& column = m_data.Column(field.column);
    // Has to come before the switch: a kept list value has position -1, which would be stored as
    // 0.
    if (field.keep && (field.control == ITEMEDIT_LIST || field.control == ITEMEDIT_YESNO))
        return field.keptValue;
    switch (field.control) {
        case ITEMEDIT_PRICE:
            return field.price;
        case ITEMEDIT_LIST:
            if (IsLinkType(column.displayType))
                return field.position < 0 ? 0u : static_cast<uint32_t>(field.position);
            return field.position < 0 ? 0u : m_data.DataList().GetData(column.valueList, field.position);
        case ITEMEDIT_YESNO:
            // Position 0 of a yes/no value list is YES, position 1 is NO.
            return m_data.DataList().GetData(column.valueList, field.yes ? 0 : 1);
        default:
            return 0;
    }
}

bool CItemPage::StoredText(const ItemPageField& field, std::string* bytes) const
{
    std::string text = DeleteDoubleQuotation(field.text);
    if (!m_data.FromUtf8(text, bytes))
        return false;
    // The cut at 259 bytes leaves room in a 260-byte buffer for the zero that ValueOf adds.
    if (bytes->size() > static_cast<size_t>(kTextBuffer - 1))
        bytes->resize(kTextBuffer - 1);
    return true;
}

// Fails only for a text that the model's code page cannot hold.
bool CItemPage::ValueOf(const ItemPageField& field, tagPGMITEMDATA* value) const
{
    *value = tagPGMITEMDATA{};
    const tagPGMITEMFINDDATA& find = m_data.Find(field.column);
    if (field.control == ITEMEDIT_TEXT) {
        std::string bytes;
        if (!StoredText(field, &bytes))
            return false;
        value->nKind = PGMITEM_FORM_TEXT;
        std::memcpy(value->szText, bytes.data(), bytes.size());
        value->szText[bytes.size()] = '\0';
        return true;
    }
    value->nKind = find.nForm == PGMITEM_FORM_YESNO ? PGMITEM_FORM_YESNO : PGMITEM_FORM_NUMBER;
    value->dwValue = StoredValue(field);
    return true;
}

// Answers the kind's column of the first field that fails, or -1 when all pass. Column 0 is a
// valid answer, so callers must test for >= 0.
int CItemPage::Validate() const
{
    for (const ItemPageField& field : m_fields) {
        if (!field.enabled || field.control == ITEMEDIT_NONE)
            continue;
        const tagPGMITEMFINDDATA& find = m_data.Find(field.column);
        const ItemColumnDef& column = m_data.Column(field.column);
        switch (field.control) {
            case ITEMEDIT_PRICE: {
                // Six digits give a limit of 1000000, so 999999 passes. Ten digits give
                // 10000000000, which needs 64 bits; every 32-bit price is below it.
                uint64_t limit = 1;
                for (int i = 0; i < find.nDigits && i < 10; ++i)
                    limit *= 10;
                if (!field.priceReadable || field.price >= limit)
                    return field.column;
                break;
            }
            case ITEMEDIT_LIST:
                if (field.keep)
                    break;  // the stored value, untouched
                if (IsLinkType(column.displayType)) {
                    const int entries = m_data.Link(column.displayType).recordCount;
                    // Entry 0 is "no link", so a file of 20 records allows positions 0 to 20 and
                    // the count itself is still valid.
                    if (field.position > entries)
                        return field.column;
                    if (column.displayType == ITEMDISP_SECTION_LINK && field.position <= 0 && !m_sectionLinkOptional)
                        return field.column;
                } else if (field.position >= m_data.DataList().GetDataCount(column.valueList)) {
                    return field.column;  // a choice that stands for no stored value
                }
                break;
            case ITEMEDIT_TEXT: {
                std::string bytes;
                // The length is measured in code-page bytes, not in UTF-8, where an accented
                // letter takes more than one byte.
                if (!StoredText(field, &bytes) || static_cast<int>(bytes.size()) > find.nDigits ||
                    bytes.find_first_of(",\r\n") != std::string::npos)
                    return field.column;
                break;
            }
            default:
                break;
        }
    }
    return -1;
}

// Everything is collected in `writes` first and handed over in one call, so a text that cannot be
// converted ends the save before anything is written. copyColumn is a column of the kind; its
// value also goes to copyRecords.
int CItemPage::Save(long long now, int copyColumn, const std::vector<int>& copyRecords)
{
    AecrbsSetFileFault(ECR_FAULT_NONE);  // a failed write records its cause for the message
    std::vector<tagPGMITEMWRITE> writes;
    auto add = [&](const tagPGMITEMFINDDATA& find, int record, const tagPGMITEMDATA& value) {
        tagPGMITEMWRITE write{};
        write.find = find;
        write.nRecordNo = record;
        write.value = value;
        writes.push_back(write);
    };
    tagPGMITEMDATA copied{};
    bool haveCopy = false;
    for (const ItemPageField& field : m_fields) {
        if (!field.enabled || field.control == ITEMEDIT_NONE)
            continue;
        const bool changed = Changed(field.column);
        // The copied column is taken even when unchanged here, because the other records may hold
        // something else. If record 3 already has the value and record 5 is to get it, only record
        // 5 is written.
        if (!changed && field.column != copyColumn)
            continue;
        tagPGMITEMDATA value{};
        if (!ValueOf(field, &value))
            return ITEMPAGE_WRITE_FAILED;
        if (changed)
            add(m_data.Find(field.column), m_record, value);
        if (field.column == copyColumn) {
            copied = value;
            haveCopy = true;
        }
    }
    // Stamps are added whether or not a field changed, and for the page's own record only.
    for (size_t i = 0; i < std::size(ITEM_STAMP_ITEMS); ++i) {
        const tagPGMITEMFINDDATA& find = m_data.StampFind(static_cast<int>(i));
        if (find.nItemNo == -1)
            continue;
        const int column = m_data.ColumnOfItem(ITEM_STAMP_ITEMS[i]);
        const ItemPageField* field = column < 0 ? nullptr : const_cast<CItemPage*>(this)->FieldOfColumn(column);
        // An enabled field means the user edits this item on the page; a stamp would overwrite
        // that value.
        if (field && field->enabled)
            continue;
        tagPGMITEMDATA stamp{};
        stamp.nKind = find.nForm == PGMITEM_FORM_YESNO ? PGMITEM_FORM_YESNO : PGMITEM_FORM_NUMBER;
        stamp.dwValue = ItemDateStamp(now);
        add(find, m_record, stamp);
    }
    // copyRecords may contain the page's own record, whose change has been added above.
    if (haveCopy)
        for (int record : copyRecords)
            if (record != m_record)
                add(m_data.Find(copyColumn), record, copied);

    // One change in the store's history, named by what it changed ("PLU 3
    // changed"); the program that made it is recorded beside it.
    const std::string kind = std::string("CRDS_HISTORY_KIND_") + m_data.Kind().option;
    // Counts the records besides this one to choose the history text: record 3 with copyRecords
    // {3, 5, 8} gives 2.
    const size_t others = haveCopy ? static_cast<size_t>(std::count_if(copyRecords.begin(), copyRecords.end(),
                                                                       [&](int r) { return r != m_record; }))
                                   : 0;
    // Must be created before the write and still exist while it runs, so it is a named local and
    // not a temporary.
    CPgmChangeScope change(
        others ? LoadLangTextWith("QV700PR", "CRDS_HISTORY_ITEMS_CHANGED",
                                  {CItemData::Text(kind.c_str()), std::to_string(m_record), std::to_string(others)})
               : LoadLangTextWith("QV700PR", "CRDS_HISTORY_ITEM_CHANGED",
                                  {CItemData::Text(kind.c_str()), std::to_string(m_record)}));
    if (!m_data.Handle().SetPGMItemWrites(writes.data(), static_cast<int>(writes.size()))) {
        // Tell a record that another program took away from a refused value.
        for (int c = 0; c < m_data.ColumnCount(); ++c) {
            tagPGMITEMFINDDATA find{};
            // The first item of the kind that can be looked up decides: fewer records than
            // m_record means the record is gone. The record-number column has item -1 and is
            // skipped.
            if (m_data.Column(c).itemNo > 0 &&
                m_data.Handle().GetPGMItemFindData(&find, m_data.Kind().fileNo, m_data.Column(c).itemNo, m_record))
                return find.nRecordCount < m_record ? ITEMPAGE_GONE : ITEMPAGE_WRITE_FAILED;
        }
        return ITEMPAGE_WRITE_FAILED;
    }
    // Only a PLU save updates the menu date and time, and only after the write has succeeded.
    if (m_data.Kind().fileNo == PluKind().fileNo)
        CCmnUpdateInfo(m_data.StoreNo()).UpdateMenuDateTime(1, 1);
    return ITEMPAGE_OK;
}

// On false the field is as it was. Text is taken unchecked; its length and characters are tested
// in Validate.
bool CItemPage::SetTyped(ItemPageField& field, const std::string& typed) const
{
    const ItemColumnDef& column = m_data.Column(field.column);
    switch (field.control) {
        case ITEMEDIT_TEXT:
            field.text = typed;
            return true;
        case ITEMEDIT_PRICE: {
            int integer = 0, fraction = 0;
            ItemPriceFigures(m_data.Find(field.column).nDigits, m_data.Decimals(), &integer, &fraction);
            uint32_t value = 0;
            // Parsed into a local, so a text that is no number leaves the old price standing.
            if (ParseFixedPointText(typed, integer, fraction, "", "", &value) != FIXEDPOINT_NUMBER)
                return false;
            field.price = value;
            field.priceReadable = true;
            return true;
        }
        case ITEMEDIT_YESNO:
            // Besides 1 and 0, both the English words and the words of the current language are
            // understood. Clearing `keep` lets the typed choice replace a kept value.
            if (typed == "1" || equalsNoCase(typed, "YES") || equalsNoCase(typed, CItemData::Text("CRDS_ITEM_YES"))) {
                field.yes = true;
                field.keep = false;
                return true;
            }
            if (typed == "0" || equalsNoCase(typed, "NO") || equalsNoCase(typed, CItemData::Text("CRDS_ITEM_NO"))) {
                field.yes = false;
                field.keep = false;
                return true;
            }
            return false;
        case ITEMEDIT_LIST: {
            std::vector<std::string> choices;
            // The choices must be in the order of the field's positions, since the index found
            // below is stored as the position.
            if (IsLinkType(column.displayType))
                choices = m_data.LinkChoices(column.displayType);
            else if (column.displayType == ITEMDISP_TAX)
                choices = m_data.TaxChoices();
            else
                choices = CItemData::DigitLimitChoices();
            int position = 0;
            // Figures are read as a position, not as a name: "12" picks entry 12 even if another
            // entry is called "12", and is refused when there are only ten entries. For a link,
            // "0" picks "no link".
            if (parseCount(typed, &position)) {
                if (position >= static_cast<int>(choices.size()))
                    return false;
                field.position = position;
                field.keep = false;
                return true;
            }
            // Of entries with the same name, the first one is taken.
            for (size_t i = 0; i < choices.size(); ++i) {
                if (equalsNoCase(choices[i], typed)) {
                    field.position = static_cast<int>(i);
                    field.keep = false;
                    return true;
                }
            }
            return false;
        }
        default:
            return false;
    }
}
