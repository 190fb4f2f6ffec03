#pragma once
// The change gateway's side of the history (rdl/PgmHistory.h): what it calls
// around each replacement of a store's working program file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv700::rdl::history {

// The bytes a file is about to have: one or two pieces in memory, a file
// already written beside it, or none (the file goes).
struct NewBytes {
    std::string_view head;
    std::string_view data;
    const char* file = nullptr;
    bool absent = false;
    // A roll-back: the file goes back to what it was before the change the
    // history recorded last for it, which then never happened.
    bool rollBack = false;
};

// One change of one file, held from before its replacement to after it.
// Begin checks the live file against the history (recording a change made
// outside the suite first), writes the entry durably and keeps the store's
// history locked; Finish settles it. An object destroyed without Finish
// counts as a replacement that did not happen.
class FileRecording {
public:
    FileRecording();
    ~FileRecording();
    FileRecording(const FileRecording&) = delete;
    FileRecording& operator=(const FileRecording&) = delete;

    // false: the change must not happen (the cause is recorded).
    bool Begin(int storeNo, int oes, int fileNo, const std::filesystem::path& target, const NewBytes& bytes);
    void Finish(bool replaced);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A swap of whole working folders of one store (the archive open).
struct FolderChange {
    int oes = 0;
    std::filesystem::path live;   // the MAINTE folder now
    std::filesystem::path fresh;  // the MAINTE folder coming in
};
// Records the swap of `changes` of store `storeNo` as one entry before it
// begins. `historyFolder`: the store folder whose history records it when it
// is not the live store folder (a store folder that comes in whole with the
// swap: the live history is copied into it first). The entry is settled by
// the files' checksums once the swap is through or undone.
bool RecordFolderSwap(int storeNo, const std::vector<FolderChange>& changes,
                      const std::filesystem::path& historyFolder);

// The outermost change scope of the thread ends: a file that its changes
// left as it was loses their lines, an entry left empty goes, and the
// retention runs.
void EndScope();

}  // namespace qv700::rdl::history
