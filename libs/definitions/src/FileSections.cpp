/*
 * Turns the file and field sections of a model's definitions file into number lists, record
 * layouts, titles and folder paths. Each Initialize runs inside a constructor, after the base is
 * bound to the file, and fills the lists that the inline count, index and membership methods
 * answer from. Layouts, titles and folders are fetched from the file on request instead, so they
 * can be newer than the lists of the same object. GetFileDef mixes both: it reads the layout at
 * call time but marks character fields from numbers kept since construction.
 */
#include "QV700ini/FileSections.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "FileSectionsKeys.h"

using namespace qv700::ini;

namespace {

constexpr const char* kFileInf = "FILE_INF";
constexpr const char* kFieldInf = "FIELD_INF";
constexpr const char* kFieldTitles = "FIELD_TITLES";
constexpr const char* kFileExport = "FILE_EXPORT";
constexpr const char* kFileImport = "FILE_IMPORT";
constexpr const char* kFolderKey = "INIPATH";

// The folder last used for export or import: 1 when one is stored.
int ReadFolder(const CQV700iniReg& ini, const char* section, char* out)
{
    // Reading into a local buffer first gives the answer even when `out` is null, so a caller can
    // ask just whether a folder is stored.
    char folder[QV700_PATH_BUF] = {};
    ini.GetKeyValueString(section, kFolderKey, "", folder, sizeof folder);
    if (out)
        std::memcpy(out, folder, std::strlen(folder) + 1);
    return folder[0] ? 1 : 0;
}

// A folder longer than a path buffer would read back cut, so it is refused.
int WriteFolder(const CQV700iniReg& ini, const char* section, const char* path)
{
    // An empty path passes this check and is written; ReadFolder then answers 0, as if no folder
    // were stored.
    if (!path || std::strlen(path) > static_cast<size_t>(QV700_MAX_PATH))
        return 0;
    return ini.SetKeyValueString(section, kFolderKey, path) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// FILE_INF

void CQV700iniRegOesFILEINF::Initialize()
{
    m_dataFiles = ReadNumberList(*this, kFileInf, "DATAFILES");
    m_pgmIcons = ReadNumberList(*this, kFileInf, "PGMICONS");
    m_specialFiles = ReadNumberList(*this, kFileInf, "SPECIALFILES");
    m_bmpFiles = ReadNumberList(*this, kFileInf, "BMP");
    m_logoFiles = ReadNumberList(*this, kFileInf, "LOGO");
    m_soundFiles = ReadNumberList(*this, kFileInf, "SOUND");

    // Kept apart from the FIELD_INF class so that GetFileDef needs no second section object. At
    // most 1023 characters of the list are seen; a field number beyond them is not marked as a
    // character field.
    char text[kListBufferSize] = {};
    CCtrlCmn::GetIniFileString(m_szIniFilePath, kFieldInf, "CHARFIELDS", text, sizeof text);
    CCtrlCmn::DivCSVDWord(text, m_charFields);
}

void CQV700iniRegOesFILEINF::SetPgmIconsValue(const std::vector<uint32_t>& values)
{
    // Numbers are written as the list reads them back (32-bit signed), and the
    // list stops before the first number that would pass 1023 characters: a
    // number cut by a later read would name another file.
    std::string text;
    // Grows in step with `text`, so the list in memory holds exactly the numbers written.
    std::vector<int> kept;
    for (uint32_t value : values) {
        // Values above 2147483647 turn negative here: 4294967295 is written and kept as -1.
        const int number = static_cast<int>(value);
        char item[16];
        std::snprintf(item, sizeof item, "%d", number);
        // The comma counts for every number but the first. With 1020 characters in `text`, 12
        // needs 3 and just fits at 1023, while 123 needs 4 and ends the list; later, shorter
        // numbers are not tried, so what is kept is an unbroken start of `values`.
        const size_t need = std::strlen(item) + (text.empty() ? 0 : 1);
        if (text.size() + need > static_cast<size_t>(kListBufferSize - 1))
            break;
        if (!text.empty())
            text += ',';
        text += item;
        kept.push_back(number);
    }
    m_pgmIcons = CSplitData(std::move(kept));
    SetKeyValueString(kFileInf, "PGMICONS", text.c_str());
}

int CQV700iniRegOesFILEINF::GetFileDef(int fileNo, Record_Information* info) const
{
    if (!info)
        return 0;
    // Everything is reset before the first check on the file, so a reused layout carries nothing
    // over when the read fails.
    info->fileNo = fileNo;
    info->totalLength = 0;
    info->reserved1 = info->reserved2 = info->reserved3 = info->reserved4 = 0;
    info->fieldCount = 0;
    info->fields.clear();

    char section[kLayoutNameSize];
    FileSectionName(fileNo, section);
    const int fieldCount = GetKeyValueInt(section, "ALL_FIELD_NUM", 0);
    if (fieldCount <= 0)
        return 0;
    // This stays the declared count even if the scan stops early. With 3 declared and F03L
    // missing, fieldCount is 3, `fields` has 2 entries, totalLength is 0 and the answer is 0.
    info->fieldCount = fieldCount;

    // The scan ends at the first faulty field, so a huge count in the file
    // costs no more than the keys that are really there.
    int64_t total = 0;
    char key[kLayoutNameSize];
    for (int nn = 1; nn <= fieldCount; ++nn) {
        FieldKeyName(nn, 'N', key);
        const int fieldNo = GetKeyValueInt(section, key, 0);
        if (fieldNo < 1)
            break;
        FieldKeyName(nn, 'L', key);
        const int byteLength = GetKeyValueInt(section, key, 0);
        if (byteLength < 1)
            break;
        Field_Information field{};
        field.fieldNo = fieldNo;
        field.byteLength = byteLength;
        field.isChar =
            std::find(m_charFields.begin(), m_charFields.end(), static_cast<uint32_t>(fieldNo)) != m_charFields.end()
                ? 1
                : 0;
        info->fields.push_back(field);
        // Summed in 64 bits because valid lengths can add up past 32: two fields of 2000000000
        // bytes give 4000000000, which is refused below although all the fields are present.
        total += byteLength;
    }
    // A record longer than 32 bits can hold is no register's record.
    if (static_cast<int>(info->fields.size()) != fieldCount || total > INT32_MAX)
        return 0;
    info->totalLength = static_cast<int32_t>(total);
    return 1;
}

// Looks only at the isChar flags in the layout, not at the file. A null layout also gives 0, so 0
// alone does not prove that a layout without character fields was examined.
int CQV700iniRegOesFILEINF::CkFileCommConv(const Record_Information* info) const
{
    if (!info)
        return 0;
    // Bounded by the entries present as well, should a caller hand in a
    // layout that GetFileDef did not complete.
    const size_t count = std::min(static_cast<size_t>(std::max(info->fieldCount, 0)), info->fields.size());
    for (size_t i = 0; i < count; ++i)
        if (info->fields[i].isChar == 1)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// FIELD_INF

void CQV700iniRegOesFIELDINF::Initialize()
{
    m_qtyFields = ReadNumberList(*this, kFieldInf, "QTYFIELDS");
    m_charFields = ReadNumberList(*this, kFieldInf, "CHARFIELDS");
    m_priceFields = ReadNumberList(*this, kFieldInf, "PRICEFIELDS");
    m_pluCodeFields = ReadNumberList(*this, kFieldInf, "PLUCODEFIELDS");
    m_bitFields = ReadNumberList(*this, kFieldInf, "BITFIELDS");
    m_barCodeFields = ReadNumberList(*this, kFieldInf, "BARCODEFIELDS");
}

// ---------------------------------------------------------------------------
// FIELD_TITLES

void CQV700iniRegOesFIELDTITLES::Initialize()
{
    // Titles added later through SetValueFromFieldNo do not join this list, though SearchValue and
    // GetValueFromFieldNo find them.
    m_fields = ReadKeyNameList(*this, kFieldTitles);
}

int CQV700iniRegOesFIELDTITLES::SearchValue(int fieldNo) const
{
    char key[12];
    CreateFieldNoKeyName(fieldNo, key);
    return HasKey(*this, kFieldTitles, key);
}

void CQV700iniRegOesFIELDTITLES::GetValueFromIndex(int index, int* fieldNo, char* title) const
{
    // Outside the list there is no field: number 0 and an empty title, without
    // looking up key "000".
    const bool inList = index >= 0 && index < m_fields.GetCount();
    // The number comes from the list but the title from the file as it is now, so a key removed
    // since construction still gives its number, with an empty title.
    if (fieldNo)
        *fieldNo = inList ? m_fields.GetAt(index) : 0;
    if (inList)
        GetValueFromFieldNo(m_fields.GetAt(index), title);
    else if (title)
        title[0] = '\0';
}

void CQV700iniRegOesFIELDTITLES::GetValueFromFieldNo(int fieldNo, char* title) const
{
    char key[12];
    CreateFieldNoKeyName(fieldNo, key);
    ReadText(*this, kFieldTitles, key, title, kNameBufferSize);
}

void CQV700iniRegOesFIELDTITLES::SetValueFromFieldNo(int fieldNo, const char* title)
{
    // Null leaves the key alone, whereas an empty title is written and makes SearchValue answer 1.
    if (!title)
        return;
    char key[12];
    CreateFieldNoKeyName(fieldNo, key);
    WriteQuoted(*this, kFieldTitles, key, title);
}

// ---------------------------------------------------------------------------
// FILE_CONVERT, FILE_EXPORT, FILE_IMPORT

void CQV700iniRegOesFILE_CONVERT::Initialize()
{
    m_files = ReadNumberList(*this, "FILE_CONVERT", "FILES");
    // The two lists are independent: a file named only here is an item conversion file without
    // being a convert file.
    m_itemConvFiles = ReadNumberList(*this, "FILE_CONVERT", "ITEMCONVFILES");
}

void CQV700iniRegOesFILE_EXPORT::Initialize()
{
    m_files = ReadNumberList(*this, kFileExport, "FILES");
}

int CQV700iniRegOesFILE_EXPORT::GetExportPath(char* out) const
{
    return ReadFolder(*this, kFileExport, out);
}

int CQV700iniRegOesFILE_EXPORT::SetExportPath(const char* path)
{
    return WriteFolder(*this, kFileExport, path);
}

void CQV700iniRegOesFILE_IMPORT::Initialize()
{
    m_files = ReadNumberList(*this, kFileImport, "FILES");
    m_baseFields = ReadNumberList(*this, kFileImport, "BASEFIELDS");
}

int CQV700iniRegOesFILE_IMPORT::GetImportPath(char* out) const
{
    return ReadFolder(*this, kFileImport, out);
}

int CQV700iniRegOesFILE_IMPORT::SetImportPath(const char* path)
{
    return WriteFolder(*this, kFileImport, path);
}

// The order matters beyond the kind itself, since GetPGMFileField doubles the byte length of all
// but character fields. A field of 4 bytes in both the character and price lists is a character
// field of length 4; if the quantity list held it too, its length would be 8, subject to the mask
// limit.
int CQV700iniRegOesFIELDINF::GetFieldAttribute(int fieldNo) const
{
    if (IsQtyField(fieldNo))
        return QV700INI_ATTR_QTY;
    if (IsCharField(fieldNo))
        return QV700INI_ATTR_CHAR;
    if (IsPriceField(fieldNo))
        return QV700INI_ATTR_PRICE;
    if (IsPluCodeField(fieldNo))
        return QV700INI_ATTR_PLUCODE;
    if (IsBitField(fieldNo))
        return QV700INI_ATTR_BIT;
    // Fields in none of the five lists end here, including those found only in the bar code list,
    // which IsBarCodeField alone reports.
    return QV700INI_ATTR_NUMBER;
}
