#pragma once
// Folder side of the record database: the store folders (STOREnnn) beside
// the database file, staging folders and reversible moves, so that clear,
// backup and restore either finish or put everything back.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv700::rdl::recdb {

// A store folder's name, exactly as the runtime forms it for a store number.
bool isStoreFolderName(const std::string& name);

// The store folders directly inside `folder`, sorted by name.
bool listStoreFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out, std::string& error);

// Creates a new, uniquely named hidden folder inside `parent`.
bool makeWorkFolder(const std::filesystem::path& parent, const char* purpose, std::filesystem::path& out,
                    std::string& error);

// Copies every store folder of `from` (with its contents) into `to`;
// `copied`, when given, is called after each folder.
bool copyStoreFolders(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error,
                      const std::function<void()>& copied = {});

// Removes a folder tree; failures are ignored (what is left is only clutter).
void removeQuietly(const std::filesystem::path& path);

// True when `inner` is `outer` or lies inside it (both made absolute first).
bool isSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Renames made one by one and undone in reverse order when a later step fails.
class MoveLog {
public:
    bool move(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    // Moves every entry back; answers false when one could not be moved back.
    bool undo();
    void forget() { m_done.clear(); }

private:
    struct Move {
        std::filesystem::path from;
        std::filesystem::path to;
    };
    std::vector<Move> m_done;
};

}  // namespace qv700::rdl::recdb
