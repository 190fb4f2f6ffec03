#pragma once
// Shared by the fuzz targets: one scratch folder per process, made on first
// use and removed at exit. The data root and every file a target writes live
// in it, so a run never touches anything else. The shipped resources are read
// from the source tree (QV700_INSTALL_DIR), never written.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "rdl/Module.h"

namespace qv700fuzz {

inline const std::filesystem::path& scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv700-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("qv700-fuzz: cannot make a scratch folder");
            std::abort();
        }
        const std::filesystem::path made = pattern;
        std::filesystem::create_directories(made / "data");
        setenv("QV700_DATA_DIR", (made / "data").c_str(), 1);
        setenv("QV700_INSTALL_DIR", QV700_SOURCE_DIR, 1);
        return made;
    }();
    // Registered after the path exists, so it runs before the path is gone.
    // Only the process that made the folder removes it.
    static const pid_t owner = getpid();
    static const bool cleanup = std::atexit([] {
                                    if (getpid() == owner) {
                                        std::error_code ec;
                                        std::filesystem::remove_all(folder, ec);
                                    }
                                }) == 0;
    (void)cleanup;
    return folder;
}

// Writes bytes as `name` in the scratch folder (or below it) and answers the path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = scratch() / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

// The whole file as bytes ("" when it cannot be read).
inline std::string readScratch(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A shipped file of the source tree, e.g. "resources/models/ECR/QV710/QV710.INI".
inline std::string sourceFile(std::string_view relative)
{
    return (std::filesystem::path(QV700_SOURCE_DIR) / relative).string();
}

// Copies a shipped file into the scratch folder once (targets must never write
// into the tree, and some readers write beside what they read).
inline std::string scratchCopy(std::string_view relative, const std::string& name)
{
    const std::filesystem::path target = scratch() / name;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::copy_file(sourceFile(relative), target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "qv700-fuzz: cannot copy %s\n", std::string(relative).c_str());
        std::abort();
    }
    return target.string();
}

// Removes everything in a folder of the scratch folder, keeping the folder.
inline void emptyFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::filesystem::create_directories(folder, ec);
}

// Loads a run-time component from `folder` (QV700_MODULE_DIR) and keeps it
// loaded until exit, so each conversion finds it resident. False when it
// cannot be loaded.
inline bool residentModule(const char* folder, const char* name)
{
    scratch();
    setenv("QV700_MODULE_DIR", folder, 1);
    struct Holder {
        HAECRBSMODULE module = nullptr;
        ~Holder() { AecrbsFreeModule(module); }
    };
    static Holder holder;
    if (!holder.module)
        holder.module = AecrbsLoadModule(name);
    return holder.module != nullptr;
}

}  // namespace qv700fuzz
