#pragma once
// What the archive tests share: a fresh data root with the stand-in converter
// and Arabic library (fakes/), stores made the way "qv700 stores add" makes
// them, and small file helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace archivetest {

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

// Adds store `storeNo` of register model `regModelNo` (and an OES terminal of
// model `oesModelNo` when not 0) with the models' definitions and shipped
// program files, and makes it the active store.
inline void AddStore(int storeNo, int regModelNo, const char* regModel, int oesModelNo = 0,
                     const char* oesModel = nullptr)
{
    STORE_EDB s{};
    s.StoreNo = storeNo;
    std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", storeNo);
    s.RegModelNo = regModelNo;
    s.OesModelNo = oesModelNo;
    std::strcpy(s.ChangeBusinessDay, "0000");
    ASSERT_EQ(CQV700iniReg(regModel, storeNo, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
    ASSERT_EQ(CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
    if (oesModelNo) {
        ASSERT_EQ(CQV700iniReg(oesModel, storeNo, 1).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700txtOesPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
    }
    ASSERT_EQ(CUserNo::SetActiveUser(0, storeNo, QV700_NO_USER), 1);
}

inline fs::path DatabasePath()
{
    char path[QV700_PATH_BUF] = {};
    CBasePath::GetDataBasePath(path);
    return path;
}

inline fs::path TempPath()
{
    char path[QV700_PATH_BUF] = {};
    CBasePath::GetLocalTemporaryPath(path);
    return path;
}

inline fs::path StoreFolder(int storeNo, bool oes = false)
{
    char name[16];
    std::snprintf(name, sizeof name, "STORE%03d", storeNo);
    return DatabasePath() / name / (oes ? "OES" : "ECR");
}

inline fs::path Mainte(int storeNo, bool oes = false)
{
    return StoreFolder(storeNo, oes) / "MAINTE";
}

inline fs::path Definitions(int storeNo, const char* model, bool oes = false)
{
    return StoreFolder(storeNo, oes) / (std::string(model) + ".INI");
}

inline std::string PgmName(int fileNo)
{
    char name[16];
    std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
    return name;
}

// Every file below `root`, as paths relative to it.
inline std::set<std::string> FilesBelow(const fs::path& root)
{
    std::set<std::string> files;
    std::error_code ec;
    if (!fs::exists(root, ec))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file())
            files.insert(fs::relative(e.path(), root).generic_string());
    return files;
}

// Every file of a folder with its bytes.
inline std::vector<std::pair<std::string, std::string>> FolderContent(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> content;
    for (const std::string& name : FilesBelow(folder))
        content.emplace_back(name, readFile(folder / name));
    return content;
}

// The files of two folder contents are the same, byte for byte; a failure
// names the files that differ instead of printing them.
inline void ExpectSameFiles(const std::vector<std::pair<std::string, std::string>>& actual,
                            const std::vector<std::pair<std::string, std::string>>& expected)
{
    std::string differ;
    for (const auto& [name, bytes] : expected) {
        auto it = std::find_if(actual.begin(), actual.end(), [&](const auto& f) { return f.first == name; });
        if (it == actual.end())
            differ += " " + name + " (missing)";
        else if (it->second != bytes)
            differ += " " + name;
    }
    for (const auto& f : actual)
        if (std::none_of(expected.begin(), expected.end(), [&](const auto& e) { return e.first == f.first; }))
            differ += " " + f.first + " (extra)";
    EXPECT_TRUE(differ.empty()) << "files that differ:" << differ;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Text of a pack or program file from its lines (each ended by CR LF).
inline std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// No temporary file of a conversion is left anywhere below `root`.
inline void ExpectNoLeftoversIn(const fs::path& root)
{
    for (const std::string& f : FilesBelow(root)) {
        const std::string name = fs::path(f).filename().string();
        EXPECT_NE(name, "PgmFile.txt") << f;
        EXPECT_NE(name, "PgmFile.bin") << f;
        EXPECT_NE(name, "CheckTemp.092") << f;
        EXPECT_NE(name.rfind("S_FILE", 0), 0u) << f;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << f;
    }
    EXPECT_FALSE(fs::exists(TempPath() / "CrpCheck"));
}

// A data root with the stand-in components; the stand-in converter's log is
// read with FakeLog().
class ArchiveTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        m_modules.emplace("QV700_MODULE_DIR", ARCHIVE_FAKE_DIR);
        m_fakeLog.emplace("QV700_FAKE_LOG", (dataRoot() / "fake.log").string());
        m_noFakeResult.emplace("QV700_FAKE_RESULT");
        m_noFakeReenter.emplace("QV700_FAKE_REENTER");
    }
    void TearDown() override
    {
        m_noFakeReenter.reset();
        m_noFakeResult.reset();
        m_fakeLog.reset();
        m_modules.reset();
    }

    std::vector<std::string> FakeLog() const { return Lines(readFile(dataRoot() / "fake.log")); }
    void ClearFakeLog() const { fs::remove(dataRoot() / "fake.log"); }
    // Lines of the log that start with `what` and a blank, without them.
    std::vector<std::string> FakeLog(const std::string& what) const
    {
        std::vector<std::string> found;
        for (const std::string& l : FakeLog())
            if (l.rfind(what + " ", 0) == 0)
                found.push_back(l.substr(what.size() + 1));
        return found;
    }

    // No temporary file of a conversion is left anywhere in the data root (the
    // test's own, and the current one when a test made a fresh one).
    void ExpectNoLeftovers() const
    {
        char current[QV700_PATH_BUF] = {};
        CBasePath::GetAppDataRootPath(current);
        ExpectNoLeftoversIn(dataRoot());
        if (fs::path(current) != dataRoot())
            ExpectNoLeftoversIn(current);
    }

private:
    // The stand-in components, their log, and no failure or second call
    // asked of them unless a test asks.
    std::optional<qv700test::ScopedEnv> m_modules;
    std::optional<qv700test::ScopedEnv> m_fakeLog;
    std::optional<qv700test::ScopedEnv> m_noFakeResult;
    std::optional<qv700test::ScopedEnv> m_noFakeReenter;
};

}  // namespace archivetest
