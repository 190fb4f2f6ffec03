/*
 * Holds item values for a block of rows, one column per item, each column made of parallel arrays
 * indexed by row. Reset has to come first because it sizes those arrays; SetNumber, SetText,
 * CopyRow or the pointers from GetSlots then fill them, and the getters read them back. By its
 * form a column stores either numbers or fixed-size text slots, with a kind beside each value.
 * Items and rows count from 0, and a cell outside the table is skipped on writing and reads as
 * invalid, 0 or empty.
 */
#include "basekit/PgmItemTable.h"

#include <algorithm>

CPgmItemTable::CPgmItemTable() = default;
CPgmItemTable::~CPgmItemTable() = default;
CPgmItemTable::CPgmItemTable(const CPgmItemTable&) = default;
CPgmItemTable& CPgmItemTable::operator=(const CPgmItemTable&) = default;
CPgmItemTable::CPgmItemTable(CPgmItemTable&&) noexcept = default;
CPgmItemTable& CPgmItemTable::operator=(CPgmItemTable&&) noexcept = default;

// Drops all former contents, so views from GetText and pointers from GetSlots taken earlier must
// not be used afterwards. Negative counts are taken as 0.
void CPgmItemTable::Reset(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int rowCount)
{
    m_columns.clear();
    m_firstRecord = firstRecord;
    m_rowCount = std::max(rowCount, 0);
    const auto rows = static_cast<size_t>(m_rowCount);
    m_columns.resize(static_cast<size_t>(std::max(itemCount, 0)));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column& column = m_columns[i];
        // An item without a definition keeps its place as an empty column, so later items do not
        // shift.
        if (!finds || finds[i].nItemNo == -1)
            continue;
        column.defined = true;
        column.form = finds[i].nForm;
        // Until something is stored, a row reads as invalid rather than as a genuine 0.
        column.kinds.assign(rows, static_cast<int8_t>(PGMITEM_KIND_INVALID));
        if (column.form == PGMITEM_FORM_TEXT) {
            // All texts of a column share one string, row r starting at r * slot: with a slot of
            // 8, row 3 occupies characters 24 to 31.
            column.slot = std::clamp(static_cast<int>(finds[i].nWidth), 0, PGMITEM_FIELD_MAX);
            column.lengths.assign(rows, 0);
            column.texts.assign(rows * static_cast<size_t>(column.slot), ' ');
        } else {
            column.numbers.assign(rows, 0);
        }
    }
}

// Undefined columns must fail here too: their arrays are empty and cannot be indexed.
bool CPgmItemTable::InRange(int item, int row) const
{
    return item >= 0 && item < GetItemCount() && row >= 0 && row < m_rowCount &&
           m_columns[static_cast<size_t>(item)].defined;
}

bool CPgmItemTable::IsDefined(int item) const
{
    return item >= 0 && item < GetItemCount() && m_columns[static_cast<size_t>(item)].defined;
}

int CPgmItemTable::GetKind(int item, int row) const
{
    if (!InRange(item, row))
        return PGMITEM_KIND_INVALID;
    return m_columns[static_cast<size_t>(item)].kinds[static_cast<size_t>(row)];
}

uint32_t CPgmItemTable::GetValue(int item, int row) const
{
    if (!InRange(item, row))
        return 0;
    const Column& column = m_columns[static_cast<size_t>(item)];
    return column.numbers.empty() ? 0 : column.numbers[static_cast<size_t>(row)];
}

// The view points into the table itself, so storing to the same cell or calling Reset ends its
// use. A number column has text only for rows marked invalid.
std::string_view CPgmItemTable::GetText(int item, int row) const
{
    if (!InRange(item, row))
        return {};
    const Column& column = m_columns[static_cast<size_t>(item)];
    if (column.form == PGMITEM_FORM_TEXT) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(column.slot);
        return std::string_view(column.texts).substr(at, column.lengths[static_cast<size_t>(row)]);
    }
    if (column.kinds[static_cast<size_t>(row)] != PGMITEM_KIND_INVALID)
        return {};
    const auto it = column.invalid.find(row);
    return it == column.invalid.end() ? std::string_view() : std::string_view(it->second);
}

void CPgmItemTable::SetNumber(int item, int row, uint32_t value, int kind)
{
    if (!InRange(item, row))
        return;
    Column& column = m_columns[static_cast<size_t>(item)];
    if (column.form == PGMITEM_FORM_TEXT)
        return;
    column.numbers[static_cast<size_t>(row)] = value;
    column.kinds[static_cast<size_t>(row)] = static_cast<int8_t>(kind);
    // Without this, a row set here with an invalid kind would still show the text of an earlier
    // reading.
    if (!column.invalid.empty())
        column.invalid.erase(row);
}

void CPgmItemTable::SetText(int item, int row, std::string_view text, int kind)
{
    if (!InRange(item, row))
        return;
    Column& column = m_columns[static_cast<size_t>(item)];
    column.kinds[static_cast<size_t>(row)] = static_cast<int8_t>(kind);
    if (column.form != PGMITEM_FORM_TEXT) {
        // A number field that holds no number: kept as stored, for showing.
        column.numbers[static_cast<size_t>(row)] = 0;
        if (kind == PGMITEM_KIND_INVALID)
            column.invalid[row] = std::string(text);
        else
            column.invalid.erase(row);
        return;
    }
    // Longer text is cut to the slot. Old characters are not blanked: "XY" over "ABCDEFGH" leaves
    // "XYCDEFGH", and only the length of 2 hides the rest.
    const size_t length = std::min(text.size(), static_cast<size_t>(column.slot));
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(column.slot);
    std::copy_n(text.data(), length, column.texts.begin() + static_cast<std::ptrdiff_t>(at));
    column.lengths[static_cast<size_t>(row)] = static_cast<uint16_t>(length);
}

// Items are paired by column position, not by item number, so both tables need the same item
// order.
void CPgmItemTable::CopyRow(int row, const CPgmItemTable& other, int fromRow)
{
    const int count = std::min(GetItemCount(), other.GetItemCount());
    for (int item = 0; item < count; ++item) {
        if (!InRange(item, row) || !other.InRange(item, fromRow))
            continue;
        const int kind = other.GetKind(item, fromRow);
        // An invalid number goes through SetText because only that path carries its stored text
        // along.
        if (m_columns[static_cast<size_t>(item)].form == PGMITEM_FORM_TEXT || kind == PGMITEM_KIND_INVALID)
            SetText(item, row, other.GetText(item, fromRow), kind);
        else
            SetNumber(item, row, other.GetValue(item, fromRow), kind);
    }
}

// Gives direct access without checks per cell: the caller keeps rows in range and sets kinds and
// lengths itself.
CPgmItemTable::Slots CPgmItemTable::GetSlots(int item)
{
    if (!IsDefined(item))
        return Slots{nullptr, nullptr, nullptr, nullptr, 0};
    Column& column = m_columns[static_cast<size_t>(item)];
    return Slots{column.numbers.empty() ? nullptr : column.numbers.data(), column.kinds.data(),
                 column.lengths.empty() ? nullptr : column.lengths.data(),
                 column.texts.empty() ? nullptr : column.texts.data(), column.slot};
}

size_t CPgmItemTable::GetMemorySize() const
{
    size_t bytes = 0;
    for (const Column& column : m_columns) {
        bytes += column.numbers.capacity() * sizeof(uint32_t) + column.kinds.capacity() +
                 column.lengths.capacity() * sizeof(uint16_t) + column.texts.capacity();
        for (const auto& [row, text] : column.invalid)
            bytes += sizeof(row) + text.capacity() + 32;
    }
    return bytes;
}
