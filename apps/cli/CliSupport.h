#pragma once
// The base the command groups of qv700 share: the commands' messages, the
// --store/--oes choice and the store it resolves to, program-item access,
// the checks on input and output files, and the context the groups register
// their sub-commands with.

#include <CLI/CLI.hpp>

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV700brc/Records.h"
#include "QV700txt/PgmFile.h"
#include "basekit/PgmHandle.h"

namespace qv700::cli {

// What the groups register their sub-commands with. A command line names
// exactly one leaf sub-command; its action runs after parsing and answers the
// exit status.
class Context {
public:
    using Action = std::function<int(std::ostream& out, std::ostream& err)>;

    // `action` shares ownership of the values CLI11 parses into, so they live
    // until it has run.
    void add(const CLI::App* command, Action action);
    // The same for a command whose failure status is not 1 (diff
    // --exit-code): `failure` answers it when the command cannot run.
    void add(const CLI::App* command, Action action, std::function<int()> failure);
    // A command that reads no store (the model list, an archive's check, the
    // recovery itself): it runs while an interrupted archive open waits.
    void addBesideStores(const CLI::App* command, Action action);
    // The exit status of the command given; 2 (usage) when none was. While
    // `storesWait` (an interrupted archive open needs attention) a command
    // on the stores fails with the way out.
    int run(std::ostream& out, std::ostream& err, bool storesWait = false) const;

private:
    struct Entry {
        const CLI::App* command;
        Action action;
        bool onStores;
        std::function<int()> failure;  // null: 1
    };
    std::vector<Entry> m_actions;
};

// Which store's files a command works on: --store N, else the active store;
// --oes for the store's OES terminal.
struct StoreChoice {
    std::optional<int> store;
    bool oes = false;
};

// A command that only groups sub-commands: exactly one of them is given.
CLI::App* addGroup(CLI::App& parent, const std::string& name, const std::string& description);
// --force, which lets mayWrite replace an existing output file.
void addForceFlag(CLI::App& command, bool& force);
// --store N.
void addStoreOption(CLI::App& command, StoreChoice& choice);
// --store N and --oes.
void addStoreOptions(CLI::App& command, StoreChoice& choice);

struct ItemRef {
    int file = 0;
    int item = 0;
    int record = 0;
};

// Language text of a message with %1, %2 ... replaced by the arguments.
std::string message(const char* key, std::initializer_list<std::string> args = {});
// Writes the one failure line to `err`; answers the failure status 1.
int fail(std::ostream& err, const char* key, std::initializer_list<std::string> args = {});
// One value in a line of tab-separated columns: a tab or line break it may
// hold (old data) would break the columns, and is written as a space.
std::string column(std::string text);
// Numbers as "7", "2,5,9", "1-100" and mixtures (records, stores), sorted,
// each once; false on anything else.
bool parseNumberList(const std::string& text, std::vector<int>* numbers);
// The stores a command changes one after the other: a list of stores, a
// branch's stores or every store.
struct TargetChoice {
    std::string list;
    std::optional<int> branch;
    bool all = false;
};
// `listOption` ("--to", "--stores") for the list, --branch and --all, one of
// them given (requireTargets in the command's callback); `besides` ends the
// help of the other two (" (but the source)").
std::vector<CLI::Option*> addTargetOptions(CLI::App& command, TargetChoice& choice, const std::string& listOption,
                                           const std::string& besides = "");
void requireTargets(const std::vector<CLI::Option*>& options);
// The stores chosen, each but `except` (0: none). False after the message.
bool storeTargets(const TargetChoice& choice, int except, std::vector<int>* targets, std::ostream& err);
// A change that could not be written: the key's message, then the cause a
// failed write recorded (a full disk, no permission, a read-only disk). 1.
int failChange(std::ostream& err, const char* key, std::initializer_list<std::string> args = {});
// Whether a write of this command failed (a cause is recorded).
bool writeFailed();
// A text for a fixed-width field: it must fit (width includes the terminator)
// and must not break the one-line-per-record output.
bool checkText(const std::string& text, int width, const char* fieldKey, std::ostream& err);

// A table of the store database that could not be read (`readError`, the
// table's GetReadError) is reported with its reason: never as "no store" or
// an empty list. False after the message.
bool tableRead(const char* readError, std::ostream& err);
// Why a program file that could not be read could not be: missing, not a
// file, the system's reason for not opening it, or records that do not match.
std::string fileProblem(const std::string& path);
// The store a command works on and the model of its terminal kind.
bool resolveStore(const StoreChoice& choice, STORE_EDB* store, MODEL_EDB* model, std::ostream& err);
// The program files of one terminal of a store.
std::unique_ptr<CQV700txtRegOesPgmFile> programFiles(int storeNo, bool oes);
// A handle bound to the files of one terminal of a store, and the code page of
// its model's texts.
bool openItems(const StoreChoice& choice, CPgmHandle& handle, std::string* codePage, std::ostream& err);
bool findItem(CPgmHandle& handle, const ItemRef& ref, tagPGMITEMFINDDATA* find, std::ostream& err);

// A path as given, made absolute: what the commands print and report.
std::string absolute(const std::string& path);
// An output file is replaced only when asked to.
bool mayWrite(const std::string& target, bool force, std::ostream& err);
bool mayRead(const std::string& source, std::ostream& err);

}  // namespace qv700::cli
