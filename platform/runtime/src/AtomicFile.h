#pragma once
// Whole-file replacement: the bytes go to a temporary file in the target's
// folder, which is then renamed over the target, so a crash or a full disk
// leaves either the old or the new file, never half of one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv700::rdl {

// Size and modification time of a file, the identity of its content as far as
// the parse cache is concerned.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type mtime{};
    bool operator==(const FileStamp&) const = default;
};

// Stamp of a regular file; false when there is none.
bool fileStamp(const std::filesystem::path& path, FileStamp& stamp);

// Whole file as bytes; false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

// Replaces `target` with `bytes`. The folder must exist. On success `stamp`
// (when given) receives the stamp of the new file. On failure the old file is
// untouched and no temporary file is left behind.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, FileStamp* stamp = nullptr);

}  // namespace qv700::rdl
