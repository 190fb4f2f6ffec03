#pragma once
// A fresh, temporary data root for one test. Sets QV700_DATA_DIR for the life of
// the object and removes the folder afterwards, so no test touches the real
// data root or sees another test's files. Roots nest: the one made inside
// another gives QV700_DATA_DIR back to the outer root when it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qv700test {

// Sets an environment variable for the life of the object, or with a name
// alone removes it; the old value, or its absence, comes back afterwards.
// Tests change their environment only through it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    explicit ScopedEnv(const char* name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<ScopedEnv> m_env;
};

// Test fixture giving each test its own data root.
class DataRootTest : public ::testing::Test {
protected:
    const std::filesystem::path& dataRoot() const { return m_root.path(); }
    // The store database folder of the data root.
    std::filesystem::path databasePath() const;

private:
    TempDataRoot m_root;
};

// Source tree (for fixtures shipped with the tests).
std::filesystem::path sourceDir();

// Whole file as bytes / text helpers.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace qv700test
