// qv700: scriptable front end over the suite's libraries, for dealers who
// automate and for tests. Output: one line per record, tab-separated fields,
// the number first. Exit status: 0 success, 1 failure, 2 usage error.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "Commands.h"

using namespace qv700::cli;

int main(int argc, char** argv)
{
    CLI::App app{"QV700 suite: stores, branches, models and the store database"};
    app.require_subcommand(1);

    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Data root (default: QV700_DATA_DIR, else the user's data folder)");

    auto* models = app.add_subcommand("models", "List the register and OES models");

    auto* stores = app.add_subcommand("stores", "Stores of the database");
    stores->require_subcommand(1);
    auto* storesList = stores->add_subcommand("list", "List the stores");
    int showNo = 0;
    auto* storesShow = stores->add_subcommand("show", "Show one store");
    storesShow->add_option("N", showNo, "Store number")->required();
    NewStore newStore;
    auto* storesAdd = stores->add_subcommand("add", "Add a store; prints its number");
    storesAdd->add_option("--name", newStore.name, "Store name (at most 40 bytes)")->required();
    storesAdd->add_option("--model", newStore.model, "Register model: number or identifying name");
    storesAdd->add_option("--branch", newStore.branch, "Branch number (0: none)");
    storesAdd->add_option("--clerk", newStore.clerk, "Person in charge (at most 40 bytes)");
    storesAdd->add_option("--comment", newStore.comment, "Comment (at most 250 bytes)");

    auto* branches = app.add_subcommand("branches", "Branches of the database");
    branches->require_subcommand(1);
    auto* branchesList = branches->add_subcommand("list", "List the branches");
    NewBranch newBranch;
    auto* branchesAdd = branches->add_subcommand("add", "Add a branch; prints its number");
    branchesAdd->add_option("--name", newBranch.name, "Branch name (at most 40 bytes)")->required();
    branchesAdd->add_option("--clerk", newBranch.clerk, "Person in charge (at most 40 bytes)");
    branchesAdd->add_option("--comment", newBranch.comment, "Comment (at most 250 bytes)");

    int useNo = 0;
    auto* use = app.add_subcommand("use", "Make a store the active store");
    use->add_option("N", useNo, "Store number")->required();

    std::optional<int> modeValue;
    auto* mode = app.add_subcommand("mode", "Show or set the user mode (1: several stores)");
    mode->add_option("MODE", modeValue, "New user mode")->check(CLI::Range(0, 2));

    StoreChoice filesStore;
    auto* files = app.add_subcommand("files", "List the program files of a store");
    files->add_option("--store", filesStore.store, "Store number (default: the active store)");
    files->add_flag("--oes", filesStore.oes, "The store's OES terminal instead of its register");

    ItemRef itemRef;
    StoreChoice itemStore;
    bool itemDefault = false;
    std::string itemValue;
    auto* item = app.add_subcommand("item", "Read or write one program item of a store");
    item->require_subcommand(1);
    auto* itemGet = item->add_subcommand("get", "Print one value (number, yes/no as 1/0, or text)");
    auto* itemSet = item->add_subcommand("set", "Write one value into the store's working copy");
    for (auto* sub : {itemGet, itemSet}) {
        sub->add_option("FILE", itemRef.file, "Program file number")->required();
        sub->add_option("ITEM", itemRef.item, "Item number")->required();
        sub->add_option("RECORD", itemRef.record, "Record number (from 1)")->required();
        sub->add_option("--store", itemStore.store, "Store number (default: the active store)");
        sub->add_flag("--oes", itemStore.oes, "The store's OES terminal instead of its register");
    }
    itemGet->add_flag("--default", itemDefault, "Read the model's shipped value");
    itemSet->add_option("VALUE", itemValue, "New value")->required();

    std::string archivePath;
    StoreChoice archiveStore;
    bool archiveForce = false;
    auto* archive = app.add_subcommand("archive", "Archives for the register's SD card");
    archive->require_subcommand(1);
    auto* archiveSave = archive->add_subcommand("save", "Save a store's programming as an archive file");
    archiveSave->add_option("FILE", archivePath, "Archive file")->required();
    archiveSave->add_option("--store", archiveStore.store, "Store number (default: the active store)");
    archiveSave->add_flag("--force", archiveForce, "Replace an existing file");
    auto* archiveOpen = archive->add_subcommand("open", "Open an archive file into the database");
    archiveOpen->add_option("FILE", archivePath, "Archive file")->required();
    auto* archiveInspect = archive->add_subcommand("inspect", "Check an archive file and list its program files");
    archiveInspect->add_option("FILE", archivePath, "Archive file")->required();

    int csvFileNo = 0;
    std::string csvPath;
    StoreChoice csvStore;
    bool csvForce = false;
    auto* csv = app.add_subcommand("csv", "Exchange program files with CSV files");
    csv->require_subcommand(1);
    auto* csvExport = csv->add_subcommand("export", "Write a store's program file as a CSV file");
    csvExport->add_option("FILE_NO", csvFileNo, "Program file number")->required();
    csvExport->add_option("OUT", csvPath, "CSV file to write")->required();
    csvExport->add_option("--store", csvStore.store, "Store number (default: the active store)");
    csvExport->add_flag("--oes", csvStore.oes, "The store's OES terminal instead of its register");
    csvExport->add_flag("--force", csvForce, "Replace an existing file");

    bool csvBase = false;
    auto* csvImport = csv->add_subcommand("import", "Import a CSV file into a store's program file");
    csvImport->add_option("FILE_NO", csvFileNo, "Program file number")->required();
    csvImport->add_option("IN", csvPath, "CSV file to read")->required();
    csvImport->add_option("--store", csvStore.store, "Store number (default: the active store)");
    csvImport->add_flag("--oes", csvStore.oes, "The store's OES terminal instead of its register");
    csvImport->add_flag("--base", csvBase, "Import only the base fields of each record");

    int layoutFileNo = 0;
    StoreChoice layoutStore;
    auto* defs = app.add_subcommand("defs", "Show the record layout of a program file of a store");
    defs->add_option("FILE_NO", layoutFileNo, "Program file number")->required();
    defs->add_option("--store", layoutStore.store, "Store number (default: the active store)");
    defs->add_flag("--oes", layoutStore.oes, "The store's OES terminal instead of its register");

    std::string folder;
    auto* db = app.add_subcommand("db", "Whole store database");
    db->require_subcommand(1);
    auto* dbClear = db->add_subcommand("clear", "Remove every store, branch and register");
    auto* dbBackup = db->add_subcommand("backup", "Back the database up into a folder");
    dbBackup->add_option("DIR", folder, "Backup folder (created when missing)")->required();
    auto* dbRestore = db->add_subcommand("restore", "Restore the database from a backup folder");
    dbRestore->add_option("DIR", folder, "Backup folder")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (!dataDir.empty()) {
#if defined(_WIN32)
        _putenv_s("QV700_DATA_DIR", dataDir.c_str());
#else
        setenv("QV700_DATA_DIR", dataDir.c_str(), 1);
#endif
    }

    std::ostream& out = std::cout;
    std::ostream& err = std::cerr;
    if (*csvImport)
        return importCsv(csvFileNo, csvPath, csvStore, csvBase, out, err);
    if (*csvExport)
        return exportCsv(csvFileNo, csvPath, csvStore, csvForce, out, err);
    if (*archiveSave)
        return saveArchive(archivePath, archiveStore, archiveForce, out, err);
    if (*archiveOpen)
        return openArchive(archivePath, out, err);
    if (*archiveInspect)
        return inspectArchive(archivePath, out, err);
    if (*itemGet)
        return getItem(itemRef, itemStore, itemDefault, out, err);
    if (*itemSet)
        return setItem(itemRef, itemStore, itemValue, out, err);
    if (*files)
        return listFiles(filesStore, out, err);
    if (*defs)
        return showLayout(layoutFileNo, layoutStore, out, err);
    if (*models)
        return listModels(out, err);
    if (*storesList)
        return listStores(out, err);
    if (*storesShow)
        return showStore(showNo, out, err);
    if (*storesAdd)
        return addStore(newStore, out, err);
    if (*branchesList)
        return listBranches(out, err);
    if (*branchesAdd)
        return addBranch(newBranch, out, err);
    if (*use)
        return useStore(useNo, out, err);
    if (*mode)
        return userMode(modeValue, out, err);
    if (*dbClear)
        return clearDatabase(out, err);
    if (*dbBackup)
        return backupDatabase(folder, out, err);
    if (*dbRestore)
        return restoreDatabase(folder, out, err);
    return 2;
}
