#pragma once
// Whole-file replacement: the bytes go to a temporary file in the target's
// folder, which is then renamed over the target, so a crash or a full disk
// leaves either the old or the new file, never half of one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv700::rdl {

// Size, modification time and identity (device and file number) of a file:
// what tells the parse cache that its content may have changed. Every write
// replaces a file by renaming a new one over it, so a rewrite of the same
// size within one tick of the file time still changes the identity.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type mtime{};
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileStamp&) const = default;
};

// Stamp of a regular file; false when there is none.
bool fileStamp(const std::filesystem::path& path, FileStamp& stamp);

// Whole file as bytes; false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

// Replaces `target` with `bytes`. The folder must exist. A target that may not
// be written (read-only) is refused, as an exclusive create over it would be;
// the new file keeps the old one's permissions. On success `stamp` (when
// given) receives the stamp of the new file. On failure the old file is
// untouched and no temporary file is left behind.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, FileStamp* stamp = nullptr);
// The same with the new file made of two pieces, `head` then `body`, so that a
// caller need not join them into one buffer first.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view head, std::string_view body,
                     FileStamp* stamp = nullptr);
// Replaces `target` with a copy of the file `from` the same way.
bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& target);
// Makes `target` hold what `from` holds now, for good: every write of the suite
// replaces a file by renaming a new one over it, so a second name of the same
// file (a hard link) keeps the old content whatever later writes do; where the
// file system has no hard links, a copy as copyFileAtomic makes it. The new
// name is in place (and on the disk) before this answers true.
bool keepFileAs(const std::filesystem::path& from, const std::filesystem::path& target);

}  // namespace qv700::rdl
