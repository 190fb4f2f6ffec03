// db clear|backup|restore|recover: the whole store database at once, through
// the runtime's database operations and the archive library's recovery.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "Commands.h"
#include "QV700brc/QV700brc.h"
#include "QV700crp/Crp.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

// Runs one whole-database operation with an optional folder argument.
// The store database's job (and what follows it: the folder kept, the first
// store active after a restore), as the launcher's dialogs run it.
bool runDatabaseOperation(int code, const std::string& folder, std::string* reason)
{
    if (CQV700mntSysInit::RunDatabaseJob(code, folder, 0, reason))
        return true;
    if (reason->empty())
        *reason = message("CRDS_CLI_DB_OPEN_FAILED");
    return false;
}

}  // namespace

void AddDbCommands(CLI::App& app, Context& ctx)
{
    // backup and restore share the folder.
    auto folder = std::make_shared<std::string>();
    auto* db = addGroup(app, "db", "Whole store database");
    auto* clear = db->add_subcommand("clear", "Remove every store, branch and register");
    ctx.add(clear, [](std::ostream& out, std::ostream& err) { return clearDatabase(out, err); });
    auto* backup = db->add_subcommand("backup", "Back the database up into a folder");
    backup->add_option("DIR", *folder, "Backup folder (created when missing)")->required();
    ctx.add(backup, [folder](std::ostream& out, std::ostream& err) { return backupDatabase(*folder, out, err); });
    auto* restore = db->add_subcommand("restore", "Restore the database from a backup folder");
    restore->add_option("DIR", *folder, "Backup folder")->required();
    ctx.add(restore, [folder](std::ostream& out, std::ostream& err) { return restoreDatabase(*folder, out, err); });
    auto* recover = db->add_subcommand("recover", "Finish or undo an archive open that was interrupted");
    ctx.addBesideStores(recover, [](std::ostream& out, std::ostream& err) { return recoverOpen(out, err); });
}

int clearDatabase(std::ostream&, std::ostream& err)
{
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_CLEAR, {}, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_CLEAR"), reason});
    return 0;
}

int backupDatabase(const std::string& given, std::ostream&, std::ostream& err)
{
    // Kept as the last backup folder, which other programs with other working
    // folders read: never relative.
    const std::string folder = absolute(given);
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && !AecrbsMakeDirectoryEx(folder.c_str()))
        return fail(err, "CRDS_CLI_FOLDER_CREATE_FAILED", {folder});
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_BACKUP, folder, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_BACKUP"), reason});
    return 0;
}

int restoreDatabase(const std::string& given, std::ostream&, std::ostream& err)
{
    const std::string folder = absolute(given);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return fail(err, "CRDS_CLI_FOLDER_MISSING", {folder});
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_RESTORE, folder, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_RESTORE"), reason});
    return 0;
}

int recoverOpen(std::ostream& out, std::ostream& err)
{
    std::string report;
    switch (CQV700cmnCrp::SettleInterruptedOpen(&report)) {
        case CQV700cmnCrp::RecoveryNothing:
        case CQV700cmnCrp::RecoveryFinished:
        case CQV700cmnCrp::RecoveryUndone:
            out << report << '\n';
            return 0;
        default:
            err << "qv700: " << report << '\n';
            return 1;
    }
}

}  // namespace qv700::cli
