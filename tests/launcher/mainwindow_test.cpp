// The launcher's main window: menus by user mode and installation switches,
// the commands' enabled rules, the store toolbar, the title, the window
// placement reset, the about box and the single running launcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <vector>

#include "App.h"
#include "MainFrame.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "StoreToolBar.h"
#include "View.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/ProgressRunner.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using namespace qv700::st;

namespace {

QString AppName()
{
    return QString::fromStdString(LoadLangText("QV700ST", "CRDS_APPNAME"));
}

void AddStore(int storeNo, const char* name, int branchNo, char readed = '0')
{
    STORE_EDB store{};
    store.StoreNo = storeNo;
    std::strncpy(store.StoreName, name, sizeof store.StoreName - 1);
    store.BranchNo = branchNo;
    store.RegModelNo = 301;
    std::memcpy(store.ChangeBusinessDay, "0000", 4);
    store.ReadedData = readed;
    ASSERT_EQ(CQV700edbStore().AddStore(store), 1);
}

void AddBranch(const char* name)
{
    CQV700edbBranch branches;
    BRANCH_EDB branch{};
    branch.BranchNo = branches.GetNewBranchNo();
    std::strncpy(branch.BranchName, name, sizeof branch.BranchName - 1);
    ASSERT_EQ(branches.AddBranch(branch), 1);
}

// Outside user mode 1 the frame asks for an archive as soon as it runs; the
// tests here keep that command from running and note it.
class MainWindowTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        CQV700STView::SetCommandFilter([this](int id) {
            commands.push_back(id);
            return id == ID_FILE_OPEN;
        });
    }
    void TearDown() override { CQV700STView::SetCommandFilter(nullptr); }

    std::vector<int> commands;
};

// ---- menus and toolbars by user mode ---------------------------------------

struct ModeCase {
    int mode;
    bool systemMenu;
    bool storeBarDocked;
};

class MenusByUserMode : public MainWindowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MenusByUserMode, SystemMenuAndStoreBarOnlyInMultiStoreMode)
{
    const ModeCase c = GetParam();
    ASSERT_EQ(CUserNo::SetUserMode(c.mode), 1);
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.SystemMenu()->menuAction()->isVisible(), c.systemMenu);
    EXPECT_EQ(frame.toolBarArea(frame.StoreBar()) == Qt::TopToolBarArea, c.storeBarDocked);
    EXPECT_EQ(frame.StoreBar()->isVisible(), c.storeBarDocked);
    EXPECT_EQ(frame.toolBarArea(frame.StandardBar()), Qt::TopToolBarArea);
    // Open, save and about on the standard toolbar.
    const QList<QAction*> tools = frame.StandardBar()->actions();
    EXPECT_TRUE(tools.contains(frame.Action(ID_FILE_OPEN)));
    EXPECT_TRUE(tools.contains(frame.Action(ID_FILE_SAVE)));
    EXPECT_TRUE(tools.contains(frame.Action(ID_APP_ABOUT)));
    // Menu captions are texts, not keys.
    EXPECT_FALSE(frame.FileMenu()->title().startsWith("CRD"));
    EXPECT_FALSE(frame.Action(ID_FILE_OPEN)->text().startsWith("CRD"));
    // Fixed size, no maximise button.
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());
    EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
}

INSTANTIATE_TEST_SUITE_P(Modes, MenusByUserMode,
                         ::testing::Values(ModeCase{0, false, false}, ModeCase{1, true, true},
                                           ModeCase{2, false, false}));

// ---- Tools menu by the installation's switches ------------------------------

struct ToolsCase {
    bool optionsAct;
    bool detailAct;
    bool option, detail;
    int separators;
};

// An install root of the test's own: the shipped one with the two switches
// set as asked.
class ToolsRules : public MainWindowTest, public ::testing::WithParamInterface<ToolsCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const fs::path shipped = qgetenv("QV700_INSTALL_DIR").toStdString();
        const fs::path install = dataRoot() / "install";
        fs::create_directories(install / "resources" / "models");
        fs::copy(shipped / "resources" / "lang", install / "resources" / "lang", fs::copy_options::recursive);
        std::string catalog = qv700test::readFile(shipped / "resources" / "models" / "MODELS.INI");
        const ToolsCase c = GetParam();
        catalog = std::regex_replace(catalog, std::regex("OPTIONS_ACT=\\w+"),
                                     std::string("OPTIONS_ACT=") + (c.optionsAct ? "ON" : "OFF"));
        catalog = std::regex_replace(catalog, std::regex("DETAIL_SETTING_ACT=\\w+"),
                                     std::string("DETAIL_SETTING_ACT=") + (c.detailAct ? "ON" : "OFF"));
        qv700test::writeFile(install / "resources" / "models" / "MODELS.INI", catalog);
        m_install.emplace("QV700_INSTALL_DIR", install.string());
    }
    void TearDown() override
    {
        m_install.reset();
        MainWindowTest::TearDown();
    }

private:
    std::optional<qv700test::ScopedEnv> m_install;
};

TEST_P(ToolsRules, ItemsFollowTheSwitches)
{
    const ToolsCase c = GetParam();
    CMainFrame frame;
    for (int opened = 0; opened < 2; ++opened) {
        if (opened)
            emit frame.ToolsMenu()->aboutToShow();  // the rules run again when it opens
        // History and Compare have no switch: the menu always holds them.
        EXPECT_TRUE(frame.ToolsMenu()->menuAction()->isVisible());
        EXPECT_TRUE(frame.Action(ID_TOOLS_HISTORY)->isVisible());
        EXPECT_TRUE(frame.Action(ID_TOOLS_COMPARE)->isVisible());
        EXPECT_EQ(frame.Action(ID_TOOLS_OPTION)->isVisible(), c.option);
        EXPECT_EQ(frame.Action(ID_TOOLS_DETAIL)->isVisible(), c.detail);
        int separators = 0;
        for (QAction* action : frame.ToolsMenu()->actions())
            separators += action->isSeparator() && action->isVisible();
        EXPECT_EQ(separators, c.separators);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, ToolsRules,
                         ::testing::Values(ToolsCase{true, true, true, true, 2}, ToolsCase{false, true, false, true, 1},
                                           ToolsCase{true, false, true, false, 1},
                                           ToolsCase{false, false, false, false, 0}));

// ---- enabled rules of open, save and detail settings ------------------------

TEST_F(MainWindowTest, SaveAndDetailSettingsWaitForData)
{
    AddStore(1, "Main Street", 0);
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
    CMainFrame frame;
    frame.show();
    EXPECT_TRUE(frame.Action(ID_FILE_OPEN)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_TOOLS_DETAIL)->isEnabled());
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    EXPECT_TRUE(frame.Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_TOOLS_DETAIL)->isEnabled());
    frame.View()->SetState(QV700STcmn::kStateNoData);
    EXPECT_FALSE(frame.Action(ID_FILE_SAVE)->isEnabled());
}

// The history and the comparison are the active store's: without one on
// record there is nothing to show.
TEST_F(MainWindowTest, HistoryAndCompareNeedAnActiveStore)
{
    ASSERT_EQ(CUserNo::SetActiveUser(999, 999, 999), 1);
    CMainFrame frame;
    EXPECT_FALSE(frame.Action(ID_TOOLS_HISTORY)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_TOOLS_COMPARE)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_TOOLS_HISTORY)->text().startsWith("CRD"));
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);  // a number without a store
    frame.View()->TellStoreBar(0, 1, 301);
    EXPECT_FALSE(frame.Action(ID_TOOLS_HISTORY)->isEnabled());
    AddStore(1, "Main Street", 0);
    frame.View()->TellStoreBar(0, 1, 301);
    EXPECT_TRUE(frame.Action(ID_TOOLS_HISTORY)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_TOOLS_COMPARE)->isEnabled());
}

TEST_F(MainWindowTest, OpenNeedsAnActiveStoreInMultiStoreMode)
{
    ASSERT_EQ(CUserNo::SetActiveUser(999, 999, 999), 1);
    CMainFrame frame;
    EXPECT_FALSE(frame.Action(ID_FILE_OPEN)->isEnabled());
    AddStore(1, "Main Street", 0);
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
    frame.View()->TellStoreBar(0, 1, 301);
    EXPECT_TRUE(frame.Action(ID_FILE_OPEN)->isEnabled());
}

// The panel's hint names the first step whose command is enabled: a first
// store, then the store to work on, then the archive to open.
TEST_F(MainWindowTest, HintAndSelectStoreFollowTheFirstStep)
{
    ASSERT_EQ(CUserNo::SetActiveUser(999, 999, 999), 1);
    CMainFrame frame;
    auto* hint = frame.View()->findChild<QLabel*>("Hint");
    ASSERT_NE(hint, nullptr);
    struct Step {
        const char* key;
        bool select;
        bool open;
    };
    const auto expect = [&](const Step& step) {
        frame.View()->SetState(QV700STcmn::kStateNoData);
        EXPECT_EQ(hint->text().toStdString(), LoadLangText("QV700ST", step.key)) << step.key;
        EXPECT_EQ(frame.Action(ID_SYSTEM_SELECTSTORE)->isEnabled(), step.select) << step.key;
        EXPECT_EQ(frame.Action(ID_STOREBAR_SELECT)->isEnabled(), step.select) << step.key;
        EXPECT_EQ(frame.Action(ID_FILE_OPEN)->isEnabled(), step.open) << step.key;
    };
    expect({"CRDS_PANEL_NOSTORE", false, false});
    AddStore(1, "Main Street", 0);
    expect({"CRDS_PANEL_SELECTSTORE", true, false});
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
    expect({"CRDS_PANEL_NODATA", true, true});
}

// ---- store toolbar -----------------------------------------------------------

struct BarCase {
    int branchNo;
    int storeNo;
    const char* text;
};

class StoreBarText : public MainWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(StoreBarText, BranchThenStore)
{
    AddBranch("North");
    AddStore(1, "Main Street", 1);
    AddStore(2, "Harbour", 0);
    const BarCase c = GetParam();
    ASSERT_EQ(CUserNo::SetActiveUser(c.branchNo, c.storeNo, 999), 1);
    CMainFrame frame;
    frame.show();  // the bar learns the active store when the frame is shown
    EXPECT_EQ(frame.StoreBar()->GetBranchNo(), c.branchNo);
    EXPECT_EQ(frame.StoreBar()->GetStoreNo(), c.storeNo);
    EXPECT_EQ(frame.StoreBar()->GetModelNo(), 301);  // the first store's model
    EXPECT_EQ(frame.StoreBar()->GetText(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBarText,
                         ::testing::Values(BarCase{1, 1, "North  - Main Street"}, BarCase{0, 2, "Harbour"},
                                           BarCase{999, 2, "Harbour"}, BarCase{1, 999, "North  -"},
                                           BarCase{999, 999, ""}));

// ---- title -------------------------------------------------------------------

struct TitleCase {
    int mode;
    const char* path;
    const char* name;  // "" for an empty title, "*" for the application name alone
};

class TitleRules : public MainWindowTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleRules, FromTheArchivePath)
{
    const TitleCase c = GetParam();
    ASSERT_EQ(CUserNo::SetUserMode(c.mode), 1);
    CMainFrame frame;
    EXPECT_EQ(frame.windowTitle(), AppName());
    frame.View()->SetTitle(QString::fromUtf8(c.path));
    QString expected;
    if (std::strcmp(c.name, "*") == 0)
        expected = AppName();
    else if (*c.name)
        expected = QString::fromUtf8(c.name) + " - " + AppName();
    EXPECT_EQ(frame.windowTitle(), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleRules,
                         ::testing::Values(TitleCase{1, "/cards/E/AUTOPGM/SHOP.crp", "*"}, TitleCase{1, "", "*"},
                                           TitleCase{0, "/cards/E/AUTOPGM/SHOP.crp", "SHOP.crp"},
                                           TitleCase{2, "C:\\data\\Week 12.crp", "Week 12.crp"}, TitleCase{0, "", ""}));

// ---- reset of the editors' window placements --------------------------------

TEST_F(MainWindowTest, ResetWindowPositionsForgetsTheEditorsPlacements)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dataRoot() / "settings").string()));
    {
        QSettings pr("VANTO", "QV700PR");
        pr.setValue("QV700PR/PLU/showCmd", 1);
        pr.setValue("QV700PR/PLU/rcNormalPosition.left", 40);
        pr.setValue("QV700PR/Department/ptMaxPosition.y", 7);
        pr.setValue("QV700PR/PLU/ColumnWidths", "80,120");  // not a placement: kept
        QSettings cp("VANTO", "QV700CP");
        cp.setValue("QV700CP/Clerk/rcNormalPosition.bottom", 300);
    }
    CMainFrame frame;
    frame.Action(ID_RESET_WPOS)->trigger();
    QSettings pr("VANTO", "QV700PR");
    QSettings cp("VANTO", "QV700CP");
    EXPECT_FALSE(pr.contains("QV700PR/PLU/showCmd"));
    EXPECT_FALSE(pr.contains("QV700PR/PLU/rcNormalPosition.left"));
    EXPECT_FALSE(pr.contains("QV700PR/Department/ptMaxPosition.y"));
    EXPECT_FALSE(cp.contains("QV700CP/Clerk/rcNormalPosition.bottom"));
    EXPECT_EQ(pr.value("QV700PR/PLU/ColumnWidths").toString(), "80,120");
    // No placements at all: nothing to do, nothing breaks.
    CMainFrame::ResetWindowPositions();
}

// ---- about box ---------------------------------------------------------------

TEST_F(MainWindowTest, AboutBoxShowsNameAndRights)
{
    CMainFrame frame;
    frame.show();
    QString name, rights;
    qv700test::WhenModal("AboutDlg", [&](QWidget* dialog) {
        name = qv700test::Child<QLabel>(dialog, "SoftwareName")->text();
        rights = qv700test::Child<QLabel>(dialog, "Copyright")->text();
        qv700test::Child<QPushButton>(dialog, "ok")->click();
    });
    frame.Action(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(name.toStdString(), LoadLangText("QV700ST", "CRDC_STATIC_SOFTWARENAME"));
    EXPECT_EQ(rights.toStdString(), LoadLangText("QV700ST", "CRDC_STATIC_COPYRIGHT"));
}

// ---- closing -----------------------------------------------------------------

TEST_F(MainWindowTest, CloseInMultiStoreModeAsksNothing)
{
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.show();
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(ui.shown.empty());
}

// Logging out of the desktop with changed single-store data goes through the
// save prompt: Cancel holds the logout up, No lets it go on and the window
// then closes without asking again; without leave to ask it is held up.
TEST_F(MainWindowTest, LogoutWithChangedDataAsksToSave)
{
    ASSERT_EQ(CUserNo::SetUserMode(0), 1);
    AddStore(1, "Main Street", 0);
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, 999), 1);
    MODEL_EDB model{};
    ASSERT_EQ(CQV700edbModel().GetModelFromModelNo(301, &model), 1);
    ASSERT_EQ(CQV700iniReg(model.ModelIndentName, 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    ASSERT_EQ(CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1), 1);
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    ASSERT_TRUE(frame.View()->HasUnsavedData());

    EXPECT_FALSE(frame.EndSessionAllowed(false));
    EXPECT_TRUE(ui.shown.empty());
    ui.answer(ECR_ANSWER_CANCEL);
    EXPECT_FALSE(frame.EndSessionAllowed(true));
    ui.answer(ECR_ANSWER_NO);
    EXPECT_TRUE(frame.EndSessionAllowed(true));
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(ui.keys(), (std::vector<std::string>{"CRDS_PROMPT_SAVE", "CRDS_PROMPT_SAVE"}));
}

// While long work runs on its worker the window neither closes nor lets the
// desktop's logout through, and asks nothing (the libraries are the
// worker's): the work is never cut short. Afterwards both work as before.
TEST_F(MainWindowTest, NoCloseOrLogoutWhileLongWorkRuns)
{
    qv700test::ScriptedInteraction ui;
    CMainFrame frame;
    frame.show();
    frame.View()->SetState(QV700STcmn::kStateLoaded);
    bool closed = true;
    bool logout = true;
    CProgressRunner runner(&frame);
    EXPECT_EQ(runner.Run("Working",
                         [&] {
                             QMetaObject::invokeMethod(
                                 &frame,
                                 [&] {
                                     logout = frame.EndSessionAllowed(true);
                                     closed = frame.close();
                                 },
                                 Qt::BlockingQueuedConnection);
                             return 1;
                         }),
              1);
    EXPECT_FALSE(logout);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(CProgressRunner::IsWorkRunning());
    EXPECT_TRUE(frame.EndSessionAllowed(true));
    EXPECT_TRUE(frame.close());
}

// ---- reading direction -------------------------------------------------------

// With Arabic conversion on (the shipped catalog reads right to left) the
// frame and its panel are mirrored; without it they are not.
TEST_F(MainWindowTest, MirroredForArabicRightToLeft)
{
    for (int arabic : {0, 1}) {
        ASSERT_EQ(CMdlInfo::SetConvertArabic(arabic), 1);
        CMainFrame frame;
        const Qt::LayoutDirection expected = arabic ? Qt::RightToLeft : Qt::LeftToRight;
        EXPECT_EQ(frame.layoutDirection(), expected) << arabic;
        EXPECT_EQ(frame.View()->layoutDirection(), expected) << arabic;
        if (arabic && !qEnvironmentVariableIsEmpty("QV700_SCREENSHOT_DIR")) {
            frame.show();
            frame.grab().save(qEnvironmentVariable("QV700_SCREENSHOT_DIR") + "/launcher_rtl.png");
        }
    }
}

// ---- one launcher at a time --------------------------------------------------

TEST_F(MainWindowTest, SecondLauncherEndsWithoutAWindow)
{
    CQV700STApp first;
    ASSERT_EQ(first.InitInstance(), 1);
    ASSERT_NE(first.GetMainFrame(), nullptr);
    EXPECT_TRUE(first.GetMainFrame()->isVisible());
    EXPECT_NE(CQV700STApp::GetRegModelTable(), nullptr);

    CQV700STApp second;
    EXPECT_EQ(second.InitInstance(), 0);
    EXPECT_EQ(second.GetMainFrame(), nullptr);

    // The lock itself: a second holder of the launcher's name is refused
    // while the first lives.
    auto one = std::make_unique<CEcrSingleInstance>("QV700ST");
    ASSERT_EQ(one->IsFirstInstance(), 1);
    CEcrSingleInstance two("QV700ST");
    EXPECT_EQ(two.AlreadyRunning(), 1);
    one.reset();
    CEcrSingleInstance three("QV700ST");
    EXPECT_EQ(three.IsFirstInstance(), 1);
}

}  // namespace
