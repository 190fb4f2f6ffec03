// Register and OES model tables from the shipped model catalog.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "QV700brc/EdbModel.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

namespace {

using ModelTest = qv700test::DataRootTest;

// Every model of the table agrees with the model information, cut to the
// record's widths.
void ExpectAgreesWithModelInfo(const CQV700edbModelBase& table, int kind)
{
    const int infoCount = CMdlInfo::InitMcnInfo(kind);
    // The table stops at its own limit, so a catalog of 12 models with room for 10 is expected to
    // give 10, while a shorter catalog is taken whole.
    ASSERT_EQ(table.GetModelCnt(), std::min(infoCount, QV700EDB_MODEL_MAX));
    for (int i = 0; i < table.GetModelCnt(); ++i) {
        // Adds the index to any failure message from this round of the loop.
        SCOPED_TRACE(i);
        Machine_Information info{};
        ASSERT_EQ(CMdlInfo::GetMcnInfo(kind, i, &info), 1);
        MODEL_EDB m{};
        ASSERT_EQ(table.GetModelFromIndex(i, &m), 1);
        EXPECT_EQ(m.ModelNo, info.ModelNo);
        // The widths 20, 40 and 12 are the characters a field can hold without its terminator; a
        // longer catalog text is expected cut, not refused.
        EXPECT_EQ(std::string(m.ModelIndentName), std::string(info.IndentName).substr(0, 20));
        EXPECT_EQ(std::string(m.ModelViewName), std::string(info.ViewName).substr(0, 40));
        EXPECT_EQ(m.ModelStatus, info.Status);
        EXPECT_EQ(std::string(m.Update), std::string(info.Update).substr(0, 12));
        // Every text field keeps its terminator.
        EXPECT_LT(strnlen(m.ModelIndentName, sizeof m.ModelIndentName), sizeof m.ModelIndentName);
        EXPECT_LT(strnlen(m.ModelViewName, sizeof m.ModelViewName), sizeof m.ModelViewName);
        EXPECT_LT(strnlen(m.Update, sizeof m.Update), sizeof m.Update);

        MODEL_EDB byNo{};
        // Looking up by number must lead to the same record as the index did.
        ASSERT_EQ(table.GetModelFromModelNo(info.ModelNo, &byNo), 1);
        EXPECT_STREQ(byNo.ModelIndentName, m.ModelIndentName);
        EXPECT_EQ(table.IsExistModelNo(info.ModelNo), 1);
    }
}

TEST_F(ModelTest, RegisterModelsComeFromTheCatalog)
{
    CQV700edbModel table;
    EXPECT_EQ(table.IsCurrModeECR(), 1);
    // A lower bound lets the shipped catalog grow without breaking the test, and it keeps the
    // comparison loop from passing on an empty table.
    EXPECT_GE(table.GetModelCnt(), 2);
    ExpectAgreesWithModelInfo(table, CMdlInfo::KindRegister);
    // The default register model is one of them.
    EXPECT_EQ(table.IsExistModelNo(CMdlInfo::GetDefaultActionECRId()), 1);
}

TEST_F(ModelTest, OesModelsComeFromTheCatalog)
{
    CQV700edbOesModel table;
    // The base class serves both kinds; this flag is 1 for the register table and 0 for the OES
    // table.
    EXPECT_EQ(table.IsCurrModeECR(), 0);
    EXPECT_GE(table.GetModelCnt(), 1);
    ExpectAgreesWithModelInfo(table, CMdlInfo::KindOes);
}

TEST_F(ModelTest, RegisterAndOesTablesDoNotMix)
{
    CQV700edbModel reg;
    CQV700edbOesModel oes;
    MODEL_EDB m{};
    for (int i = 0; i < oes.GetModelCnt(); ++i) {
        ASSERT_EQ(oes.GetModelFromIndex(i, &m), 1);
        // The two kinds must not share a model number, or a lookup in the wrong table would appear
        // to succeed.
        EXPECT_EQ(reg.IsExistModelNo(m.ModelNo), 0) << m.ModelNo;
    }
}

TEST_F(ModelTest, UnknownModelGivesAClearedRecord)
{
    CQV700edbModel table;
    MODEL_EDB m;
    std::memset(&m, 0x5A, sizeof m);
    EXPECT_EQ(table.GetModelFromModelNo(0, &m), 0);
    EXPECT_EQ(m.ModelNo, 0);
    // A cleared record has the character '0' as its status, not a zero byte, so zeroing a record
    // is not the same as clearing it.
    EXPECT_EQ(m.ModelStatus, '0');
    EXPECT_STREQ(m.ModelIndentName, "");
    // Filled again so that the second failing call has to clear the record by itself.
    std::memset(&m, 0x5A, sizeof m);
    // The count is the first index past the end: with two models, only 0 and 1 are valid.
    EXPECT_EQ(table.GetModelFromIndex(table.GetModelCnt(), &m), 0);
    EXPECT_EQ(m.ModelNo, 0);
    EXPECT_EQ(m.ModelStatus, '0');
    EXPECT_EQ(table.GetModelFromIndex(-1, &m), 0);
    EXPECT_EQ(table.IsExistModelNo(0), 0);
    EXPECT_EQ(table.IsExistModelNo(-5), 0);
}

TEST_F(ModelTest, NewDatabaseResetsTheActiveUser)
{
    // The selection is made before any table object exists, because creating the first one sets up
    // the database and resets it.
    ASSERT_EQ(CUserNo::SetActiveUser(1, 2, 3), 1);
    {
        CQV700edbModel table;  // the database folder is created now
    }
    int b = 0, s = 0, t = 0;
    CUserNo::GetActiveUser(&b, &s, &t);
    EXPECT_EQ(b, QV700_NO_USER);
    EXPECT_EQ(s, QV700_NO_USER);
    EXPECT_EQ(t, QV700_NO_USER);

    // An existing database keeps the selection.
    ASSERT_EQ(CUserNo::SetActiveUser(1, 2, 3), 1);
    {
        // The other table kind is used here, so the selection must survive opening the database
        // through either class.
        CQV700edbOesModel table;
    }
    CUserNo::GetActiveUser(&b, &s, &t);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(t, 3);
}

TEST_F(ModelTest, CopyKeepsTheTable)
{
    CQV700edbModel original;
    CQV700edbModel copy(original);
    CQV700edbModel assigned;
    // The target already has a loaded table of its own, which the assignment has to replace.
    assigned = original;
    ASSERT_EQ(copy.GetModelCnt(), original.GetModelCnt());
    ASSERT_EQ(assigned.GetModelCnt(), original.GetModelCnt());
    MODEL_EDB a{}, b{};
    ASSERT_EQ(original.GetModelFromIndex(0, &a), 1);
    ASSERT_EQ(copy.GetModelFromIndex(0, &b), 1);
    EXPECT_EQ(a.ModelNo, b.ModelNo);
    EXPECT_STREQ(a.ModelIndentName, b.ModelIndentName);
}

// A catalog of our own: more models than the table holds, names as long as
// the model information allows.
class OwnCatalogTest : public ModelTest {
protected:
    // The catalog file must be complete before a test creates a table. It lists register models
    // only, twelve of them, from 101 to 112.
    void SetUp() override
    {
        const std::filesystem::path install = dataRoot() / "install";
        std::string ini = "[CATALOG]\nECR_MODELS=101,102,103,104,105,106,107,108,109,110,111,112\nDEFAULT_ECR=101\n";
        for (int n = 101; n <= 112; ++n) {
            ini += "[MODEL" + std::to_string(n) + "]\n";
            // Only model 101 gets the long names, which fill the record's fields to the last
            // character before the terminator.
            ini += "INDENT_NAME=" + (n == 101 ? kLongIndent : "M" + std::to_string(n)) + "\n";
            ini += "VIEW_NAME=" + (n == 101 ? kLongView : "Model " + std::to_string(n)) + "\n";
            // Model 102 has a status other than '0', which shows that the status comes from the
            // catalog and is not just the cleared value.
            ini += "STATUS=" + std::string(n == 102 ? "7" : "0") + "\nUPDATE=202612010000\n";
        }
        qv700test::writeFile(install / "resources" / "models" / "MODELS.INI", ini);
        m_installEnv.emplace("QV700_INSTALL_DIR", install.c_str());
    }

    const std::string kLongIndent = "ABCDEFGHIJKLMNOPQRST";                    // 20 characters
    const std::string kLongView = "A register model with a very long name..";  // 40 characters

private:
    std::optional<qv700test::ScopedEnv> m_installEnv;
};

TEST_F(OwnCatalogTest, KeepsTheFirstTenModelsWithTerminatedFields)
{
    // The model information keeps all twelve; only the table cuts the list.
    ASSERT_EQ(CMdlInfo::InitMcnInfo(CMdlInfo::KindRegister), 12);
    CQV700edbModel table;
    EXPECT_EQ(table.GetModelCnt(), QV700EDB_MODEL_MAX);
    // Model 110 is the tenth and the last one kept; 111 is the first one dropped.
    EXPECT_EQ(table.IsExistModelNo(110), 1);
    EXPECT_EQ(table.IsExistModelNo(111), 0);
    ExpectAgreesWithModelInfo(table, CMdlInfo::KindRegister);

    MODEL_EDB m{};
    ASSERT_EQ(table.GetModelFromModelNo(101, &m), 1);
    EXPECT_EQ(std::string(m.ModelIndentName), kLongIndent.substr(0, 20));
    EXPECT_EQ(std::string(m.ModelViewName), kLongView.substr(0, 40));
    EXPECT_STREQ(m.Update, "202612010000");
    ASSERT_EQ(table.GetModelFromModelNo(102, &m), 1);
    EXPECT_EQ(m.ModelStatus, '7');
    // The catalog names no OES models, so that table is empty and not filled with register models.
    EXPECT_EQ(CQV700edbOesModel().GetModelCnt(), 0);
}

}  // namespace
