// diff: two programmings compared field by field, as people read the values
// (QV700crp/Compare.h).

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "QV700crp/Compare.h"
#include "rdl/PgmHistory.h"
#include "rdl/UserNo.h"

namespace qv700::cli {

namespace {

using qv700::crp::ChangeKind;
using qv700::crp::FieldChange;
using qv700::crp::ProgramFiles;

struct DiffOptions {
    std::string first, second;
    std::optional<int> store;  // the store whose definitions describe an archive
    bool summary = false;
    bool exitCode = false;
    bool showSecrets = false;
};

// A programming named on the command line.
struct Source {
    enum class Form { Archive, Store, History };
    Form form = Form::Archive;
    std::string text;  // as given
    std::string path;  // Archive: the file, made absolute
    int storeNo = 0;   // Store: the store
    long long id = 0;  // History: the entry
};

bool digitsOnly(const std::string& text, size_t most)
{
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a source names, one case per form: `store:N` a store's working files,
// `history:ID` a store's programming just after a recorded change, anything
// else an archive file.
bool parseSource(const std::string& text, Source* source, std::ostream& err)
{
    constexpr std::string_view kStore = "store:";
    constexpr std::string_view kHistory = "history:";
    source->text = text;
    if (text.rfind(kStore, 0) == 0) {
        const std::string number = text.substr(kStore.size());
        if (!digitsOnly(number, 3)) {
            fail(err, "CRDS_CLI_DIFF_BAD_SOURCE", {text});
            return false;
        }
        source->form = Source::Form::Store;
        source->storeNo = std::stoi(number);
        return true;
    }
    if (text.rfind(kHistory, 0) == 0) {
        const std::string number = text.substr(kHistory.size());
        if (!digitsOnly(number, 15) || !AecrbsHistoryStoreOf(std::stoll(number))) {
            fail(err, "CRDS_CLI_DIFF_BAD_SOURCE", {text});
            return false;
        }
        source->form = Source::Form::History;
        source->id = std::stoll(number);
        source->storeNo = AecrbsHistoryStoreOf(source->id);
        return true;
    }
    if (text.empty()) {
        fail(err, "CRDS_CLI_DIFF_BAD_SOURCE", {text});
        return false;
    }
    source->form = Source::Form::Archive;
    source->path = absolute(text);
    return true;
}

// Reads what a source names, one case per form; an archive is described by
// store `describedBy`.
bool readSource(const Source& source, int describedBy, ProgramFiles* files, std::ostream& err)
{
    std::string reason;
    bool read = false;
    switch (source.form) {
        case Source::Form::Store: {
            // Also settles a CSV import of the store that was cut short.
            STORE_EDB store{};
            MODEL_EDB model{};
            if (!resolveStore(StoreChoice{source.storeNo, false}, &store, &model, err))
                return false;
            read = qv700::crp::ReadStoreFiles(source.storeNo, files, &reason);
            break;
        }
        case Source::Form::History:
            read = qv700::crp::ReadHistoryFiles(source.id, false, files, &reason);
            break;
        case Source::Form::Archive:
            if (!mayRead(source.path, err))
                return false;
            read = qv700::crp::ReadArchiveFiles(source.path, describedBy, files, &reason);
            break;
    }
    if (!read)
        fail(err, "CRDS_CLI_DIFF_FAILED", {reason});
    return read;
}

// The store whose definitions describe an archive: --store, else the store
// the other source names, else the active store.
std::optional<int> describingStore(const DiffOptions& opts, const Source (&sources)[2], std::ostream& err)
{
    if (opts.store)
        return opts.store;
    for (const Source& source : {sources[1], sources[0]})
        if (source.form != Source::Form::Archive)
            return source.storeNo;
    const int active = CUserNo::GetActiveStoreNo();
    if (active == QV700_NO_USER) {
        fail(err, "CRDS_CLI_NO_ACTIVE_STORE");
        return std::nullopt;
    }
    return active;
}

// An OES terminal's file is told from the register's by its prefix.
std::string fileColumn(const FieldChange& change)
{
    return (change.oes ? "OES " : "") + std::to_string(change.fileNo);
}

}  // namespace

void printChanges(const std::vector<FieldChange>& changes, std::ostream& out)
{
    for (const FieldChange& c : changes)
        out << fileColumn(c) << '\t' << column(c.fileTitle) << '\t' << c.recordNo << '\t' << column(c.recordName)
            << '\t' << column(c.fieldTitle) << '\t' << column(c.before) << '\t' << column(c.after) << '\n';
}

// One line per file: its records and fields that changed (a record added or
// removed counts as a record, not as fields).
void printSummary(const std::vector<FieldChange>& changes, std::ostream& out)
{
    for (size_t at = 0; at < changes.size();) {
        const FieldChange& first = changes[at];
        int records = 0;
        int fields = 0;
        int lastRecord = -1;
        for (; at < changes.size() && changes[at].oes == first.oes && changes[at].fileNo == first.fileNo; ++at) {
            if (changes[at].recordNo != lastRecord)
                ++records;
            lastRecord = changes[at].recordNo;
            fields += changes[at].kind == ChangeKind::Field ? 1 : 0;
        }
        out << fileColumn(first) << '\t' << column(first.fileTitle) << '\t' << records << '\t' << fields << '\n';
    }
}

namespace {

int diff(const DiffOptions& opts, std::ostream& out, std::ostream& err)
{
    // --exit-code: 0 the same, 1 different, 2 failure.
    const int failed = opts.exitCode ? 2 : 1;
    Source sources[2];
    if (!parseSource(opts.first, &sources[0], err) || !parseSource(opts.second, &sources[1], err))
        return failed;
    const std::optional<int> describedBy = describingStore(opts, sources, err);
    if (!describedBy)
        return failed;
    ProgramFiles files[2];
    for (int i = 0; i < 2; ++i)
        if (!readSource(sources[i], *describedBy, &files[i], err))
            return failed;
    std::string reason;
    const std::vector<FieldChange> changes =
        qv700::crp::ComparePrograms(files[0], files[1], qv700::crp::CompareOptions{opts.showSecrets}, &reason);
    if (!reason.empty()) {
        failChange(err, "CRDS_CLI_DIFF_FAILED", {reason});
        return failed;
    }
    if (changes.empty()) {
        out << "same\n";  // a fixed word, for scripts
        return 0;
    }
    if (opts.summary)
        printSummary(changes, out);
    else
        printChanges(changes, out);
    return opts.exitCode ? 1 : 0;
}

}  // namespace

void AddDiffCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<DiffOptions>();
    auto* command = app.add_subcommand(
        "diff", "Compare two programmings field by field: archive files, or store:N for a store's working files");
    command->add_option("A", opts->first, "The first programming: an archive file or store:N")->required();
    command->add_option("B", opts->second, "The second programming: an archive file or store:N")->required();
    command->add_option("--store", opts->store,
                        "The store whose model settings describe an archive (default: the store compared, else the "
                        "active store)");
    command->add_flag("--summary", opts->summary, "One line per program file with differences");
    command->add_flag("--exit-code", opts->exitCode, "Exit 0 when the same, 1 when different, 2 on failure");
    command->add_flag("--show-secrets", opts->showSecrets, "Print secret values (a clerk's secret code) in clear");
    ctx.add(
        command, [opts](std::ostream& out, std::ostream& err) { return diff(*opts, out, err); },
        [opts] { return opts->exitCode ? 2 : 1; });
}

}  // namespace qv700::cli
