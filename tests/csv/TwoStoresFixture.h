#pragma once
// Store 1 (active) and store 2, made the way "qv700 stores add" makes them:
// register model QV710 and OES terminal OES70 with their shipped files. The
// user's home is a folder of the data root, with a documents folder; the CSV
// files a test reads go into a folder of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

namespace qv700test {

class TwoStoresTest : public DataRootTest {
protected:
    void SetUp() override
    {
        m_documents = dataRoot() / "home" / "Documents";
        std::filesystem::create_directories(m_documents);
        m_home.emplace("HOME", (dataRoot() / "home").string());
        m_noDocumentsDir.emplace("XDG_DOCUMENTS_DIR");
        m_in = dataRoot() / "in";
        std::filesystem::create_directories(m_in);
        for (int storeNo : {1, 2}) {
            STORE_EDB s{};
            s.StoreNo = storeNo;
            std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", storeNo);
            s.RegModelNo = 301;
            s.OesModelNo = 501;
            std::strcpy(s.ChangeBusinessDay, "0000");
            ASSERT_EQ(CQV700iniReg("QV710", storeNo, 0).CopyDefaultIniFileToDbIniFile(0), 1);
            ASSERT_EQ(CQV700iniReg("OES70", storeNo, 1).CopyDefaultIniFileToDbIniFile(0), 1);
            ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
            ASSERT_EQ(CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
            ASSERT_EQ(CQV700txtOesPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
        }
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    }

    // Only builds the path and does not look for the file: store 2, file 4 gives
    // STORE002/ECR/MAINTE/FILE004P.TXT below the database path.
    std::filesystem::path Mainte(int storeNo, int fileNo, bool oes = false) const
    {
        char store[16], name[32];
        std::snprintf(store, sizeof store, "STORE%03d", storeNo);
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return databasePath() / store / (oes ? "OES" : "ECR") / "MAINTE" / name;
    }

    // The programs' temporary folder.
    static std::filesystem::path TempFolder()
    {
        char path[QV700_PATH_BUF] = {};
        CBasePath::GetLocalTemporaryPath(path);
        return path;
    }

    // Nothing of an import of store 1's file is left behind: no temporary
    // file, no backup.
    void ExpectNoLeftovers(int fileNo, bool oes = false) const
    {
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(TempFolder(), ec) || std::filesystem::is_empty(TempFolder(), ec))
            << "temporary files left";
        EXPECT_FALSE(std::filesystem::exists(Mainte(1, fileNo, oes).string() + ".BAK")) << "backup left";
    }

    // The model of the register or of the OES terminal.
    static const char* Model(bool oes) { return oes ? "OES70" : "QV710"; }

    // A program file of store 1: the register's or the OES terminal's.
    struct TerminalFile {
        bool oes;
        int fileNo;
    };
    // The files store 1's definitions copies list as importable
    // ("FILE_IMPORT") or exportable ("FILE_EXPORT"), the register's first.
    static std::vector<TerminalFile> ImportableFiles()
    {
        return Listed<CQV700iniFILE_IMPORT, CQV700iniOesFILE_IMPORT>(
            [](const auto& list) { return list.GetFileValueCount(); },
            [](const auto& list, int index, int* fileNo) { list.GetFileValueFromIndex(index, fileNo); });
    }
    static std::vector<TerminalFile> ExportableFiles()
    {
        return Listed<CQV700iniFILE_EXPORT, CQV700iniOesFILE_EXPORT>(
            [](const auto& list) { return list.GetValueCount(); },
            [](const auto& list, int index, int* fileNo) { list.GetValueFromIndex(index, fileNo); });
    }
    // How many of `files` are the OES terminal's (`oes`) or the register's.
    static size_t CountOf(const std::vector<TerminalFile>& files, bool oes)
    {
        return static_cast<size_t>(
            std::count_if(files.begin(), files.end(), [oes](const TerminalFile& f) { return f.oes == oes; }));
    }

    std::filesystem::path m_documents;
    std::filesystem::path m_in;
    std::optional<ScopedEnv> m_home;
    std::optional<ScopedEnv> m_noDocumentsDir;

private:
    template <class Register, class Oes, class Count, class At>
    static std::vector<TerminalFile> Listed(Count count, At at)
    {
        std::vector<TerminalFile> files;
        const auto add = [&](bool oes, const auto& list) {
            for (int i = 0; i < count(list); ++i) {
                int fileNo = 0;
                at(list, i, &fileNo);
                files.push_back({oes, fileNo});
            }
        };
        add(false, Register(Model(false), 1));
        add(true, Oes(Model(true), 1));
        return files;
    }
};

}  // namespace qv700test
