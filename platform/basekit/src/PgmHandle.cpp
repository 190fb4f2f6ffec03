// Binding, item descriptions and the single-item calls of the program-item
// access. The calls over many items and records are in PgmHandleItems.cpp.

#include "basekit/PgmHandle.h"
#include "rdl/SplitData.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "PgmHandleFile.h"
#include "PgmHandleLayout.h"
#include "rdl/BasePath.h"
#include "rdl/Profile.h"

namespace {

// Section lists of real definitions files are a few kilobytes.
constexpr int kFirstSectionBuffer = 16 * 1024;
constexpr int kMostSectionBuffer = 4 * 1024 * 1024;

bool copyPath(char (&to)[QV700_PATH_BUF], const char* from)
{
    // A path that is too long is refused rather than cut, since a cut path could name something
    // else. An empty path passes here, so callers that need one test for it.
    if (!from || std::strlen(from) > static_cast<size_t>(QV700_MAX_PATH))
        return false;
    std::snprintf(to, sizeof to, "%s", from);
    return true;
}

int giveText(const char* text, char* out)
{
    // The caller's buffer must hold QV700_PATH_BUF bytes. An empty text is still copied out, but
    // the result is then 0.
    if (!out)
        return 0;
    std::snprintf(out, QV700_PATH_BUF, "%s", text);
    return text[0] ? 1 : 0;
}

// "FILE" and four or more digits: the record layout of a program file.
bool isFileSection(const char* name)
{
    // Eight is "FILE" plus the four digits needed at least: "FILE0001" passes this test, "FILE001"
    // does not.
    if (std::strlen(name) < 8)
        return false;
    char prefix[5] = {name[0], name[1], name[2], name[3], '\0'};
    if (!EqualNoCase(prefix, "FILE"))
        return false;
    for (const char* p = name + 4; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// A definitions file describes program files: it has a "PGMFILES" section or
// at least one record layout section.
bool isDefinitionsFile(const char* path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // The buffer grows from 16 KiB through 64 KiB, 256 KiB and 1 MiB to 4 MiB; a list still cut at
    // that size, with no match found, counts as no definitions file.
    for (int size = kFirstSectionBuffer; size <= kMostSectionBuffer; size *= 4) {
        std::string names(static_cast<size_t>(size), '\0');
        // The null section asks for the section names, which come back one after another, each
        // with its own zero; the loop below steps over them by length plus one. In the first
        // buffer of 16384 bytes, a length of 16382 means the list was cut.
        const int length = QV700GetPrivateProfileString(nullptr, nullptr, "", names.data(), size, path);
        // A list too long for the buffer ends in a cut name: it is seen whole
        // with the next, larger buffer.
        const bool cut = length == size - 2;
        for (const char* name = names.data(); *name && name < names.data() + length; name += std::strlen(name) + 1) {
            // The last name of a cut list may be only the front of a longer one: "FILE0001X" cut
            // after eight characters would pass as a record layout.
            if (cut && name + std::strlen(name) >= names.data() + length)
                break;
            if (EqualNoCase(name, "PGMFILES") || isFileSection(name))
                return true;
        }
        if (!cut)
            return false;  // the whole list was seen
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// CEcrIniHandle

CEcrIniHandle::CEcrIniHandle() = default;
CEcrIniHandle::~CEcrIniHandle() = default;

int CEcrIniHandle::SetIniFilePath(const char* path)
{
    char copy[QV700_PATH_BUF] = {};
    // The checks run on a local copy, so a refused path leaves the current binding and its layouts
    // in place.
    if (!copyPath(copy, path) || !copy[0] || !isDefinitionsFile(copy))
        return 0;
    std::memcpy(m_szIniFilePath, copy, sizeof copy);
    // These layouts came from the former definitions. Layout pointers handed out earlier must not
    // be used after this.
    m_layouts.clear();
    return 1;
}

int CEcrIniHandle::GetIniFilePath(char* out) const
{
    return giveText(m_szIniFilePath, out);
}

int CEcrIniHandle::ProfileExist() const
{
    std::error_code ec;
    return m_szIniFilePath[0] && std::filesystem::is_regular_file(m_szIniFilePath, ec) ? 1 : 0;
}

const PgmFileLayout* CEcrIniHandle::GetLayout(int fileNo)
{
    if (!m_szIniFilePath[0] || fileNo < 0)
        return nullptr;
    auto found = m_layouts.find(fileNo);
    // A layout is built on the first request for its number. The result is kept even when it is
    // null, so a number without a layout is not built again until the path is set anew.
    if (found == m_layouts.end())
        found = m_layouts.emplace(fileNo, BuildPgmFileLayout(m_szIniFilePath, fileNo)).first;
    return found->second.get();
}

int CEcrIniHandle::GetPgmTextFilePath(int fileNo, int fromDefault, char* out) const
{
    if (!out)
        return 0;
    out[0] = '\0';
    const char* folder = fromDefault ? m_szDefaultPgmFilePath : m_szPgmFilePath;
    if (!folder[0] || fileNo < 0)
        return 0;
    char name[32];
    // The number is padded to three digits but not limited to them: 7 gives FILE007P.TXT and 1234
    // gives FILE1234P.TXT.
    std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
    std::snprintf(out, QV700_PATH_BUF, "%s", folder);
    // The folder is already in `out`, so a failed join empties it again; otherwise the bare folder
    // could be taken for the file.
    if (!AecrbsAddPath(out, name)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int CEcrIniHandle::GetPGMItemFindData(tagPGMITEMFINDDATA* find, int fileNo, int itemNo, int recordNo)
{
    if (!find)
        return 0;
    *find = tagPGMITEMFINDDATA{};
    // Set before the checks, so a failed lookup leaves an entry marked -1, which the calls over
    // many items skip instead of refusing.
    find->nItemNo = -1;
    const PgmFileLayout* layout = GetLayout(fileNo);
    // Item numbers start at 1 while the vector starts at 0: item 1 is items[0].
    if (!layout || itemNo < 1 || itemNo > static_cast<int>(layout->items.size()))
        return 0;
    const PgmItemLayout& item = layout->items[static_cast<size_t>(itemNo - 1)];
    if (!item.defined)
        return 0;

    // The description comes from the definitions alone. A program file that is missing or does not
    // match leaves the count at 0 but does not fail the call.
    int recordCount = 0;
    char path[QV700_PATH_BUF];
    PgmTextMeasure measure;
    if (GetPgmTextFilePath(fileNo, 0, path) && MeasurePgmText(path, &measure) && measure.Matches(*layout))
        recordCount = measure.recordCount;

    find->nItemNo = itemNo;
    // A fixedRecord of 0 means that each record has its own value. Otherwise the item lives in
    // that one record, and the caller's recordNo is replaced by it.
    find->nPerRecord = item.fixedRecord == 0 ? 1 : 0;
    find->nRecordNo = item.fixedRecord ? item.fixedRecord : recordNo;
    find->nRecordCount = recordCount;
    find->nFileNo = fileNo;
    find->nForm = item.form;
    find->nKeyRecord = find->nRecordNo;
    find->nDigits = item.digits;
    find->nOffset = item.offset;
    find->nWidth = item.width;
    return 1;
}

const PgmFileLayout* CEcrIniHandle::CheckFindData(const tagPGMITEMFINDDATA* find, int* itemIndex)
{
    // This also refuses the -1 that a failed GetPGMItemFindData leaves behind.
    if (!find || find->nItemNo < 1)
        return nullptr;
    const PgmFileLayout* layout = GetLayout(find->nFileNo);
    if (!layout || find->nItemNo > static_cast<int>(layout->items.size()))
        return nullptr;
    // The caller's copy is compared with the current layout because its offset and width are only
    // valid for the definitions it was made from. `itemIndex` is written on success only.
    const PgmItemLayout& item = layout->items[static_cast<size_t>(find->nItemNo - 1)];
    // Find data of another model or a changed copy describes another field.
    if (!item.defined || find->nPerRecord != (item.fixedRecord == 0 ? 1 : 0) || find->nForm != item.form ||
        find->nDigits != item.digits || find->nOffset != item.offset || find->nWidth != item.width)
        return nullptr;
    *itemIndex = find->nItemNo - 1;
    return layout;
}

int CEcrIniHandle::GetPGMItemFieldNo(int fileNo, int itemNo)
{
    const PgmFileLayout* layout = GetLayout(fileNo);
    // An unknown file or item number gives -1, while a number in range that is not defined gives
    // 0.
    if (!layout || itemNo < 1 || itemNo > static_cast<int>(layout->items.size()))
        return -1;
    const PgmItemLayout& item = layout->items[static_cast<size_t>(itemNo - 1)];
    return item.defined ? item.fieldNo : 0;
}

int CEcrIniHandle::GetPGMItemValueList(int fileNo, int itemNo, std::vector<uint32_t>& values)
{
    // Cleared first, so no old values survive a failure. A result of 0 can mean an unknown item as
    // well as one without a value list.
    values.clear();
    const PgmFileLayout* layout = GetLayout(fileNo);
    if (!layout || itemNo < 1 || itemNo > static_cast<int>(layout->items.size()))
        return 0;
    const PgmItemLayout& item = layout->items[static_cast<size_t>(itemNo - 1)];
    if (!item.defined)
        return 0;
    values = item.allowed;
    return static_cast<int>(values.size());
}

// ---------------------------------------------------------------------------
// CPgmHandle: one item

CPgmHandle::CPgmHandle() = default;
CPgmHandle::~CPgmHandle() = default;

int CPgmHandle::SetPgmFilePath(const char* folder)
{
    return copyPath(m_szPgmFilePath, folder) ? 1 : 0;
}

int CPgmHandle::SetDefaultPgmFilePath(const char* folder)
{
    return copyPath(m_szDefaultPgmFilePath, folder) ? 1 : 0;
}

int CPgmHandle::GetPgmFilePath(char* out) const
{
    return giveText(m_szPgmFilePath, out);
}

int CPgmHandle::GetDefaultPgmFilePath(char* out) const
{
    return giveText(m_szDefaultPgmFilePath, out);
}

namespace {

// The value of a read field for a buffer of `capacity` bytes; false when the
// field holds no value of that kind or the buffer cannot take it.
bool decodeItem(const char* field, const PgmItemLayout& item, int capacity, char* value, int* length)
{
    if (item.form == PGMITEM_FORM_TEXT) {
        // The terminating zero needs room but is not counted: a text of 5 characters needs a
        // capacity of 6 and reports 5.
        const int n = pgmitem::TextLength(field, item.width);
        if (n > PGMITEM_TEXT_MAX || n + 1 > capacity)
            return false;
        std::memcpy(value, field, static_cast<size_t>(n));
        value[n] = '\0';
        *length = n;
        return true;
    }
    // For items that are not text, the capacity picks the kind of value: exactly 4 bytes asks for
    // a number in the machine's byte order, any other size for that many raw bytes.
    if (capacity == 4) {
        uint32_t number = 0;
        if (!pgmitem::DecodeNumber(field, item.width, &number))
            return false;
        std::memcpy(value, &number, sizeof number);
        *length = 4;
        return true;
    }
    if (!pgmitem::DecodeRaw(field, item.width, reinterpret_cast<uint8_t*>(value), capacity))
        return false;
    *length = capacity;
    return true;
}

int readOneItem(CPgmHandle& handle, const PgmFileLayout& layout, const PgmItemLayout& item, int recordNo, void* buffer,
                int* size, int fromDefault)
{
    if (!buffer || !size || *size < 1)
        return 0;
    // An item with a fixed record is read only under that record's own number, not silently
    // redirected.
    if (item.fixedRecord && recordNo != item.fixedRecord)
        return 0;
    char path[QV700_PATH_BUF];
    PgmTextMeasure measure;
    std::string record;
    // The order matters: the measure must match the layout before the item's offset is used, the
    // record number is checked against the measured count before reading, and the framing tests
    // need the record's bytes.
    if (!handle.GetPgmTextFilePath(layout.fileNo, fromDefault, path) || !MeasurePgmText(path, &measure) ||
        !measure.Matches(layout) || !ReadPgmTextRecord(path, measure, recordNo, &record) ||
        !RecordFramed(record.data(), recordNo, measure) || !FieldFramed(record.data(), item, measure.recordNoWidth))
        return 0;
    // Decoded aside first, so a failure leaves the caller's buffer as it was.
    // No value is longer than a field (a text and its zero, raw bytes half of it).
    char value[PGMITEM_FIELD_MAX + 1];
    int length = 0;
    if (!decodeItem(record.data() + measure.recordNoWidth + item.offset, item, *size, value, &length))
        return 0;
    // The copy includes the zero of a text, but the size reported below leaves it out.
    std::memcpy(buffer, value, static_cast<size_t>(item.form == PGMITEM_FORM_TEXT ? length + 1 : length));
    *size = length;
    return 1;
}

}  // namespace

int CPgmHandle::ReadItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size, int fromDefault)
{
    int index = 0;
    const PgmFileLayout* layout = CheckFindData(find, &index);
    if (!layout)
        return 0;
    return readOneItem(*this, *layout, layout->items[static_cast<size_t>(index)], recordNo, buffer, size, fromDefault);
}

int CPgmHandle::GetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size)
{
    return ReadItem(find, recordNo, buffer, size, 0);
}

int CPgmHandle::GetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int size)
{
    // `size` is this call's own copy, so it limits what is written but the length found does not
    // reach the caller. Use the pointer form when the length matters.
    return GetPGMItem(find, recordNo, buffer, &size);
}

int CPgmHandle::GetDefPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int* size)
{
    return ReadItem(find, recordNo, buffer, size, 1);
}

int CPgmHandle::GetDefPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, void* buffer, int size)
{
    return GetDefPGMItem(find, recordNo, buffer, &size);
}

int CPgmHandle::SetPGMItem(const tagPGMITEMFINDDATA* find, int recordNo, const void* data, int size)
{
    int index = 0;
    const PgmFileLayout* layout = CheckFindData(find, &index);
    if (!layout || !data || size < 0)
        return 0;
    const PgmItemLayout& item = layout->items[static_cast<size_t>(index)];
    if (item.fixedRecord && recordNo != item.fixedRecord)
        return 0;

    char field[PGMITEM_FIELD_MAX + 1] = {};
    bool raw = false;
    if (item.form == PGMITEM_FORM_TEXT) {
        const char* text = static_cast<const char*>(data);
        // The text ends at its first zero or after `size` bytes, so the caller need not terminate
        // it.
        if (!pgmitem::FormText(std::string_view(text, strnlen(text, static_cast<size_t>(size))), item, field))
            return 0;
    } else if (size == 4) {
        // The same rule as in reading: 4 bytes are a number, other sizes raw bytes. They are
        // copied because the caller's data may not be aligned for a uint32_t.
        uint32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        if (!pgmitem::FormNumber(value, item, field))
            return 0;
    } else {
        raw = true;
        if (!pgmitem::FormRaw(static_cast<const uint8_t*>(data), size, item, field))
            return 0;
    }

    char path[QV700_PATH_BUF];
    PgmTextFile file;
    // Writing goes to the program folder only; the default folder serves reads.
    if (!GetPgmTextFilePath(layout->fileNo, 0, path) || !file.Load(path) || !file.Measure().Matches(*layout))
        return 0;
    char* record = file.Record(recordNo);
    const int width = file.Measure().recordNoWidth;
    if (!record || !RecordFramed(record, recordNo, file.Measure()) || !FieldFramed(record, item, width))
        return 0;
    // This points into the loaded file, so the copy below changes exactly what Save writes.
    char* current = record + width + item.offset;
    const size_t length = static_cast<size_t>(item.width);
    if (std::memcmp(current, field, length) == 0)
        return 1;  // already stored: nothing to judge or write
    // Numbers and texts must also be values the item takes. For raw bytes, FormRaw's answer above
    // is the only judgement.
    if (!raw && !pgmitem::Acceptable(field, item))
        return 0;
    std::memcpy(current, field, length);
    // The whole file is written back, not just the field. Since nothing was saved before this
    // point, each earlier refusal leaves the file on disk as it was.
    return file.Save(path) ? 1 : 0;
}
