/*
 * Turns store and branch records, and the reports of price list and copy jobs, into rows and texts
 * ready to show. BranchesWithStores and ChooseTargets both start from StoresOnRecord, read anew on
 * each call, so a choice is judged against the store table as it stands at that moment. PriceRow
 * and CopyRow make one row from one store's finished report; the counting functions tally such
 * rows, and ManyStoresSummary puts the three tallies into a single text. No state is kept between
 * calls.
 */
#include "ManyStores.h"

#include <algorithm>

#include "History.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbStore.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

namespace qv700::st {

namespace {

std::string Say(const char* key, std::initializer_list<std::string> args = {})
{
    return LoadLangTextWith("QV700ST", key, args);
}

}  // namespace

std::vector<StoreEntry> StoresOnRecord()
{
    std::vector<StoreEntry> entries;
    CQV700edbStore stores;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB store{};
        // A record that cannot be read is left out, so a position in this list need not be the
        // store's index in the table; later steps go by storeNo.
        if (stores.GetStoreFromIndex(i, &store))
            entries.push_back({store.StoreNo, store.BranchNo, StoreCaption(store.StoreNo)});
    }
    return entries;
}

std::vector<BranchEntry> BranchesWithStores()
{
    const std::vector<StoreEntry> stores = StoresOnRecord();
    std::vector<BranchEntry> entries;
    CQV700edbBranch branches;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        BRANCH_EDB branch{};
        if (!branches.GetBranchFromIndex(i, &branch))
            continue;
        // The match runs from branch records to stores, so a store whose branch number has no
        // branch record appears under no branch here. It can still be a target through All or
        // Ticked.
        const bool holds = std::any_of(stores.begin(), stores.end(),
                                       [&](const StoreEntry& s) { return s.branchNo == branch.BranchNo; });
        if (!holds)
            continue;
        const std::string number = std::to_string(branch.BranchNo);
        entries.push_back({branch.BranchNo, branch.BranchName[0]
                                                ? Say("CRDS_MANY_BRANCH_NAMED", {number, branch.BranchName})
                                                : Say("CRDS_MANY_BRANCH", {number})});
    }
    return entries;
}

std::vector<int> ChooseTargets(const TargetChoice& choice)
{
    std::vector<int> targets;
    // Walking the table rather than the ticked list keeps the table's order, drops numbers no
    // longer on record and takes a number ticked twice once. With stores 1, 2 and 5 on record,
    // ticked {5, 2, 2, 9} gives {2, 5}.
    for (const StoreEntry& store : StoresOnRecord()) {
        // Tested before the scope, so that not even All or a tick can make the source of a copy
        // its own target.
        if (store.storeNo == choice.except)
            continue;
        const bool in = choice.scope == TargetChoice::All ||
                        (choice.scope == TargetChoice::Branch && store.branchNo == choice.branchNo) ||
                        (choice.scope == TargetChoice::Ticked &&
                         std::find(choice.ticked.begin(), choice.ticked.end(), store.storeNo) != choice.ticked.end());
        if (in)
            targets.push_back(store.storeNo);
    }
    return targets;
}

bool ManyStoresCommandsShown()
{
    // The store table is only consulted in multi-store mode, as the first test ends the expression
    // otherwise.
    return CUserNo::GetUserMode() == CUserNo::UserModeMulti && CQV700edbStore().GetStoreCnt() >= 2;
}

std::vector<ProgramFileEntry> ProgramFilesOf(int storeNo)
{
    std::vector<ProgramFileEntry> files;
    const CProgramFileTitles titles(storeNo);
    for (const auto& [key, title] : titles.Named())
        files.push_back({key.first, key.second, FileLabel(key.first, title)});
    return files;
}

PriceStoreRow PriceRow(int storeNo, const qv700::crp::PriceListReport& report, bool dryRun)
{
    PriceStoreRow row;
    row.storeNo = storeNo;
    row.store = StoreCaption(storeNo);
    row.refused = report.refused;
    row.matched = report.matched;
    row.scanningMatched = report.scanningMatched;
    row.changed = report.changed;
    row.unknown = report.unknown;
    // Refusal is tested first, so a refused store never reads as applied, whatever its changed
    // count says. dryRun selects wording only; the figures are the report's own in both cases.
    if (report.refused)
        row.result = Say("CRDS_MANY_REFUSED");
    else if (report.changed == 0)
        row.result = Say(dryRun ? "CRDS_MANY_NO_CHANGE" : "CRDS_MANY_UNCHANGED");
    else
        row.result = Say(dryRun ? "CRDS_MANY_WOULD_CHANGE" : "CRDS_MANY_APPLIED");
    if (report.refused) {
        // Each comparison adds 0 or 1. Lines of kind Several, Refused, Refused and Unknown give
        // several = 1 and values = 2; the Unknown one is not counted, as it is no part of the
        // refusal text. The counts serve only when the report brings no reason of its own.
        int several = 0, values = 0;
        for (const qv700::crp::PriceListLine& line : report.lines) {
            several += line.kind == qv700::crp::PriceListLine::Several;
            values += line.kind == qv700::crp::PriceListLine::Refused;
        }
        row.reason = !report.reason.empty()
                         ? report.reason
                         : Say("CRDS_MANY_REFUSED_LINES", {std::to_string(several), std::to_string(values)});
    }
    return row;
}

std::vector<PriceDetailRow> PriceDetailRows(int storeNo, const qv700::crp::PriceListReport& report)
{
    std::vector<PriceDetailRow> rows;
    const std::string store = StoreCaption(storeNo);
    for (const qv700::crp::PriceListLine& line : report.lines) {
        // Unknown and Several have fixed texts; a line of any other kind is shown with the reason
        // it carries.
        const std::string what = line.kind == qv700::crp::PriceListLine::Unknown   ? Say("CRDS_MANY_LINE_UNKNOWN")
                                 : line.kind == qv700::crp::PriceListLine::Several ? Say("CRDS_MANY_LINE_SEVERAL")
                                                                                   : line.reason;
        rows.push_back({store, line.row, line.column, line.text, what});
    }
    return rows;
}

CopyStoreRow CopyRow(int storeNo, const qv700::crp::FileCopyResult& result, bool dryRun)
{
    CopyStoreRow row;
    row.storeNo = storeNo;
    row.store = StoreCaption(storeNo);
    row.refused = result.outcome == qv700::crp::FileCopyResult::Refused;
    switch (result.outcome) {
        case qv700::crp::FileCopyResult::Copied:
            // Set in a dry run too, so that CountCopyRows counts a store that would take the file
            // as done in the preview, just as in the summary.
            row.copied = true;
            row.result = Say(dryRun ? "CRDS_MANY_WOULD_COPY" : "CRDS_MANY_COPIED");
            break;
        case qv700::crp::FileCopyResult::Same:
            row.result = Say(dryRun ? "CRDS_MANY_SAME" : "CRDS_MANY_UNCHANGED");
            break;
        case qv700::crp::FileCopyResult::Refused:
            row.result = Say("CRDS_MANY_REFUSED");
            row.reason = result.reason;
            break;
    }
    return row;
}

ManyStoresCounts CountPriceRows(const std::vector<PriceStoreRow>& rows)
{
    ManyStoresCounts counts;
    // The conditional picks the one counter to raise, refusal first, so the three always add up to
    // the number of rows. Stores are counted, not records: a refused row, one with changed = 4 and
    // one with changed = 0 give 1 done, 1 unchanged and 1 refused.
    for (const PriceStoreRow& row : rows)
        ++(row.refused ? counts.refused : row.changed ? counts.done : counts.unchanged);
    return counts;
}

ManyStoresCounts CountCopyRows(const std::vector<CopyStoreRow>& rows)
{
    ManyStoresCounts counts;
    for (const CopyStoreRow& row : rows)
        ++(row.refused ? counts.refused : row.copied ? counts.done : counts.unchanged);
    return counts;
}

std::string ManyStoresSummary(const char* doneKey, const ManyStoresCounts& counts)
{
    // The values go in as done, unchanged, refused; a text used as doneKey has to take them in
    // that order.
    return Say(doneKey,
               {std::to_string(counts.done), std::to_string(counts.unchanged), std::to_string(counts.refused)});
}

}  // namespace qv700::st
