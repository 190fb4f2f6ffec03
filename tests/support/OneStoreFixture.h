#pragma once
// Store 1, active, on register model QV710 (with an OES terminal) and their
// shipped programming, and a program-item handle bound to the register's
// files as the editors bind one.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "QV700brc/EdbStore.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700txt/PgmFile.h"
#include "basekit/PgmHandle.h"
#include "rdl/IniReg.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

namespace qv700test {

class OneStoreTest : public DataRootTest {
protected:
    void SetUp() override { MakeStore("QV710", 301); }

    void MakeStore(const char* model, int modelNo)
    {
        STORE_EDB s{};
        s.StoreNo = 1;
        std::strcpy(s.StoreName, "Corner Shop");
        s.RegModelNo = modelNo;
        s.OesModelNo = 501;
        std::strcpy(s.ChangeBusinessDay, "0000");
        ASSERT_EQ(CQV700iniReg(model, 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700iniReg("OES70", 1, 1).CopyDefaultIniFileToDbIniFile(0), 1);
        ASSERT_EQ(CQV700edbStore().AddStore(s), 1);
        ASSERT_EQ(CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1), 1);
        ASSERT_EQ(CQV700txtOesPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1), 1);
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
        m_model = model;
    }

    // Binds the handle to the active store; call after any change of the
    // store's definitions copy.
    void Bind()
    {
        m_handle = CPgmHandle();
        ASSERT_EQ(CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&m_handle, 0), 1);
        char ini[QV700_PATH_BUF] = {};
        m_handle.GetIniFilePath(ini);
        m_definitions = ini;
    }

    std::filesystem::path Mainte(int fileNo) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return databasePath() / "STORE001" / "ECR" / "MAINTE" / name;
    }

    // Replaces one line of the store's definitions copy ("F18I=1,0,7" ...).
    void EditDefinitions(const std::string& from, const std::string& to)
    {
        Bind();
        std::string text = readFile(m_definitions);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        writeFile(m_definitions, text);
    }

    CPgmHandle m_handle;
    std::string m_model;
    std::filesystem::path m_definitions;
};

}  // namespace qv700test
