// models, stores list|show|add, branches list|add, use, mode: the records of
// the store database, the active store and the user mode.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "Commands.h"
#include "QV700brc/QV700brc.h"
#include "QV700crp/StoreJobs.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

// Taking the field as an array reference lets the compiler deduce its size; a plain pointer does
// not compile here, which rules out a wrong length.
template <size_t N>
void setField(char (&field)[N], const std::string& text)
{
    // The whole field is cleared first, so no old bytes remain behind a shorter text. At most N -
    // 1 bytes are then copied, which leaves a terminating zero: a field of 5 bytes keeps 4 bytes
    // of a 6-byte text. The cut is by bytes and silent, so addStore and addBranch run checkText on
    // the user's texts beforehand.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Register model by number or identifying name; the default model when empty.
bool findRegisterModel(const std::string& wanted, MODEL_EDB* model)
{
    CQV700edbModel models;
    if (wanted.empty())
        return models.GetModelFromModelNo(CMdlInfo::GetDefaultActionECRId(), model) == 1;
    // The first index that matches by number or name wins. Each probe overwrites *model, so after
    // false it may hold the last record tried; use it only after true. The number is compared as
    // text, so "07" does not match model 7.
    for (int i = 0; i < models.GetModelCnt(); ++i) {
        if (models.GetModelFromIndex(i, model) == 1 &&
            (std::to_string(model->ModelNo) == wanted || wanted == model->ModelIndentName))
            return true;
    }
    return false;
}

// A store may name a model that is not in the table. Its number then stands in for the name, so
// the row keeps its columns and the listing goes on.
std::string modelName(const CQV700edbModel& models, int modelNo)
{
    MODEL_EDB model{};
    return models.GetModelFromModelNo(modelNo, &model) ? std::string(model.ModelIndentName) : std::to_string(modelNo);
}

// A zero byte would go into the output as an unprintable character, so it is shown as "0"; any
// other value is printed as the character it is.
std::string flag(char c)
{
    return c ? std::string(1, c) : std::string("0");
}

// What the sub-commands of this group parse into.
struct StoresOptions {
    int showNo = 0;
    NewStore newStore;
    NewBranch newBranch;
    int useNo = 0;
    // Empty means that mode was called without a value, which only shows the current one. A plain
    // int could not tell that from setting mode 0.
    std::optional<int> mode;
};

}  // namespace

void AddStoresCommands(CLI::App& app, Context& ctx)
{
    // One object serves all sub-commands of this function, each using its own members. CLI11 holds
    // references into it, and the lambdas hold the pointer, so it lives as long as the commands
    // can run.
    auto opts = std::make_shared<StoresOptions>();

    auto* models = app.add_subcommand("models", "List the register and OES models");
    ctx.addBesideStores(models, [](std::ostream& out, std::ostream& err) { return listModels(out, err); });

    auto* stores = addGroup(app, "stores", "Stores of the database");
    auto* storesList = stores->add_subcommand("list", "List the stores");
    ctx.add(storesList, [](std::ostream& out, std::ostream& err) { return listStores(out, err); });
    auto* storesShow = stores->add_subcommand("show", "Show one store");
    storesShow->add_option("N", opts->showNo, "Store number")->required();
    ctx.add(storesShow, [opts](std::ostream& out, std::ostream& err) { return showStore(opts->showNo, out, err); });
    // Only a shorthand for binding the options. The lambda below captures opts and not this
    // reference, which is gone once the function returns.
    NewStore& newStore = opts->newStore;
    auto* storesAdd = stores->add_subcommand("add", "Add a store; prints its number");
    storesAdd->add_option("--name", newStore.name, "Store name (at most 40 bytes)")->required();
    storesAdd->add_option("--model", newStore.model, "Register model: number or identifying name");
    storesAdd->add_option("--branch", newStore.branch, "Branch number (0: none)");
    storesAdd->add_option("--clerk", newStore.clerk, "Person in charge (at most 40 bytes)");
    storesAdd->add_option("--comment", newStore.comment, "Comment (at most 250 bytes)");
    ctx.add(storesAdd, [opts](std::ostream& out, std::ostream& err) { return addStore(opts->newStore, out, err); });

    auto* branches = addGroup(app, "branches", "Branches of the database");
    auto* branchesList = branches->add_subcommand("list", "List the branches");
    ctx.add(branchesList, [](std::ostream& out, std::ostream& err) { return listBranches(out, err); });
    NewBranch& newBranch = opts->newBranch;
    auto* branchesAdd = branches->add_subcommand("add", "Add a branch; prints its number");
    branchesAdd->add_option("--name", newBranch.name, "Branch name (at most 40 bytes)")->required();
    branchesAdd->add_option("--clerk", newBranch.clerk, "Person in charge (at most 40 bytes)");
    branchesAdd->add_option("--comment", newBranch.comment, "Comment (at most 250 bytes)");
    ctx.add(branchesAdd, [opts](std::ostream& out, std::ostream& err) { return addBranch(opts->newBranch, out, err); });

    auto* use = app.add_subcommand("use", "Make a store the active store");
    use->add_option("N", opts->useNo, "Store number")->required();
    ctx.add(use, [opts](std::ostream& out, std::ostream& err) { return useStore(opts->useNo, out, err); });

    auto* mode = app.add_subcommand("mode", "Show or set the user mode (1: several stores)");
    // Values outside 0 to 2 are refused while parsing, so userMode gets one of these three or
    // nothing.
    mode->add_option("MODE", opts->mode, "New user mode")->check(CLI::Range(0, 2));
    ctx.add(mode, [opts](std::ostream& out, std::ostream& err) { return userMode(opts->mode, out, err); });
}

int listModels(std::ostream& out, std::ostream&)
{
    CQV700edbModel registers;
    CQV700edbOesModel oes;
    // Pointers to the common base let one loop print both tables, registers first. The last column
    // tells the two kinds apart.
    const std::pair<const CQV700edbModelBase*, const char*> kinds[] = {{&registers, "ECR"}, {&oes, "OES"}};
    for (const auto& [models, kind] : kinds) {
        for (int i = 0; i < models->GetModelCnt(); ++i) {
            MODEL_EDB m{};
            // An index that cannot be read gives no line and does not end the listing; the exit
            // code stays 0.
            if (models->GetModelFromIndex(i, &m))
                out << m.ModelNo << '\t' << m.ModelIndentName << '\t' << m.ModelViewName << '\t' << kind << '\n';
        }
    }
    return 0;
}

int listStores(std::ostream& out, std::ostream& err)
{
    CQV700edbStore stores;
    // The read error has to be asked for before the count is used. Otherwise a table that could
    // not be read would look like a database without stores.
    if (!tableRead(stores.GetReadError(), err))
        return 1;
    CQV700edbModel models;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB s{};
        if (stores.GetStoreFromIndex(i, &s))
            out << s.StoreNo << '\t' << s.StoreName << '\t' << s.BranchNo << '\t' << modelName(models, s.RegModelNo)
                << '\t' << s.Clerk << '\t' << s.Comment << '\t' << s.Update << '\n';
    }
    return 0;
}

int showStore(int storeNo, std::ostream& out, std::ostream& err)
{
    CQV700edbStore stores;
    CQV700edbModel models;
    STORE_EDB s{};
    if (!tableRead(stores.GetReadError(), err))
        return 1;
    if (!stores.GetStoreFromStoreNo(storeNo, &s))
        return fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
    // The first seven columns are the same as in listStores, and four more follow: register model
    // number, OES model number, business day change and the data flag. Scripts can rely on the
    // shared positions, so new columns belong at the end of both. The model number is printed
    // beside the name because modelName may return either.
    out << s.StoreNo << '\t' << s.StoreName << '\t' << s.BranchNo << '\t' << modelName(models, s.RegModelNo) << '\t'
        << s.Clerk << '\t' << s.Comment << '\t' << s.Update << '\t' << s.RegModelNo << '\t' << s.OesModelNo << '\t'
        << s.ChangeBusinessDay << '\t' << flag(s.ReadedData) << '\n';
    return 0;
}

// Every check of the request comes before CreateStore, so a request refused by one of them leaves
// the database unchanged. On success only the new store number goes to out.
int addStore(const NewStore& request, std::ostream& out, std::ostream& err)
{
    if (request.name.empty())
        return fail(err, "CRDS_CLI_NAME_EMPTY");
    STORE_EDB s{};
    // The limits are taken from the record fields themselves, so they follow a change of
    // STORE_EDB. The first text that fails ends the command, and later ones are not examined.
    if (!checkText(request.name, sizeof s.StoreName, "CRDS_CLI_FIELD_NAME", err) ||
        !checkText(request.clerk, sizeof s.Clerk, "CRDS_CLI_FIELD_CLERK", err) ||
        !checkText(request.comment, sizeof s.Comment, "CRDS_CLI_FIELD_COMMENT", err))
        return 1;

    MODEL_EDB model{};
    if (!findRegisterModel(request.model, &model))
        return fail(err, "CRDS_CLI_MODEL_NOT_FOUND", {request.model});
    // Branch 0 stands for no branch and is stored without a lookup. Any other number must exist,
    // so that the new store does not point to a missing branch.
    if (request.branch != 0) {
        CQV700edbBranch branches;
        BRANCH_EDB b{};
        if (!tableRead(branches.GetReadError(), err))
            return 1;
        if (!branches.GetBranchFromBranchNo(request.branch, &b))
            return fail(err, "CRDS_CLI_BRANCH_NOT_FOUND", {std::to_string(request.branch)});
    }

    CQV700edbStore stores;
    // The store table is opened here only to find out whether it can be read; the record itself is
    // written by CreateStore.
    if (!tableRead(stores.GetReadError(), err))
        return 1;

    s.StoreNo = 0;  // the lowest free number
    setField(s.StoreName, request.name);
    setField(s.Clerk, request.clerk);
    setField(s.Comment, request.comment);
    s.BranchNo = request.branch;
    s.RegModelNo = model.ModelNo;
    s.RegSelType = '0';
    setField(s.ChangeBusinessDay, "0000");
    AecrbsGetNowDateTime(s.Update);
    // The store starts with the model's shipped programming and its register
    // block, as the launcher's store settings make it.
    qv700::crp::ECreateStoreStep failed = qv700::crp::ECreateStoreStep::None;
    // The returned number counts only if failed is still None. The steps are told apart below
    // because each has its own message: no free number, the copy of the definitions, the copy of
    // the programs, and everything else as a failed write.
    const int storeNo = qv700::crp::CreateStore(s, &failed);
    switch (failed) {
        case qv700::crp::ECreateStoreStep::None:
            break;
        case qv700::crp::ECreateStoreStep::Number:
            return fail(err, "CRDS_CLI_STORES_FULL");
        case qv700::crp::ECreateStoreStep::Definitions:
            return fail(err, "CRDS_CLI_DEFS_COPY_FAILED", {model.ModelIndentName});
        case qv700::crp::ECreateStoreStep::Programs:
            return fail(err, "CRDS_CLI_DEFAULTS_COPY_FAILED", {model.ModelIndentName});
        default:
            return fail(err, "CRDS_CLI_WRITE_FAILED");
    }
    // The number comes from the return value, as s.StoreNo went in as 0.
    out << storeNo << '\n';
    return 0;
}

int listBranches(std::ostream& out, std::ostream& err)
{
    CQV700edbBranch branches;
    CQV700edbStore stores;
    // Both tables must be readable: the last column counts the stores of each branch, and an
    // unreadable store table would show as zero stores everywhere.
    if (!tableRead(branches.GetReadError(), err) || !tableRead(stores.GetReadError(), err))
        return 1;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        BRANCH_EDB b{};
        if (branches.GetBranchFromIndex(i, &b))
            out << b.BranchNo << '\t' << b.BranchName << '\t' << b.Clerk << '\t' << b.Comment << '\t' << b.Update
                << '\t' << stores.GetStoreCntFromBranchNo(b.BranchNo) << '\n';
    }
    return 0;
}

// Follows the same pattern as addStore: texts are checked first, then the table, then the record
// is filled and written. The difference is that the number is chosen here and not by the call that
// writes the record.
int addBranch(const NewBranch& request, std::ostream& out, std::ostream& err)
{
    if (request.name.empty())
        return fail(err, "CRDS_CLI_NAME_EMPTY");
    BRANCH_EDB b{};
    if (!checkText(request.name, sizeof b.BranchName, "CRDS_CLI_FIELD_NAME", err) ||
        !checkText(request.clerk, sizeof b.Clerk, "CRDS_CLI_FIELD_CLERK", err) ||
        !checkText(request.comment, sizeof b.Comment, "CRDS_CLI_FIELD_COMMENT", err))
        return 1;
    CQV700edbBranch branches;
    if (!tableRead(branches.GetReadError(), err))
        return 1;
    // The limit is tested before a number is requested, so a full table gets its own message and
    // not a general write failure.
    if (branches.GetBranchCnt() >= QV700EDB_BRANCH_MAX)
        return fail(err, "CRDS_CLI_BRANCHES_FULL");
    b.BranchNo = branches.GetNewBranchNo();
    setField(b.BranchName, request.name);
    setField(b.Clerk, request.clerk);
    setField(b.Comment, request.comment);
    AecrbsGetNowDateTime(b.Update);
    if (branches.AddBranch(b) != 1)
        return fail(err, "CRDS_CLI_WRITE_FAILED");
    // Printed only after AddBranch has reported success, so a number on out means the branch was
    // stored.
    out << b.BranchNo << '\n';
    return 0;
}

int useStore(int storeNo, std::ostream& out, std::ostream& err)
{
    CQV700edbStore stores;
    STORE_EDB s{};
    if (!tableRead(stores.GetReadError(), err))
        return 1;
    // The lookup does more than check that the store exists: it also supplies the branch number
    // that SetActiveUser needs, so the user types only the store number.
    if (!stores.GetStoreFromStoreNo(storeNo, &s))
        return fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
    if (CUserNo::SetActiveUser(s.BranchNo, s.StoreNo, QV700_NO_USER) != 1)
        return fail(err, "CRDS_CLI_ACTIVATE_FAILED", {std::to_string(storeNo)});
    out << s.StoreNo << '\t' << s.StoreName << '\n';
    return 0;
}

int userMode(std::optional<int> mode, std::ostream& out, std::ostream& err)
{
    // The test is whether a value was given, not whether it is nonzero, so mode 0 is set like the
    // others. Without a value the short-circuit skips SetUserMode.
    if (mode && CUserNo::SetUserMode(*mode) != 1)
        return fail(err, "CRDS_CLI_MODE_FAILED");
    // The mode is read back and not echoed from the argument, so showing and setting print the
    // mode as CUserNo reports it.
    out << CUserNo::GetUserMode() << '\n';
    return 0;
}

}  // namespace qv700::cli
