/*
 * Puts writes, copies, removals, moves and restores of files behind one gateway, which records a
 * change in the store's history before touching the file and tells an observer afterwards. Whether
 * a file counts as a store's working program file is read from its path by AecrbsPgmFileOfPath;
 * other files are replaced without recording. The order for a working file is fault point,
 * recording begun, replacement, recording finished, observer called. Scope texts and the gateway
 * flag belong to the thread, while the program name and the observer are shared by the process
 * under one mutex.
 */
#include "rdl/PgmChange.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "PgmChangeGuard.h"
#include "PgmHistoryRecord.h"
#include "rdl/AtomicFileWriter.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/TestPoint.h"

namespace fs = std::filesystem;

namespace {

// Guards the program name, the observer and its context below; the thread_local state needs no
// lock.
std::mutex g_mutex;
std::string g_program;
PgmChangeObserver g_observer = nullptr;
void* g_context = nullptr;

// The open scopes of this thread, outermost first: their descriptions and
// notes.
thread_local std::vector<std::pair<std::string, std::string>> t_scopes;
// Set while this thread writes through the gateway.
thread_local bool t_inGateway = false;

// Folds `text` alone, so `upper` must be given in upper case already.
bool equalsUpper(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i])
            return false;
    return true;
}

// "FILEnnnP.TXT" -> nnn, else -1.
int fileNoOfName(const std::string& name)
{
    // The length test comes first: it makes the substr calls and the digit positions 4 to 6 valid.
    if (name.size() != 12 || !equalsUpper(name.substr(0, 4), "FILE") || !equalsUpper(name.substr(7), "P.TXT"))
        return -1;
    int n = 0;
    for (int i = 4; i < 7; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[static_cast<size_t>(i)])))
            return -1;
        // "FILE104P.TXT" builds up 1, 10, 104.
        n = n * 10 + (name[static_cast<size_t>(i)] - '0');
    }
    return n;
}

// "STOREnnn" -> nnn, else 0.
int storeNoOfName(const std::string& name)
{
    // 0 doubles as the failure value, so "STORE000" is no store either; the caller tests for
    // numbers below 1.
    if (name.size() != 8 || !equalsUpper(name.substr(0, 5), "STORE"))
        return 0;
    int n = 0;
    for (int i = 5; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[static_cast<size_t>(i)])))
            return 0;
        n = n * 10 + (name[static_cast<size_t>(i)] - '0');
    }
    return n;
}

// Compares by file identity, so two spellings of one folder match. When the system cannot answer,
// for instance because a folder is missing, the normalised paths are compared instead.
bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    if (!ec)
        return same;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

void notify(int storeNo, int oes, int fileNo, const std::string& path)
{
    PgmChangeObserver observer = nullptr;
    void* context = nullptr;
    PgmChangeEvent change;
    {
        // Copies everything shared under the lock and calls the observer after releasing it: an
        // observer that asks for the program name would otherwise block on this same mutex. An
        // observer exchanged meanwhile can still get this one call, with its old context.
        std::lock_guard lock(g_mutex);
        observer = g_observer;
        context = g_context;
        change.program = g_program;
    }
    if (!observer)
        return;
    change.storeNo = storeNo;
    change.oes = oes;
    change.fileNo = fileNo;
    change.path = path;
    change.description = CPgmChangeScope::Description();
    change.note = CPgmChangeScope::Note();
    observer(change, context);
}

// Marks this thread as writing through the gateway while it lives.
class InGateway {
public:
    // Keeps the former value, so that the end of a nested mark leaves the outer one standing.
    InGateway() : m_was(t_inGateway) { t_inGateway = true; }
    ~InGateway() { t_inGateway = m_was; }
    InGateway(const InGateway&) = delete;
    InGateway& operator=(const InGateway&) = delete;

private:
    bool m_was;
};

// The gateway's own step for a store's working file: its fault point. False
// (the cause recorded as a full disk) when a test fails it.
bool passGateway()
{
    if (AecrbsTestPoint("program file change"))
        return true;
    AecrbsNoteWriteError(ENOSPC);
    return false;
}

// One replacement of `target` by `replace`, which gives it `bytes`: a
// store's working program file passes the gateway's fault point, is recorded
// in the store's history before it is replaced and, once in place, reaches
// the observer; any other file is just replaced. A roll-back (`rollBack`)
// passes no fault point and is not refused when its recording fails: the
// file goes back, and the history then finds it changed outside the suite.
template <class Replace>
int replaceThroughGateway(const char* target, bool rollBack, const qv700::rdl::history::NewBytes& bytes,
                          Replace replace)
{
    if (!target || !*target)
        return 0;
    int storeNo = 0, oes = 0, fileNo = 0;
    const bool working = AecrbsPgmFileOfPath(target, &storeNo, &oes, &fileNo) == 1;
    if (working && !rollBack && !passGateway())
        return 0;
    // Stays idle for a file that is not a working one, because Begin is then not reached; both
    // calls of Finish below do nothing in that case.
    qv700::rdl::history::FileRecording recording;
    if (working && !recording.Begin(storeNo, oes, fileNo, target, bytes) && !rollBack)
        return 0;
    // Raised before the replacement, since RefusedOutsideGateway answers yes for a working file
    // while the flag is down.
    InGateway gateway;
    if (!replace()) {
        // The file still has its old content, so the row written by Begin is withdrawn.
        recording.Finish(false);
        return 0;
    }
    // A kill from here leaves the file replaced and its entry unsettled: the
    // next reading of the history keeps the entry.
    AecrbsTestPointNamed("history: replaced");
    recording.Finish(true);
    // Comes after Finish, so that an observer that reads the history normally finds the change
    // confirmed.
    if (working)
        notify(storeNo, oes, fileNo, target);
    return 1;
}

}  // namespace

namespace qv700::rdl {

bool InsideGateway()
{
    return t_inGateway;
}

int ScopeDepth()
{
    return static_cast<int>(t_scopes.size());
}

bool RefusedOutsideGateway(const fs::path& target)
{
    if (t_inGateway)
        return false;
    int storeNo = 0, oes = 0, fileNo = 0;
    return AecrbsPgmFileOfPath(target.string().c_str(), &storeNo, &oes, &fileNo) == 1;
}

}  // namespace qv700::rdl

void AecrbsSetChangeProgram(const char* program)
{
    std::lock_guard lock(g_mutex);
    g_program = program ? program : "";
}

std::string AecrbsGetChangeProgram()
{
    std::lock_guard lock(g_mutex);
    return g_program;
}

// m_outer is set before the body pushes this scope, so it is true just for the first scope open on
// the thread.
CPgmChangeScope::CPgmChangeScope(const std::string& description, const std::string& note) : m_outer(t_scopes.empty())
{
    t_scopes.emplace_back(description, note);
}

CPgmChangeScope::~CPgmChangeScope()
{
    // A nested scope ends without closing the history entry; its changes stay in the one entry of
    // the outermost scope.
    if (m_outer)
        qv700::rdl::history::EndScope();
    // Removes the last element, whichever scope runs this: scopes must end in reverse order, on
    // the thread that opened them.
    t_scopes.pop_back();
}

std::string CPgmChangeScope::Description()
{
    // The innermost text wins: "Import" outside and "Prices" inside give "Prices", while an empty
    // inner text falls back to "Import".
    for (auto scope = t_scopes.rbegin(); scope != t_scopes.rend(); ++scope)
        if (!scope->first.empty())
            return scope->first;
    return {};
}

std::string CPgmChangeScope::Note()
{
    // Goes the other way round from Description: with notes on two levels the outermost one is
    // returned.
    for (const auto& scope : t_scopes)
        if (!scope.second.empty())
            return scope.second;
    return {};
}

void AecrbsSetPgmChangeObserver(PgmChangeObserver observer, void* context)
{
    std::lock_guard lock(g_mutex);
    g_observer = observer;
    g_context = context;
}

// Records a swap of whole folders that the caller carries out afterwards; 0 means that the swap
// was not recorded. A null history folder is passed on as an empty path, which stands for the live
// store folder.
int AecrbsPgmChangeBegin(int storeNo, const std::vector<PgmFolderSwap>& swaps, const char* historyStoreFolder)
{
    if (!passGateway())
        return 0;
    std::vector<qv700::rdl::history::FolderChange> changes;
    for (const PgmFolderSwap& swap : swaps)
        changes.push_back({swap.oes, fs::path(swap.live), fs::path(swap.fresh)});
    return qv700::rdl::history::RecordFolderSwap(storeNo, changes,
                                                 historyStoreFolder ? fs::path(historyStoreFolder) : fs::path())
               ? 1
               : 0;
}

// Only reports a change to the observer; nothing is recorded in the history here.
void AecrbsNotifyPgmChange(int storeNo, int oes, int fileNo, const char* path)
{
    notify(storeNo, oes, fileNo, path ? path : "");
}

// Matches <database>/STOREnnn/ECR or OES/MAINTE/FILEnnnP.TXT without regard to case; the file
// itself need not exist. On 0 the output values are left untouched, and each output pointer may be
// null.
int AecrbsPgmFileOfPath(const char* path, int* storeNo, int* oes, int* fileNo)
{
    if (!path || !*path)
        return 0;
    const fs::path file(path);
    const int number = fileNoOfName(file.filename().string());
    const fs::path mainte = file.parent_path();
    const fs::path terminal = mainte.parent_path();
    const fs::path store = terminal.parent_path();
    const int storeNumber = storeNoOfName(store.filename().string());
    const std::string kind = terminal.filename().string();
    // The names are tested before the database folder is looked up, so most other paths are turned
    // away without asking the file system.
    if (number < 0 || storeNumber < 1 || !equalsUpper(mainte.filename().string(), "MAINTE") ||
        !(equalsUpper(kind, "ECR") || equalsUpper(kind, "OES")))
        return 0;
    char database[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(database) || !sameFolder(store.parent_path(), fs::path(database)))
        return 0;
    if (storeNo)
        *storeNo = storeNumber;
    if (oes)
        *oes = equalsUpper(kind, "OES") ? 1 : 0;
    if (fileNo)
        *fileNo = number;
    return 1;
}

int AecrbsPgmFileWrite(const char* path, const void* head, size_t headSize, const void* data, size_t size)
{
    // A null block is accepted when its size is 0, so a caller with a single block passes no head.
    if (!path || !*path || (!head && headSize) || (!data && size))
        return 0;
    int storeNo = 0, oes = 0, fileNo = 0;
    if (AecrbsPgmFileOfPath(path, &storeNo, &oes, &fileNo) != 1)
        return AecrbsWriteFileAtomicAfter(path, head, headSize, data, size);
    if (!passGateway())
        return 0;
    qv700::rdl::history::NewBytes bytes;
    bytes.head = std::string_view(static_cast<const char*>(head), headSize);
    bytes.data = std::string_view(static_cast<const char*>(data), size);
    // The new bytes are written and pushed to the disk beside the target on
    // a thread of their own while the history records the change (on this
    // thread, whose scope describes it); the rename waits for both.
    CAtomicFileWriter out;
    // Written by the writer thread and read here after the join, which is what orders the two
    // accesses.
    bool written = false;
    int fault = ECR_FAULT_NONE;
    std::thread writer([&] {
        written = out.Open(path, CAtomicFileWriter::Durable | CAtomicFileWriter::LikeTarget) == 1 &&
                  out.Write(bytes.head.data(), bytes.head.size()) == 1 &&
                  out.Write(bytes.data.data(), bytes.data.size()) == 1 && out.Finish() == 1;
        fault = AecrbsGetFileFault();
    });
    qv700::rdl::history::FileRecording recording;
    const bool recorded = recording.Begin(storeNo, oes, fileNo, path, bytes);
    const int recordFault = AecrbsGetFileFault();
    // Nothing may return between the thread's start and this join: destroying a std::thread that
    // is still joinable ends the process.
    writer.join();
    if (!recorded || !written) {
        out.Discard();
        recording.Finish(false);
        // Set last, so that the clean-up above cannot replace the cause. The write's fault wins
        // when both sides failed.
        AecrbsSetFileFault(!written ? fault : recordFault);
        return 0;
    }
    // The flag is per thread: it covers the rename made here, while the writer thread ran without
    // it.
    InGateway gateway;
    if (out.Commit() != 1) {
        recording.Finish(false);
        return 0;
    }
    AecrbsTestPointNamed("history: replaced");
    recording.Finish(true);
    notify(storeNo, oes, fileNo, path);
    return 1;
}

int AecrbsPgmFileCopy(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    qv700::rdl::history::NewBytes bytes;
    // The history reads the new content from the source itself, so `from` must stay unchanged
    // until the copy is made.
    bytes.file = from;
    return replaceThroughGateway(to, false, bytes, [&] { return AecrbsCopyFileAtomic(from, to) == 1; });
}

int AecrbsPgmFileRemove(const char* path)
{
    qv700::rdl::history::NewBytes bytes;
    bytes.absent = true;
    return replaceThroughGateway(path, false, bytes, [&] {
        std::error_code ec;
        // Removing a file that is not there sets no error and so counts as success; the recording
        // finds no difference in that case either.
        fs::remove(path, ec);
        if (ec)
            AecrbsNoteWriteError(ec.value());
        return !ec;
    });
}

int AecrbsPgmFileMoveIn(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    qv700::rdl::history::NewBytes bytes;
    bytes.file = from;
    return replaceThroughGateway(to, false, bytes, [&] {
        std::error_code ec;
        // A rename does not copy between volumes, so `from` must lie on the same one as `to`. On
        // success the source is gone.
        fs::rename(from, to, ec);
        if (ec)
            AecrbsNoteWriteError(ec.value());
        return !ec;
    });
}

int AecrbsPgmFileRestore(const char* backup, const char* path)
{
    if (!backup || !*backup)
        return 0;
    qv700::rdl::history::NewBytes bytes;
    bytes.file = backup;
    // Makes the history try to take the undone row back; the `true` below is what keeps a failed
    // recording from refusing the roll-back.
    bytes.rollBack = true;
    return replaceThroughGateway(path, true, bytes, [&] {
        std::error_code ec;
        // Two names of one file: a POSIX rename between them does nothing and leaves both, so the
        // backup's name is removed instead.
        if (fs::equivalent(backup, path, ec))
            return fs::remove(backup, ec) && !ec;
        // A missing `path` makes the comparison report an error, which is no obstacle to the
        // rename.
        ec.clear();
        fs::rename(backup, path, ec);
        if (ec)
            AecrbsNoteWriteError(ec.value());
        return !ec;
    });
}
