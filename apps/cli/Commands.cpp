/*
 * Carries out the qv700 commands on stores, branches, program files, archives and the whole
 * database. Results go to out as plain lines with tabs between columns, failures are reported
 * through fail, and the returned int is the exit status, 0 or 1. Commands on a store's files begin
 * with resolveStore, directly or through openItems, because the paths depend on its store and
 * model records. The CSV commands run the desktop flow while a ScopedAnswers object replies in
 * place of a user. addStore works in steps that build on each other and undoes the earlier ones
 * when a later one fails.
 */
#include "Commands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "QV700brc/QV700brc.h"
#include "QV700crp/Archive.h"
#include "QV700crp/CmnCsv.h"
#include "QV700crp/Crp.h"
#include "QV700csv/CsvExport.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/PgmFileRW.h"
#include "TextCodec.h"
#include "basekit/Helpers.h"
#include "basekit/Interaction.h"
#include "basekit/PgmHandle.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

constexpr const char* kModule = "qv700";

// Language text of a message with %1, %2 ... replaced by the arguments.
std::string message(const char* key, std::initializer_list<std::string> args = {})
{
    std::string text = LoadLangText(kModule, key);
    int n = 1;
    for (const std::string& arg : args) {
        std::string mark = "%";
        mark += std::to_string(n++);
        // Searching on from at + arg.size() steps over the text just put in; a file name that
        // itself contains %1 would otherwise be replaced without end.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

int fail(std::ostream& err, const char* key, std::initializer_list<std::string> args = {})
{
    // Handing back the status lets a command end with "return fail(...)". The helpers that answer
    // bool call it for the line alone and return false themselves.
    err << "qv700: " << message(key, args) << '\n';
    return 1;
}

// A text for a fixed-width field: it must fit (width includes the terminator)
// and must not break the one-line-per-record output.
bool checkText(const std::string& text, int width, const char* fieldKey, std::ostream& err)
{
    // The width passed by addStore and addBranch is the sizeof of the target array, so a text that
    // passes here is later copied by setField without being cut.
    if (text.size() > static_cast<size_t>(width - 1)) {
        fail(err, "CRDS_CLI_TEXT_TOO_LONG", {message(fieldKey), std::to_string(width - 1)});
        return false;
    }
    for (unsigned char c : text) {
        // Tab and newline fall below 0x20; inside a name they would split a column or a row of the
        // listings.
        if (c < 0x20 || c == 0x7F) {
            fail(err, "CRDS_CLI_TEXT_CONTROL", {message(fieldKey)});
            return false;
        }
    }
    return true;
}

template <size_t N>
void setField(char (&field)[N], const std::string& text)
{
    // Clearing the whole array first supplies the terminator and leaves no old bytes behind the
    // text. In an array of 5, "0000" fills four bytes and the fifth stays zero; a longer text is
    // cut to the first four.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Register model by number or identifying name; the default model when empty.
bool findRegisterModel(const std::string& wanted, MODEL_EDB* model)
{
    CQV700edbModel models;
    if (wanted.empty())
        return models.GetModelFromModelNo(CMdlInfo::GetDefaultActionECRId(), model) == 1;
    // The wanted text is compared with the number written out in decimal, so "7" finds model 7 but
    // "07" does not. The record is read into *model at each step, so after false it may hold a
    // model that did not match.
    for (int i = 0; i < models.GetModelCnt(); ++i) {
        if (models.GetModelFromIndex(i, model) == 1 &&
            (std::to_string(model->ModelNo) == wanted || wanted == model->ModelIndentName))
            return true;
    }
    return false;
}

std::string modelName(const CQV700edbModel& models, int modelNo)
{
    MODEL_EDB model{};
    // A number without a model record is shown as the number itself, which keeps the column filled
    // in the store listings.
    return models.GetModelFromModelNo(modelNo, &model) ? std::string(model.ModelIndentName) : std::to_string(modelNo);
}

std::string flag(char c)
{
    // A zero byte would go into the output as an unprintable character. addStore leaves ReadedData
    // at zero, so a new store shows "0" here until openArchive sets it to '1'.
    return c ? std::string(1, c) : std::string("0");
}

bool storeFolder(int storeNo, std::string* path)
{
    char base[QV700_PATH_BUF] = {};
    char name[QV700_PATH_BUF] = {};
    // AecrbsAddPath extends base in place, so the order of the three calls matters. *path is
    // written only when all of them succeeded.
    if (!CBasePath::GetDataBasePath(base) || !CBasePath::CreateStoreNoDirName(storeNo, name) ||
        !AecrbsAddPath(base, name))
        return false;
    *path = base;
    return true;
}

// Gives a store number back: without a record its folder would keep it taken.
void removeStoreFolder(int storeNo)
{
    std::string folder;
    std::error_code ec;
    // An error during removal is dropped, since addStore calls this on the way to reporting a
    // failure of its own.
    if (storeFolder(storeNo, &folder))
        fs::remove_all(folder, ec);
}

// Runs one whole-database operation with an optional folder argument.
bool runDatabaseOperation(int code, const std::string& folder, std::string* reason)
{
    HAECRDB db = AecrdbCreateDBC(0);
    if (!db) {
        *reason = message("CRDS_CLI_DB_OPEN_FAILED");
        return false;
    }
    // The folder argument is addressed by a language text, not by a fixed identifier, and restore
    // uses the same text as backup. A clear passes an empty folder, so no argument is set for it.
    const std::string argName = LoadLangText("Basekit", "CRDS_BACKUP");
    // The calls depend on each other, and && stops at the first that fails, so the operation does
    // not run with its folder argument unset.
    bool ok = AecrdbStartDatabase(db, code) && AecrdbSetDatabaseDialog(db, 0) &&
              (folder.empty() || AecrdbSetArgByString(db, argName.c_str(), folder.c_str())) &&
              AecrdbExecuteDatabase(db);
    if (ok)
        ok = AecrdbEndDatabase(db) == 1;
    // The error text is copied into the caller's string before AecrdbDeleteDBC, because it is read
    // through the handle that call gives up.
    if (!ok)
        *reason = AecrdbGetLastError(db);
    AecrdbDeleteDBC(db);
    return ok;
}

// A definitions section of the register or the OES layer, bound to a file.
template <class Base, class Plain, class Oes>
std::unique_ptr<Base> openSection(const char* path, bool oes)
{
    // Plain and Oes must both derive from Base for the result to convert. Base and the two classes
    // cannot be deduced from the arguments, so a caller names all three.
    if (oes)
        return std::make_unique<Oes>(path);
    return std::make_unique<Plain>(path);
}

// The program files of one terminal of a store.
std::unique_ptr<CQV700txtRegOesPgmFile> programFiles(int storeNo, bool oes)
{
    // The common base lets a caller treat both terminals alike; the kind is decided here once.
    if (oes)
        return std::make_unique<CQV700txtOesPgmFile>(storeNo);
    return std::make_unique<CQV700txtPgmFile>(storeNo);
}

// Answers given in advance to what a desktop flow would ask, installed for
// the life of the object; the flow's own messages go to `err`.
class ScopedAnswers : public CStreamInteraction {
public:
    explicit ScopedAnswers(std::ostream& err) : CStreamInteraction(err)
    {
        // Yes is the standing answer to the flow's questions, which includes the one about
        // replacing a file. A command must therefore have asked mayWrite before it creates this
        // object.
        SetQuestionAnswer(ECR_ANSWER_YES);
        SetEcrInteraction(this);
    }
    // The interaction is reset to none, not to an earlier one, so two of these objects must not
    // overlap: the end of the inner one would leave the outer one uninstalled.
    ~ScopedAnswers() override { SetEcrInteraction(nullptr); }
    // A copy would clear the interaction in its own destructor while the original still relied on
    // it.
    ScopedAnswers(const ScopedAnswers&) = delete;
    ScopedAnswers& operator=(const ScopedAnswers&) = delete;
};

// The store a command works on and the model of its terminal kind.
bool resolveStore(const StoreChoice& choice, STORE_EDB* store, MODEL_EDB* model, std::ostream& err)
{
    const int storeNo = choice.store ? *choice.store : CUserNo::GetActiveStoreNo();
    // The test covers the default alone. A number given with --store goes straight to the lookup
    // and, if unknown, is reported as not found.
    if (!choice.store && storeNo == QV700_NO_USER) {
        fail(err, "CRDS_CLI_NO_ACTIVE_STORE");
        return false;
    }
    CQV700edbStore stores;
    if (!stores.GetStoreFromStoreNo(storeNo, store)) {
        fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
        return false;
    }
    const int modelNo = choice.oes ? store->OesModelNo : store->RegModelNo;
    // The store record holds one model number for each terminal, and each kind has its own table.
    // Number and table are both chosen by choice.oes, so they cannot get mixed up.
    const bool found = choice.oes ? CQV700edbOesModel().GetModelFromModelNo(modelNo, model) == 1
                                  : CQV700edbModel().GetModelFromModelNo(modelNo, model) == 1;
    if (!found) {
        fail(err, choice.oes ? "CRDS_CLI_NO_OES_MODEL" : "CRDS_CLI_MODEL_NOT_FOUND", {std::to_string(modelNo)});
        return false;
    }
    return true;
}

}  // namespace

namespace {

// A handle bound to the files of one terminal of a store, and the code page of
// its model's texts.
bool openItems(const StoreChoice& choice, CPgmHandle& handle, std::string* codePage, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return false;
    char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
    // Without the definitions the handle cannot be used, so either failure ends the call before
    // the program file paths are set and before codePage is written.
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
    // Besides testing that the item exists, this fills find with the form and key record by which
    // getItem and setItem read and write.
    if (!handle.GetPGMItemFindData(find, ref.file, ref.item, ref.record)) {
        fail(err, "CRDS_CLI_NO_ITEM", {std::to_string(ref.file), std::to_string(ref.item)});
        return false;
    }
    return true;
}

}  // namespace

int getItem(const ItemRef& ref, const StoreChoice& choice, bool fromDefault, std::ostream& out, std::ostream& err)
{
    CPgmHandle handle;
    std::string codePage;
    tagPGMITEMFINDDATA find{};
    // The || keeps the order: findItem runs only on a handle that openItems has bound.
    if (!openItems(choice, handle, &codePage, err) || !findItem(handle, ref, &find, err))
        return 1;
    // Stored and default values differ only in the call made, so the text and number branches
    // below share this one reader. It uses find by reference and relies on findItem having filled
    // it.
    const auto read = [&](void* buffer, int* size) {
        return fromDefault ? handle.GetDefPGMItem(&find, find.nKeyRecord, buffer, size)
                           : handle.GetPGMItem(&find, find.nKeyRecord, buffer, size);
    };
    if (find.nForm == PGMITEM_FORM_TEXT) {
        // The extra byte leaves room for the terminator that std::string(text) needs, and the
        // buffer starts out all zero.
        char text[PGMITEM_TEXT_MAX + 1] = {};
        int size = sizeof text;
        if (!read(text, &size))
            return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
        std::string utf8;
        // DeleteSpace works on the bytes in the model's code page, before the conversion to UTF-8.
        // A text that cannot be converted is reported as a read failure instead of being printed
        // in part.
        if (!qv700::cli::toUtf8(DeleteSpace(std::string(text)), codePage, &utf8))
            return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
        out << utf8 << '\n';
        return 0;
    }
    // Starting from 0 leaves no undefined bytes if the read fills fewer than the four offered.
    uint32_t value = 0;
    int size = sizeof value;
    if (!read(&value, &size))
        return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
    out << value << '\n';
    return 0;
}

int setItem(const ItemRef& ref, const StoreChoice& choice, const std::string& value, std::ostream&, std::ostream& err)
{
    CPgmHandle handle;
    std::string codePage;
    tagPGMITEMFINDDATA find{};
    if (!openItems(choice, handle, &codePage, err) || !findItem(handle, ref, &find, err))
        return 1;
    int ok = 0;
    if (find.nForm == PGMITEM_FORM_TEXT) {
        std::string text;
        // The text is converted before anything is written, so one that the model's code page
        // cannot hold leaves the item as it was.
        if (!qv700::cli::fromUtf8(value, codePage, &text))
            return fail(err, "CRDS_CLI_ITEM_NO_CODEPAGE", {codePage});
        ok = handle.SetPGMItem(&find, find.nKeyRecord, text.c_str(), static_cast<int>(text.size()));
    } else {
        // Decimal digits only: no sign, no blanks, nothing that could wrap.
        if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos ||
            std::stoull(value) > 0xFFFFFFFFull)
            return fail(err, "CRDS_CLI_ITEM_BAD_VALUE", {value});
        // The test above admits 4294967295 and refuses 4294967296, which also has ten digits. Its
        // length limit comes before stoull, so neither conversion can throw for range and the cast
        // loses nothing.
        const uint32_t number = static_cast<uint32_t>(std::stoul(value));
        ok = handle.SetPGMItem(&find, find.nKeyRecord, &number, sizeof number);
    }
    // A write refused by the handle ends here for both forms, for example a value the item does
    // not accept.
    if (!ok)
        return fail(err, "CRDS_CLI_ITEM_BAD_VALUE", {value});
    return 0;
}

namespace {

std::string absolute(const std::string& path)
{
    std::error_code ec;
    // The file need not exist, so this serves output paths as well as input paths. When the system
    // cannot complete the path, it is used as it was given.
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A scratch folder in the temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char temp[QV700_PATH_BUF] = {};
        char file[QV700_PATH_BUF] = {};
        if (CBasePath::GetLocalTemporaryPath(temp) && CBasePath::CreateTempFileName(temp, "CHK", "", file)) {
            std::error_code ec;
            // The temporary name must be free before create_directory, which answers false if
            // anything is already there. m_path is set only after the folder was really made, so
            // an empty path tells of a failure.
            fs::remove(file, ec);
            if (fs::create_directory(file, ec))
                m_path = file;
        }
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // Without this test remove_all would be called for a folder that was never made. Errors go
        // into ec, since a destructor must not throw.
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// An output file is replaced only when asked to.
bool mayWrite(const std::string& target, bool force, std::ostream& err)
{
    std::error_code ec;
    if (fs::exists(target, ec) && !force) {
        fail(err, "CRDS_CLI_ARCHIVE_EXISTS", {target});
        return false;
    }
    return true;
}

bool mayRead(const std::string& source, std::ostream& err)
{
    std::error_code ec;
    // A missing file, a folder and a path that cannot be examined all answer false here and share
    // one message.
    if (!fs::is_regular_file(source, ec)) {
        fail(err, "CRDS_CLI_ARCHIVE_MISSING", {source});
        return false;
    }
    return true;
}

// The model named in an archive's file header, or "" when the file is not an
// archive of this suite (docs/converter.md).
std::string archiveModel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[128] = {};
    // All 128 bytes must be there, so a file cut off inside its header is turned away before the
    // name is looked at.
    if (!in.read(header, sizeof header) || std::memcmp(header, "QV700BIN", 8) != 0)
        return {};
    return std::string(header + 24, strnlen(header + 24, 21));
}

}  // namespace

int saveArchive(const std::string& path, const StoreChoice& choice, bool force, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string target = absolute(path);
    // PackCrpFile is handed the target itself, so the question of replacing a file has to be
    // settled first.
    if (!mayWrite(target, force, err))
        return 1;
    char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
    // The 0 asks for the register's paths, where openItems passes 1 for the OES terminal. An
    // archive is thus always made from the register's programming.
    if (!GetStorePathInfo(store.StoreNo, model, 0, definitions, mainte, defaults))
        return fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(store.StoreNo)});
    CQV700crpArchive archive(definitions, mainte, 0);
    if (!archive.PackCrpFile(target.c_str(), model.ModelIndentName, -1))
        return fail(err, "CRDS_CLI_ARCHIVE_SAVE_FAILED", {target});
    out << target << '\n';
    return 0;
}

int openArchive(const std::string& path, std::ostream& out, std::ostream& err)
{
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    // Multi mode needs an active store before the archive is opened, so the command stops here and
    // OpenCrpFile is not called.
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti && CUserNo::GetActiveStoreNo() == QV700_NO_USER)
        return fail(err, "CRDS_CLI_NO_ACTIVE_STORE");
    if (!CQV700cmnCrp().OpenCrpFile(source))
        return fail(err, "CRDS_CLI_ARCHIVE_OPEN_FAILED", {source});
    // As the launcher does: the store's data now counts as loaded.
    CQV700edbStore stores;
    STORE_EDB store{};
    // The store is looked up after OpenCrpFile has succeeded. If there is no record for the active
    // number, the command still ends with 0 and prints nothing.
    if (stores.GetStoreFromStoreNo(CUserNo::GetActiveStoreNo(), &store)) {
        store.ReadedData = '1';
        if (stores.UpdateStore(store) != 1)
            return fail(err, "CRDS_CLI_WRITE_FAILED");
        out << store.StoreNo << '\t' << store.StoreName << '\n';
    }
    return 0;
}

int inspectArchive(const std::string& path, std::ostream& out, std::ostream& err)
{
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    const std::string modelName = archiveModel(source);
    if (modelName.empty())
        return fail(err, "CRDS_CLI_ARCHIVE_FOREIGN", {source});
    // The model's shipped definitions give the layouts; a copy of them takes
    // the converter's folder setting, so the installation is never written.
    Machine_Information info{};
    // Registers are tried first: 0 means the name was found there, 1 sends it on to the OES lookup
    // below, which must then succeed. The value is passed to CQV700iniReg to pick the definitions
    // of the right kind.
    const int oes = CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindRegister, modelName.c_str(), &info) ? 0 : 1;
    if (oes && !CMdlInfo::GetMcnInfoForIndentName(CMdlInfo::KindOes, modelName.c_str(), &info))
        return fail(err, "CRDS_CLI_ARCHIVE_UNKNOWN_MODEL", {modelName});
    ScratchFolder scratch;
    char shipped[QV700_PATH_BUF] = {};
    const fs::path definitions = scratch.path() / (modelName + ".INI");
    // The empty path is tested first, because definitions would then be a relative name and the
    // copy would land in the current folder.
    if (scratch.path().empty() || !CQV700iniReg(modelName.c_str(), 1, oes).GetDefaultIniFilePath(shipped) ||
        !AecrbsCopyFileAtomic(shipped, definitions.string().c_str()))
        return fail(err, "CRDS_CLI_WRITE_FAILED");
    const fs::path files = scratch.path() / "FILES";
    std::error_code ec;
    fs::create_directory(files, ec);
    // The archive object gets the copied definitions and the FILES folder, both inside scratch.
    // Leaving the function by any return removes them together.
    CQV700crpArchive archive(definitions.string().c_str(), files.string().c_str(), 0);
    if (!archive.UnPackCrpFile(source.c_str()))
        return fail(err, "CRDS_CLI_ARCHIVE_DAMAGED", {source});
    std::vector<fs::path> texts;
    for (const auto& entry : fs::directory_iterator(files, ec))
        texts.push_back(entry.path());
    // The file system hands out entries in no fixed order; sorting makes two listings of one
    // archive comparable.
    std::sort(texts.begin(), texts.end());
    out << "#\t" << modelName << '\n';
    for (const fs::path& text : texts) {
        CQV700txtPgmFileRW file(text.string().c_str());
        // Rows are printed as the files are read, so if a later file fails, the earlier rows are
        // already out and status 1 marks the listing as incomplete.
        if (!file.ReadPgmFile())
            return fail(err, "CRDS_CLI_ARCHIVE_DAMAGED", {source});
        const uint32_t length = file.GetRecordLength();
        out << CQV700txtRegOesPgmFile::GetFileNoFromFileName(text.string().c_str()) << '\t' << file.GetRecordCount()
            << '\t' << (length == CQV700txtPgmFileRW::NotMeasured ? 0 : length) << '\n';
    }
    return 0;
}

int exportCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool force, std::ostream& out,
              std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string target = absolute(path);
    // ScopedAnswers replies yes when the export asks about replacing the file, so --force has to
    // be enforced here.
    if (!mayWrite(target, force, err))
        return 1;
    // The desktop export asks for the file and about replacing it.
    int ok = 0;
    {
        // The inner block ends the life of the answers as soon as the export is over, before its
        // result is reported.
        ScopedAnswers answers(err);
        answers.SetSaveFilePath(target);
        CQV700csvExport csv(fileNo, choice.oes ? 1 : 0);
        csv.SetStoreNo(store.StoreNo);
        ok = csv.ExportExecute();
    }
    if (!ok)
        return fail(err, "CRDS_CLI_CSV_EXPORT_FAILED", {std::to_string(fileNo)});
    out << target << '\n';
    return 0;
}

int importCsv(int fileNo, const std::string& path, const StoreChoice& choice, bool baseOnly, std::ostream& out,
              std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::string source = absolute(path);
    if (!mayRead(source, err))
        return 1;
    // The desktop import asks for the file and the range.
    int ok = 0;
    {
        ScopedAnswers answers(err);
        // The path is handed over as the reply to the flow's file question, which is why it was
        // checked by mayRead beforehand.
        answers.SetOpenFilePath(source);
        // Range 0 is the answer for baseOnly, 1 the answer otherwise.
        answers.SetRangeAnswer(baseOnly ? 0 : 1);
        ok = CQV700cmnCsv(fileNo, store.StoreNo, nullptr, choice.oes ? 1 : 0).ImportExecute();
    }
    if (!ok)
        return fail(err, "CRDS_CLI_CSV_IMPORT_FAILED", {std::to_string(fileNo)});
    const std::unique_ptr<CQV700txtRegOesPgmFile> files = programFiles(store.StoreNo, choice.oes);
    char target[QV700_PATH_BUF] = {};
    files->CreateMainteFullPath(fileNo, target);
    CQV700txtPgmFileRW imported(target);
    // The count is read back from the store's program file after the import, not taken from the
    // CSV. If that file cannot be read, 0 is printed and the status is still 0.
    out << fileNo << '\t' << (imported.ReadPgmFile() ? imported.GetRecordCount() : 0) << '\n';
    return 0;
}

int listFiles(const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const std::unique_ptr<CQV700txtRegOesPgmFile> files = programFiles(store.StoreNo, choice.oes);
    // The New... functions return raw pointers that the caller owns, so they go straight into
    // unique_ptr.
    std::unique_ptr<CQV700iniRegOesPGMFILES> list(
        files->NewCQV700iniRegOesPGMFILES(model.ModelIndentName, store.StoreNo));
    std::unique_ptr<CQV700iniRegOesFILEINF> info(
        files->NewCQV700iniRegOesFILEINF(model.ModelIndentName, store.StoreNo));
    for (int i = 0; i < list->GetValueCount(); ++i) {
        int fileNo = 0;
        char name[qv700::ini::kNameBufferSize] = {};
        list->GetValueFromIndex(i, &fileNo, name);
        char path[QV700_PATH_BUF] = {};
        // A file that has no path or cannot be read keeps 0 records but still gets its row, so the
        // listing shows all files the definitions name.
        int records = 0;
        if (files->CreateMainteFullPath(fileNo, path)) {
            CQV700txtPgmFileRW file(path);
            if (file.ReadPgmFile())
                records = file.GetRecordCount();
        }
        out << fileNo << '\t' << name << '\t' << records << '\t' << info->IsDataFile(fileNo) << '\t' << path << '\n';
    }
    return 0;
}

int showLayout(int fileNo, const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const bool oes = choice.oes;
    CQV700iniReg ini(model.ModelIndentName, store.StoreNo, oes ? 1 : 0);
    char path[QV700_PATH_BUF] = {};
    // Getting a path does not prove that the file is there, so both are tested before the sections
    // are opened on it.
    if (!ini.GetDbIniFilePath(path) || !fs::is_regular_file(path))
        return fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(store.StoreNo)});

    auto fileInf = openSection<CQV700iniRegOesFILEINF, CQV700iniFILEINF, CQV700iniOesFILEINF>(path, oes);
    Record_Information layout;
    if (!fileInf->GetFileDef(fileNo, &layout))
        return fail(err, "CRDS_CLI_NO_LAYOUT", {std::to_string(fileNo)});

    // Programmable fields carry their edit flags and masks; the others only
    // their place in the record.
    auto fileDef = openSection<CQV700iniRegOesFILExxxx, CQV700iniFILExxxx, CQV700iniOesFILExxxx>(path, oes);
    std::vector<FIELD_INFO> programmable(static_cast<size_t>(layout.fieldCount));
    // The vector is first made as large as the whole layout, then cut to the number of entries the
    // call reports. With 12 fields of which 5 are programmable, 5 entries remain.
    programmable.resize(
        static_cast<size_t>(fileDef->GetPGMFileField(fileNo, programmable.data(), layout.fieldCount, 0)));
    auto fieldInf = openSection<CQV700iniRegOesFIELDINF, CQV700iniFIELDINF, CQV700iniOesFIELDINF>(path, oes);
    auto titles = openSection<CQV700iniRegOesFIELDTITLES, CQV700iniFIELDTITLES, CQV700iniOesFIELDTITLES>(path, oes);
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field_Information& field = layout.fields[static_cast<size_t>(i)];
        // The buffer is cleared for each field, so a field without a title prints an empty column
        // and not the title before it.
        char title[QV700INI_FIELD_TITLE_SIZE + 1] = {};
        titles->GetValueFromFieldNo(field.fieldNo, title);
        out << i + 1 << '\t' << field.fieldNo << '\t' << field.byteLength << '\t' << field.isChar << '\t'
            << fieldInf->GetFieldAttribute(field.fieldNo) << '\t' << title;
        const FIELD_INFO* p = nullptr;
        // FIELD_INFO counts its index from 1 while i starts at 0, hence i + 1: the first field is
        // matched by index 1.
        for (const FIELD_INFO& f : programmable)
            if (f.index == i + 1)
                p = &f;
        // The mask may fill its array without a terminator, so its length is bounded by the array
        // size. Fields that are not programmable get three dashes to keep the number of columns
        // the same.
        if (p)
            out << '\t' << p->edit << '\t' << p->display << '\t'
                << std::string(p->mask, strnlen(p->mask, sizeof p->mask)) << '\n';
        else
            out << "\t-\t-\t-\n";
    }
    return 0;
}

int listModels(std::ostream& out, std::ostream&)
{
    CQV700edbModel registers;
    CQV700edbOesModel oes;
    // Both tables are reached through their common base, so one loop prints registers first and
    // OES models after them, told apart by the last column.
    const std::pair<const CQV700edbModelBase*, const char*> kinds[] = {{&registers, "ECR"}, {&oes, "OES"}};
    for (const auto& [models, kind] : kinds) {
        for (int i = 0; i < models->GetModelCnt(); ++i) {
            MODEL_EDB m{};
            if (models->GetModelFromIndex(i, &m))
                out << m.ModelNo << '\t' << m.ModelIndentName << '\t' << m.ModelViewName << '\t' << kind << '\n';
        }
    }
    return 0;
}

int listStores(std::ostream& out, std::ostream&)
{
    CQV700edbStore stores;
    CQV700edbModel models;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB s{};
        // A record that cannot be fetched is skipped. The model table is opened once outside the
        // loop and serves all rows.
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
    if (!stores.GetStoreFromStoreNo(storeNo, &s))
        return fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
    // The first seven columns match those of listStores. The raw model numbers follow, since the
    // fourth column may show a name in place of the number.
    out << s.StoreNo << '\t' << s.StoreName << '\t' << s.BranchNo << '\t' << modelName(models, s.RegModelNo) << '\t'
        << s.Clerk << '\t' << s.Comment << '\t' << s.Update << '\t' << s.RegModelNo << '\t' << s.OesModelNo << '\t'
        << s.ChangeBusinessDay << '\t' << flag(s.ReadedData) << '\n';
    return 0;
}

int addStore(const NewStore& request, std::ostream& out, std::ostream& err)
{
    if (request.name.empty())
        return fail(err, "CRDS_CLI_NAME_EMPTY");
    STORE_EDB s{};
    // The checks stop at the first bad text, so one line is reported. They come before anything is
    // created, so a refused request leaves nothing to undo.
    if (!checkText(request.name, sizeof s.StoreName, "CRDS_CLI_FIELD_NAME", err) ||
        !checkText(request.clerk, sizeof s.Clerk, "CRDS_CLI_FIELD_CLERK", err) ||
        !checkText(request.comment, sizeof s.Comment, "CRDS_CLI_FIELD_COMMENT", err))
        return 1;

    MODEL_EDB model{};
    if (!findRegisterModel(request.model, &model))
        return fail(err, "CRDS_CLI_MODEL_NOT_FOUND", {request.model});
    // Branch 0 means that the store belongs to no branch, so it is not looked up.
    if (request.branch != 0) {
        CQV700edbBranch branches;
        BRANCH_EDB b{};
        if (!branches.GetBranchFromBranchNo(request.branch, &b))
            return fail(err, "CRDS_CLI_BRANCH_NOT_FOUND", {std::to_string(request.branch)});
    }

    CQV700edbStore stores;
    const int storeNo = stores.GetNewStoreNo();
    // Two limits are tested: the number of records and the supply of free numbers, where 0 means
    // that none was left.
    if (stores.GetStoreCnt() >= QV700EDB_STORE_MAX || storeNo == 0)
        return fail(err, "CRDS_CLI_STORES_FULL");

    // The definitions copy makes the store's folder, which reserves its number.
    CQV700iniReg definitions(model.ModelIndentName, storeNo, 0);
    if (definitions.CopyDefaultIniFileToDbIniFile(0) != 1)
        return fail(err, "CRDS_CLI_DEFS_COPY_FAILED", {model.ModelIndentName});

    s.StoreNo = storeNo;
    setField(s.StoreName, request.name);
    setField(s.Clerk, request.clerk);
    setField(s.Comment, request.comment);
    s.BranchNo = request.branch;
    s.RegModelNo = model.ModelNo;
    s.RegSelType = '0';
    setField(s.ChangeBusinessDay, "0000");
    // The record was zeroed at its definition, so fields not set here, such as OesModelNo and
    // ReadedData, are stored as zero.
    AecrbsGetNowDateTime(s.Update);
    if (stores.AddStore(s) != 1) {
        // At this point the folder exists without a record, so the definitions copy is taken back
        // before the failure is reported.
        removeStoreFolder(storeNo);
        return fail(err, "CRDS_CLI_WRITE_FAILED");
    }
    // The store starts with the model's shipped programming.
    if (CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1) != 1) {
        // By now both the record and the folder exist. The record is deleted through a newly
        // constructed table, then the folder is removed, so the number can be given out again.
        CQV700edbStore reloaded;
        reloaded.DeleteStore(s);
        removeStoreFolder(storeNo);
        return fail(err, "CRDS_CLI_DEFAULTS_COPY_FAILED", {model.ModelIndentName});
    }
    // The number is printed only after the last step has succeeded, so a script that reads it gets
    // a store complete with its programming.
    out << storeNo << '\n';
    return 0;
}

int listBranches(std::ostream& out, std::ostream&)
{
    CQV700edbBranch branches;
    CQV700edbStore stores;
    for (int i = 0; i < branches.GetBranchCnt(); ++i) {
        BRANCH_EDB b{};
        // The last column is the number of stores in the branch, counted from the store table
        // opened above.
        if (branches.GetBranchFromIndex(i, &b))
            out << b.BranchNo << '\t' << b.BranchName << '\t' << b.Clerk << '\t' << b.Comment << '\t' << b.Update
                << '\t' << stores.GetStoreCntFromBranchNo(b.BranchNo) << '\n';
    }
    return 0;
}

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
    // The limit is tested before a number is drawn. Unlike addStore, this command makes a single
    // record and no folder, so a failed write leaves nothing to take back.
    if (branches.GetBranchCnt() >= QV700EDB_BRANCH_MAX)
        return fail(err, "CRDS_CLI_BRANCHES_FULL");
    b.BranchNo = branches.GetNewBranchNo();
    setField(b.BranchName, request.name);
    setField(b.Clerk, request.clerk);
    setField(b.Comment, request.comment);
    AecrbsGetNowDateTime(b.Update);
    if (branches.AddBranch(b) != 1)
        return fail(err, "CRDS_CLI_WRITE_FAILED");
    out << b.BranchNo << '\n';
    return 0;
}

int useStore(int storeNo, std::ostream& out, std::ostream& err)
{
    CQV700edbStore stores;
    STORE_EDB s{};
    if (!stores.GetStoreFromStoreNo(storeNo, &s))
        return fail(err, "CRDS_CLI_STORE_NOT_FOUND", {std::to_string(storeNo)});
    // The branch is taken from the store's own record, so the active branch and the active store
    // match.
    if (CUserNo::SetActiveUser(s.BranchNo, s.StoreNo, QV700_NO_USER) != 1)
        return fail(err, "CRDS_CLI_ACTIVATE_FAILED", {std::to_string(storeNo)});
    out << s.StoreNo << '\t' << s.StoreName << '\n';
    return 0;
}

int userMode(std::optional<int> mode, std::ostream& out, std::ostream& err)
{
    // Without a mode nothing is changed and the current one is printed. With one, the value is
    // read back after setting, so the output shows what is in force.
    if (mode && CUserNo::SetUserMode(*mode) != 1)
        return fail(err, "CRDS_CLI_MODE_FAILED");
    out << CUserNo::GetUserMode() << '\n';
    return 0;
}

int clearDatabase(std::ostream&, std::ostream& err)
{
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_CLEAR, {}, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_CLEAR"), reason});
    // The active numbers could still point to a store that the clear has removed, so they are
    // reset. This happens only after success; a failed clear leaves them alone.
    CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
    return 0;
}

int backupDatabase(const std::string& folder, std::ostream&, std::ostream& err)
{
    std::error_code ec;
    // An existing folder is accepted as it is; otherwise it has to be created before the operation
    // gets its path.
    if (!fs::is_directory(folder, ec) && !AecrbsMakeDirectoryEx(folder.c_str()))
        return fail(err, "CRDS_CLI_FOLDER_CREATE_FAILED", {folder});
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_BACKUP, folder, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_BACKUP"), reason});
    // The folder is recorded only once the backup has succeeded, so a failed run does not replace
    // the setting.
    CBasePath::SetBackupFolder(folder.c_str());
    return 0;
}

int restoreDatabase(const std::string& folder, std::ostream&, std::ostream& err)
{
    std::error_code ec;
    // Unlike a backup, a restore does not create the folder, since it has to read from it.
    if (!fs::is_directory(folder, ec))
        return fail(err, "CRDS_CLI_FOLDER_MISSING", {folder});
    std::string reason;
    if (!runDatabaseOperation(AECRDB_OP_RESTORE, folder, &reason))
        return fail(err, "CRDS_CLI_DB_OP_FAILED", {message("CRDS_CLI_OP_RESTORE"), reason});
    CBasePath::SetBackupFolder(folder.c_str());
    // As after a restore in the launcher: the first store becomes the active one.
    CQV700edbStore stores;
    STORE_EDB first{};
    // The first store is the one at index 0 of the table constructed after the restore. If the
    // restored data holds no store, the active numbers are reset, so they do not refer to one from
    // before.
    if (stores.GetStoreFromIndex(0, &first))
        CUserNo::SetActiveUser(first.BranchNo, first.StoreNo, QV700_NO_USER);
    else
        CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
    return 0;
}

}  // namespace qv700::cli
