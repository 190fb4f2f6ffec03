// history list|show|restore|prune: the recorded changes of a store's
// programming (rdl/PgmHistory.h), each change field by field, and the way
// back to any recorded state.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "rdl/FileFault.h"
#include "rdl/PgmHistory.h"

namespace qv700::cli {

namespace {

// One object serves all the history sub-commands, each reading only the fields whose options it
// declares.
struct HistoryOptions {
    StoreChoice store;
    long long id = 0;
    bool header = false;
    bool dryRun = false;
    bool showSecrets = false;
    bool summary = false;
    // Empty means the option wasn't given, which differs from 0, a given value that lifts the
    // limit.
    std::optional<int> days;
    std::optional<int> megabytes;
};

// Resolves the choice as the other commands do and keeps just the store number. On failure the
// error is already printed and the number is left untouched, so callers simply return 1.
bool storeOf(const StoreChoice& choice, int* storeNo, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return false;
    *storeNo = store.StoreNo;
    return true;
}

// An ID that belongs to no store is turned away before its entry is read. Both failures give the
// same message, as either way there is no such entry to show or restore.
bool entryOf(long long id, PgmHistoryEntry* entry, std::ostream& err)
{
    if (AecrbsHistoryStoreOf(id) && AecrbsHistoryEntry(id, entry))
        return true;
    fail(err, "CRDS_CLI_HISTORY_NO_ENTRY", {std::to_string(id)});
    return false;
}

}  // namespace

// Joins the files with commas and no blanks, marking those of an OES terminal: register file 3 and
// OES file 7 give "3,OES 7". No files give an empty text.
std::string historyFiles(const std::vector<PgmHistoryFile>& files)
{
    std::string text;
    for (const PgmHistoryFile& file : files) {
        if (!text.empty())
            text += ',';
        text += (file.oes ? "OES " : "") + std::to_string(file.fileNo);
    }
    return text;
}

// Prints the entries in the order the history returns them. A store without changes prints nothing
// but the header, if asked for, and still succeeds.
int listHistory(const StoreChoice& choice, bool header, std::ostream& out, std::ostream& err)
{
    int storeNo = 0;
    if (!storeOf(choice, &storeNo, err))
        return 1;
    std::vector<PgmHistoryEntry> entries;
    if (!AecrbsHistoryList(storeNo, &entries))
        return failChange(err, "CRDS_CLI_HISTORY_UNREADABLE", {std::to_string(storeNo)});
    if (header)
        out << "ID\tTime\tProgram\tDescription\tFiles\n";
    // The user's note follows the description.
    for (const PgmHistoryEntry& entry : entries)
        out << entry.id << '\t' << entry.time << '\t' << entry.program << '\t'
            << column(AecrbsHistoryDescription(entry) + (entry.note.empty() ? "" : " — " + entry.note)) << '\t'
            << historyFiles(entry.files) << '\n';
    return 0;
}

// Uses the printing functions of diff, so both commands have the same columns.
int showHistory(long long id, bool showSecrets, bool summary, std::ostream& out, std::ostream& err)
{
    PgmHistoryEntry entry;
    if (!entryOf(id, &entry, err))
        return 1;
    std::string reason;
    const std::vector<qv700::crp::FieldChange> changes =
        qv700::crp::CompareHistoryEntry(id, qv700::crp::CompareOptions{showSecrets}, &reason);
    // The reason is what tells failure from success here: an empty list of changes is a valid
    // result, which prints nothing and returns 0.
    if (!reason.empty())
        return failChange(err, "CRDS_CLI_DIFF_FAILED", {reason});
    if (summary)
        printSummary(changes, out);
    else
        printChanges(changes, out);
    return 0;
}

// The entry is looked up first so that an unknown ID gets its own message instead of a failed
// restore. The dry run goes through the same call and the same output, listing the files that
// would change.
int restoreHistory(long long id, bool dryRun, std::ostream& out, std::ostream& err)
{
    PgmHistoryEntry entry;
    if (!entryOf(id, &entry, err))
        return 1;
    std::vector<PgmHistoryFile> files;
    // Cleared right before the restore, so that a fault left by earlier work isn't taken for one
    // of this restore.
    AecrbsSetFileFault(ECR_FAULT_NONE);
    if (!AecrbsHistoryRestore(id, dryRun ? 1 : 0, &files))
        return failChange(err, "CRDS_CLI_HISTORY_RESTORE_FAILED", {std::to_string(id)});
    // One line per file that changes (changed): file, records.
    for (const PgmHistoryFile& file : files)
        out << (file.oes ? "OES " : "") << file.fileNo << '\t' << file.records << '\n';
    // Success with no files means the store is already in that state. It is said in words, as an
    // empty output could look like a failure.
    if (files.empty())
        out << message("CRDS_CLI_HISTORY_ALREADY", {std::to_string(id)}) << '\n';
    return 0;
}

// Prints the store, the number of changes removed and the size of the history, which is asked for
// after the pruning and so is the new size.
int pruneHistory(const StoreChoice& choice, std::optional<int> days, std::optional<int> megabytes, std::ostream& out,
                 std::ostream& err)
{
    int storeNo = 0;
    if (!storeOf(choice, &storeNo, err))
        return 1;
    // The configured retention is the base, and each option replaces only its own limit: with 90
    // days and 50 MB configured, --days 30 prunes to 30 days and 50 MB. Just this local copy is
    // changed, so the options hold for this run.
    PgmHistoryRetention retention = AecrbsGetHistoryRetention();
    // Tests whether the option is present, not its value, so --days 0 does replace a configured
    // limit.
    if (days)
        retention.days = *days;
    if (megabytes)
        retention.megabytes = *megabytes;
    int removed = 0;
    if (!AecrbsHistoryPrune(storeNo, retention, &removed))
        return failChange(err, "CRDS_CLI_HISTORY_UNREADABLE", {std::to_string(storeNo)});
    out << storeNo << '\t' << removed << '\t' << AecrbsHistorySize(storeNo) << '\n';
    return 0;
}

void AddHistoryCommands(CLI::App& app, Context& ctx)
{
    // Filled during parsing and read when a command runs. List and prune share the store field,
    // show and restore the ID, which works because one run carries out one of them.
    auto opts = std::make_shared<HistoryOptions>();
    CLI::App* history = addGroup(app, "history", "The recorded changes of a store's programming, and the way back");

    auto* list = history->add_subcommand("list",
                                         "List the store's changes, oldest first: ID, time, program, "
                                         "description, files");
    addStoreOption(*list, opts->store);
    list->add_flag("--header", opts->header, "Print a first line with the column titles");
    ctx.add(list,
            [opts](std::ostream& out, std::ostream& err) { return listHistory(opts->store, opts->header, out, err); });

    auto* show = history->add_subcommand("show", "Show one change field by field, as diff prints it");
    show->add_option("ID", opts->id, "The change's ID (history list)")->required();
    show->add_flag("--show-secrets", opts->showSecrets, "Print secret values (a clerk's secret code) in clear");
    show->add_flag("--summary", opts->summary, "One line per file: records and fields changed");
    ctx.add(show, [opts](std::ostream& out, std::ostream& err) {
        return showHistory(opts->id, opts->showSecrets, opts->summary, out, err);
    });

    auto* restore = history->add_subcommand(
        "restore", "Bring the store's program files back to their state after a change, as a new change");
    restore->add_option("ID", opts->id, "The change's ID (history list)")->required();
    restore->add_flag("--dry-run", opts->dryRun, "Only list the files that would change");
    ctx.add(restore,
            [opts](std::ostream& out, std::ostream& err) { return restoreHistory(opts->id, opts->dryRun, out, err); });

    auto* prune = history->add_subcommand(
        "prune", "Fold the changes beyond the retention (options, or --days and --size) into the oldest state");
    addStoreOption(*prune, opts->store);
    prune->add_option("--days", opts->days, "Keep the changes of so many days (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    prune->add_option("--size", opts->megabytes, "Keep at most so many megabytes (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    ctx.add(prune, [opts](std::ostream& out, std::ostream& err) {
        return pruneHistory(opts->store, opts->days, opts->megabytes, out, err);
    });
}

}  // namespace qv700::cli
