/*
 * Keeps one program file in memory as a grid of typed cells. Load asks the definitions for the
 * fields, and Read fills two equal tables, the working one and the original. Edits reach the
 * working table through StoreNumber, StoreText or RestoreRecord, and Remember then compares that
 * cell with the original to keep the set of changed cells. Save turns that set into one write call
 * and reads the file back. Grid methods go through CellAt, which maps row and column to record and
 * field; a table column is the field's index and a table row is the record number less one.
 */
#include "DetailSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "QV700ini/FileSections.h"
#include "basekit/TextCode.h"
#include "rdl/LangText.h"

namespace {

// Replaces the first "%d" as plain text instead of using the text as a printf format, so a
// language text with other percent signs does no harm. "Field %d" with 7 gives "Field 7"; a text
// without "%d" comes back unchanged.
std::string formatNumber(const std::string& text, long long number)
{
    std::string out = text;
    const auto at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

// Folds the 26 ASCII letters and leaves other bytes alone, so the bytes of a multi-byte UTF-8
// character are never altered and accented letters match in their own case alone.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool containsText(std::string_view haystack, std::string_view needle, bool exact)
{
    // An empty needle matches nothing, so a search for it ends without a hit. The size test also
    // keeps the subtraction-free bound of the loop below meaningful.
    if (needle.empty() || needle.size() > haystack.size())
        return false;
    for (size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        size_t i = 0;
        while (i < needle.size() &&
               (exact ? haystack[at + i] == needle[i] : lowerAscii(haystack[at + i]) == lowerAscii(needle[i])))
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

}  // namespace

// m_values is built from the members, not the parameter, because codePage has been moved from by
// then. This relies on m_handle and m_codePage being declared before m_values in the class.
CDetailSheet::CDetailSheet(CPgmHandle& handle, std::string codePage)
    : m_handle(handle), m_codePage(std::move(codePage)), m_values(m_handle, m_codePage)
{
}

std::string CDetailSheet::Text(const char* key)
{
    // A result equal to the key is taken to mean that no text was found, and the second module is
    // asked then.
    std::string text = LoadLangText(DETAILEDITOR_MODULE, key);
    // The refusals of typed values are the value texts' own.
    return text == key ? LoadLangText("QV700txt", key) : text;
}

std::string CDetailSheet::ToUtf8(std::string_view bytes) const
{
    // Bytes that cannot be converted are handed on as they are, so the caller still gets something
    // to show.
    std::string utf8;
    if (!EcrTextToUtf8(bytes, m_codePage.c_str(), &utf8))
        utf8.assign(bytes);
    return utf8;
}

int CDetailSheet::Load(int fileNo, std::string* errorKey)
{
    // The old fields, count and changes go first, so a load that fails at any later step leaves an
    // empty grid and not the previous file's rows.
    m_fileNo = fileNo;
    m_recordCount = 0;
    m_fields.clear();
    m_changed.clear();
    char definitions[QV700_PATH_BUF] = {};
    if (!m_handle.GetIniFilePath(definitions) || !m_handle.ProfileExist()) {
        *errorKey = "CRDS_DE_ERR_READ";
        return 0;
    }
    if (CQV700iniFILEINF(definitions).IsDataFile(fileNo)) {
        *errorKey = "CRDS_DE_ERR_DATAFILE";
        return 0;
    }
    if (!m_values.Init()) {
        *errorKey = "CRDS_DE_ERR_READ";
        return 0;
    }
    for (FieldShowInfo& show : m_values.DescribeFile(fileNo)) {
        DetailField field;
        field.item = show.itemNo;
        field.fieldNo = show.fieldNo;
        field.title = show.title.empty() ? formatNumber(Text("CRDS_DE_FIELD"), show.fieldNo) : show.title;
        // find, like the title, is copied out of show here, before show is moved into the field at
        // the end of the loop.
        field.find = show.find;
        // The order of these tests decides. Read-only wins over everything, text comes before
        // choices, and a list of allowed values wins over amount or plain number. A numeric field
        // with 1000 values gets a drop-down; with 1001 it falls through and is typed as an amount
        // or a number.
        if (field.find.nItemNo == -1 || !show.editable || show.shown == EFieldShown::None ||
            show.shown == EFieldShown::Moment)
            field.edit = DETAILEDIT_NONE;
        else if (show.shown == EFieldShown::Text)
            field.edit = DETAILEDIT_TEXT;
        else if (!show.values.empty() && show.values.size() <= DETAIL_MAX_DROPDOWN)
            field.edit = DETAILEDIT_CHOICE;
        else if (show.shown == EFieldShown::Amount || show.shown == EFieldShown::Rate)
            field.edit = DETAILEDIT_AMOUNT;
        else
            field.edit = DETAILEDIT_NUMBER;
        field.show = std::move(show);
        m_fields.push_back(std::move(field));
    }
    if (m_fields.empty()) {
        *errorKey = "CRDS_DE_ERR_NOFIELDS";
        return 0;
    }
    return Read(errorKey);
}

int CDetailSheet::Read(std::string* errorKey)
{
    m_changed.clear();
    // Filled in the order of m_fields, which is what makes a field's index serve as its column in
    // m_table.
    std::vector<tagPGMITEMFINDDATA> finds;
    finds.reserve(m_fields.size());
    // Stays -1 when no field has an item or the lookup fails, which ends below as a read error, as
    // does an empty file.
    int records = -1;
    for (const DetailField& field : m_fields)
        finds.push_back(field.find);
    // The record count of the find data is the file's when the sheet was
    // loaded; ask again, the file may have been replaced since.
    for (DetailField& field : m_fields) {
        // Fields without an item cannot be looked up. The first one that has an item answers for
        // the whole file, hence the break after one try.
        if (field.find.nItemNo == -1)
            continue;
        tagPGMITEMFINDDATA fresh{};
        if (m_handle.GetPGMItemFindData(&fresh, m_fileNo, field.item, 1))
            records = fresh.nRecordCount;
        break;
    }
    m_recordCount = std::min(std::max(records, 0), DETAIL_MAX_RECORDS);
    if (records <= 0 ||
        !m_handle.GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), 1, m_recordCount, &m_table)) {
        // Count and tables are emptied together, so FieldAt refuses every record and no cell is
        // fetched from an empty table.
        m_recordCount = 0;
        m_table = CPgmItemTable();
        m_original = CPgmItemTable();
        *errorKey = "CRDS_DE_ERR_READ";
        return 0;
    }
    m_original = m_table;
    return 1;
}

int CDetailSheet::Reload(std::string* errorKey)
{
    return Read(errorKey);
}

// ---- the grid

int CDetailSheet::RowCount() const
{
    // A count of 0 is not turned on its side, so an empty sheet has no rows instead of one per
    // field.
    return Transposed() ? static_cast<int>(m_fields.size()) : m_recordCount;
}

int CDetailSheet::ColumnCount() const
{
    if (m_recordCount == 0)
        return 0;
    return Transposed() ? 2 : static_cast<int>(m_fields.size()) + 1;
}

std::string CDetailSheet::ColumnTitle(int column) const
{
    if (Transposed())
        return Text(column == 0 ? "CRDS_DE_COL_SETTING" : "CRDS_DE_COL_VALUE");
    if (column == 0)
        return Text("CRDS_DE_COL_RECORD");
    if (column < 1 || column > static_cast<int>(m_fields.size()))
        return {};
    return m_fields[static_cast<size_t>(column - 1)].title;
}

DetailCell CDetailSheet::CellAt(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return {};
    if (Transposed())
        return column == 0 ? DetailCell{0, row} : DetailCell{1, row};
    // Column 0 becomes field -1, the record number. Row 4, column 3 is record 5, field 2; turned
    // on its side, row 4, column 1 is record 1, field 4.
    return DetailCell{row + 1, column - 1};
}

int CDetailSheet::RowOfRecord(int record) const
{
    if (record < 1 || record > m_recordCount)
        return -1;
    return Transposed() ? 0 : record - 1;
}

std::string CDetailSheet::CellText(int row, int column) const
{
    const DetailCell cell = CellAt(row, column);
    // Covers two cases: the record-number column, and a position outside the grid, for which
    // CellAt gives record 0 and the text is empty.
    if (cell.field < 0)
        return cell.record > 0 ? std::to_string(cell.record) : std::string();
    if (cell.record == 0)
        return m_fields[static_cast<size_t>(cell.field)].title;
    if (!FieldAt(cell.field, cell.record))
        return {};
    const int at = cell.record - 1;
    return m_values.ShowCell(m_fields[static_cast<size_t>(cell.field)].show, m_table.GetKind(cell.field, at),
                             m_table.GetValue(cell.field, at), m_table.GetText(cell.field, at), m_reveal);
}

bool CDetailSheet::CellEditable(int row, int column) const
{
    const DetailCell cell = CellAt(row, column);
    return cell.field >= 0 && cell.record > 0 && m_fields[static_cast<size_t>(cell.field)].edit != DETAILEDIT_NONE &&
           FieldAt(cell.field, cell.record);
}

bool CDetailSheet::CellModified(int row, int column) const
{
    const DetailCell cell = CellAt(row, column);
    return cell.field >= 0 && cell.record > 0 && m_changed.count({cell.record, cell.field}) > 0;
}

bool CDetailSheet::RightAligned(int column) const
{
    // Turned on its side, a column mixes values of different fields, so no single alignment by
    // field fits.
    if (Transposed())
        return false;
    if (column == 0)
        return true;
    // Prices, amounts and rates line up on their decimal places, as in the
    // item editor's list.
    if (column < 1 || column > static_cast<int>(m_fields.size()))
        return false;
    const EFieldShown shown = m_fields[static_cast<size_t>(column - 1)].show.shown;
    return shown == EFieldShown::Amount || shown == EFieldShown::Rate;
}

// ---- values

bool CDetailSheet::FieldAt(int field, int record) const
{
    if (field < 0 || field >= static_cast<int>(m_fields.size()) || record < 1 || record > m_recordCount)
        return false;
    const tagPGMITEMFINDDATA& find = m_fields[static_cast<size_t>(field)].find;
    // An item that is not per record exists at one record. With nRecordNo 3 the field is present
    // at record 3 and blank and read-only at the others.
    return find.nItemNo != -1 && (find.nPerRecord || find.nRecordNo == record);
}

uint32_t CDetailSheet::Value(int field, int record) const
{
    // 0 also stands for a field that is absent at this record; FieldAt tells the two apart.
    return FieldAt(field, record) ? m_table.GetValue(field, record - 1) : 0;
}

std::vector<std::string> CDetailSheet::ChoiceTexts(int field) const
{
    if (field < 0 || field >= static_cast<int>(m_fields.size()))
        return {};
    return m_fields[static_cast<size_t>(field)].show.names;
}

int CDetailSheet::ChoiceOf(int field, int record) const
{
    // An invalid cell holds no number that could be compared with the choices.
    if (!FieldAt(field, record) || m_table.GetKind(field, record - 1) == PGMITEM_KIND_INVALID)
        return -1;
    return CQV700txtFieldValues::ChoiceOf(m_fields[static_cast<size_t>(field)].show,
                                          m_table.GetValue(field, record - 1));
}

std::string CDetailSheet::ValueText(int field, int record) const
{
    if (!FieldAt(field, record))
        return {};
    const int row = record - 1;
    // The last argument reveals secrets whatever m_reveal says, so that an edit starts from the
    // real value and not from its mask.
    return m_values.ShowCell(m_fields[static_cast<size_t>(field)].show, m_table.GetKind(field, row),
                             m_table.GetValue(field, row), m_table.GetText(field, row), true);
}

bool CDetailSheet::HasSecrets() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const DetailField& f) { return f.show.secret; });
}

int CDetailSheet::RefusalLimit(int field, const std::string& errorKey) const
{
    if (field < 0 || field >= static_cast<int>(m_fields.size()))
        return 0;
    return CQV700txtFieldValues::RefusalLimit(m_fields[static_cast<size_t>(field)].show, errorKey);
}

// Must follow every change to m_table. Since it compares with the value as read, typing 300 over
// 250 marks the cell and typing 250 again unmarks it. The kind counts too: a cell read as invalid
// stays marked once it holds a valid number.
void CDetailSheet::Remember(int field, int record)
{
    const int row = record - 1;
    const bool same = m_table.GetKind(field, row) == m_original.GetKind(field, row) &&
                      m_table.GetValue(field, row) == m_original.GetValue(field, row) &&
                      m_table.GetText(field, row) == m_original.GetText(field, row);
    if (same)
        m_changed.erase({record, field});
    else
        m_changed.insert({record, field});
}

bool CDetailSheet::StoreNumber(int field, int record, uint32_t value)
{
    // The number is stored in the form the item prescribes, whatever kind the cell had before.
    const int form = m_fields[static_cast<size_t>(field)].find.nForm;
    m_table.SetNumber(field, record - 1, value, form);
    Remember(field, record);
    return true;
}

bool CDetailSheet::StoreText(int field, int record, const std::string& bytes)
{
    m_table.SetText(field, record - 1, bytes, PGMITEM_FORM_TEXT);
    Remember(field, record);
    return true;
}

int CDetailSheet::SetText(int field, int record, std::string_view utf8, std::string* errorKey)
{
    if (!FieldAt(field, record) || m_fields[static_cast<size_t>(field)].edit == DETAILEDIT_NONE) {
        *errorKey = "CRDS_DE_ERR_READONLY";
        return 0;
    }
    const DetailField& f = m_fields[static_cast<size_t>(field)];
    if (f.edit == DETAILEDIT_TEXT) {
        std::string bytes;
        if (!m_values.ParseText(f.show, utf8, &bytes, errorKey))
            return 0;
        return StoreText(field, record, bytes) ? 1 : 0;
    }
    // Choice, amount and number fields all come through here; ParseNumber judges them by the
    // field's description. The table is touched after parsing succeeds, so a refusal leaves the
    // cell as it was.
    uint32_t value = 0;
    if (!m_values.ParseNumber(f.show, utf8, &value, errorKey))
        return 0;
    return StoreNumber(field, record, value) ? 1 : 0;
}

int CDetailSheet::SetChoice(int field, int record, int choice, std::string* errorKey)
{
    if (!FieldAt(field, record) || m_fields[static_cast<size_t>(field)].edit != DETAILEDIT_CHOICE) {
        *errorKey = "CRDS_DE_ERR_READONLY";
        return 0;
    }
    // The index check protects the access below; values and the names given by ChoiceTexts share
    // their positions.
    const std::vector<uint32_t>& values = m_fields[static_cast<size_t>(field)].show.values;
    if (choice < 0 || choice >= static_cast<int>(values.size())) {
        *errorKey = "CRDS_VALUE_ERR_NOTALLOWED";
        return 0;
    }
    return StoreNumber(field, record, values[static_cast<size_t>(choice)]) ? 1 : 0;
}

int CDetailSheet::RestoreRecord(int record, std::string* errorKey)
{
    if (record < 1 || record > m_recordCount) {
        *errorKey = "CRDS_DE_ERR_DEFAULT";
        return 0;
    }
    std::vector<tagPGMITEMFINDDATA> finds;
    for (const DetailField& field : m_fields)
        finds.push_back(field.find);
    CPgmItemTable defaults;
    // Reads one record starting at `record`, so its values lie in row 0 of defaults while their
    // target is row record - 1 of m_table.
    if (!m_handle.GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), record, 1, &defaults, 1)) {
        *errorKey = "CRDS_DE_ERR_DEFAULT";
        return 0;
    }
    const int row = record - 1;
    for (int f = 0; f < static_cast<int>(m_fields.size()); ++f) {
        if (m_fields[static_cast<size_t>(f)].edit == DETAILEDIT_NONE || !FieldAt(f, record))
            continue;
        const int kind = defaults.GetKind(f, 0);
        // An invalid cell is carried over as its text together with its kind, so the default's
        // bytes are kept as they are and not forced into a number.
        if (kind == PGMITEM_KIND_INVALID || kind == PGMITEM_FORM_TEXT)
            m_table.SetText(f, row, defaults.GetText(f, 0), kind);
        else
            m_table.SetNumber(f, row, defaults.GetValue(f, 0), kind);
        // A default equal to the value read from the file leaves no change behind, and an earlier
        // edit of that cell is dropped from the set.
        Remember(f, record);
    }
    return 1;
}

int CDetailSheet::Save(std::string* errorKey)
{
    if (m_changed.empty())
        return 1;
    auto writes = std::make_unique<tagPGMITEMWRITE[]>(m_changed.size());
    size_t n = 0;
    // The set is ordered by record, then field, so the writes go out in that order.
    for (const auto& [record, field] : m_changed) {
        tagPGMITEMWRITE& w = writes[n++];
        w = tagPGMITEMWRITE{};
        w.find = m_fields[static_cast<size_t>(field)].find;
        w.nRecordNo = record;
        const int kind = m_table.GetKind(field, record - 1);
        w.value.nKind = kind;
        // Mirrors RestoreRecord: text and invalid cells travel as bytes, the rest as a number. The
        // length is capped at PGMITEM_FIELD_MAX.
        if (kind == PGMITEM_FORM_TEXT || kind == PGMITEM_KIND_INVALID) {
            const std::string_view text = m_table.GetText(field, record - 1);
            const size_t length = std::min(text.size(), static_cast<size_t>(PGMITEM_FIELD_MAX));
            std::memcpy(w.value.szText, text.data(), length);
        } else {
            w.value.dwValue = m_table.GetValue(field, record - 1);
        }
    }
    // On failure m_changed and m_table are untouched, so the user can go on editing or try again.
    if (!m_handle.SetPGMItemWrites(writes.get(), static_cast<int>(n))) {
        *errorKey = "CRDS_DE_ERR_SAVE";
        return 0;
    }
    // What is on screen is now the file; read it again so that what another
    // program changed meanwhile shows too.
    std::string ignored;
    if (!Read(&ignored)) {
        m_changed.clear();
        m_original = m_table;
    }
    return 1;
}

int CDetailSheet::FindText(std::string_view utf8, int row, bool down, bool exact) const
{
    const int rows = RowCount();
    // Starts beside `row` and does not wrap round. With 10 rows, -1 starts at row 0 going down and
    // at row 9 going up; from row 0 upwards the loop ends at once.
    for (int r = down ? row + 1 : (row < 0 ? rows - 1 : row - 1); r >= 0 && r < rows; r += down ? 1 : -1) {
        for (int c = 0; c < ColumnCount(); ++c) {
            // Values only: not the record numbers, not the settings' titles.
            const DetailCell cell = CellAt(r, c);
            // Searches the text as displayed, so a masked secret is compared by its mask until
            // secrets are revealed.
            if (cell.field >= 0 && cell.record > 0 && containsText(CellText(r, c), utf8, exact))
                return r;
        }
    }
    return -1;
}
