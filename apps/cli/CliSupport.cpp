/*
 * Maps a parsed command line to one registered action and gives the actions their common checks. A
 * group registers a leaf through Context, parsing fills the option structs, and Context::run then
 * calls the action whose command was parsed. Inside an action, resolveStore turns the store choice
 * into store and model records, and openItems builds on it to bind an item handle. The checks that
 * take an error stream write their own message before returning false, so the caller just returns
 * its failure status. Causes of failed writes come from AecrbsFileFaultKey, which failChange and
 * writeFailed both read.
 */
#include "CliSupport.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "QV700brc/QV700brc.h"
#include "QV700txt/TextImport.h"
#include "rdl/FileFault.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

constexpr const char* kModule = "qv700";

}  // namespace

void Context::add(const CLI::App* command, Action action)
{
    m_actions.push_back({command, std::move(action), true, nullptr});
}

void Context::add(const CLI::App* command, Action action, std::function<int()> failure)
{
    m_actions.push_back({command, std::move(action), true, std::move(failure)});
}

void Context::addBesideStores(const CLI::App* command, Action action)
{
    m_actions.push_back({command, std::move(action), false, nullptr});
}

// Entries are tried in registration order and the first parsed one decides the result. The command
// pointers are borrowed, so the CLI::App objects must still exist when this runs.
int Context::run(std::ostream& out, std::ostream& err, bool storesWait) const
{
    for (const Entry& entry : m_actions) {
        if (!entry.command->parsed())
            continue;
        // Its store folders may be aside or half moved: nothing reads them.
        if (storesWait && entry.onStores) {
            fail(err, "CRDS_CLI_OPEN_INTERRUPTED");
            return entry.failure ? entry.failure() : 1;
        }
        return entry.action(out, err);
    }
    return 2;
}

CLI::App* addGroup(CLI::App& parent, const std::string& name, const std::string& description)
{
    CLI::App* group = parent.add_subcommand(name, description);
    group->require_subcommand(1);
    return group;
}

void addForceFlag(CLI::App& command, bool& force)
{
    command.add_flag("--force", force, "Replace an existing file");
}

// Without --store the optional stays empty, which is how resolveStore tells "use the active store"
// from a number that was typed.
void addStoreOption(CLI::App& command, StoreChoice& choice)
{
    command.add_option("--store", choice.store, "Store number (default: the active store)");
}

void addStoreOptions(CLI::App& command, StoreChoice& choice)
{
    addStoreOption(command, choice);
    command.add_flag("--oes", choice.oes, "The store's OES terminal instead of its register");
}

// Arguments are numbered from 1 in list order: "Store %1 in %2" with {"7", "A"} becomes "Store 7
// in A". A mark that the text lacks is skipped, and one that occurs twice is replaced twice.
std::string message(const char* key, std::initializer_list<std::string> args)
{
    std::string text = LoadLangText(kModule, key);
    int n = 1;
    for (const std::string& arg : args) {
        std::string mark = "%";
        mark += std::to_string(n++);
        // The search resumes behind the inserted text. Resuming at its start would loop forever on
        // an argument that itself contains the mark, such as a path with "%1" in it.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

int fail(std::ostream& err, const char* key, std::initializer_list<std::string> args)
{
    err << "qv700: " << message(key, args) << '\n';
    return 1;
}

// Splits at commas and expands ranges: "5-7,2,6" appends 5, 6, 7, 2, 6 and ends as 2, 5, 6, 7.
// Numbers are appended as they are parsed, so after false the vector may hold the parts before the
// bad one; start with an empty vector and discard it on failure.
bool parseNumberList(const std::string& text, std::vector<int>* records)
{
    size_t at = 0;
    // The comparison includes the end of the text so that a trailing comma is noticed: "2," gives
    // a last, empty part, which number rejects. An empty text fails the same way.
    while (at <= text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, end - at);
        const size_t dash = part.find('-');
        auto number = [](const std::string& s, int* n) {
            // Six digits at most keep std::stoi within range, and the digit test keeps it from
            // throwing. It also rejects "1-2-3", whose part after the first dash is "2-3".
            if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
                return false;
            *n = std::stoi(s);
            return *n >= 1;
        };
        int first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!number(part, &first))
                return false;
            last = first;
        } else if (!number(part.substr(0, dash), &first) || !number(part.substr(dash + 1), &last) || last < first) {
            return false;
        }
        for (int r = first; r <= last; ++r)
            records->push_back(r);
        at = end + 1;
    }
    std::sort(records->begin(), records->end());
    records->erase(std::unique(records->begin(), records->end()), records->end());
    return !records->empty();
}

std::string column(std::string text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative, compare below
    // 0x20 and be blanked, destroying accented letters.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text;
}

bool writeFailed()
{
    return AecrbsFileFaultKey(nullptr) != nullptr;
}

// The three exclusions cover each pair, so CLI11 refuses two choices together; having none is left
// to requireTargets. The list option must stay first in the result, because requireTargets takes
// the name for its error from options[0].
std::vector<CLI::Option*> addTargetOptions(CLI::App& command, TargetChoice& choice, const std::string& listOption,
                                           const std::string& besides)
{
    auto* list = command.add_option(listOption, choice.list, "The stores it goes to: 3, 2,5,9, 1-20");
    auto* branch = command.add_option("--branch", choice.branch, "Every store of this branch" + besides);
    auto* all = command.add_flag("--all", choice.all, "Every store" + besides);
    list->excludes(branch)->excludes(all);
    branch->excludes(all);
    return {list, branch, all};
}

void requireTargets(const std::vector<CLI::Option*>& options)
{
    if (std::none_of(options.begin(), options.end(), [](const CLI::Option* o) { return o->count() > 0; }))
        throw CLI::RequiredError(options[0]->get_name() + ", --branch or --all");
}

// A given list is used as typed, without opening the store table, so its numbers may name stores
// that do not exist. The branch and --all choices walk the table and append the matching store
// numbers, leaving out `except`. A branch without stores gives true and no targets.
bool storeTargets(const TargetChoice& choice, int except, std::vector<int>* targets, std::ostream& err)
{
    if (!choice.list.empty()) {
        if (!parseNumberList(choice.list, targets)) {
            fail(err, "CRDS_CLI_COPY_BAD_STORES", {choice.list});
            return false;
        }
        return true;
    }
    CQV700edbStore stores;
    if (!tableRead(stores.GetReadError(), err))
        return false;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB store{};
        if (stores.GetStoreFromIndex(i, &store) && store.StoreNo != except &&
            (choice.all || (choice.branch && store.BranchNo == *choice.branch)))
            targets->push_back(store.StoreNo);
    }
    return true;
}

int failChange(std::ostream& err, const char* key, std::initializer_list<std::string> args)
{
    fail(err, key, args);
    if (const char* cause = AecrbsFileFaultKey(nullptr))
        fail(err, cause);
    return 1;
}

// The limit counts bytes, not characters: a width of 17 admits 16 bytes, and a letter stored in
// two bytes uses two of them.
bool checkText(const std::string& text, int width, const char* fieldKey, std::ostream& err)
{
    if (text.size() > static_cast<size_t>(width - 1)) {
        fail(err, "CRDS_CLI_TEXT_TOO_LONG", {message(fieldKey), std::to_string(width - 1)});
        return false;
    }
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            fail(err, "CRDS_CLI_TEXT_CONTROL", {message(fieldKey)});
            return false;
        }
    }
    return true;
}

// A null or empty reason means that the table was read.
bool tableRead(const char* readError, std::ostream& err)
{
    if (!readError || !readError[0])
        return true;
    fail(err, "CRDS_CLI_STORE_DB_UNREADABLE", {readError});
    return false;
}

// Meant for a file whose reading has already failed: the tests run from the outermost cause
// inwards, and when a first byte can be read, the layout mismatch is the reason left.
std::string fileProblem(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "it is missing";
    if (!fs::is_regular_file(status))
        return "it is not a file";
    std::ifstream in(fs::path(path), std::ios::binary);
    char first = 0;
    if (!in || !in.read(&first, 1))
        return errno ? std::strerror(errno) : "it cannot be opened";
    return "its records do not match the layout of its definitions";
}

// On success both records are filled. On failure the store may already be filled while the model
// is not, so neither should be used.
bool resolveStore(const StoreChoice& choice, STORE_EDB* store, MODEL_EDB* model, std::ostream& err)
{
    const int storeNo = choice.store ? *choice.store : CUserNo::GetActiveStoreNo();
    if (!choice.store && storeNo == QV700_NO_USER) {
        fail(err, "CRDS_CLI_NO_ACTIVE_STORE");
        return false;
    }
    CQV700edbStore stores;
    if (!tableRead(stores.GetReadError(), err))
        return false;
    if (!stores.GetStoreFromStoreNo(storeNo, store)) {
        fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
        return false;
    }
    // A CSV import of this store cut short before is settled first, so the
    // command sees the program files as they were before that import.
    for (bool oes : {false, true}) {
        char folder[QV700_PATH_BUF] = {};
        if (programFiles(store->StoreNo, oes)->GetMaintePath(folder, 0))
            CQV700txtImport::RecoverInterruptedImports(folder);
    }
    // Register and OES models are looked up in separate tables, so the number must come from the
    // store field that matches the table.
    const int modelNo = choice.oes ? store->OesModelNo : store->RegModelNo;
    const bool found = choice.oes ? CQV700edbOesModel().GetModelFromModelNo(modelNo, model) == 1
                                  : CQV700edbModel().GetModelFromModelNo(modelNo, model) == 1;
    if (!found) {
        fail(err, choice.oes ? "CRDS_CLI_NO_OES_MODEL" : "CRDS_CLI_MODEL_NOT_FOUND", {std::to_string(modelNo)});
        return false;
    }
    return true;
}

std::unique_ptr<CQV700txtRegOesPgmFile> programFiles(int storeNo, bool oes)
{
    if (oes)
        return std::make_unique<CQV700txtOesPgmFile>(storeNo);
    return std::make_unique<CQV700txtPgmFile>(storeNo);
}

// Binds the definitions, working files and default files of one terminal to the handle. The
// definitions must be accepted first; a handle for which this returned false has no program paths
// set here.
bool openItems(const StoreChoice& choice, CPgmHandle& handle, std::string* codePage, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return false;
    char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
    if (!GetStorePathInfo(store.StoreNo, model, choice.oes ? 1 : 0, definitions, mainte, defaults) ||
        !handle.SetIniFilePath(definitions)) {
        fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(store.StoreNo)});
        return false;
    }
    handle.SetPgmFilePath(mainte);
    handle.SetDefaultPgmFilePath(defaults);
    *codePage = CMdlInfo::GetCodePage(model.ModelNo);
    return true;
}

bool findItem(CPgmHandle& handle, const ItemRef& ref, tagPGMITEMFINDDATA* find, std::ostream& err)
{
    if (!handle.GetPGMItemFindData(find, ref.file, ref.item, ref.record)) {
        fail(err, "CRDS_CLI_NO_ITEM", {std::to_string(ref.file), std::to_string(ref.item)});
        return false;
    }
    return true;
}

// The path need not exist, so this serves output files too. Normalising works on the text alone:
// in /data, "x/../s.crp" becomes "/data/s.crp" without following links. If the path cannot be made
// absolute, it is returned as given.
std::string absolute(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

bool mayWrite(const std::string& target, bool force, std::ostream& err)
{
    std::error_code ec;
    if (fs::exists(target, ec) && !force) {
        fail(err, "CRDS_CLI_ARCHIVE_EXISTS", {target});
        return false;
    }
    return true;
}

// A folder is refused like a missing file, and so is a path whose status cannot be read, since the
// error code form returns false instead of throwing.
bool mayRead(const std::string& source, std::ostream& err)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        fail(err, "CRDS_CLI_ARCHIVE_MISSING", {source});
        return false;
    }
    return true;
}

}  // namespace qv700::cli
