// csv export|import: one program file of a store exchanged with a CSV file,
// through the desktop's own export and import.

#include <memory>
#include <ostream>
#include <string>

#include "Commands.h"
#include "QV700crp/CmnCsv.h"
#include "QV700csv/CsvExport.h"
#include "QV700txt/PgmFileRW.h"
#include "basekit/Interaction.h"
#include "rdl/QV700rdl.h"

namespace qv700::cli {

namespace {

// The library's messages go to `err` while the object lives; nothing is
// answered in advance: the command gives the library what it would ask.
class ScopedMessages : public CStreamInteraction {
public:
    explicit ScopedMessages(std::ostream& err) : CStreamInteraction(err) { SetEcrInteraction(this); }
    ~ScopedMessages() override { SetEcrInteraction(nullptr); }
    ScopedMessages(const ScopedMessages&) = delete;
    ScopedMessages& operator=(const ScopedMessages&) = delete;
};

// What the csv sub-commands parse into; export and import share it.
struct CsvOptions {
    int fileNo = 0;
    std::string path;
    StoreChoice store;
    bool force = false;
    bool base = false;
    bool titles = false;
};

}  // namespace

void AddCsvCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<CsvOptions>();
    auto* csv = addGroup(app, "csv", "Exchange program files with CSV files");

    auto* exportCmd = csv->add_subcommand("export", "Write a store's program file as a CSV file");
    exportCmd->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    exportCmd->add_option("OUT", opts->path, "CSV file to write")->required();
    addStoreOptions(*exportCmd, opts->store);
    addForceFlag(*exportCmd, opts->force);
    exportCmd->add_flag("--titles", opts->titles,
                        "Write a first row of field titles, for spreadsheet programs (the import skips it)");
    ctx.add(exportCmd, [opts](std::ostream& out, std::ostream& err) {
        return exportCsv(opts->fileNo, opts->path, opts->store, opts->force, opts->titles, out, err);
    });

    auto* importCmd = csv->add_subcommand("import", "Import a CSV file into a store's program file");
    importCmd->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    importCmd->add_option("IN", opts->path, "CSV file to read")->required();
    addStoreOptions(*importCmd, opts->store);
    importCmd->add_flag("--base", opts->base, "Import only the base fields of each record");
    ctx.add(importCmd, [opts](std::ostream& out, std::ostream& err) {
        return importCsv(opts->fileNo, opts->path, opts->store, opts->base, out, err);
    });
}

int exportCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool force, bool titles,
              std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string target = absolute(path);
    if (!mayWrite(target, force, err))
        return 1;
    // The export's own messages go to standard error.
    int ok = 0;
    {
        ScopedMessages messages(err);
        CQV700csvExport csv = CQV700csvExport::ForStore(store.StoreNo, fileNo, choice.oes ? 1 : 0);
        csv.SetTargetFile(target);
        csv.SetTitlesRow(titles ? 1 : 0);
        ok = csv.ExportExecute();
    }
    if (!ok)
        return fail(err, "CRDS_CLI_CSV_EXPORT_FAILED", {std::to_string(fileNo)});
    out << target << '\n';
    return 0;
}

int importCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool baseOnly, std::ostream& out,
              std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    // The working copy the import replaces and this command counts: without
    // a path for it there is nothing to import into.
    const std::unique_ptr<CQV700txtRegOesPgmFile> files = programFiles(store.StoreNo, choice.oes);
    char target[QV700_PATH_BUF] = {};
    files->CreateMainteFullPath(fileNo, target);
    if (!target[0])
        return fail(err, "CRDS_CLI_CSV_IMPORT_NO_PATH", {std::to_string(fileNo), std::to_string(store.StoreNo)});
    // The import's own messages go to standard error.
    int ok = 0;
    {
        ScopedMessages messages(err);
        CQV700cmnCsv csv(fileNo, store.StoreNo, nullptr, choice.oes ? 1 : 0);
        csv.SetSourceFile(source);
        csv.SetRange(baseOnly ? 0 : 1);
        ok = csv.ImportExecute();
    }
    if (!ok)
        return fail(err, "CRDS_CLI_CSV_IMPORT_FAILED", {std::to_string(fileNo)});
    // Counted without loading the file again.
    const int records = CQV700txtPgmFileRW::CountRecords(target);
    if (records < 0)
        return fail(err, "CRDS_CLI_CSV_IMPORT_NOT_COUNTED", {std::to_string(fileNo), target});
    out << fileNo << '\t' << records << '\n';
    return 0;
}

}  // namespace qv700::cli
