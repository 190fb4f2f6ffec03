#pragma once
// The commands of qv700, one source file per command group over the shared
// base of CliSupport.h. Each group registers its sub-commands with its
// Add...Commands, which main.cpp calls. Each command writes its result lines to
// `out` and answers an exit status: 0 success, 1 failure (after writing one
// line to `err`).

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "QV700crp/Compare.h"

namespace qv700::cli {

// ArchiveCommand.cpp: the whole programming of a store as one file for the
// register's SD card.
void AddArchiveCommands(CLI::App& app, Context& ctx);
int saveArchive(const std::string& path, const StoreChoice& choice, bool force, std::ostream& out, std::ostream& err);
int openArchive(const std::string& path, std::ostream& out, std::ostream& err);
int inspectArchive(const std::string& path, std::ostream& out, std::ostream& err);

// CsvCommand.cpp: CSV exchange of one program file of a store.
void AddCsvCommands(CLI::App& app, Context& ctx);
int exportCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool force, bool titles,
              std::ostream& out, std::ostream& err);
int importCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool baseOnly, std::ostream& out,
              std::ostream& err);

// ItemCommand.cpp: one program item of a store.
void AddItemCommands(CLI::App& app, Context& ctx);
// items list|set: departments, PLUs and groups as the item editor shows them.
void AddItemsCommands(CLI::App& app, Context& ctx);
// tax show|set: the register's tax table.
void AddTaxCommands(CLI::App& app, Context& ctx);
// LogoCommand.cpp: logo list|export|import, the register's logos as pictures.
void AddLogoCommands(CLI::App& app, Context& ctx);
// Reads one program item (the store's working copy, or the model's default).
int getItem(const ItemRef& ref, const StoreChoice& choice, bool fromDefault, std::ostream& out, std::ostream& err);
// Writes one program item into the store's working copy.
int setItem(const ItemRef& ref, const StoreChoice& choice, const std::string& value, std::ostream& out,
            std::ostream& err);

// FilesCommand.cpp: the program files of a store and their record layouts.
// `files` and `defs` register apart, so that --help keeps listing them where
// it always has.
void AddFilesCommands(CLI::App& app, Context& ctx);
void AddDefsCommands(CLI::App& app, Context& ctx);
int listFiles(const StoreChoice& choice, std::ostream& out, std::ostream& err);
int showLayout(int fileNo, const StoreChoice& choice, std::ostream& out, std::ostream& err);
// records: the records of a program file as people read them (CQV700txtFieldValues),
// secrets masked unless asked for.
void AddRecordsCommands(CLI::App& app, Context& ctx);
int printRecords(int fileNo, int from, int to, bool showSecrets, const StoreChoice& choice, std::ostream& out,
                 std::ostream& err);

// HistoryCommand.cpp: history list|show|restore|prune, the recorded changes
// of a store's programming.
// PricesCommand.cpp: prices apply, one price list into many stores by a key.
void AddPricesCommands(CLI::App& app, Context& ctx);
void AddHistoryCommands(CLI::App& app, Context& ctx);
int listHistory(const StoreChoice& choice, bool header, std::ostream& out, std::ostream& err);
int showHistory(long long id, bool showSecrets, bool summary, std::ostream& out, std::ostream& err);
int restoreHistory(long long id, bool dryRun, std::ostream& out, std::ostream& err);
int pruneHistory(const StoreChoice& choice, std::optional<int> days, std::optional<int> megabytes, std::ostream& out,
                 std::ostream& err);
// DiffCommand.cpp: diff, two programmings (archive files or stores' working
// files) compared field by field. With --exit-code its statuses are 0 the
// same, 1 different, 2 failure.
void AddDiffCommands(CLI::App& app, Context& ctx);
// The field lines diff prints (file, file title, record, record name, field,
// old value, new value), and its --summary (one line per file: records and
// fields changed); history show prints the same.
void printChanges(const std::vector<qv700::crp::FieldChange>& changes, std::ostream& out);
void printSummary(const std::vector<qv700::crp::FieldChange>& changes, std::ostream& out);

// StoresCommand.cpp: models, stores and branches, the active store, the user mode.
struct NewStore {
    std::string name;
    std::string model;  // number or identifying name; empty: the default register model
    int branch = 0;
    std::string clerk;
    std::string comment;
};

struct NewBranch {
    std::string name;
    std::string clerk;
    std::string comment;
};

void AddStoresCommands(CLI::App& app, Context& ctx);
int listModels(std::ostream& out, std::ostream& err);
int listStores(std::ostream& out, std::ostream& err);
int showStore(int storeNo, std::ostream& out, std::ostream& err);
int addStore(const NewStore& store, std::ostream& out, std::ostream& err);
int listBranches(std::ostream& out, std::ostream& err);
int addBranch(const NewBranch& branch, std::ostream& out, std::ostream& err);
int useStore(int storeNo, std::ostream& out, std::ostream& err);
int userMode(std::optional<int> mode, std::ostream& out, std::ostream& err);

// DbCommand.cpp: the whole store database.
void AddDbCommands(CLI::App& app, Context& ctx);
int clearDatabase(std::ostream& out, std::ostream& err);
int backupDatabase(const std::string& folder, std::ostream& out, std::ostream& err);
int restoreDatabase(const std::string& folder, std::ostream& out, std::ostream& err);
// Finishes or undoes an archive open that was interrupted, from what is on
// disk; prints what was done, or fails with what cannot be decided.
int recoverOpen(std::ostream& out, std::ostream& err);

}  // namespace qv700::cli
