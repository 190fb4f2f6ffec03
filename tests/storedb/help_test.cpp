// The help launcher: which manual file is opened, the messages when it cannot
// be, and the manuals the build writes into DOCUMENT/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700brc/Help.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;

namespace {

// A private install root (its resources linked to the shipped ones, so the
// language texts are there) and a recording opener.
class HelpTest : public qv700test::DataRootTest {
protected:
    // The install root and the opener must both be in place before a test calls the launcher,
    // because SetOpener replaces an opener that is shared by all of CQV700hlp.
    void SetUp() override
    {
        m_install = dataRoot() / "install";
        fs::create_directories(m_install);
        fs::create_directory_symlink(qv700test::sourceDir() / "resources", m_install / "resources");
        m_installEnv.emplace("QV700_INSTALL_DIR", m_install.c_str());
        CQV700hlp::SetOpener([this](const char* path) {
            // The path is stored as a std::string, so the record does not depend on how long the
            // launcher's buffer lives.
            opened.push_back(path);
            return openResult;
        });
    }
    // The opener set in SetUp captures this fixture, so it has to be removed before the fixture is
    // destroyed. An empty function puts the desktop opener back.
    void TearDown() override { CQV700hlp::SetOpener({}); }

    fs::path document() const { return m_install / "DOCUMENT"; }
    fs::path installedToolManual() const { return document() / "QV700MAN.pdf"; }
    fs::path pgmFileManual(const char* family) const { return document() / family / "ECR.htm"; }

    static void putFile(const fs::path& path) { qv700test::writeFile(path, "manual"); }

    // Adds store `storeNo` with the register model and makes it active.
    static void activateStore(int storeNo, int regModelNo)
    {
        STORE_EDB store{};
        store.StoreNo = storeNo;
        std::strcpy(store.StoreName, "Shop");
        store.RegModelNo = regModelNo;
        std::strcpy(store.ChangeBusinessDay, "0000");
        CQV700edbStore stores;
        // An ASSERT only leaves this helper, not the calling test. The store is added first, so
        // the active number set next already has a record to look up.
        ASSERT_EQ(stores.AddStore(store), 1);
        ASSERT_EQ(CUserNo::SetActiveUser(0, storeNo, QV700_NO_USER), 1);
    }

    // Returns the path built for a page. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value; the zeroed buffer keeps the result a
    // valid string even when the call fails.
    static std::string fullPath(int page)
    {
        char path[QV700_PATH_BUF] = {};
        EXPECT_EQ(CQV700hlp::CreateHelpFullPath(page, path), 1);
        return path;
    }

    qv700test::ScriptedInteraction interaction;
    std::vector<std::string> opened;
    // The answer of the recording opener: 1 means the manual was opened, 0 makes the launcher
    // report a failure.
    int openResult = 1;

private:
    fs::path m_install;
    // Optional because its value is known only once SetUp has built m_install. It then lives as
    // long as the fixture.
    std::optional<qv700test::ScopedEnv> m_installEnv;
};

TEST_F(HelpTest, AManualInTheDataRootIsPreferredToTheInstalledOne)
{
    // Both manuals exist, so the result shows the order of preference and not merely which file
    // was found.
    putFile(dataRoot() / "QV700MAN.pdf");
    putFile(installedToolManual());

    EXPECT_EQ(fullPath(QV700HLP_TOOL_MANUAL), (dataRoot() / "QV700MAN.pdf").string());
    CQV700hlp::ShowHelpToolManual(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{(dataRoot() / "QV700MAN.pdf").string()});
    EXPECT_TRUE(interaction.shown.empty());
}

TEST_F(HelpTest, TheInstalledToolManualIsUsedOtherwise)
{
    putFile(installedToolManual());
    // A folder of that name in the data root is no manual.
    fs::create_directories(dataRoot() / "QV700MAN.pdf");

    EXPECT_EQ(fullPath(QV700HLP_TOOL_MANUAL), installedToolManual().string());
    CQV700hlp::ShowHelpToolManual(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{installedToolManual().string()});
    EXPECT_TRUE(interaction.shown.empty());
}

// One situation of the active store and the family folder under DOCUMENT whose page must be
// opened.
struct FamilyCase {
    const char* name;
    int storeNo;     // 0: no store active
    int regModelNo;  // of the active store; -1: the active store is not in the table
    const char* family;
};

class PgmFileManualTest : public HelpTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(PgmFileManualTest, TheActiveStoresModelChoosesThePages)
{
    const FamilyCase c = GetParam();
    // Three setups come out of the two numbers: store 1 with model 301 is added and activated,
    // store 5 with model -1 is activated without a record, and store 0 leaves no store active.
    if (c.storeNo > 0 && c.regModelNo >= 0) {
        activateStore(c.storeNo, c.regModelNo);
    } else if (c.storeNo > 0) {
        ASSERT_EQ(CUserNo::SetActiveUser(0, c.storeNo, QV700_NO_USER), 1);
    }
    // Both families' pages are present, so a wrong choice cannot be hidden by a missing file.
    putFile(pgmFileManual("DT_KA"));
    putFile(pgmFileManual("DT_KB"));

    const std::string expected = pgmFileManual(c.family).string();
    EXPECT_EQ(fullPath(1), expected);
    // Any page but the tool manual's opens this manual, -1 included.
    CQV700hlp::ShowHelpPgmFileManual(nullptr, 7);
    // The same number given to CreateHelpFullPath selects the tool manual; given to this method it
    // must not.
    CQV700hlp::ShowHelpPgmFileManual(nullptr, QV700HLP_TOOL_MANUAL);
    EXPECT_EQ(opened, (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(interaction.shown.empty());
}

// Only model 301 leads to DT_KA here. Model 302, no active store and an active store without a
// record all end at DT_KB.
INSTANTIATE_TEST_SUITE_P(Families, PgmFileManualTest,
                         ::testing::Values(FamilyCase{"Register301", 1, 301, "DT_KA"},
                                           FamilyCase{"ArabicRegister302", 2, 302, "DT_KB"},
                                           FamilyCase{"NoActiveStore", 0, 0, "DT_KB"},
                                           FamilyCase{"ActiveStoreMissing", 5, -1, "DT_KB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two flags are crossed into four cases. The key depends on fileThere alone: a manual that
// exists but cannot be opened gives CRDS_ERR_HELP_NOASSOC, a missing one CRDS_ERROR_RUN_HELP,
// whichever manual it is.
struct FailureCase {
    const char* name;
    bool toolManual;  // else the program-file manual
    bool fileThere;   // the manual exists, but the opener fails
    const char* key;
};

class HelpFailureTest : public HelpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HelpFailureTest, ShowsTheMatchingStopMessage)
{
    const FailureCase c = GetParam();
    // No store is active in this test, so the program-file manual is the one in DT_KB.
    const fs::path file = c.toolManual ? installedToolManual() : pgmFileManual("DT_KB");
    if (c.fileThere)
        putFile(file);
    openResult = 0;

    if (c.toolManual)
        CQV700hlp::ShowHelpToolManual(nullptr);
    else
        CQV700hlp::ShowHelpPgmFileManual(nullptr, 0);

    // A missing manual is never handed to the desktop.
    EXPECT_EQ(opened.size(), c.fileThere ? 1u : 0u);
    // Must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(interaction.shown.size(), 1u);
    const EcrMessage& m = interaction.shown[0];
    EXPECT_EQ(m.module, "QV700brc");
    EXPECT_EQ(m.key, c.key);
    EXPECT_EQ(m.icon, ECR_ICON_STOP);
    EXPECT_EQ(m.buttons, ECR_BUTTONS_OK);
    EXPECT_TRUE(m.foreground);
    EXPECT_EQ(m.caption, LoadXmlResString("QV700brc", "CRDS_HELP"));
    // Two empty captions would pass the comparison above, so the caption must also have a text.
    EXPECT_FALSE(m.caption.empty());
    EXPECT_NE(m.text, m.key) << "the text is missing from the language file";
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpFailureTest,
                         ::testing::Values(FailureCase{"ToolNoProgram", true, true, "CRDS_ERR_HELP_NOASSOC"},
                                           FailureCase{"PgmFileNoProgram", false, true, "CRDS_ERR_HELP_NOASSOC"},
                                           FailureCase{"ToolMissing", true, false, "CRDS_ERROR_RUN_HELP"},
                                           FailureCase{"PgmFileMissing", false, false, "CRDS_ERROR_RUN_HELP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The manual exists, so the launcher gets as far as the opener. The message for a failed opener,
// not the one for a missing file, proves that.
TEST_F(HelpTest, WithoutAGuiApplicationTheDesktopOpenerOpensNothing)
{
    CQV700hlp::SetOpener({});
    putFile(installedToolManual());

    CQV700hlp::ShowHelpToolManual(nullptr);

    EXPECT_EQ(interaction.keys(), std::vector<std::string>{"CRDS_ERR_HELP_NOASSOC"});
}

TEST_F(HelpTest, APathThatDoesNotFitIsRefused)
{
    // The install root alone nearly fills a path buffer.
    const std::string longRoot =
        (dataRoot() / std::string(QV700_MAX_PATH - dataRoot().string().size() - 8, 'x')).string();
    // The root is MAX_PATH - 7 characters long whatever the length of the data root: its size, one
    // separator and MAX_PATH - size - 8 times 'x'. Adding "/DOCUMENT/QV700MAN.pdf", 22 characters,
    // therefore passes the limit.
    qv700test::ScopedEnv install("QV700_INSTALL_DIR", longRoot);

    char path[QV700_PATH_BUF];
    // With no terminator anywhere in the buffer, the empty string expected below can only come
    // from the call itself. A refused path must leave "" and not a cut-off path.
    std::memset(path, 'z', sizeof path);
    EXPECT_EQ(CQV700hlp::CreateHelpFullPath(QV700HLP_TOOL_MANUAL, path), 0);
    EXPECT_STREQ(path, "");
    std::memset(path, 'z', sizeof path);
    EXPECT_EQ(CQV700hlp::CreateHelpFullPath(1, path), 0);
    EXPECT_STREQ(path, "");

    // The launcher treats a path that cannot be built like a missing manual: the opener is not
    // called and one message is shown.
    CQV700hlp::ShowHelpToolManual(nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(interaction.keys(), std::vector<std::string>{"CRDS_ERROR_RUN_HELP"});
}

// Counts the page objects of a PDF ("/Type /Page", not "/Type /Pages").
int pdfPageCount(const std::string& pdf)
{
    int pages = 0;
    // The search resumes one character after each hit, so the loop moves on whether or not the hit
    // was counted.
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        // "/Type /Page" is also the start of "/Type /Pages", so the search finds the page tree
        // nodes too. Comparing 12 characters drops them: one "/Type /Pages" and two "/Type /Page"
        // entries count as 2.
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    }
    return pages;
}

// Looks at the files in the build tree itself, so it needs neither the private install root nor
// the recording opener of HelpTest.
class BuiltManualsTest : public qv700test::DataRootTest {
protected:
    static fs::path document() { return fs::path(QV700_BUILD_DIR) / "DOCUMENT"; }
};

TEST_F(BuiltManualsTest, TheToolManualIsAPdfOfSeveralPages)
{
    const std::string pdf = qv700test::readFile(document() / "QV700MAN.pdf");
    ASSERT_GE(pdf.size(), 5u);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_GT(pdfPageCount(pdf), 1);
}

TEST_F(BuiltManualsTest, TheProgramFilePagesOfBothFamiliesAreThere)
{
    for (const char* family : {"DT_KA", "DT_KB"}) {
        const std::string page = qv700test::readFile(document() / family / "ECR.htm");
        // Rules out an empty page, which the comparison below would accept if the source were
        // empty as well.
        EXPECT_NE(page.find("<html"), std::string::npos) << family;
        EXPECT_EQ(page, qv700test::readFile(qv700test::sourceDir() / "docs" / "manual" / family / "ECR.htm")) << family;
    }
}

TEST_F(BuiltManualsTest, TheBuildTreeIsAnInstallRoot)
{
    // Programs in <build>/bin find <build> first: it holds the shipped models.
    EXPECT_TRUE(fs::is_directory(fs::path(QV700_BUILD_DIR) / "resources" / "models"));
    EXPECT_TRUE(fs::exists(fs::path(QV700_BUILD_DIR) / "resources" / "lang" / "English.xml"));
}

}  // namespace
