#pragma once
// The few calls that differ between operating systems.

#include <filesystem>

namespace qv700::rdl {

// Full path of the running executable; empty when it cannot be told.
std::filesystem::path executablePath();
// The platform's per-user application data folder for the suite.
std::filesystem::path defaultDataRoot();

}  // namespace qv700::rdl
