// archive save|open|inspect: the whole programming of a store as one file for
// the register's SD card.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"
#include "QV700brc/QV700brc.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "QV700crp/WorkFolder.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

// What the archive sub-commands parse into; save, open and inspect share it.
struct ArchiveOptions {
    std::string path;
    // Filled by save alone: open and inspect register no option for it. Save offers --store
    // without --oes, so oes stays false and the register's model is the one resolved.
    StoreChoice store;
    bool force = false;
};

}  // namespace

// Each lambda holds a copy of the shared pointer, so the options outlive this function: CLI11
// writes into them while parsing, and the lambda reads them when Context::run calls it. One object
// can serve three FILE options because a command line runs a single leaf.
void AddArchiveCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<ArchiveOptions>();
    auto* archive = addGroup(app, "archive", "Archives for the register's SD card");

    auto* save = archive->add_subcommand("save", "Save a store's programming as an archive file");
    save->add_option("FILE", opts->path, "Archive file")->required();
    addStoreOption(*save, opts->store);
    addForceFlag(*save, opts->force);
    ctx.add(save, [opts](std::ostream& out, std::ostream& err) {
        return saveArchive(opts->path, opts->store, opts->force, out, err);
    });

    auto* open = archive->add_subcommand("open", "Open an archive file into the database");
    open->add_option("FILE", opts->path, "Archive file")->required();
    ctx.add(open, [opts](std::ostream& out, std::ostream& err) { return openArchive(opts->path, out, err); });

    auto* inspect = archive->add_subcommand("inspect", "Check an archive file and list its program files");
    inspect->add_option("FILE", opts->path, "Archive file")->required();
    // inspect works in a scratch folder and reads no store folder, so it may run while an
    // interrupted open waits; save and open register through add and are refused then.
    ctx.addBesideStores(inspect,
                        [opts](std::ostream& out, std::ostream& err) { return inspectArchive(opts->path, out, err); });
}

// The store is resolved first because that step also settles an import cut short, and the archive
// should be packed from settled program files. The model is filled because resolveStore demands
// one; nothing here uses it afterwards.
int saveArchive(const std::string& path, const StoreChoice& choice, bool force, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string target = absolute(path);
    if (!mayWrite(target, force, err))
        return 1;
    // A failed save may have recorded a file fault, such as a full disk; failChange adds that
    // cause as a second line.
    if (!CQV700cmnCrp().SaveStoreCrpFile(store.StoreNo, target))
        return failChange(err, "CRDS_CLI_ARCHIVE_SAVE_FAILED", {target});
    out << target << '\n';
    return 0;
}

// The checks come before OpenStoreCrpFile, the call that changes stores. Once it has returned
// true, the failures below concern reading the store back, so they use fail and its own message
// key instead of failChange.
int openArchive(const std::string& path, std::ostream& out, std::ostream& err)
{
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    // In user mode 1 the archive goes into the active store.
    const int storeNo = CUserNo::GetActiveStoreNo();
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti && storeNo == QV700_NO_USER)
        return fail(err, "CRDS_CLI_NO_ACTIVE_STORE");
    CQV700cmnCrp::StoreOpen opened;
    if (!CQV700cmnCrp().OpenStoreCrpFile(source, storeNo, &opened)) {
        // A swap that could not be carried through has changed the stores:
        // "nothing was changed" would send the user the wrong way.
        if (CQV700cmnCrp::IsOpenInterrupted())
            return fail(err, "CRDS_CLI_OPEN_INTERRUPTED");
        return failChange(err, "CRDS_CLI_ARCHIVE_OPEN_FAILED", {source});
    }
    // Tested before found, so that an unreadable table is reported with its reason and not as a
    // missing store.
    if (!opened.readError.empty())
        return fail(err, "CRDS_CLI_ARCHIVE_NOT_READ_BACK", {opened.readError + "."});
    if (!opened.found)
        return fail(err, "CRDS_CLI_ARCHIVE_NOT_READ_BACK",
                    {message("CRDS_CLI_STORE_NOT_FOUND", {std::to_string(opened.storeNo)})});
    // Only the mark failed: the open itself stands.
    if (!opened.marked)
        err << "qv700: " << message("CRDS_CLI_ARCHIVE_NOT_MARKED", {std::to_string(opened.storeNo)}) << '\n';
    out << opened.store.StoreNo << '\t' << opened.store.StoreName << '\n';
    return 0;
}

int inspectArchive(const std::string& path, std::ostream& out, std::ostream& err)
{
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    const std::string modelName = CQV700crpArchive::GetArchiveModelName(source.c_str());
    if (modelName.empty())
        return fail(err, "CRDS_CLI_ARCHIVE_FOREIGN", {source});
    // The model's shipped definitions give the layouts; a copy of them takes
    // the converter's folder setting, so the installation is never written.
    Machine_Information info{};
    // The register models are searched first. A name found only among the OES models leaves oes at
    // 1 and passes the second lookup; a name in neither list is refused.
    const int oes = CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindRegister, modelName.c_str(), &info) ? 0 : 1;
    if (oes && !CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindOes, modelName.c_str(), &info))
        return fail(err, "CRDS_CLI_ARCHIVE_UNKNOWN_MODEL", {modelName});
    CQV700crpWorkFolder scratch("CHK");
    char shipped[QV700_PATH_BUF] = {};
    const fs::path definitions = fs::path(scratch.Path()) / (modelName + ".INI");
    // The empty path must be tested first: definitions would then be a bare relative name such as
    // "X.INI", and the copy would land in the current folder.
    if (scratch.Path().empty() || !CQV700iniReg(modelName.c_str(), 1, oes).GetDefaultIniFilePath(shipped) ||
        !AecrbsCopyFileAtomic(shipped, definitions.string().c_str()))
        return fail(err, "CRDS_CLI_WRITE_FAILED");
    // A subfolder of its own keeps the copied definitions out of the directory listing below,
    // where they would be taken for a program file.
    const fs::path files = fs::path(scratch.Path()) / "FILES";
    std::error_code ec;
    fs::create_directory(files, ec);
    CQV700crpArchive archive(definitions.string().c_str(), files.string().c_str(), 0);
    if (!archive.UnPackCrpFile(source.c_str()))
        return fail(err, "CRDS_CLI_ARCHIVE_DAMAGED", {source});
    std::vector<fs::path> texts;
    for (const auto& entry : fs::directory_iterator(files, ec))
        texts.push_back(entry.path());
    // A directory iterator promises no order; sorting by path makes the listing repeatable.
    std::sort(texts.begin(), texts.end());
    out << "#\t" << modelName << '\n';
    for (const fs::path& text : texts) {
        CQV700txtPgmFileRW file(text.string().c_str());
        if (!file.ReadPgmFile())
            return fail(err, "CRDS_CLI_ARCHIVE_DAMAGED", {source});
        const uint32_t length = file.GetRecordLength();
        // A record length that was not measured is printed as 0, so the third column is still a
        // number.
        out << CQV700txtRegOesPgmFile::GetFileNoFromFileName(text.string().c_str()) << '\t' << file.GetRecordCount()
            << '\t' << (length == CQV700txtPgmFileRW::NotMeasured ? 0 : length) << '\n';
    }
    return 0;
}

}  // namespace qv700::cli
