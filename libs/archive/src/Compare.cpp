// Two programmings compared field by field (QV700crp/Compare.h).
//
// A version of a terminal's files is written into a folder of the process's
// scratch folder when one of its files differs from the other version's, and
// read there through a program-item handle bound to its store's definitions
// copy: its values are then shown with its own general settings and its own
// linked files, as the detail editor and `qv700 records` would show them in
// that state. Records are compared as lines first; only the records that
// differ are read into values, in one pass over each version's file.

#include "QV700crp/Compare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <system_error>

#include "CrpOpen.h"
#include "FileIo.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/Archive.h"
#include "QV700crp/WorkFolder.h"
#include "QV700csv/CsvLayout.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/FieldValues.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/PgmFileRW.h"
#include "basekit/PgmHandle.h"
#include "basekit/PgmItemTable.h"
#include "basekit/TextCode.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"

namespace fs = std::filesystem;

namespace qv700::crp {

namespace {

constexpr const char* kModule = "QV700crp";

// The language text of `key`, %1, %2 ... replaced by the arguments.
std::string Say(const char* key, std::initializer_list<std::string> args = {})
{
    // Arguments fill the marks in order: with the arguments 12 and 7, "%1" becomes 12 and "%2"
    // becomes 7. An argument whose mark is missing from the language text is dropped without an
    // error.
    std::string text = LoadLangText(kModule, key);
    int n = 1;
    for (const std::string& arg : args) {
        const std::string mark = "%" + std::to_string(n++);
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), arg);
    }
    return text;
}

// The result is false in all cases, so a bool function can report and leave in one statement:
// `return Fail(reason, ...)`. A caller that wants no text passes a null `reason`.
bool Fail(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
    return false;
}

// File 7 gives FILE007P.TXT. ReadArchiveFiles also compares against this exact spelling to pick
// program files out of a folder.
std::string PgmName(int fileNo)
{
    char name[32];
    std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
    return name;
}

bool ReadBytes(const fs::path& path, std::string* bytes)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // Tested before the resize: on an error file_size returns the largest value of its type, which
    // is no usable length.
    if (ec || !in)
        return false;
    bytes->resize(static_cast<size_t>(size));
    in.read(bytes->data(), static_cast<std::streamsize>(size));
    // A file that yields fewer bytes than its size promised counts as unread, so a partial content
    // is not compared as if it were whole. An empty file succeeds with an empty string.
    return static_cast<std::uintmax_t>(in.gcount()) == size;
}

// One terminal of a store as its definitions describe it.
struct Terminal {
    MODEL_EDB model{};
    std::string definitions;  // the store's definitions copy
    std::string mainte;       // its working folder
    std::string codePage;     // the model's 8-bit code page
};

bool FindStore(int storeNo, STORE_EDB* store, std::string* reason)
{
    CQV700edbStore stores;
    // Tested before the lookup, so that an unreadable store database is not reported as an unknown
    // store number.
    if (stores.GetReadError()[0])
        return Fail(reason, Say("CRDS_COMPARE_ERR_STOREDB", {stores.GetReadError()}));
    if (!stores.GetStoreFromStoreNo(storeNo, store))
        return Fail(reason, Say("CRDS_COMPARE_ERR_STORE", {std::to_string(storeNo)}));
    return true;
}

// Every store has a register; an OES terminal when it names an OES model.
bool HasTerminal(const STORE_EDB& store, int oes)
{
    return !oes || store.OesModelNo != 0;
}

bool DescribeTerminal(const STORE_EDB& store, int oes, Terminal* out, std::string* reason)
{
    // The two terminals of a store have separate model numbers and separate model tables.
    // HasTerminal stands first in the condition below, so an OES model number of 0 is reported as
    // a missing model without a lookup.
    const int modelNo = oes ? store.OesModelNo : store.RegModelNo;
    const bool found =
        HasTerminal(store, oes) && (oes ? CQV700edbOesModel().GetModelFromModelNo(modelNo, &out->model) == 1
                                        : CQV700edbModel().GetModelFromModelNo(modelNo, &out->model) == 1);
    if (!found)
        return Fail(reason, Say("CRDS_COMPARE_ERR_MODEL", {std::to_string(store.StoreNo), std::to_string(modelNo)}));
    char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
    std::error_code ec;
    // A path alone is not enough: the definitions must exist as a regular file, because the
    // layouts and item descriptions used later are read from them.
    if (!GetStorePathInfo(store.StoreNo, out->model, oes, definitions, mainte, defaults) ||
        !fs::is_regular_file(definitions, ec))
        return Fail(reason, Say("CRDS_COMPARE_ERR_DEFINITIONS", {std::to_string(store.StoreNo)}));
    out->definitions = definitions;
    out->mainte = mainte;
    const char* codePage = CMdlInfo::GetCodePage(out->model.ModelNo);
    // A model without a code page of its own is read as windows-1252, so `codePage` is not empty
    // once this function has succeeded.
    out->codePage = codePage && codePage[0] ? codePage : "windows-1252";
    return true;
}

// One version of one terminal's files, written out and read as a store's
// files are read.
class Version {
public:
    // Puts the terminal's files into the scratch folder, then binds the handle to the folder and
    // to the definitions, and runs Init last, when both paths are set. After a failure the object
    // is not to be used; Comparison::Opened drops it then.
    bool Open(const ProgramFiles& files, int oes, const Terminal& terminal, std::string* reason)
    {
        if (m_folder.Path().empty())
            return Fail(reason, Say("CRDS_COMPARE_ERR_SCRATCH"));
        // All files of this terminal are written, those equal in both versions too, since a value
        // may be shown through the general settings or a linked file of the same version.
        for (const auto& [key, bytes] : files.files) {
            if (key.first != oes)
                continue;
            AtomicWriter out((fs::path(m_folder.Path()) / PgmName(key.second)).string(), false);
            out.Write(bytes);
            if (!out.IsOpen() || !out.Commit())
                return Fail(reason, Say("CRDS_COMPARE_ERR_SCRATCH"));
        }
        if (!m_handle.SetPgmFilePath(m_folder.Path().c_str()))
            return Fail(reason, Say("CRDS_COMPARE_ERR_SCRATCH"));
        m_values = std::make_unique<CQV700txtFieldValues>(m_handle, terminal.codePage);
        if (!m_handle.SetIniFilePath(terminal.definitions.c_str()) || !m_values->Init())
            return Fail(reason, Say("CRDS_COMPARE_ERR_DEFINITIONS", {std::to_string(files.storeNo)}));
        return true;
    }

    CPgmHandle& Handle() { return m_handle; }
    // Valid only after Open has succeeded, as m_values is null before.
    CQV700txtFieldValues& Values() { return *m_values; }

    // How item `itemNo` of the file is shown, described once.
    const FieldShowInfo& Field(int fileNo, int itemNo)
    {
        // The reference returned stays good while further fields are added, because std::map does
        // not move its elements.
        const auto known = m_fields.find({fileNo, itemNo});
        if (known != m_fields.end())
            return known->second;
        return m_fields.emplace(std::make_pair(fileNo, itemNo), m_values->Describe(fileNo, itemNo)).first->second;
    }

    // The answer is kept per file, a result of zero or less included; Comparison::Name takes such
    // a number as "no name item".
    int NameItem(int fileNo)
    {
        const auto known = m_nameItems.find(fileNo);
        if (known != m_nameItems.end())
            return known->second;
        return m_nameItems[fileNo] = m_values->NameItem(fileNo);
    }

private:
    // The order of these members matters. They are destroyed from the last to the first, so the
    // field values go before the handle they were built on, and the handle before the folder whose
    // files it reads.
    CQV700crpWorkFolder m_folder{"CMP"};
    CPgmHandle m_handle;
    std::unique_ptr<CQV700txtFieldValues> m_values;
    std::map<std::pair<int, int>, FieldShowInfo> m_fields;
    std::map<int, int> m_nameItems;
};

// The records of one version of a file, measured as the program text file
// library measures them.
class Records {
public:
    // `bytes` null: the file is absent, which reads as no records.
    explicit Records(const std::string* bytes) : m_file("")
    {
        // An absent and an empty file both keep the zero counts below, so their records are
        // neither compared nor read.
        if (!bytes || bytes->empty())
            return;
        PgmTextBuffer text;
        text.bytes.reset(new char[bytes->size() + 1]);
        std::memcpy(text.bytes.get(), bytes->data(), bytes->size());
        text.size = bytes->size();
        // A file without a line like record 1 has no records.
        if (!m_file.ReadPgmText(std::move(text)) || m_file.GetRecordLength() == CQV700txtPgmFileRW::NotMeasured)
            return;
        // A negative count is taken as 0, which keeps the record loops of Comparison::File from
        // running.
        m_count = std::max(m_file.GetRecordCount(), 0);
        m_length = m_file.GetRecordLength();
        m_numberWidth = static_cast<int>(m_file.GetRecordNoWidth());
    }

    int Count() const { return m_count; }
    size_t Length() const { return m_length; }
    int NumberWidth() const { return m_numberWidth; }
    // `recordNo` counts from 1 and must not exceed Count(); it is not checked here. With a data
    // offset of 60 and a length of 40, record 3 starts at 60 + 2 * 40 = 140. The view covers the
    // whole record, number and line end included, and points into m_file, so it lives no longer
    // than this object.
    std::string_view Line(int recordNo) const
    {
        return {m_file.GetBuffer() + m_file.GetDataOffset() + static_cast<size_t>(recordNo - 1) * m_length, m_length};
    }

private:
    CQV700txtPgmFileRW m_file;
    int m_count = 0;
    size_t m_length = 0;
    int m_numberWidth = 0;
};

// The fields of a file's record as its layout places them.
struct Layout {
    std::string fileTitle;            // UTF-8
    std::vector<std::string> titles;  // UTF-8, trailing blanks dropped
    std::vector<size_t> offsets;      // from the end of the record number
    std::vector<size_t> widths;
    std::vector<bool> texts;
    size_t fieldsLength = 0;  // the record's length less its number

    // Offsets count from the end of the record number, so one layout serves two versions whose
    // numbers differ in width. The line must have the length the layout expects; Comparison::File
    // checks this before it cuts values.
    std::string_view Value(std::string_view line, int numberWidth, size_t field) const
    {
        return line.substr(static_cast<size_t>(numberWidth) + offsets[field], widths[field]);
    }
};

bool LoadLayout(const Terminal& terminal, int storeNo, int oes, int fileNo, Layout* out, std::string* reason)
{
    CsvLayout csv;
    if (!CCsvLayout::Load(terminal.model.ModelIndentName, storeNo, oes, fileNo, "", &csv) || csv.fields.empty())
        return Fail(reason, Say("CRDS_COMPARE_ERR_NOLAYOUT", {std::to_string(fileNo)}));
    const auto utf8 = [&terminal](std::string_view bytes) {
        // For a title of blanks alone the search returns npos, and npos + 1 wraps to 0, which
        // leaves an empty title.
        bytes = bytes.substr(0, bytes.find_last_not_of(' ') + 1);
        std::string text;
        // Text that cannot be converted is kept as its stored bytes rather than refused, so a bad
        // title does not stop the comparison.
        if (!EcrTextToUtf8(bytes, terminal.codePage.c_str(), &text))
            text.assign(bytes);
        return text;
    };
    char title[qv700::ini::kNameBufferSize] = {};
    qv700::ini::NewSection<CQV700iniRegOesPGMFILES>(oes, terminal.definitions.c_str())
        ->GetValueFromFileNo(fileNo, title);
    out->fileTitle = utf8(title);
    // Each value is `,"` value `"` after the record number; a record ends in CR LF.
    size_t at = 0;
    for (const CsvField& field : csv.fields) {
        out->titles.push_back(utf8(field.title));
        // The 2 skips the comma and the opening quote; the 3 added below is the comma and both
        // quotes. Fields of width 4 and 2 get the offsets 2 and 9, `at` ends at 12, and with CR LF
        // `fieldsLength` is 14.
        out->offsets.push_back(at + 2);
        out->widths.push_back(static_cast<size_t>(field.width));
        out->texts.push_back(field.text);
        at += static_cast<size_t>(field.width) + 3;
    }
    out->fieldsLength = at + 2;
    return true;
}

// The two programmings and what is read of them, by terminal.
class Comparison {
public:
    // Keeps pointers to both programmings, not copies, so they must outlive this object. The two
    // fixed words for added and removed records are loaded once here.
    Comparison(const ProgramFiles& a, const ProgramFiles& b, const CompareOptions& options)
        : m_sides{&a, &b}, m_options(options), m_none(Say("CRDS_COMPARE_NONE")), m_record(Say("CRDS_COMPARE_RECORD"))
    {
    }

    // Appends the changes of one file; `a`, `b` null for a file absent.
    bool File(int oes, int fileNo, const std::string* a, const std::string* b, std::vector<FieldChange>* out,
              std::string* reason)
    {
        // An absent file and an empty one count as equal. Equal contents end here, before any
        // store, model or layout is looked up, so an unchanged file cannot fail on those.
        if ((a ? std::string_view(*a) : std::string_view()) == (b ? std::string_view(*b) : std::string_view()))
            return true;
        const Records records[2] = {Records(a), Records(b)};
        std::vector<int> rows[2];  // the records each version reads into values
        const int both = std::min(records[0].Count(), records[1].Count());
        const int last = std::max(records[0].Count(), records[1].Count());
        // Records are paired by their position, not by a key: a record inserted in the middle
        // makes the ones after it compare against their neighbours. Lines of different lengths are
        // unequal as well.
        for (int r = 1; r <= both; ++r)
            if (records[0].Line(r) != records[1].Line(r)) {
                rows[0].push_back(r);
                rows[1].push_back(r);
            }
        // What lies beyond the common part exists on one side only. With 5 records against 7,
        // `both` is 5 and the second side alone reads records 6 and 7.
        for (int side = 0; side < 2; ++side)
            for (int r = both + 1; r <= records[side].Count(); ++r)
                rows[side].push_back(r);
        if (rows[0].empty() && rows[1].empty())
            return true;  // only the header lines differ: no field does

        int describing = 1;
        if (!Terminals(oes, &describing, reason))
            return false;
        Layout layout;
        // One layout serves both sides. Terminals has made sure that, where both stores have this
        // terminal, it is of the same model.
        if (!LoadLayout(*m_terminals[describing][oes], m_sides[describing]->storeNo, oes, fileNo, &layout, reason))
            return false;
        const int fields = static_cast<int>(layout.widths.size());

        // Each version's values of the records it reads, in one pass.
        Version* versions[2] = {nullptr, nullptr};
        CPgmItemTable tables[2];
        int nameItems[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            // A side without rows stays unopened, its entry in `versions` stays null and its
            // record length is not checked. The walk below uses a version only for a record that
            // its side has in `rows`.
            if (rows[side].empty())
                continue;
            // Guards the cutting by offset in Layout::Value. With a `fieldsLength` of 14 and a
            // number width of 5 the record must have 19 bytes; any other length means that the
            // fields would be cut at wrong places.
            if (records[side].Length() != static_cast<size_t>(records[side].NumberWidth()) + layout.fieldsLength)
                return Fail(reason, LayoutProblem(side, fileNo));
            if (!(versions[side] = Opened(side, oes, reason)))
                return false;
            std::vector<tagPGMITEMFINDDATA> finds(static_cast<size_t>(fields));
            // Field i is described by item i + 1. A field without an item keeps its place with
            // nItemNo -1 instead of being left out, so that column i of the table remains field i.
            for (int i = 0; i < fields; ++i)
                if (!versions[side]->Handle().GetPGMItemFindData(&finds[static_cast<size_t>(i)], fileNo, i + 1, 1))
                    finds[static_cast<size_t>(i)].nItemNo = -1;
            // The table's rows follow `rows[side]`: row 0 is the first record listed there, not
            // record 1. Hence the separate cursors in the walk below.
            if (!versions[side]->Handle().GetPGMItemTableOf(finds.data(), fields, rows[side].data(),
                                                            static_cast<int>(rows[side].size()), &tables[side]))
                return Fail(reason, LayoutProblem(side, fileNo));
            nameItems[side] = versions[side]->NameItem(fileNo);
        }

        // One cursor per side into `rows`. Both lists ascend, so a single walk over the record
        // numbers merges them. With the lists {2} and {2, 6}, record 2 is compared field by field
        // and record 6 is reported as added.
        size_t row[2] = {0, 0};
        for (int r = 1; r <= last; ++r) {
            const bool in[2] = {row[0] < rows[0].size() && rows[0][row[0]] == r,
                                row[1] < rows[1].size() && rows[1][row[1]] == r};
            if (!in[0] && !in[1])
                continue;
            FieldChange change;
            change.oes = oes;
            change.fileNo = fileNo;
            change.fileTitle = layout.fileTitle;
            change.recordNo = r;
            // The second version's name is preferred. The first one's is taken when the second
            // lacks the record or gives an empty name.
            for (const int side : {1, 0})
                if (in[side] && change.recordName.empty())
                    change.recordName = Name(*versions[side], nameItems[side], tables[side], row[side]);
            if (!in[0] || !in[1]) {
                // A record on one side only makes a single change for the whole record, without
                // field title or index; its values are not listed.
                change.kind = in[1] ? ChangeKind::RecordAdded : ChangeKind::RecordRemoved;
                change.before = in[0] ? m_record : m_none;
                change.after = in[1] ? m_record : m_none;
                out->push_back(std::move(change));
            } else {
                const std::string_view lines[2] = {records[0].Line(r), records[1].Line(r)};
                for (int i = 0; i < fields; ++i) {
                    const std::string_view values[2] = {
                        layout.Value(lines[0], records[0].NumberWidth(), static_cast<size_t>(i)),
                        layout.Value(lines[1], records[1].NumberWidth(), static_cast<size_t>(i))};
                    // The stored texts decide, not the texts shown. A field stored alike makes no
                    // change even if the two versions' settings would show it differently, and a
                    // record that differs outside its fields adds nothing.
                    if (values[0] == values[1])
                        continue;
                    FieldChange field = change;
                    field.fieldTitle = layout.titles[static_cast<size_t>(i)];
                    field.fieldIndex = i + 1;
                    // The old value is shown by the first version and the new one by the second,
                    // each with its own table, cursor and settings.
                    field.before = Shown(*versions[0], fileNo, i, tables[0], row[0], r, values[0],
                                         layout.texts[static_cast<size_t>(i)]);
                    field.after = Shown(*versions[1], fileNo, i, tables[1], row[1], r, values[1],
                                        layout.texts[static_cast<size_t>(i)]);
                    out->push_back(std::move(field));
                }
            }
            // The cursors move only after the record is done, as the name and the values above are
            // read through them. A side that does not hold this record stays where it is.
            for (int side = 0; side < 2; ++side)
                row[side] += in[side] ? 1 : 0;
        }
        return true;
    }

private:
    // Both stores' terminal `oes`, and the side whose definitions describe
    // the files (the second, else the first when the second's store has no
    // such terminal); false when they are of different models.
    bool Terminals(int oes, int* describing, std::string* reason)
    {
        for (int side = 0; side < 2; ++side) {
            // A StoreNo of 0 marks a store not looked up yet, since m_stores starts zeroed. Stores
            // and terminals are kept, so later files of the same terminal do not load them again.
            if (m_stores[side].StoreNo == 0 && !FindStore(m_sides[side]->storeNo, &m_stores[side], reason))
                return false;
            // A store without this terminal leaves a null entry, which is no error yet: the other
            // side can still describe the files.
            if (!m_terminals[side][oes] && HasTerminal(m_stores[side], oes)) {
                auto terminal = std::make_unique<Terminal>();
                if (!DescribeTerminal(m_stores[side], oes, terminal.get(), reason))
                    return false;
                m_terminals[side][oes] = std::move(terminal);
            }
        }
        const Terminal* first = m_terminals[0][oes].get();
        const Terminal* second = m_terminals[1][oes].get();
        // Different models are refused because one layout has to fit the records of both sides.
        if (first && second && first->model.ModelNo != second->model.ModelNo)
            return Fail(reason,
                        Say("CRDS_COMPARE_ERR_MODELS", {first->model.ModelIndentName, second->model.ModelIndentName}));
        if (!first && !second)
            return Fail(reason, Say("CRDS_COMPARE_ERR_MODEL", {std::to_string(m_sides[1]->storeNo), "0"}));
        *describing = second ? 1 : 0;
        return true;
    }

    // The version of one side's terminal, written out on first use.
    Version* Opened(int side, int oes, std::string* reason)
    {
        std::unique_ptr<Version>& version = m_versions[side][oes];
        if (version)
            return version.get();
        const Terminal* terminal = m_terminals[side][oes].get();
        // Reached when this side holds records to show for a terminal its store does not have, for
        // example OES files on the second side while only the first store names an OES model.
        if (!terminal) {
            Fail(reason, Say("CRDS_COMPARE_ERR_MODEL", {std::to_string(m_sides[side]->storeNo), "0"}));
            return nullptr;
        }
        auto made = std::make_unique<Version>();
        if (!made->Open(*m_sides[side], oes, *terminal, reason))
            return nullptr;
        // Stored only after Open has succeeded, so a half-built version is not handed out by a
        // later call.
        version = std::move(made);
        return version.get();
    }

    std::string LayoutProblem(int side, int fileNo) const
    {
        return Say(side ? "CRDS_COMPARE_ERR_LAYOUT_SECOND" : "CRDS_COMPARE_ERR_LAYOUT_FIRST", {std::to_string(fileNo)});
    }

    std::string Name(Version& version, int nameItem, const CPgmItemTable& table, size_t row) const
    {
        // Item numbers count from 1 and table columns from 0: item 1 is column 0. A name item that
        // is absent or not held as text gives an empty name.
        if (nameItem <= 0 || table.GetKind(nameItem - 1, static_cast<int>(row)) != PGMITEM_FORM_TEXT)
            return {};
        return version.Values().ShowText(table.GetText(nameItem - 1, static_cast<int>(row)));
    }

    // A field's value in one version: by its item where an item describes the
    // field at this record, else as stored.
    std::string Shown(Version& version, int fileNo, int field, const CPgmItemTable& table, size_t row, int recordNo,
                      std::string_view stored, bool text)
    {
        const FieldShowInfo& info = version.Field(fileNo, field + 1);
        // An item described for one record does not apply to the others. If nPerRecord is not set
        // and nRecordNo is 3, record 3 is shown by its item and record 4 as stored.
        const bool item = info.find.nItemNo != -1 && (info.find.nPerRecord || info.find.nRecordNo == recordNo);
        if (!item)
            return text ? version.Values().ShowText(stored) : std::string(stored);
        const int k = static_cast<int>(row);
        return version.Values().ShowCell(info, table.GetKind(field, k), table.GetValue(field, k),
                                         table.GetText(field, k), m_options.showSecrets);
    }

    // The first index of this array and those below is the side, the second one the terminal: 0
    // for the register, 1 for OES.
    const ProgramFiles* m_sides[2];
    CompareOptions m_options;
    std::string m_none, m_record;
    STORE_EDB m_stores[2]{};
    std::unique_ptr<Terminal> m_terminals[2][2];
    std::unique_ptr<Version> m_versions[2][2];
};

}  // namespace

// Collects the files named by each terminal's definitions; others in the working folder are left
// out. After a failure `out` may hold the files read so far, so its content counts only when the
// result is true.
bool ReadStoreFiles(int storeNo, ProgramFiles* out, std::string* reason)
{
    *out = ProgramFiles{};
    out->storeNo = storeNo;
    STORE_EDB store{};
    if (!FindStore(storeNo, &store, reason))
        return false;
    for (const int oes : {0, 1}) {
        if (!HasTerminal(store, oes))
            continue;
        Terminal terminal;
        if (!DescribeTerminal(store, oes, &terminal, reason))
            return false;
        const auto list = qv700::ini::NewSection<CQV700iniRegOesPGMFILES>(oes, terminal.definitions.c_str());
        for (int i = 0; i < list->GetValueCount(); ++i) {
            int fileNo = 0;
            char name[qv700::ini::kNameBufferSize] = {};
            list->GetValueFromIndex(i, &fileNo, name);
            const fs::path path = fs::path(terminal.mainte) / PgmName(fileNo);
            std::error_code ec;
            // A listed file that is not on the disk is left out and later compares as absent. One
            // that exists but cannot be read is an error instead, or else its records would appear
            // as removed.
            if (fileNo <= 0 || !fs::exists(path, ec))
                continue;
            std::string bytes;
            if (!ReadBytes(path, &bytes))
                return Fail(reason, Say("CRDS_COMPARE_ERR_READ", {path.string()}));
            out->files[{oes, fileNo}] = std::move(bytes);
        }
    }
    if (reason)
        reason->clear();
    return true;
}

bool ReadArchiveFiles(const std::string& archivePath, int storeNo, ProgramFiles* out, std::string* reason)
{
    *out = ProgramFiles{};
    out->storeNo = storeNo;
    // Marks that a file missing here is unknown rather than deleted; ComparePrograms skips such
    // files. Only the register's files, terminal 0, are filled in.
    out->partial = true;
    STORE_EDB store{};
    Terminal terminal;
    if (!FindStore(storeNo, &store, reason) || !DescribeTerminal(store, 0, &terminal, reason))
        return false;
    const std::string path = AbsolutePath(archivePath);
    if (!IsFile(path))
        return Fail(reason, Say("CRDS_COMPARE_ERR_NOFILE", {path}));
    // An archive whose header names another model is refused before the
    // converter reads it with this model's definitions.
    const std::string model = CQV700crpArchive::GetArchiveModelName(path.c_str());
    // An archive that names no model passes this test and is split with the store's own
    // definitions.
    if (!model.empty() && model != terminal.model.ModelIndentName)
        return Fail(reason, Say("CRDS_COMPARE_ERR_ARCHIVE_MODEL",
                                {path, model, std::to_string(storeNo), terminal.model.ModelIndentName}));
    // Declared before the archive, so the archive object is destroyed first, while its folder
    // object still exists. The contents are read into memory below and do not depend on the folder
    // afterwards.
    CQV700crpWorkFolder folder("ARC");
    if (folder.Path().empty())
        return Fail(reason, Say("CRDS_COMPARE_ERR_SCRATCH"));
    CQV700crpArchive archive(terminal.definitions.c_str(), folder.Path().c_str(), 0);
    if (!ArchiveOpen::Split(archive, path))
        return Fail(reason, Say("CRDS_COMPARE_ERR_ARCHIVE", {path}));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.Path(), ec)) {
        const std::string name = entry.path().filename().string();
        const int fileNo = CQV700txtRegOesPgmFile::GetFileNoFromFileName(name.c_str());
        // The exact name is required, which keeps other files of the folder out, such as a
        // conversion stage named S_FILE005P.TXT.
        if (fileNo <= 0 || name != PgmName(fileNo))
            continue;
        std::string bytes;
        if (!ReadBytes(entry.path(), &bytes))
            return Fail(reason, Say("CRDS_COMPARE_ERR_ARCHIVE", {path}));
        out->files[{0, fileNo}] = std::move(bytes);
    }
    // If the folder cannot be opened, the loop above runs zero times; without this test that would
    // pass for an archive without files.
    if (ec)
        return Fail(reason, Say("CRDS_COMPARE_ERR_ARCHIVE", {path}));
    if (reason)
        reason->clear();
    return true;
}

std::vector<FieldChange> ComparePrograms(const ProgramFiles& a, const ProgramFiles& b, const CompareOptions& options,
                                         std::string* reason)
{
    // The union of both sides' files, sorted by terminal and then by file number, so changes come
    // with the register's files first.
    std::set<std::pair<int, int>> keys;
    for (const ProgramFiles* side : {&a, &b})
        for (const auto& entry : side->files)
            keys.insert(entry.first);
    Comparison comparison(a, b, options);
    std::vector<FieldChange> changes;
    for (const auto& key : keys) {
        // If a partial archive lacks file 14 and the store has it, the file is skipped; if neither
        // side is partial, its records are reported as added or removed.
        const auto inA = a.files.find(key);
        const auto inB = b.files.find(key);
        // A partial side says nothing about the files it lacks.
        if ((inA == a.files.end() && a.partial) || (inB == b.files.end() && b.partial))
            continue;
        // One failing file discards the changes found so far. An empty result therefore means
        // either no difference or a failure, and `reason`, cleared on success, tells which.
        if (!comparison.File(key.first, key.second, inA == a.files.end() ? nullptr : &inA->second,
                             inB == b.files.end() ? nullptr : &inB->second, &changes, reason))
            return {};
    }
    if (reason)
        reason->clear();
    return changes;
}

// Compares two contents of one file, with the store's present files around both, so that linked
// files and settings are the same on either side unless this file holds them itself.
std::vector<FieldChange> CompareFile(int storeNo, int oes, int fileNo, std::string_view a, std::string_view b,
                                     const CompareOptions& options, std::string* reason)
{
    ProgramFiles versions[2];
    if (!ReadStoreFiles(storeNo, &versions[0], reason))
        return {};
    versions[1] = versions[0];
    const std::string_view bytes[2] = {a, b};
    for (int side = 0; side < 2; ++side) {
        // An empty content stands for an absent file, so the entry copied from the store has to
        // go; otherwise the store's present file would be compared in its place.
        if (bytes[side].empty())
            versions[side].files.erase({oes, fileNo});
        else
            versions[side].files[{oes, fileNo}] = std::string(bytes[side]);
    }
    // Looked up after the loop, which may erase or insert the entry. `versions` must stay
    // unchanged from here on, because the comparison works on pointers into it.
    const auto inA = versions[0].files.find({oes, fileNo});
    const auto inB = versions[1].files.find({oes, fileNo});
    std::vector<FieldChange> changes;
    Comparison comparison(versions[0], versions[1], options);
    if (!comparison.File(oes, fileNo, inA == versions[0].files.end() ? nullptr : &inA->second,
                         inB == versions[1].files.end() ? nullptr : &inB->second, &changes, reason))
        return {};
    if (reason)
        reason->clear();
    return changes;
}

}  // namespace qv700::crp
