#pragma once
// The commands of qv700. Each writes its result lines to `out` and answers an
// exit status: 0 success, 1 failure (after writing one line to `err`).

#include <iosfwd>
#include <optional>
#include <string>

namespace qv700::cli {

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

// Which store's files a command works on: --store N, else the active store;
// --oes for the store's OES terminal.
struct StoreChoice {
    std::optional<int> store;
    bool oes = false;
};

struct ItemRef {
    int file = 0;
    int item = 0;
    int record = 0;
};

// Reads one program item (the store's working copy, or the model's default).
int getItem(const ItemRef& ref, const StoreChoice& choice, bool fromDefault, std::ostream& out, std::ostream& err);
// Writes one program item into the store's working copy.
int setItem(const ItemRef& ref, const StoreChoice& choice, const std::string& value, std::ostream& out,
            std::ostream& err);
// Archives: the whole programming of a store as one file for the register's SD card.
int saveArchive(const std::string& path, const StoreChoice& choice, bool force, std::ostream& out, std::ostream& err);
int openArchive(const std::string& path, std::ostream& out, std::ostream& err);
int inspectArchive(const std::string& path, std::ostream& out, std::ostream& err);
// CSV exchange of one program file of a store.
int exportCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool force, std::ostream& out,
              std::ostream& err);
int importCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool baseOnly, std::ostream& out,
              std::ostream& err);
int listFiles(const StoreChoice& choice, std::ostream& out, std::ostream& err);
int showLayout(int fileNo, const StoreChoice& choice, std::ostream& out, std::ostream& err);
int listModels(std::ostream& out, std::ostream& err);
int listStores(std::ostream& out, std::ostream& err);
int showStore(int storeNo, std::ostream& out, std::ostream& err);
int addStore(const NewStore& store, std::ostream& out, std::ostream& err);
int listBranches(std::ostream& out, std::ostream& err);
int addBranch(const NewBranch& branch, std::ostream& out, std::ostream& err);
int useStore(int storeNo, std::ostream& out, std::ostream& err);
int userMode(std::optional<int> mode, std::ostream& out, std::ostream& err);
int clearDatabase(std::ostream& out, std::ostream& err);
int backupDatabase(const std::string& folder, std::ostream& out, std::ostream& err);
int restoreDatabase(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace qv700::cli
