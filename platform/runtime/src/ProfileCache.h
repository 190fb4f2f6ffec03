#pragma once
// Inside the runtime: the private-profile engine keeps parsed files in a
// process-wide cache (see Profile.cpp).

#include <filesystem>

namespace qv700::rdl {

// Drops the parsed copy of a file that was replaced outside the engine.
void forgetProfileFile(const std::filesystem::path& path);

}  // namespace qv700::rdl
