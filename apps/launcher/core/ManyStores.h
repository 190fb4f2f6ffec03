#pragma once
// The launcher's rules for changes across many stores, without windows: the
// stores and branches to choose targets from, the targets a choice comes to,
// and the lines of the preview (a dry run per store) and of the summary (the
// run) of Tools > Apply price list to stores and Tools > Copy settings to
// stores. Texts are the user's language (module "QV700ST"), UTF-8.

#include <string>
#include <vector>

#include "QV700crp/PriceList.h"
#include "QV700crp/StoreJobs.h"

namespace qv700::st {

// A store of the database as the target list shows it.
struct StoreEntry {
    int storeNo = 0;
    int branchNo = 0;
    std::string caption;  // StoreCaption: "Store 1, Corner Shop"
};
// The stores on record, in the database's order.
std::vector<StoreEntry> StoresOnRecord();

// A branch that holds stores, as the branch choice shows it.
struct BranchEntry {
    int branchNo = 0;
    std::string caption;  // "Branch 1, North" ("Branch 1" without a name)
};
// The branches that hold at least one store, in the branch table's order.
std::vector<BranchEntry> BranchesWithStores();

// Which stores a change goes to: those of a branch, all, or those ticked.
// `except` (the source of a copy) is never a target.
struct TargetChoice {
    enum Scope { Branch, All, Ticked } scope = All;
    int branchNo = 0;
    std::vector<int> ticked;
    int except = 0;
};
// The target store numbers, in the database's order.
std::vector<int> ChooseTargets(const TargetChoice& choice);

// The menu offers the commands across stores only where there are several
// stores to change: the multi-store mode with two stores or more.
bool ManyStoresCommandsShown();

// A program file a copy can take, register or OES terminal.
struct ProgramFileEntry {
    int oes = 0;
    int fileNo = 0;
    std::string title;  // FileLabel of the file's title
};
// The program files of a store by title (register first), as its
// definitions list them.
std::vector<ProgramFileEntry> ProgramFilesOf(int storeNo);

// One store's line of a price list's preview (dryRun) or summary.
struct PriceStoreRow {
    int storeNo = 0;
    std::string store;   // StoreCaption
    std::string result;  // "Would change" / "No change" / "Refused"; "Applied" / "Unchanged" / "Refused"
    bool refused = false;
    int matched = 0;
    int scanningMatched = 0;
    int changed = 0;
    int unknown = 0;
    std::string reason;  // why the store refuses: the report's reason, else its lines counted
};
PriceStoreRow PriceRow(int storeNo, const qv700::crp::PriceListReport& report, bool dryRun);

// One line of a price list's details: a key found nowhere or in several
// records, a value refused.
struct PriceDetailRow {
    std::string store;  // StoreCaption
    int row = 0;        // as the spreadsheet numbers rows
    std::string column;
    std::string text;
    std::string what;  // "Found in no record" / "Found in several records" / the refusal's reason
};
std::vector<PriceDetailRow> PriceDetailRows(int storeNo, const qv700::crp::PriceListReport& report);

// One target's line of a copy's preview (dryRun) or summary.
struct CopyStoreRow {
    int storeNo = 0;
    std::string store;   // StoreCaption
    std::string result;  // "Would copy" / "Same" / "Refused"; "Copied" / "Unchanged (same)" / "Refused"
    bool refused = false;
    bool copied = false;  // the target takes (took) the file's bytes
    std::string reason;
};
CopyStoreRow CopyRow(int storeNo, const qv700::crp::FileCopyResult& result, bool dryRun);

// The summary's first line: how many stores took the change, were already
// so, refused it.
struct ManyStoresCounts {
    int done = 0;
    int unchanged = 0;
    int refused = 0;
};
ManyStoresCounts CountPriceRows(const std::vector<PriceStoreRow>& rows);
ManyStoresCounts CountCopyRows(const std::vector<CopyStoreRow>& rows);
std::string ManyStoresSummary(const char* doneKey, const ManyStoresCounts& counts);

}  // namespace qv700::st
