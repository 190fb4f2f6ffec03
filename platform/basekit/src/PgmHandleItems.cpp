// The calls over many items and records, and the search: the file is read
// whole once per call and walked record by record.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PgmHandleFile.h"
#include "PgmHandleLayout.h"
#include "basekit/PgmHandle.h"
#include "basekit/PgmItemTable.h"

namespace {

struct Column {
    const PgmItemLayout* item;
    int entry;   // index into the caller's arrays
    int sameAs;  // an earlier column of the same item, or -1
};

char* fieldOf(char* record, const PgmItemLayout& item, int recordNoWidth)
{
    return record + recordNoWidth + item.offset;
}

// Copies a field's characters; the loaded buffer is padded, so a short field
// goes with one fixed-size copy (the bytes after the terminator mean nothing).
inline void copyField(char* to, const char* field, int length)
{
    constexpr int kShort = 32;
    static_assert(PgmTextFile::kPadding >= kShort && PGMITEM_FIELD_MAX + 1 >= kShort);
    if (length <= kShort)
        std::memcpy(to, field, kShort);
    else
        std::memcpy(to, field, static_cast<size_t>(length));
    to[length] = '\0';
}

inline void fillEntry(const char* field, const PgmItemLayout& item, tagPGMITEMDATA& out)
{
    if (item.form == PGMITEM_FORM_TEXT) {
        const int n = pgmitem::TextLength(field, item.width);
        copyField(out.szText, field, n);
        out.dwValue = 0;
        out.nKind = n <= PGMITEM_TEXT_MAX ? PGMITEM_FORM_TEXT : PGMITEM_KIND_INVALID;
        return;
    }
    copyField(out.szText, field, item.width);
    uint32_t value = 0;
    if (pgmitem::DecodeNumber(field, item.width, &value)) {
        out.dwValue = value;
        out.nKind = item.form;
    } else {
        out.dwValue = 0;
        out.nKind = PGMITEM_KIND_INVALID;
    }
}

// The field text an entry asks for (see tagPGMITEMDATA), not yet judged.
// `current` is the field as stored.
bool formEntry(const tagPGMITEMDATA& entry, const PgmItemLayout& item, const char* current, char* out)
{
    switch (entry.nKind) {
        case PGMITEM_FORM_NUMBER:
        case PGMITEM_FORM_YESNO:
            return item.form != PGMITEM_FORM_TEXT && pgmitem::FormNumber(entry.dwValue, item, out);
        case PGMITEM_FORM_TEXT:
        case PGMITEM_KIND_INVALID: {
            const std::string_view text(entry.szText, strnlen(entry.szText, sizeof entry.szText));
            // The text a read gives goes back as the bytes stored, even where
            // the field holds one a text cannot carry (a zero byte ends it).
            tagPGMITEMDATA stored;
            fillEntry(current, item, stored);
            if (text == std::string_view(stored.szText, strnlen(stored.szText, sizeof stored.szText))) {
                std::memcpy(out, current, static_cast<size_t>(item.width));
                return true;
            }
            return item.form == PGMITEM_FORM_TEXT ? pgmitem::FormText(text, item, out)
                                                  : pgmitem::FormNumberText(text, item, out);
        }
        default:
            return false;
    }
}

// Puts a formed field text into the loaded copy: a text equal to what is
// stored is accepted as it is; anything else must be a value the item takes.
// False when it is refused.
bool storeField(char* current, const char* text, const PgmItemLayout& item, bool* changed)
{
    const size_t length = static_cast<size_t>(item.width);
    if (std::memcmp(current, text, length) == 0)
        return true;
    if (!pgmitem::Acceptable(text, item))
        return false;
    std::memcpy(current, text, length);
    *changed = true;
    return true;
}

bool equalByte(char a, char b, bool exact)
{
    if (a == b)
        return true;
    if (exact)
        return false;
    if (a >= 'a' && a <= 'z')
        a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
        b = static_cast<char>(b - 'a' + 'A');
    return a == b;
}

}  // namespace

namespace {

// The defined entries of a find-data array, all of one file; false when an
// entry does not match the handle (`check`), has no target (`hasTarget`) or
// the entries name different files.
template <class HasTarget, class Check>
bool collectColumns(const tagPGMITEMFINDDATA* finds, int itemCount, HasTarget hasTarget, std::vector<Column>& columns,
                    const PgmFileLayout** layout, Check check)
{
    *layout = nullptr;
    if (itemCount < 0 || (itemCount > 0 && !finds))
        return false;
    for (int i = 0; i < itemCount; ++i) {
        if (finds[i].nItemNo == -1)
            continue;  // not defined for this model: skipped
        int index = 0;
        const PgmFileLayout* found = check(&finds[i], &index);
        if (!found || (*layout && found != *layout) || !hasTarget(i))
            return false;
        *layout = found;
        const PgmItemLayout* item = &found->items[static_cast<size_t>(index)];
        int sameAs = -1;
        for (size_t c = 0; c < columns.size() && sameAs < 0; ++c)
            if (columns[c].item == item)
                sameAs = static_cast<int>(c);
        columns.push_back(Column{item, i, sameAs});
    }
    return true;
}

template <class Entry>
auto arrayTargets(const tagPGMITEMFINDDATA* finds, int itemCount, Entry* const* arrays)
{
    return [=](int i) { return itemCount > 0 && finds && arrays && arrays[i]; };
}

// The records a read gives, row by row: a range, or a list of records.
struct RecordRows {
    int first = 1;
    int count = 0;
    const int* list = nullptr;  // when set, row k is record list[k]

    int Record(int k) const { return list ? list[k] : first + k; }
    // Whether every row is a record of a file of `records` records.
    bool Within(int records) const
    {
        if (count < 0 || (count > 0 && list == nullptr && first < 1))
            return false;
        if (!list)
            return static_cast<long long>(first) + count - 1 <= records;
        return std::all_of(list, list + count, [records](int r) { return r >= 1 && r <= records; });
    }
};

// Loads the file of a layout and checks the rows asked for.
bool loadRows(CPgmHandle& handle, const PgmFileLayout& layout, int fromDefault, const RecordRows& rows,
              PgmTextFile& file, char* path)
{
    if (rows.count < 0 || (!rows.list && rows.first < 1))
        return false;
    if (!handle.GetPgmTextFilePath(layout.fileNo, fromDefault, path) || !file.Load(path) ||
        !file.Measure().Matches(layout))
        return false;
    return rows.Within(file.Measure().recordCount);
}

// Loads the file of a layout and checks the record range.
bool loadRange(CPgmHandle& handle, const PgmFileLayout& layout, int fromDefault, int firstRecord, int recordCount,
               PgmTextFile& file, char* path)
{
    return loadRows(handle, layout, fromDefault, RecordRows{firstRecord, recordCount}, file, path);
}

// The record of a fixed-record item, checked once.
char* fixedRecord(PgmTextFile& file, const PgmItemLayout& item)
{
    char* record = file.Record(item.fixedRecord);
    if (!record || !RecordFramed(record, item.fixedRecord, file.Measure()) ||
        !FieldFramed(record, item, file.Measure().recordNoWidth))
        return nullptr;
    return record;
}

}  // namespace

namespace {

// Reads the defined items of `finds` for the rows' records in one pass;
// `fill(column, k, field, item)` takes each value (a fixed-record item's one
// value in every k).
template <class HasTarget, class Check, class Fill>
int readItems(CPgmHandle& handle, const tagPGMITEMFINDDATA* finds, int itemCount, const RecordRows& rows,
              int fromDefault, HasTarget hasTarget, Check check, Fill fill)
{
    const int recordCount = rows.count;
    std::vector<Column> columns;
    const PgmFileLayout* layout = nullptr;
    if (!collectColumns(finds, itemCount, hasTarget, columns, &layout, check))
        return 0;
    if (!layout)
        return 1;  // nothing defined to read
    char path[QV700_PATH_BUF];
    PgmTextFile file;
    if (!loadRows(handle, *layout, fromDefault, rows, file, path))
        return 0;
    const PgmTextMeasure& measure = file.Measure();
    const int width = measure.recordNoWidth;

    std::vector<Column> perRecord;
    for (const Column& column : columns) {
        const PgmItemLayout& item = *column.item;
        if (!item.fixedRecord) {
            perRecord.push_back(column);
            continue;
        }
        char* record = fixedRecord(file, item);
        if (!record)
            return 0;
        for (int k = 0; k < recordCount; ++k)
            fill(column, k, fieldOf(record, item, width), item);
    }

    for (int k = 0; k < recordCount; ++k) {
        const int recordNo = rows.Record(k);
        char* record = file.Record(recordNo);
        if (!RecordFramed(record, recordNo, measure))
            return 0;
        for (const Column& column : perRecord) {
            const PgmItemLayout& item = *column.item;
            if (!FieldFramed(record, item, width))
                return 0;
            fill(column, k, fieldOf(record, item, width), item);
        }
    }
    return 1;
}

}  // namespace

int CPgmHandle::GetPGMItems(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                            tagPGMITEMDATA* const* results, int fromDefault)
{
    if (itemCount > 0 && !results)
        return 0;
    return readItems(
        *this, finds, itemCount, RecordRows{firstRecord, recordCount}, fromDefault,
        arrayTargets(finds, itemCount, results),
        [this](const tagPGMITEMFINDDATA* find, int* index) { return CheckFindData(find, index); },
        [results](const Column& column, int k, const char* field, const PgmItemLayout& item) {
            fillEntry(field, item, results[column.entry][k]);
        });
}

namespace {

// Reads the rows' records into `table` (GetPGMItemTable, GetPGMItemTableOf).
template <class Check>
int readTable(CPgmHandle& handle, Check check, const tagPGMITEMFINDDATA* finds, int itemCount, const RecordRows& rows,
              CPgmItemTable* table, int fromDefault)
{
    if (!table)
        return 0;
    const int firstRecord = rows.list ? (rows.count > 0 ? rows.list[0] : 1) : rows.first;
    table->Reset(finds, itemCount, firstRecord, rows.count);
    // Each column's storage, looked up once: the walk writes straight into it.
    std::vector<CPgmItemTable::Slots> slots(static_cast<size_t>(std::max(itemCount, 0)));
    for (int i = 0; i < itemCount; ++i)
        slots[static_cast<size_t>(i)] = table->GetSlots(i);
    const int ok = readItems(
        handle, finds, itemCount, rows, fromDefault, [](int) { return true; }, check,
        [table, &slots](const Column& column, int k, const char* field, const PgmItemLayout& item) {
            const CPgmItemTable::Slots& to = slots[static_cast<size_t>(column.entry)];
            if (item.form == PGMITEM_FORM_TEXT) {
                const int n = pgmitem::TextLength(field, item.width);
                if (n > PGMITEM_TEXT_MAX || n > to.slot) {
                    table->SetText(column.entry, k, std::string_view(field, static_cast<size_t>(n)),
                                   PGMITEM_KIND_INVALID);
                    return;
                }
                std::memcpy(to.texts + static_cast<size_t>(k) * static_cast<size_t>(to.slot), field,
                            static_cast<size_t>(n));
                to.lengths[k] = static_cast<uint16_t>(n);
                to.kinds[k] = PGMITEM_FORM_TEXT;
                return;
            }
            uint32_t value = 0;
            if (pgmitem::DecodeNumber(field, item.width, &value)) {
                to.numbers[k] = value;
                to.kinds[k] = static_cast<int8_t>(item.form);
            } else {
                table->SetText(column.entry, k, std::string_view(field, static_cast<size_t>(item.width)),
                               PGMITEM_KIND_INVALID);
            }
        });
    if (!ok)
        table->Reset(nullptr, 0, firstRecord, 0);
    return ok;
}

}  // namespace

int CPgmHandle::GetPGMItemTable(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                                CPgmItemTable* table, int fromDefault)
{
    return readTable(
        *this, [this](const tagPGMITEMFINDDATA* find, int* index) { return CheckFindData(find, index); }, finds,
        itemCount, RecordRows{firstRecord, recordCount}, table, fromDefault);
}

int CPgmHandle::GetPGMItemTableOf(const tagPGMITEMFINDDATA* finds, int itemCount, const int* records, int recordCount,
                                  CPgmItemTable* table, int fromDefault)
{
    if (recordCount > 0 && !records)
        return 0;
    return readTable(
        *this, [this](const tagPGMITEMFINDDATA* find, int* index) { return CheckFindData(find, index); }, finds,
        itemCount, RecordRows{1, recordCount, records}, table, fromDefault);
}

int CPgmHandle::SetPGMItems(const tagPGMITEMFINDDATA* finds, int itemCount, int firstRecord, int recordCount,
                            const tagPGMITEMDATA* const* values)
{
    if (itemCount > 0 && !values)
        return 0;
    std::vector<Column> columns;
    const PgmFileLayout* layout = nullptr;
    if (!collectColumns(finds, itemCount, arrayTargets(finds, itemCount, values), columns, &layout,
                        [this](const tagPGMITEMFINDDATA* find, int* index) { return CheckFindData(find, index); }))
        return 0;
    if (!layout)
        return 1;
    char path[QV700_PATH_BUF];
    PgmTextFile file;
    if (!loadRange(*this, *layout, 0, firstRecord, recordCount, file, path))
        return 0;
    const PgmTextMeasure& measure = file.Measure();
    const int width = measure.recordNoWidth;

    std::vector<char*> fixed(columns.size(), nullptr);
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].item->fixedRecord && !(fixed[c] = fixedRecord(file, *columns[c].item)))
            return 0;

    // The values go into the loaded copy as they are judged; a refusal drops
    // the copy unwritten.
    bool changed = false;
    char text[PGMITEM_FIELD_MAX + 1];
    for (int k = 0; k < recordCount; ++k) {
        const int recordNo = firstRecord + k;
        char* record = file.Record(recordNo);
        if (!RecordFramed(record, recordNo, measure))
            return 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Column& column = columns[c];
            const PgmItemLayout& item = *column.item;
            char* target = fixed[c] ? fixed[c] : record;
            if (!fixed[c] && !FieldFramed(record, item, width))
                return 0;
            char* current = fieldOf(target, item, width);
            if (!formEntry(values[column.entry][k], item, current, text))
                return 0;
            const size_t length = static_cast<size_t>(item.width);
            const bool equal = std::memcmp(current, text, length) == 0;
            // A field given a value earlier in this call must get the same one.
            if ((fixed[c] && k > 0) || column.sameAs >= 0) {
                if (!equal)
                    return 0;
                continue;
            }
            if (!storeField(current, text, item, &changed))
                return 0;
        }
    }
    if (!changed)
        return 1;
    return file.Save(path) ? 1 : 0;
}

int CPgmHandle::SetPGMItemWrites(const tagPGMITEMWRITE* writes, int count)
{
    if (count < 0 || (count > 0 && !writes))
        return 0;
    const PgmFileLayout* layout = nullptr;
    std::vector<const PgmItemLayout*> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int index = 0;
        const PgmFileLayout* found = CheckFindData(&writes[i].find, &index);
        if (!found || (layout && found != layout))
            return 0;
        layout = found;
        items[static_cast<size_t>(i)] = &found->items[static_cast<size_t>(index)];
    }
    if (!layout)
        return 1;
    char path[QV700_PATH_BUF];
    PgmTextFile file;
    if (!GetPgmTextFilePath(layout->fileNo, 0, path) || !file.Load(path) || !file.Measure().Matches(*layout))
        return 0;
    const PgmTextMeasure& measure = file.Measure();

    // Each field keeps the first text given to it in this call; the values go
    // into the loaded copy as they are judged, and a refusal drops the copy.
    std::unordered_map<const char*, std::string> given;
    bool changed = false;
    char text[PGMITEM_FIELD_MAX + 1];
    for (int i = 0; i < count; ++i) {
        const PgmItemLayout& item = *items[static_cast<size_t>(i)];
        const int recordNo = item.fixedRecord ? item.fixedRecord : writes[i].nRecordNo;
        char* record = file.Record(recordNo);
        if (!record || !RecordFramed(record, recordNo, measure) || !FieldFramed(record, item, measure.recordNoWidth))
            return 0;
        char* current = fieldOf(record, item, measure.recordNoWidth);
        if (!formEntry(writes[i].value, item, current, text))
            return 0;
        const auto length = static_cast<size_t>(item.width);
        const auto earlier = given.find(current);
        if (earlier != given.end()) {
            if (earlier->second.compare(0, length, text, length) != 0)
                return 0;
            continue;
        }
        given.emplace(current, std::string(text, length));
        if (!storeField(current, text, item, &changed))
            return 0;
    }
    if (!changed)
        return 1;
    return file.Save(path) ? 1 : 0;
}

int CPgmHandle::SearchPGMItem(const tagPGMITEMFINDDATA* find, int startRecord, const char* text, int size, int down,
                              int noConversion, int fromDefault)
{
    if (!text || size < 1)
        return PGMITEM_SEARCH_FAILED;
    const size_t length = strnlen(text, static_cast<size_t>(size));
    int index = 0;
    const PgmFileLayout* layout = CheckFindData(find, &index);
    if (!layout || length == 0)
        return PGMITEM_SEARCH_FAILED;
    const PgmItemLayout& item = layout->items[static_cast<size_t>(index)];
    if (item.fixedRecord)
        return PGMITEM_SEARCH_FAILED;
    char path[QV700_PATH_BUF];
    PgmTextFile file;
    if (!GetPgmTextFilePath(layout->fileNo, fromDefault, path) || !file.Load(path) || !file.Measure().Matches(*layout))
        return PGMITEM_SEARCH_FAILED;
    const PgmTextMeasure& measure = file.Measure();
    if (length > static_cast<size_t>(item.width))
        return PGMITEM_SEARCH_NOTFOUND;

    const int step = down ? 1 : -1;
    int recordNo = down ? std::max(startRecord, 1) : std::min(startRecord, measure.recordCount);
    for (; recordNo >= 1 && recordNo <= measure.recordCount; recordNo += step) {
        char* record = file.Record(recordNo);
        if (!RecordFramed(record, recordNo, measure) || !FieldFramed(record, item, measure.recordNoWidth))
            return PGMITEM_SEARCH_FAILED;
        const char* field = fieldOf(record, item, measure.recordNoWidth);
        size_t i = 0;
        while (i < length && equalByte(field[i], text[i], noConversion != 0))
            ++i;
        if (i == length)
            return recordNo;
    }
    return PGMITEM_SEARCH_NOTFOUND;
}
