/*
 * Builds two complete stores inside the data root before each test and points HOME there, so the
 * documents folder lies in it too. The environment is set first, then both stores are made, then
 * store 1 becomes the active one; teardown puts HOME back. Tests reach the working copies of a
 * store through Mainte.
 */
#pragma once
// Store 1 (active) and store 2, made the way "qv700 stores add" makes them:
// register model QV710 and OES terminal OES70 with their shipped files. The
// user's home is a folder of the data root, with a documents folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

namespace qv700test {

class TwoStoresTest : public DataRootTest {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned. The
        // flag tells an unset HOME from an empty one.
        m_oldHome = home ? home : "";
        m_hadHome = home != nullptr;
        m_documents = dataRoot() / "home" / "Documents";
        std::filesystem::create_directories(m_documents);
        setenv("HOME", (dataRoot() / "home").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        for (int storeNo : {1, 2}) {
            STORE_EDB s{};
            s.StoreNo = storeNo;
            std::snprintf(s.StoreName, sizeof s.StoreName, "Shop %d", storeNo);
            s.RegModelNo = 301;
            s.OesModelNo = 501;
            std::strcpy(s.ChangeBusinessDay, "0000");
            // A failed ASSERT leaves only this SetUp: a derived SetUp still goes on with its own
            // steps, but the test body is skipped.
            ASSERT_EQ(CQV700iniReg("QV710", storeNo, 0).CopyDefaultIniFileToDbIniFile(0), 1);
            ASSERT_EQ(CQV700iniReg("OES70", storeNo, 1).CopyDefaultIniFileToDbIniFile(0), 1);
            ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
            ASSERT_EQ(CQV700txtPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
            ASSERT_EQ(CQV700txtOesPgmFile(storeNo).CopyPgmFileDefaultToMainte(-1, 1), 1);
        }
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
    }

    void TearDown() override
    {
        if (m_hadHome)
            setenv("HOME", m_oldHome.c_str(), 1);
        else
            unsetenv("HOME");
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

    std::filesystem::path m_documents;
    std::string m_oldHome;
    bool m_hadHome = false;
};

}  // namespace qv700test
