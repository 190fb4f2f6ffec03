// prices apply: one price list into many stores, its records found by a key
// in each store's own files (QV700crp/PriceList.h).

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/PriceList.h"
#include "rdl/MdlInfo.h"

namespace qv700::cli {

namespace {

// What prices apply parses into.
struct PricesOptions {
    std::string list;
    TargetChoice targets;
    // Empty when --key is not given; applyPrices then chooses the key by the file.
    std::string key;
    std::string file = "P";
    bool dryRun = false;
};

// The code page an 8-bit list is read in: that of the first target's model.
std::string listCodePage(const std::vector<int>& targets)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    // The empty test guards front(). An unknown store or model gives an empty name, not a failure.
    // The list is read once, so with targets 3 and 7 it is read in the code page of store 3 and
    // applied to store 7 as well.
    if (targets.empty() || !CQV700edbStore().GetStoreFromStoreNo(targets.front(), &store) ||
        !CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model))
        return {};
    const char* codePage = CMdlInfo::GetCodePage(model.ModelNo);
    // A null code page becomes an empty string, because building a std::string from a null pointer
    // is undefined.
    return codePage ? codePage : "";
}

// Refused leaves the switch and shares the final return, so the function has a result for any
// value of kind.
const char* lineWord(qv700::crp::PriceListLine::Kind kind)
{
    switch (kind) {
        case qv700::crp::PriceListLine::Unknown:
            return "unknown";
        case qv700::crp::PriceListLine::Several:
            return "several";
        case qv700::crp::PriceListLine::Refused:
            break;
    }
    return "refused";
}

int applyPrices(const PricesOptions& opts, std::ostream& out, std::ostream& err)
{
    if (!mayRead(opts.list, err))
        return 1;
    std::vector<int> targets;
    // Targets are resolved before the list is read, because the code page of the list depends on
    // the first of them.
    if (!storeTargets(opts.targets, 0, &targets, err))
        return 1;
    qv700::crp::PriceList list;
    std::string reason;
    // A list that cannot be read ends the command here, before ApplyPriceList has run for any
    // store.
    if (!qv700::crp::ReadPriceList(opts.list, listCodePage(targets), &list, &reason)) {
        err << "qv700: " << reason << '\n';
        return 1;
    }
    qv700::crp::PriceListOptions options;
    options.fileNo = opts.file == "S" ? 1 : 2;
    // A key that was given wins. Without one the file decides: P (file 2) falls through to Code, S
    // (file 1) to Number, since departments have no bar code.
    options.key = opts.key == "number"  ? qv700::crp::PriceListKey::Number
                  : opts.key == "name"  ? qv700::crp::PriceListKey::Name
                  : opts.key == "code"  ? qv700::crp::PriceListKey::Code
                  : options.fileNo == 1 ? qv700::crp::PriceListKey::Number
                                        : qv700::crp::PriceListKey::Code;
    options.dryRun = opts.dryRun;
    // Each store on its own: one that refuses is reported, the others go on.
    bool refused = false;
    // One result line per store, followed by a line for each entry of the report. The second
    // column tells them apart: applied, would apply or refused for the store, unknown, several or
    // refused for an entry.
    for (const int storeNo : targets) {
        const qv700::crp::PriceListReport r = qv700::crp::ApplyPriceList(list, storeNo, options);
        // Refusal is tested before the dry run, so a store that would refuse shows "refused" in a
        // dry run too, not "would apply".
        const char* word = r.refused ? "refused" : opts.dryRun ? "would apply" : "applied";
        out << storeNo << '\t' << word << '\t' << r.matched << '\t' << r.scanningMatched << '\t' << r.changed << '\t'
            << r.unknown << '\n';
        for (const qv700::crp::PriceListLine& line : r.lines) {
            out << storeNo << '\t' << lineWord(line.kind) << '\t' << line.row << '\t' << column(line.column) << '\t'
                << column(line.text) << '\n';
            // A refused value appears twice: as a tab-separated row on out for scripts, and as a
            // sentence with its reason on err. Unknown and several entries go to out only.
            if (line.kind == qv700::crp::PriceListLine::Refused)
                err << "qv700: "
                    << message("CRDS_CLI_PRICES_VALUE",
                               {std::to_string(storeNo), std::to_string(line.row), line.column, line.text, line.reason})
                    << '\n';
        }
        if (!r.reason.empty())
            err << "qv700: " << message("CRDS_CLI_PRICES_REFUSED", {std::to_string(storeNo), r.reason}) << '\n';
        // The flag is sticky, so one refusing store makes the exit code 1 even if later ones
        // succeed. Only the refusal of the store's report counts; entries in r.lines do not set it
        // themselves.
        refused = refused || r.refused;
    }
    return refused ? 1 : 0;
}

}  // namespace

void AddPricesCommands(CLI::App& app, Context& ctx)
{
    auto* prices = addGroup(app, "prices", "Price lists for many stores");
    auto opts = std::make_shared<PricesOptions>();
    auto* apply = prices->add_subcommand(
        "apply", "Apply a price list (a CSV file with a row of field titles) to stores, matched by a key column");
    apply->add_option("LIST", opts->list, "The price list, a CSV file")->required();
    const auto targets = addTargetOptions(*apply, opts->targets, "--stores");
    apply->add_option("--key", opts->key, "The column the records are found by: code (the default), number or name")
        ->check(CLI::IsMember({"code", "number", "name"}));
    apply->add_option("--file", opts->file, "P: the PLUs and scanning PLUs (the default), S: the departments")
        ->check(CLI::IsMember({"P", "S"}));
    apply->add_flag("--dry-run", opts->dryRun, "Only check each store; nothing is written");
    // These rules span several options, which a check on a single option cannot express. Throwing
    // ValidationError turns a breach into a usage error. With --file S alone the key is still
    // empty here, so it passes and later becomes Number.
    apply->callback([targets, opts] {
        requireTargets(targets);
        if (opts->file == "S" && opts->key == "code")
            throw CLI::ValidationError("--key", "the departments have no bar code: --key number or name");
    });
    ctx.add(apply, [opts](std::ostream& out, std::ostream& err) { return applyPrices(*opts, out, err); });
}

}  // namespace qv700::cli
