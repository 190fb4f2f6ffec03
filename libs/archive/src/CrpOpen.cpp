// Archive open as one all-or-nothing change of the database.
//
// The new state is made in a staging folder beside the store folders, checked
// there, and then swapped in by renames that a journal lists:
//
//   <database>/.qv700-open.lock   held by the process that opens or recovers
//   <database>/.qv700-open/new/   the new state, laid out as the database folder
//   <database>/.qv700-open/old/   what the swap moved aside
//   <database>/.qv700-open/JOURNAL the swap's plan; written when the new state
//                                  is complete and checked, removed when the
//                                  swap is through
//
// Without a journal nothing live was touched yet, and a left-over staging
// folder is simply removed. With one, the swap is carried through: every step
// can be done again, so a swap cut short at any point ends the same way.
//
// The journal is only followed when it is exactly what an open writes: every
// line known, an `end` line last, and every entry a store folder name
// (STOREnnn, or plain names below it) that leads nowhere outside the database
// folder, not even through a symbolic link. Any other journal moves and
// removes nothing; the stores then wait for Settle (qv700 db recover, the
// launcher at start), which never uses such a journal's paths and decides
// from the staging folder and the store folders alone.

#include "CrpOpen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FileIo.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "QV700ini/ModelSections.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/TestPoint.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace qv700::crp {

namespace {

constexpr const char* kModule = "QV700crp";
constexpr const char* kStage = ".qv700-open";
constexpr const char* kLock = ".qv700-open.lock";
constexpr const char* kJournalHead = "QV700-OPEN 1";

// Every step of an open that changed something ends here: a fault point
// (rdl/TestPoint.h), where tests fail the step as a full disk would or end
// the process as a kill would. False: the step failed.
[[nodiscard]] bool step()
{
    return AecrbsTestPoint("archive open: step") != 0;
}

// The program's step handler (CQV700cmnCrpBase::SetOpenStepHandler).
CQV700cmnCrpBase::OpenStepFn g_stepFn = nullptr;
void* g_stepContext = nullptr;

void reach(CQV700cmnCrpBase::OpenStep openStep)
{
    if (g_stepFn)
        g_stepFn(g_stepContext, openStep);
}

struct Places {
    fs::path database;
    fs::path stage;
    fs::path fresh() const { return stage / "new"; }
    fs::path old() const { return stage / "old"; }
    fs::path journal() const { return stage / "JOURNAL"; }
    fs::path lock() const { return database / kLock; }
};

bool places(Places& p)
{
    char database[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(database))
        return false;
    p.database = database;
    p.stage = p.database / kStage;
    return true;
}

// The swap: what goes aside, what comes in and, for a reset, the one store
// record of the new database.
struct Plan {
    bool reset = false;
    int modelNo = 0;
    std::string update;
    std::string storeName;
    std::vector<std::string> out;  // relative to the database folder
    std::vector<std::string> in;
    // Which of the store facts a journal held well-formed (a damaged journal
    // may still tell them).
    bool kindRead = false;
    bool storeRead = false;
    // What the history records of the swap (not journalled: it is written
    // before the journal).
    int storeNo = 0;
    std::string liveFolder, freshFolder, historyFolder;
};

// There, whatever it is (a dangling symbolic link included).
bool present(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// "STOREnnn" as the runtime forms it for store nnn.
bool storeFolderName(const std::string& name)
{
    if (name.size() != 8 || name.rfind("STORE", 0) != 0 || name.find_first_not_of("0123456789", 5) != std::string::npos)
        return false;
    char formed[16] = {};
    return CBasePath::CreateStoreNoDirName(std::atoi(name.c_str() + 5), formed) && name == formed;
}

// `path`, with every symbolic link on its way followed, is inside the
// database folder.
bool insideDatabase(const Places& p, const fs::path& path)
{
    std::error_code ec1, ec2;
    const fs::path base = fs::weakly_canonical(p.database, ec1);
    const fs::path real = fs::weakly_canonical(path, ec2);
    if (ec1 || ec2)
        return false;
    const fs::path rel = real.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// A journal entry as the open writes it: a store folder name, or plain names
// below one, relative to the database folder; and wherever the swap moves it
// (its live place, old/, new/), it stays inside the database folder.
bool safeEntry(const Places& p, const std::string& rel)
{
    if (rel.empty() || rel.find_first_of("\\:") != std::string::npos)
        return false;
    const fs::path path(rel);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    bool first = true;
    for (const fs::path& part : path) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == ".." || (first && !storeFolderName(name)))
            return false;
        first = false;
    }
    return insideDatabase(p, p.database / path) && insideDatabase(p, p.old() / path) &&
           insideDatabase(p, p.fresh() / path);
}

bool digits(const std::string& text, size_t most)
{
    return text.size() <= most && text.find_first_not_of("0123456789") == std::string::npos;
}

bool writeJournal(const Places& p, const Plan& plan)
{
    std::string text = std::string(kJournalHead) + "\n";
    text += plan.reset ? "kind reset\n" : "kind files\n";
    text += "model " + std::to_string(plan.modelNo) + "\n";
    text += "update " + plan.update + "\n";
    text += "name " + plan.storeName + "\n";
    for (const std::string& rel : plan.out)
        text += "out " + rel + "\n";
    for (const std::string& rel : plan.in)
        text += "in " + rel + "\n";
    text += "end\n";
    // Flushed and renamed into place: its presence is the commit.
    return AecrbsWriteFileAtomic(p.journal().string().c_str(), text.data(), text.size()) == 1;
}

enum class Journal {
    Valid,    // as an open writes it: to be carried through
    Damaged,  // cut short, an unknown or repeated line, or not a file
    Unsafe,   // an entry that is no store folder of the database
};

// Reads the journal strictly. Whatever it says well-formed goes into `plan`
// (kindRead, storeRead), even when it is not valid as a whole.
Journal readJournal(const Places& p, Plan& plan)
{
    std::error_code ec;
    if (fs::symlink_status(p.journal(), ec).type() != fs::file_type::regular)
        return Journal::Damaged;
    std::ifstream in(p.journal(), std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    if (!in || text.empty() || text.back() != '\n')
        return Journal::Damaged;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kJournalHead)
        return Journal::Damaged;
    bool damaged = false, unsafe = false, ended = false;
    bool kind = false, model = false, update = false, name = false;
    while (std::getline(lines, line)) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (ended) {
            damaged = true;  // nothing follows the end
        } else if (key == "kind" && !kind && (value == "reset" || value == "files")) {
            kind = true;
            plan.reset = value == "reset";
        } else if (key == "model" && !model && !value.empty() && digits(value, 9)) {
            model = true;
            plan.modelNo = std::atoi(value.c_str());
        } else if (key == "update" && !update && digits(value, 12)) {
            update = true;
            plan.update = value;
        } else if (key == "name" && !name && blank != std::string::npos && value.find('\r') == std::string::npos) {
            name = true;
            plan.storeName = value;
        } else if ((key == "out" || key == "in") && safeEntry(p, value)) {
            (key == "out" ? plan.out : plan.in).push_back(value);
        } else if (key == "out" || key == "in") {
            unsafe = true;
        } else if (line == "end") {
            ended = true;
        } else {
            damaged = true;
        }
    }
    plan.kindRead = kind;
    plan.storeRead = model && update && name;
    if (unsafe)
        return Journal::Unsafe;
    return damaged || !ended || !kind || !plan.storeRead ? Journal::Damaged : Journal::Valid;
}

// One rename of the swap. Done already when the source is gone or the target
// is there (a target named twice, like STORE001 going aside and coming in,
// only ever has its first move left to do while it is still in place).
bool moveOnce(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::exists(from, ec) || fs::exists(to, ec))
        return true;
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    return step() && !ec;
}

// The records of a reset: the tables emptied and store 1 added. Runs while no
// store folder is in place (they went aside, the new one is not in yet).
bool resetRecords(const Plan& plan)
{
    if (!CQV700mntSysInit().ClearDataBase())
        return false;
    if (!step())
        return false;
    STORE_EDB store{};
    store.StoreNo = 1;
    std::snprintf(store.StoreName, sizeof store.StoreName, "%s", plan.storeName.c_str());
    store.RegModelNo = plan.modelNo;
    store.OesModelNo = 0;
    std::strcpy(store.ChangeBusinessDay, "0000");
    std::snprintf(store.Update, sizeof store.Update, "%s", plan.update.c_str());
    if (CQV700edbStore().AddStore(store) != 1)
        return false;
    // Store 1 gets its register block as every new store does.
    if (CQV700edbRegister(1).SetRegister(CQV700edbRegOesBase::MakeStoreBlock(1, {}, store.Update)) != 1)
        return false;
    if (!step())
        return false;
    return true;
}

// Carries the journal's swap through; every step may have been done before.
bool applyPlan(const Places& p, const Plan& plan)
{
    for (const std::string& rel : plan.out)
        if (!moveOnce(p.database / rel, p.old() / rel))
            return false;
    std::error_code ec;
    bool pending = false;
    for (const std::string& rel : plan.in)
        pending = pending || fs::exists(p.fresh() / rel, ec);
    // The records change before the new folders come in: once they are in,
    // the records are done, and a clear (which also removes store folders)
    // must not run again.
    if (plan.reset && pending && !resetRecords(plan))
        return false;
    for (const std::string& rel : plan.in) {
        if (!moveOnce(p.fresh() / rel, p.database / rel))
            return false;
        if (!fs::exists(p.database / rel, ec))
            return false;
    }
    if (plan.reset) {
        if (CUserNo::SetActiveUser(0, 1, QV700_NO_USER) != 1)
            return false;
        if (!step())
            return false;
    }
    // Through: the journal goes first, then what the swap left aside.
    if (!fs::remove(p.journal(), ec) && ec)
        return false;
    // Done: a step that fails from here on changes nothing.
    static_cast<void>(step());
    fs::remove_all(p.stage, ec);
    // The gateway's observer hears of each store whose programming came in.
    for (const std::string& rel : plan.in) {
        const fs::path entry(rel);
        const std::string store = entry.begin()->string();
        const int storeNo = store.size() == 8 ? std::atoi(store.c_str() + 5) : 0;
        if (storeNo <= 0)
            continue;
        const bool oes = std::distance(entry.begin(), entry.end()) > 1 && std::next(entry.begin())->string() == "OES";
        AecrbsNotifyPgmChange(storeNo, oes ? 1 : 0, -1, (p.database / rel).string().c_str());
    }
    return true;
}

// Under the lock: a staging folder without a journal is thrown away, one
// with a valid journal is carried through. Any other journal is left with
// everything as it is (false): Settle decides.
bool recoverLocked(const Places& p)
{
    std::error_code ec;
    if (!present(p.stage))
        return true;
    if (!present(p.journal())) {
        fs::remove_all(p.stage, ec);
        return !ec;
    }
    Plan plan;
    if (readJournal(p, plan) != Journal::Valid)
        return false;
    return applyPlan(p, plan);
}

// What the open made below `folder` (old/ or new/): store folders for a
// reset, the store's terminal MAINTE folders otherwise. False when the folder
// holds anything an open does not put there.
bool listMade(const fs::path& folder, bool reset, std::vector<std::string>& made)
{
    made.clear();
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(folder, ec).type();
    if (type == fs::file_type::not_found)
        return true;
    if (type != fs::file_type::directory)
        return false;
    auto realFolder = [](const fs::directory_entry& entry) {
        std::error_code e;
        return entry.symlink_status(e).type() == fs::file_type::directory;
    };
    for (const auto& store : fs::directory_iterator(folder, ec)) {
        const std::string name = store.path().filename().string();
        if (!storeFolderName(name) || !realFolder(store))
            return false;
        if (reset) {
            made.push_back(name);
            continue;
        }
        for (const auto& terminal : fs::directory_iterator(store.path(), ec)) {
            if (!realFolder(terminal))
                return false;
            for (const auto& mainte : fs::directory_iterator(terminal.path(), ec)) {
                if (mainte.path().filename() != "MAINTE" || !realFolder(mainte))
                    return false;
                made.push_back(name + "/" + terminal.path().filename().string() + "/MAINTE");
            }
        }
    }
    std::sort(made.begin(), made.end());
    return !ec;
}

// The store folders in place in the database folder.
std::vector<std::string> liveStores(const Places& p)
{
    std::vector<std::string> stores;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(p.database, ec)) {
        const std::string name = entry.path().filename().string();
        if (storeFolderName(name))
            stores.push_back(name);
    }
    std::sort(stores.begin(), stores.end());
    return stores;
}

struct Settlement {
    CQV700cmnCrpBase::OpenRecovery result = CQV700cmnCrpBase::RecoveryUndecided;
    const char* why = "";  // the reason when undecided
};

// Settles an open whose journal is not valid. Its paths are not used: the
// plan comes from what the open left in the staging folder and the store
// folders in place. An open moves the live folders aside before the new ones
// come in, and (reset) changes the records only when every live folder is
// aside; so while nothing is aside the database is as it was and the staging
// folder can go, and once something is, only finishing leads to a whole
// state.
Settlement settleDamaged(const Places& p, Plan facts)
{
    using R = CQV700cmnCrpBase;
    std::error_code ec;
    auto undo = [&]() -> Settlement {
        fs::remove_all(p.stage, ec);
        return {ec ? R::RecoveryFailed : R::RecoveryUndone, ""};
    };
    const std::vector<std::string> live = liveStores(p);
    std::vector<std::string> aside, staged;
    if (!facts.kindRead) {
        // Without its kind the layout of the folders cannot be read; only an
        // open that set nothing aside yet can be told apart.
        const bool nothingAside = !present(p.old()) || fs::is_empty(p.old(), ec);
        if (nothingAside && !live.empty())
            return undo();
        return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_KIND"};
    }
    if (!listMade(p.old(), facts.reset, aside) || !listMade(p.fresh(), facts.reset, staged))
        return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_FOREIGN"};
    Plan plan;
    plan.reset = facts.reset;
    plan.modelNo = facts.modelNo;
    plan.update = facts.update;
    plan.storeName = facts.storeName;
    if (!facts.reset) {
        if (aside.empty())
            return undo();
        // Every folder set aside has its new one, waiting or in place.
        for (const std::string& rel : aside)
            if (!present(p.fresh() / rel) && !present(p.database / rel))
                return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_MISSING"};
        for (const std::string& rel : staged)
            if (present(p.database / rel) && present(p.old() / rel))
                return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_FOREIGN"};
        plan.out = staged;
        plan.in = staged;
    } else {
        char first[16] = {};
        CBasePath::CreateStoreNoDirName(1, first);
        if (staged.size() > 1 || (staged.size() == 1 && staged[0] != first))
            return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_FOREIGN"};
        if (staged.empty()) {
            // The new store is in: the records were made before it came.
            if (!present(p.database / first))
                return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_MISSING"};
        } else {
            if (aside.empty() && !live.empty())
                return undo();
            // The records are made again: the journal must still tell them.
            if (!facts.storeRead)
                return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_STORE"};
            for (const std::string& name : live) {
                if (std::find(aside.begin(), aside.end(), name) != aside.end())
                    return {R::RecoveryUndecided, "CRDS_RECOVER_WHY_FOREIGN"};
            }
            plan.out = live;
            plan.in = staged;
        }
    }
    return {applyPlan(p, plan) ? R::RecoveryFinished : R::RecoveryFailed, ""};
}

// Under the lock: settles whatever an interrupted open left.
Settlement settleLocked(const Places& p)
{
    using R = CQV700cmnCrpBase;
    std::error_code ec;
    if (!present(p.stage))
        return {R::RecoveryNothing, ""};
    if (!present(p.journal())) {
        // Not committed: nothing live was touched.
        fs::remove_all(p.stage, ec);
        return {ec ? R::RecoveryFailed : R::RecoveryUndone, ""};
    }
    Plan plan;
    if (readJournal(p, plan) == Journal::Valid)
        return {applyPlan(p, plan) ? R::RecoveryFinished : R::RecoveryFailed, ""};
    return settleDamaged(p, plan);
}

// The header line of a program text file names its model: "H","<name>".
bool namesModel(const std::string& header, const std::string& model)
{
    if (header.compare(0, 5, "\"H\",\"") != 0 && header.compare(0, 5, "\"h\",\"") != 0)
        return false;
    const size_t end = header.find('"', 5);
    return end != std::string::npos && header.compare(5, end - 5, model) == 0;
}

// The program files in `folder` are at least one, and all of them belong to
// `model`.
bool holdsModelFiles(const fs::path& folder, const std::string& model)
{
    int files = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("FILE", 0) != 0)
            continue;
        LineReader in(entry.path().string());
        std::string line, header;
        if (!in.Next(line) || !in.Next(header) || !namesModel(header, model))
            return false;
        ++files;
    }
    return !ec && files > 0;
}

std::string relativeTo(const fs::path& path, const fs::path& base)
{
    std::error_code ec;
    const fs::path rel = fs::relative(path, base, ec);
    if (ec || rel.empty() || *rel.begin() == "..")
        return {};
    return rel.generic_string();
}

// The program files a reset gives store 1 besides the archive's: the model's
// shipped ones.
bool addShippedFiles(const std::string& definitions, const fs::path& shipped, const fs::path& folder)
{
    std::string path = definitions;
    CQV700iniPGMFILES list(path.data());
    for (int i = 0; i < list.GetValueCount(); ++i) {
        int no = 0;
        list.GetValueFromIndex(i, &no);
        char name[32];
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", no);
        std::error_code ec;
        if (fs::exists(folder / name, ec) || !fs::is_regular_file(shipped / name, ec))
            continue;
        if (!AecrbsCopyFileAtomic((shipped / name).string().c_str(), (folder / name).string().c_str()))
            return false;
    }
    return true;
}

// The files of the store's program folder that the archive does not hold stay
// as they are: copied beside the new ones.
bool keepOtherFiles(const fs::path& live, const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(live, ec))
        return true;
    for (const auto& entry : fs::directory_iterator(live, ec)) {
        const fs::path target = folder / entry.path().filename();
        std::error_code e;
        if (fs::exists(target, e))
            continue;
        if (entry.is_regular_file(e)) {
            if (!AecrbsCopyFileAtomic(entry.path().string().c_str(), target.string().c_str()))
                return false;
        } else {
            fs::copy(entry.path(), target, fs::copy_options::recursive, e);
            if (e)
                return false;
        }
    }
    return !ec;
}

// Makes the new state in the staging folder and checks it; fills `plan`.
bool stage(const Places& p, const OpenRequest& request, Plan& plan)
{
    std::error_code ec;
    char buffer[QV700_PATH_BUF] = {};
    std::string definitions;
    fs::path folder;
    fs::path live;
    if (request.reset) {
        // Store 1 of the model, made from its shipped definitions.
        char store[16] = {}, terminal[16] = {};
        if (!CBasePath::CreateStoreNoDirName(1, store) || !CBasePath::CreateModelNoDirName(terminal) ||
            !CQV700iniReg(request.modelIndentName.c_str(), 1, 0).GetDbIniFilePath(buffer))
            return false;
        const std::string defs = relativeTo(buffer, p.database);
        if (defs.empty())
            return false;
        definitions = (p.fresh() / defs).string();
        folder = p.fresh() / store / terminal / "MAINTE";
        char shipped[QV700_PATH_BUF] = {};
        if (!CQV700iniReg(request.modelIndentName.c_str(), 1, 0).GetDefaultIniFilePath(shipped) ||
            !fs::create_directories(folder, ec) || !AecrbsCopyFileAtomic(shipped, definitions.c_str()))
            return false;
        plan.reset = true;
        plan.modelNo = request.modelNo;
        plan.storeName = request.storeName;
        char now[16] = {};
        AecrbsGetNowDateTime(now);
        plan.update = now;
        std::vector<fs::path> stores;
        for (const auto& entry : fs::directory_iterator(p.database, ec)) {
            char name[16] = {};
            const std::string entryName = entry.path().filename().string();
            const int no =
                entryName.size() == 8 && entryName.rfind("STORE", 0) == 0 ? std::atoi(entryName.c_str() + 5) : 0;
            if (no >= 1 && CBasePath::CreateStoreNoDirName(no, name) && entryName == name)
                plan.out.push_back(entryName);
        }
        if (ec)
            return false;
        plan.in.push_back(store);
        plan.storeNo = 1;
        plan.liveFolder = (p.database / store / terminal / "MAINTE").string();
        plan.historyFolder = (p.fresh() / store).string();
    } else {
        // The active store's program folder, with its own definitions (only
        // read).
        definitions = request.definitions;
        live = request.programFolder;
        const std::string rel = relativeTo(live, p.database);
        if (rel.empty())
            return false;
        folder = p.fresh() / rel;
        if (!fs::create_directories(folder, ec))
            return false;
        if (fs::exists(live, ec))
            plan.out.push_back(rel);
        plan.in.push_back(rel);
        plan.storeNo = request.storeNo;
        plan.liveFolder = live.string();
    }
    plan.freshFolder = folder.string();
    if (!step())
        return false;

    reach(CQV700cmnCrpBase::OpenStepConvert);
    // The converter reads the archive where it is (an archive is its binary
    // file byte for byte) and the files are split straight into the staging
    // folder: what is checked is what comes in.
    CQV700crpArchive archive(definitions.c_str(), folder.string().c_str(), 0);
    if (!ArchiveOpen::Split(archive, request.archive))
        return false;
    if (!step())
        return false;
    reach(CQV700cmnCrpBase::OpenStepCopy);
    if (request.reset) {
        char shipped[QV700_PATH_BUF] = {};
        CQV700iniReg(request.modelIndentName.c_str(), 1, 0).GetDefaultIniFilePath(shipped);
        if (!addShippedFiles(definitions, fs::path(shipped).parent_path() / "DEFAULT", folder))
            return false;
    } else if (!keepOtherFiles(live, folder)) {
        return false;
    }
    if (!step())
        return false;
    reach(CQV700cmnCrpBase::OpenStepVerify);
    // What comes in must make an archive again: packed and converted once
    // more. The binary file is the archive byte for byte, so the check ends
    // there.
    if (!ArchiveOpen::Repack(archive))
        return false;
    if (!step())
        return false;
    return true;
}

}  // namespace

bool ArchiveOpen::Split(CQV700crpArchive& archive, const std::string& path)
{
    if (!IsFile(path) || !PutPath(AbsolutePath(path), archive.m_szCrpFilePath))
        return false;
    int read = 0;
    if (archive.m_szCrpFilePath[0] && !std::strchr(archive.m_szCrpFilePath, '"')) {
        // Read where it is: the converter is given the archive's folder and
        // name, and the object must not delete it afterwards.
        std::memcpy(archive.m_szBinFilePath, archive.m_szCrpFilePath, sizeof archive.m_szBinFilePath);
        read = archive.ConvertBinaryFileToPackTextFile();
        archive.m_szBinFilePath[0] = '\0';
    } else {
        // A name the command line cannot carry goes through a working copy.
        read = archive.ConvertCrpFileToBinaryFile() && archive.ConvertBinaryFileToPackTextFile();
    }
    // A converter that could not read the archive has said so itself.
    if (!read)
        return false;
    const fs::path folder = archive.m_szPgmFolderPath;
    char name[21] = {};
    CQV700iniReg(archive.m_szIniFilePath, 1).GetModelIndentName(name);
    if (!archive.ConvertPackTextFileToPgmFile() || !holdsModelFiles(folder, name)) {
        EcrMessageBox(kModule, AecrbsFileFaultKey("CRDS_ERR_CRPFOREIGN"), "", ECR_ICON_STOP);
        return false;
    }
    return true;
}

bool ArchiveOpen::Repack(CQV700crpArchive& archive)
{
    return archive.ConvertPgmFileToPackTextFile(-1, -1, -1, 0) && archive.ConvertPackTextFileToBinaryFile(nullptr);
}

int ArchiveOpen::Recover()
{
    Places p;
    if (!places(p) || !present(p.stage))
        return 1;
    CFileLock lock(p.lock().string().c_str());
    if (!lock.IsLocked())
        return 1;  // another program is opening an archive right now
    return recoverLocked(p) ? 1 : 0;
}

int ArchiveOpen::Interrupted()
{
    Places p;
    if (!places(p) || !present(p.journal()))
        return 0;
    CFileLock lock(p.lock().string().c_str());
    // A journal while another program holds the lock is its running swap.
    return lock.IsLocked() && present(p.journal()) ? 1 : 0;
}

int ArchiveOpen::Settle(std::string* report)
{
    Places p;
    Settlement settled{CQV700cmnCrpBase::RecoveryNothing, ""};
    if (places(p) && present(p.stage)) {
        CFileLock lock(p.lock().string().c_str());
        settled = lock.IsLocked() ? settleLocked(p) : Settlement{CQV700cmnCrpBase::RecoveryBusy, ""};
    }
    if (report) {
        static const char* const keys[] = {"",
                                           "CRDS_RECOVER_NOTHING",
                                           "CRDS_RECOVER_FINISHED",
                                           "CRDS_RECOVER_UNDONE",
                                           "CRDS_RECOVER_UNDECIDED",
                                           "CRDS_RECOVER_FAILED",
                                           "CRDS_RECOVER_BUSY"};
        std::string text = LoadLangText(kModule, keys[settled.result]);
        const std::pair<const char*, std::string> args[] = {
            {"%1", settled.why[0] ? LoadLangText(kModule, settled.why) : std::string()},
            {"%2", p.stage.string()},
        };
        for (const auto& [mark, arg] : args)
            if (const size_t at = text.find(mark); at != std::string::npos)
                text.replace(at, 2, arg);
        *report = text;
    }
    return settled.result;
}

int ArchiveOpen::Open(const OpenRequest& request)
{
    reach(CQV700cmnCrpBase::OpenStepCheck);
    Places p;
    if (!places(p) || !AecrbsMakeDirectoryEx(p.database.string().c_str()))
        return 0;
    // One open at a time; a second one waits a few seconds (saying so), then
    // fails.
    CFileLock lock(p.lock().string().c_str());
    if (!EcrWaitForLock(lock) || !recoverLocked(p))
        return 0;
    std::error_code ec;
    fs::remove_all(p.stage, ec);
    Plan plan;
    // The swap is the change gateway's multi-file form: its step comes before
    // the journal commits anything.
    if (ec || !fs::create_directories(p.fresh(), ec) || !stage(p, request, plan) ||
        !AecrbsPgmChangeBegin(plan.storeNo, {PgmFolderSwap{0, plan.liveFolder, plan.freshFolder}},
                              plan.historyFolder.empty() ? nullptr : plan.historyFolder.c_str()) ||
        !writeJournal(p, plan)) {
        fs::remove_all(p.stage, ec);
        return 0;
    }
    // Committed: from here the new state is what the database becomes, now
    // or, when this is cut short, at the next start of an archive entry.
    reach(CQV700cmnCrpBase::OpenStepSwap);
    if (step() && applyPlan(p, plan))
        return 1;
    // A step of the swap failed: carried through once more at once, so the
    // program goes on with the new state when it can; when not, the journal
    // stays for the next archive entry and the open reports its failure.
    return recoverLocked(p) ? 1 : 0;
}

}  // namespace qv700::crp

void CQV700cmnCrpBase::SetOpenStepHandler(OpenStepFn fn, void* context)
{
    qv700::crp::g_stepFn = fn;
    qv700::crp::g_stepContext = context;
}
