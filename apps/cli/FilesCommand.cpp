// files, defs: the program files of a store and the record layout of one, as
// the store's definitions describe them.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/StoreJobs.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/FieldValues.h"
#include "QV700txt/PgmFileRW.h"
#include "basekit/PgmItemTable.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

// What defs parses into.
struct LayoutOptions {
    int fileNo = 0;
    StoreChoice store;
};

// What records parses into.
struct RecordsOptions {
    int fileNo = 0;
    int from = 1;
    int to = 0;  // 0: the last record
    bool showSecrets = false;
    StoreChoice store;
};

// What files copy parses into.
struct CopyOptions {
    int fileNo = 0;
    int from = 0;
    TargetChoice targets;
    bool oes = false;
    bool dryRun = false;
};

}  // namespace

// The exit code is 1 when at least one target refused, even though the others were copied and stay
// copied. With targets 2, 3 and 4 where 3 refuses, three lines are printed, 2 and 4 have the file,
// and the result is 1.
int copyFile(const CopyOptions& opts, std::ostream& out, std::ostream& err)
{
    std::vector<int> targets;
    // A target list that can't be worked out ends the command here, before the first copy, so this
    // failure leaves every store as it was.
    if (!storeTargets(opts.targets, opts.from, &targets, err))
        return 1;
    // Each target on its own: one that refuses is reported, the others go on.
    bool refused = false;
    for (const int to : targets) {
        // A dry run makes the same call with the flag set, so both modes share one path and differ
        // here only in the word printed.
        const qv700::crp::FileCopyResult r =
            qv700::crp::CopyProgramFile(opts.fileNo, opts.oes ? 1 : 0, opts.from, to, opts.dryRun);
        // The word is a fixed one for scripts, not a translated message; what explains it goes
        // into the third column.
        const char* word = r.outcome == qv700::crp::FileCopyResult::Copied ? (opts.dryRun ? "would copy" : "copied")
                           : r.outcome == qv700::crp::FileCopyResult::Same ? "same"
                                                                           : "refused";
        out << to << '\t' << word << '\t' << column(r.reason) << '\n';
        // Once set, the flag stays set: a later target that succeeds must not hide an earlier
        // refusal.
        refused = refused || r.outcome == qv700::crp::FileCopyResult::Refused;
    }
    return refused ? 1 : 0;
}

void AddFilesCommands(CLI::App& app, Context& ctx)
{
    // The parser keeps references to these fields and fills them after this function has returned.
    // The commands' lambdas hold the shared pointer, which keeps the object alive until they run;
    // a plain local would dangle.
    auto store = std::make_shared<StoreChoice>();
    auto* files = app.add_subcommand("files", "List the program files of a store");
    addStoreOptions(*files, *store);

    auto opts = std::make_shared<CopyOptions>();
    auto* copy = files->add_subcommand(
        "copy", "Copy a program file from one store to others whose model has the same layout for it");
    copy->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    copy->add_option("--from", opts->from, "The store it comes from")->required();
    const auto targets = addTargetOptions(*copy, opts->targets, "--to", " (but the source)");
    copy->add_flag("--oes", opts->oes, "The stores' OES terminal files instead of their register's");
    copy->add_flag("--dry-run", opts->dryRun, "Only check each target; nothing is written");
    // The callback runs when copy has been parsed, since only then is it known which of the target
    // options were given.
    copy->callback([targets] { requireTargets(targets); });
    // The copy first: a command line that names it parses its group too.
    ctx.add(copy, [opts](std::ostream& out, std::ostream& err) { return copyFile(*opts, out, err); });
    ctx.add(files, [store](std::ostream& out, std::ostream& err) { return listFiles(*store, out, err); });
}

void AddDefsCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<LayoutOptions>();
    auto* defs = app.add_subcommand("defs", "Show the record layout of a program file of a store");
    defs->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    addStoreOptions(*defs, opts->store);
    ctx.add(defs,
            [opts](std::ostream& out, std::ostream& err) { return showLayout(opts->fileNo, opts->store, out, err); });
}

void AddRecordsCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<RecordsOptions>();
    auto* records = app.add_subcommand(
        "records", "Print the records of a program file as people read them (prices, percentages, names)");
    records->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    records->add_option("--from", opts->from, "First record (default 1)")->check(CLI::PositiveNumber);
    // The check applies to a value that was typed, not to the default. So 0 stays reserved for "up
    // to the last record", and typing --to 0 is refused.
    records->add_option("--to", opts->to, "Last record (default the last)")->check(CLI::PositiveNumber);
    records->add_flag("--show-secrets", opts->showSecrets, "Print secret values (a clerk's secret code) in clear");
    addStoreOptions(*records, opts->store);
    ctx.add(records, [opts](std::ostream& out, std::ostream& err) {
        return printRecords(opts->fileNo, opts->from, opts->to, opts->showSecrets, opts->store, out, err);
    });
}

// Each field of the file becomes a column and each record a row. The fields, their find data and
// the items of the table share one index, so all three must keep the same order and length. The
// range is clipped to the records there are before anything is read, and the header is printed
// only once the read has succeeded, so a failure leaves no half table on the output.
int printRecords(int fileNo, int from, int to, bool showSecrets, const StoreChoice& choice, std::ostream& out,
                 std::ostream& err)
{
    CPgmHandle handle;
    std::string codePage;
    if (!openItems(choice, handle, &codePage, err))
        return 1;
    CQV700txtFieldValues values(handle, codePage);
    if (!values.Init())
        return fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(choice.store.value_or(0))});
    const std::vector<FieldShowInfo> fields = values.DescribeFile(fileNo);
    // Every field gets an entry, even one without an item (nItemNo -1), or the indexes would no
    // longer match those of the fields. Such a field doesn't count towards the number of records,
    // which is the largest count among the others: counts of 1 and 50 give 50.
    std::vector<tagPGMITEMFINDDATA> finds;
    int records = 0;
    for (const FieldShowInfo& field : fields) {
        finds.push_back(field.find);
        if (field.find.nItemNo != -1)
            records = std::max(records, field.find.nRecordCount);
    }
    if (fields.empty())
        return fail(err, "CRDS_CLI_NO_LAYOUT", {std::to_string(fileNo)});
    // With 20 records, --to 50 and no --to both give 20, and --to 8 gives 8. A start past the end
    // or past --to is then caught by one test: --from 10 --to 5 fails because 10 > 5. After it the
    // row count is at least 1.
    const int last = to > 0 ? std::min(to, records) : records;
    if (records <= 0 || from > last)
        return fail(err, "CRDS_CLI_RECORDS_NO_RECORD",
                    {std::to_string(from), std::to_string(fileNo), std::to_string(std::max(records, 0))});
    CPgmItemTable table;
    // The table holds just the rows asked for and counts them from 0: records 5 to 8 are four
    // rows, and row 0 is record 5.
    if (!handle.GetPGMItemTable(finds.data(), static_cast<int>(finds.size()), from, last - from + 1, &table))
        return fail(err, "CRDS_CLI_ITEMS_READ_FAILED", {std::to_string(fileNo)});
    out << message("CRDS_CLI_RECORDS_NUMBER");
    // A field without a title is headed by its number, so that no column goes unnamed.
    for (const FieldShowInfo& field : fields)
        out << '\t' << column(field.title.empty() ? std::to_string(field.fieldNo) : field.title);
    out << '\n';
    for (int r = 0; r < last - from + 1; ++r) {
        out << from + r;
        for (size_t f = 0; f < fields.size(); ++f) {
            const FieldShowInfo& field = fields[f];
            const int item = static_cast<int>(f);
            // An item of a settings file lives at its own record only.
            const bool here = field.find.nItemNo != -1 && (field.find.nPerRecord || field.find.nRecordNo == from + r);
            // The tab is written even when the cell stays empty, which keeps later cells under
            // their own titles.
            out << '\t';
            if (here)
                out << column(values.ShowCell(field, table.GetKind(item, r), table.GetValue(item, r),
                                              table.GetText(item, r), showSecrets));
        }
        out << '\n';
    }
    return 0;
}

// One line per file the definitions list: number, name, record count, data file flag, path. A file
// that can't be read is still listed, with 0 records, and doesn't make the command fail.
int listFiles(const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    // The choice between register and OES terminal is made once, here; the sections and paths
    // below all come from this object.
    const std::unique_ptr<CQV700txtRegOesPgmFile> files = programFiles(store.StoreNo, choice.oes);
    std::unique_ptr<CQV700iniRegOesPGMFILES> list(
        files->NewCQV700iniRegOesPGMFILES(model.ModelIndentName, store.StoreNo));
    std::unique_ptr<CQV700iniRegOesFILEINF> info(
        files->NewCQV700iniRegOesFILEINF(model.ModelIndentName, store.StoreNo));
    for (int i = 0; i < list->GetValueCount(); ++i) {
        int fileNo = 0;
        char name[qv700::ini::kNameBufferSize] = {};
        list->GetValueFromIndex(i, &fileNo, name);
        char path[QV700_PATH_BUF] = {};
        int records = 0;
        if (files->CreateMainteFullPath(fileNo, path)) {
            CQV700txtPgmFileRW file(path);
            if (file.ReadPgmFile())
                records = file.GetRecordCount();
        }
        out << fileNo << '\t' << name << '\t' << records << '\t' << info->IsDataFile(fileNo) << '\t' << path << '\n';
    }
    return 0;
}

// Prints a line per field of the record: position, field number, byte length, character flag,
// attribute, title, then edit, display and mask. The last three come from a second list that holds
// the programmable fields only, so the two lists are matched by position.
int showLayout(int fileNo, const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const bool oes = choice.oes;
    CQV700iniReg ini(model.ModelIndentName, store.StoreNo, oes ? 1 : 0);
    char path[QV700_PATH_BUF] = {};
    if (!ini.GetDbIniFilePath(path) || !fs::is_regular_file(path))
        return fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(store.StoreNo)});

    auto fileInf = qv700::ini::NewSection<CQV700iniRegOesFILEINF>(oes, path);
    Record_Information layout;
    if (!fileInf->GetFileDef(fileNo, &layout))
        return fail(err, "CRDS_CLI_NO_LAYOUT", {std::to_string(fileNo)});

    // Programmable fields carry their edit flags and masks; the others only
    // their place in the record.
    auto fileDef = qv700::ini::NewSection<CQV700iniRegOesFILExxxx>(oes, path);
    // Room for the case that every field is programmable, then cut to the count returned. With 8
    // fields of which 3 are programmable, the list shrinks from 8 entries to 3, and no blank entry
    // is left to match against.
    std::vector<FIELD_INFO> programmable(static_cast<size_t>(layout.fieldCount));
    programmable.resize(
        static_cast<size_t>(fileDef->GetPGMFileField(fileNo, programmable.data(), layout.fieldCount, 0)));
    auto fieldInf = qv700::ini::NewSection<CQV700iniRegOesFIELDINF>(oes, path);
    auto titles = qv700::ini::NewSection<CQV700iniRegOesFIELDTITLES>(oes, path);
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field_Information& field = layout.fields[static_cast<size_t>(i)];
        char title[QV700INI_FIELD_TITLE_SIZE + 1] = {};
        titles->GetValueFromFieldNo(field.fieldNo, title);
        out << i + 1 << '\t' << field.fieldNo << '\t' << field.byteLength << '\t' << field.isChar << '\t'
            << fieldInf->GetFieldAttribute(field.fieldNo) << '\t' << title;
        const FIELD_INFO* p = nullptr;
        // The index counts positions from 1 while the loop counts from 0, so layout entry 0
        // belongs to index 1.
        for (const FIELD_INFO& f : programmable)
            if (f.index == i + 1)
                p = &f;
        // A mask may fill its whole array without a closing NUL, so its length is bounded by the
        // array. Fields with no match print three dashes, which gives every line nine columns.
        if (p)
            out << '\t' << p->edit << '\t' << p->display << '\t'
                << std::string(p->mask, strnlen(p->mask, sizeof p->mask)) << '\n';
        else
            out << "\t-\t-\t-\n";
    }
    return 0;
}

}  // namespace qv700::cli
