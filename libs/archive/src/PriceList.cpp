// A price list applied to a store: its keys found in the store's own records,
// its values parsed with the store's rules, all changes written as one change.
#include "QV700crp/PriceList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700txt/FieldValues.h"
#include "QV700txt/PgmFile.h"
#include "basekit/PgmItemTable.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace qv700::crp {

namespace {

constexpr int kScanningFile = 4;

std::string say(const char* key, std::initializer_list<std::string> args)
{
    return LoadLangTextWith("QV700crp", key, args);
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

// Titles compare without letter case and surrounding blanks.
std::string titleKey(std::string_view title)
{
    std::string key = trimmed(title);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// A bar code as the list and the file give it: the file pads it with E and
// a spreadsheet drops its leading zeros, so neither counts.
std::string codeKey(std::string_view code)
{
    std::string key = trimmed(code);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    while (!key.empty() && key.back() == 'E')
        key.pop_back();
    const size_t digit = key.find_first_not_of('0');
    return digit == std::string::npos ? std::string() : key.substr(digit);
}

// A record number as typed: digits, leading zeros dropped; "" for anything else.
std::string numberKey(std::string_view number)
{
    const std::string key = trimmed(number);
    if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos)
        return {};
    const size_t digit = key.find_first_not_of('0');
    return digit == std::string::npos ? std::string() : key.substr(digit);
}

// A field a list's value may go into: an item of every record that is shown,
// typed and editable.
bool settable(const FieldShowInfo& field)
{
    return field.find.nItemNo != -1 && field.find.nPerRecord && field.editable && field.shown != EFieldShown::None;
}

// The message of a value's refusal, its limit put in.
std::string refusal(const FieldShowInfo& field, const std::string& key)
{
    std::string text = LoadLangText("QV700txt", key.c_str());
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(CQV700txtFieldValues::RefusalLimit(field, key)));
    return text;
}

// One program file of the store as the list meets it.
struct Side {
    int fileNo = 0;
    std::vector<FieldShowInfo> fields;
    int keyField = -1;                 // index into fields; -1 for the record number
    std::map<size_t, size_t> columns;  // list column -> index into fields
    CPgmItemTable table;               // every record, every field
    int records = 0;
    std::unordered_map<std::string, std::vector<int>> byKey;   // key -> rows of the table
    std::map<std::pair<int, size_t>, tagPGMITEMWRITE> writes;  // (row, field) -> the new value
    std::string path;
};

class Applier {
public:
    Applier(const PriceList& list, int storeNo, const PriceListOptions& options)
        : m_list(list), m_storeNo(storeNo), m_options(options)
    {
    }

    PriceListReport Run()
    {
        if (!Open() || !Prepare())
            return Refuse();
        for (const CsvTableRow& row : m_list.rows)
            Match(row);
        for (const Side& side : m_sides)
            m_report.changed += static_cast<int>(side.writes.size());
        if (m_report.refused || m_options.dryRun || m_report.changed == 0)
            return m_report;
        Write();
        return m_report;
    }

private:
    PriceListReport Refuse()
    {
        m_report.refused = true;
        return m_report;
    }

    bool Fail(std::string reason)
    {
        m_report.reason = std::move(reason);
        return false;
    }

    bool Open()
    {
        STORE_EDB store{};
        if (!CQV700edbStore().GetStoreFromStoreNo(m_storeNo, &store))
            return Fail(say("CRDS_COPY_ERR_STORE", {std::to_string(m_storeNo)}));
        MODEL_EDB model{};
        char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
        if (!store.RegModelNo || !CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model) ||
            !GetStorePathInfo(m_storeNo, model, 0, definitions, mainte, defaults) ||
            !m_handle.SetIniFilePath(definitions))
            return Fail(say("CRDS_COPY_ERR_TERMINAL", {std::to_string(m_storeNo)}));
        m_handle.SetPgmFilePath(mainte);
        m_handle.SetDefaultPgmFilePath(defaults);
        const char* codePage = CMdlInfo::GetCodePage(model.ModelNo);
        m_values = std::make_unique<CQV700txtFieldValues>(m_handle, codePage ? codePage : "");
        if (!m_values->Init())
            return Fail(say("CRDS_COPY_ERR_TERMINAL", {std::to_string(m_storeNo)}));
        return true;
    }

    // The column of a title in the list, or npos.
    size_t Column(const std::string& title) const
    {
        const std::string key = titleKey(title);
        for (size_t c = 0; c < m_list.titles.size(); ++c)
            if (!key.empty() && titleKey(m_list.titles[c]) == key)
                return c;
        return std::string::npos;
    }

    static int FieldOf(const Side& side, const std::string& title)
    {
        const std::string key = titleKey(title);
        for (size_t f = 0; f < side.fields.size(); ++f)
            if (titleKey(side.fields[f].title) == key)
                return static_cast<int>(f);
        return -1;
    }

    // Reads a file's fields and records; false when it cannot be read.
    bool Load(Side* side)
    {
        side->fields = m_values->DescribeFile(side->fileNo);
        std::vector<tagPGMITEMFINDDATA> finds;
        for (const FieldShowInfo& field : side->fields) {
            finds.push_back(field.find);
            if (field.find.nItemNo != -1 && field.find.nPerRecord)
                side->records = std::max(side->records, field.find.nRecordCount);
        }
        char path[QV700_PATH_BUF] = {};
        m_handle.GetPgmTextFilePath(side->fileNo, 0, path);
        side->path = path;
        if (side->records <= 0)
            return true;
        return m_handle.GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), 1, side->records, &side->table) !=
               0;
    }

    std::string RecordKey(const Side& side, int row) const
    {
        if (side.keyField < 0)
            return std::to_string(row + 1);
        const FieldShowInfo& field = side.fields[static_cast<size_t>(side.keyField)];
        const int item = side.keyField;
        const std::string shown = m_values->ShowCell(field, side.table.GetKind(item, row),
                                                     side.table.GetValue(item, row), side.table.GetText(item, row));
        return m_options.key == PriceListKey::Code ? codeKey(shown) : trimmed(shown);
    }

    std::string CellKey(std::string_view cell) const
    {
        switch (m_options.key) {
            case PriceListKey::Code:
                return codeKey(cell);
            case PriceListKey::Number:
                return numberKey(cell);
            case PriceListKey::Name:
                break;
        }
        return trimmed(cell);
    }

    // The files, the key column and the value columns; false when the list
    // does not fit the store.
    bool Prepare()
    {
        Side first;
        first.fileNo = m_options.fileNo;
        if (!Load(&first))
            return Fail(say("CRDS_COPY_ERR_READ", {first.path}));
        if (first.fields.empty())
            return Fail(say("CRDS_COPY_ERR_NOFILE", {std::to_string(first.fileNo), std::to_string(m_storeNo)}));
        std::string keyTitle;
        if (m_options.key == PriceListKey::Number) {
            const std::string number = LoadLangText("QV700csv", "CRDS_CSV_TITLE_RECORDNO");
            m_keyColumn = Column("No.");
            if (m_keyColumn == std::string::npos && !number.empty())
                m_keyColumn = Column(number);
            keyTitle = "No.";
        } else {
            for (size_t f = 0; f < first.fields.size() && first.keyField < 0; ++f) {
                const FieldShowInfo& field = first.fields[f];
                const bool code = field.barcode;
                const bool name = field.itemNo == m_values->NameItem(first.fileNo);
                if (m_options.key == PriceListKey::Code ? code : name)
                    first.keyField = static_cast<int>(f);
            }
            if (first.keyField < 0)
                return Fail(say("CRDS_PRICES_ERR_NOKEYFIELD", {std::to_string(first.fileNo)}));
            keyTitle = first.fields[static_cast<size_t>(first.keyField)].title;
            m_keyColumn = Column(keyTitle);
        }
        if (m_keyColumn == std::string::npos)
            return Fail(say("CRDS_PRICES_ERR_NOKEY", {keyTitle}));
        for (size_t c = 0; c < m_list.titles.size(); ++c) {
            if (c == m_keyColumn || trimmed(m_list.titles[c]).empty())
                continue;
            const int field = FieldOf(first, m_list.titles[c]);
            if (field < 0 || !settable(first.fields[static_cast<size_t>(field)]))
                return Fail(say("CRDS_PRICES_ERR_COLUMN", {m_list.titles[c], std::to_string(first.fileNo)}));
            first.columns[c] = static_cast<size_t>(field);
        }
        if (first.columns.empty())
            return Fail(say("CRDS_PRICES_ERR_NOVALUES", {keyTitle}));
        m_sides.push_back(std::move(first));

        // The scanning PLUs answer to the same code or name, each value
        // column going to their field of the same title where they have one.
        if (m_options.fileNo == 2 && m_options.key != PriceListKey::Number) {
            Side scanning;
            scanning.fileNo = kScanningFile;
            if (!Load(&scanning))
                return Fail(say("CRDS_COPY_ERR_READ", {scanning.path}));
            scanning.keyField = FieldOf(scanning, keyTitle);
            if (scanning.keyField >= 0) {
                for (const auto& [c, unused] : m_sides[0].columns) {
                    const int field = FieldOf(scanning, m_list.titles[c]);
                    if (field >= 0 && settable(scanning.fields[static_cast<size_t>(field)]))
                        scanning.columns[c] = static_cast<size_t>(field);
                }
                m_sides.push_back(std::move(scanning));
            }
        }
        for (Side& side : m_sides)
            for (int r = 0; r < side.records; ++r)
                if (std::string key = RecordKey(side, r); !key.empty())
                    side.byKey[std::move(key)].push_back(r);
        return true;
    }

    void Line(PriceListLine::Kind kind, int row, size_t column, std::string text, std::string reason = {})
    {
        PriceListLine line;
        line.kind = kind;
        line.row = row;
        line.column = column < m_list.titles.size() ? trimmed(m_list.titles[column]) : std::string();
        line.text = std::move(text);
        line.reason = std::move(reason);
        m_report.lines.push_back(std::move(line));
        if (kind != PriceListLine::Unknown)
            m_report.refused = true;
    }

    void Match(const CsvTableRow& row)
    {
        const std::string cell = m_keyColumn < row.cells.size() ? row.cells[m_keyColumn] : std::string();
        const std::string key = CellKey(cell);
        bool found = false;
        for (size_t s = 0; s < m_sides.size(); ++s) {
            Side& side = m_sides[s];
            const auto at = key.empty() ? side.byKey.end() : side.byKey.find(key);
            if (at == side.byKey.end())
                continue;
            found = true;
            if (at->second.size() > 1) {
                Line(PriceListLine::Several, row.row, m_keyColumn, trimmed(cell));
                continue;
            }
            ++(s == 0 ? m_report.matched : m_report.scanningMatched);
            for (const auto& [c, f] : side.columns)
                Value(side, at->second[0], f, row, c);
        }
        if (!found) {
            ++m_report.unknown;
            Line(PriceListLine::Unknown, row.row, m_keyColumn, trimmed(cell));
        }
    }

    // One value of the list for one record: parsed with the store's rules,
    // kept when it changes the record. An empty cell leaves the value as it is.
    void Value(Side& side, int record, size_t f, const CsvTableRow& row, size_t column)
    {
        const std::string typed = column < row.cells.size() ? trimmed(row.cells[column]) : std::string();
        if (typed.empty())
            return;
        const FieldShowInfo& field = side.fields[f];
        const int item = static_cast<int>(f);
        tagPGMITEMWRITE write{};
        write.find = field.find;
        write.nRecordNo = record + 1;
        std::string error;
        bool same = false;
        if (field.shown == EFieldShown::Text) {
            std::string bytes;
            if (m_values->ParseText(field, typed, &bytes, &error)) {
                same =
                    side.table.GetKind(item, record) == PGMITEM_FORM_TEXT && side.table.GetText(item, record) == bytes;
                write.value.nKind = PGMITEM_FORM_TEXT;
                std::snprintf(write.value.szText, sizeof write.value.szText, "%s", bytes.c_str());
            }
        } else {
            uint32_t value = 0;
            if (m_values->ParseNumber(field, typed, &value, &error)) {
                same =
                    side.table.GetKind(item, record) == field.find.nForm && side.table.GetValue(item, record) == value;
                write.value.nKind = field.find.nForm;
                write.value.dwValue = value;
            }
        }
        if (!error.empty()) {
            // A value refused once is told once, whichever file it was for.
            if (m_refusedCells.insert({row.row, column}).second)
                Line(PriceListLine::Refused, row.row, column, typed, refusal(field, error));
            return;
        }
        const auto key = std::make_pair(record, f);
        if (same)
            side.writes.erase(key);
        else
            side.writes[key] = write;
    }

    static std::vector<tagPGMITEMWRITE> Writes(const Side& side)
    {
        std::vector<tagPGMITEMWRITE> writes;
        for (const auto& [key, write] : side.writes)
            writes.push_back(write);
        return writes;
    }

    // The values the writes replace, to put back.
    static std::vector<tagPGMITEMWRITE> OldValues(const Side& side)
    {
        std::vector<tagPGMITEMWRITE> writes;
        for (const auto& [key, write] : side.writes) {
            tagPGMITEMWRITE old = write;
            const int item = static_cast<int>(key.second);
            old.value = tagPGMITEMDATA{};
            old.value.nKind = side.table.GetKind(item, key.first);
            old.value.dwValue = side.table.GetValue(item, key.first);
            const std::string_view text = side.table.GetText(item, key.first);
            if (!text.empty())
                std::memcpy(old.value.szText, text.data(), std::min(text.size(), sizeof old.value.szText - 1));
            writes.push_back(old);
        }
        return writes;
    }

    // All of the store's changes as one change of its history: the second
    // file refused puts the first back, so the store takes all or nothing.
    void Write()
    {
        const std::string name = fs::path(m_list.name).filename().string();
        CPgmChangeScope scope(LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_PRICES", {name}));
        std::vector<size_t> written;
        for (size_t s = 0; s < m_sides.size(); ++s) {
            const std::vector<tagPGMITEMWRITE> writes = Writes(m_sides[s]);
            if (writes.empty())
                continue;
            AecrbsSetFileFault(ECR_FAULT_NONE);
            if (m_handle.SetPGMItemWrites(writes.data(), static_cast<int>(writes.size()))) {
                written.push_back(s);
                continue;
            }
            m_report.refused = true;
            m_report.reason = say("CRDS_COPY_ERR_WRITE", {m_sides[s].path});
            if (const char* cause = AecrbsFileFaultKey(nullptr))
                m_report.reason += " " + LoadLangText("Basekit", cause);
            for (const size_t done : written) {
                const std::vector<tagPGMITEMWRITE> old = OldValues(m_sides[done]);
                if (!m_handle.SetPGMItemWrites(old.data(), static_cast<int>(old.size())))
                    m_report.reason += " " + say("CRDS_PRICES_ERR_UNDO", {m_sides[done].path});
            }
            return;
        }
    }

    const PriceList& m_list;
    int m_storeNo;
    PriceListOptions m_options;
    PriceListReport m_report;
    CPgmHandle m_handle;
    std::unique_ptr<CQV700txtFieldValues> m_values;
    std::vector<Side> m_sides;
    size_t m_keyColumn = std::string::npos;
    std::set<std::pair<int, size_t>> m_refusedCells;
};

}  // namespace

bool ReadPriceList(const std::string& path, const std::string& codePage, PriceList* list, std::string* reason)
{
    *list = PriceList{};
    list->name = fs::path(path).filename().string();
    std::vector<CsvTableRow> rows;
    CsvProblem problem;
    if (!CCsvLayout::ReadTable(path.c_str(), codePage.c_str(), &rows, &problem)) {
        *reason = problem.row > 0 ? say("CRDS_PRICES_ERR_FORMAT_ROW", {path, std::to_string(problem.row)})
                                  : say("CRDS_PRICES_ERR_FORMAT", {path});
        return false;
    }
    if (rows.empty()) {
        *reason = say("CRDS_PRICES_ERR_EMPTY", {path});
        return false;
    }
    list->titles = std::move(rows.front().cells);
    rows.erase(rows.begin());
    list->rows = std::move(rows);
    reason->clear();
    return true;
}

PriceListReport ApplyPriceList(const PriceList& list, int storeNo, const PriceListOptions& options)
{
    return Applier(list, storeNo, options).Run();
}

}  // namespace qv700::crp
