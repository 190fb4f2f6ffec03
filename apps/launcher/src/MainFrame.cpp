#include "MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QSettings>
#include <QToolBar>

#include "AboutDlg.h"
#include "ManyStores.h"
#include "QV700brc/EdbStore.h"
#include "StoreToolBar.h"
#include "View.h"
#include "WorkState.h"
#include "basekit/widgets/AppIcon.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WinLang.h"
#include "basekit/widgets/WindowPlacement.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

// Resources of a static library are registered by hand.
static void InitLauncherResources()
{
    // The macro declares an external function, so it must be expanded at global scope; inside a
    // namespace it would name the wrong symbol.
    Q_INIT_RESOURCE(launcher);
}

using namespace qv700::st;

namespace {

constexpr const char* kModule = "QV700ST";
// Each action keeps its language key under this property, because its visible text is overwritten
// by the translation.
constexpr const char* kKeyProperty = "qv700LangKey";

QString LangText(const char* key)
{
    return QString::fromStdString(LoadLangText(kModule, key));
}

// The editors' remembered window placements: QSettings(organisation "VANTO",
// application) and the group of each window.
struct Placement {
    const char* application;
    const char* group;
};
constexpr Placement kPlacements[] = {
    {"QV700CP", "QV700CP/Clerk"},
    {"QV700PR", "QV700PR/PLU"},
    {"QV700PR", "QV700PR/Department"},
    {"QV700PR", "QV700PR/Group"},
};

QIcon Artwork(const char* name)
{
    return QIcon(QString(":/launcher/%1.png").arg(name));
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // Has to come before the menus and bars: Artwork reads its icons from these resources.
    InitLauncherResources();
    setObjectName("MainFrame");
    setWindowTitle(LangText("CRDS_APPNAME"));
    setWindowIcon(GetEcrAppIcon());

    BuildMenus();
    BuildToolBars();
    m_pView = new CQV700STView(this);
    setCentralWidget(m_pView);
    // Connected before the view's first update, so a state change signalled during that update
    // already reaches the commands.
    connect(m_pView, &CQV700STView::commandStateChanged, this, &CMainFrame::UpdateCommandUI);

    m_pView->OnInitialUpdate();
    PrepareEcrWindow(kModule, this);
    SetMenuLangXmlTextAllChildren(kModule, menuBar());
    // Visibility is settled before the size is fixed below, so the size hint is taken from the
    // bars as they will show.
    ApplyToolsRules();
    UpdateCommandUI();
    // Fixed size: the form and the bars around it.
    setFixedSize(sizeHint());
}

// The actions are children of the frame and setCentralWidget gave it the view, so Qt deletes them
// with the window.
CMainFrame::~CMainFrame() = default;

// Makes the action for a command id and files it in m_actions, where Action() finds it. With a
// null menu the action is attached to the window itself, so its shortcut works although no item
// shows. A second action under the same id would replace the first in the map.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const char* key)
{
    auto* action = new QAction(QString::fromLatin1(key), this);
    action->setProperty(kKeyProperty, QString::fromLatin1(key));
    action->setObjectName(QString("Command%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id]() { OnFrameCommand(id); });
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();
    m_pFileMenu = bar->addMenu("CRD_MENUBAR_FILE");
    m_pFileMenu->setObjectName("MenuFile");
    AddCommand(m_pFileMenu, ID_FILE_OPEN, "CRD_FILE_OPEN")->setShortcut(QKeySequence::Open);
    AddCommand(m_pFileMenu, ID_FILE_SAVE, "CRD_FILE_SAVE")->setShortcut(QKeySequence::Save);
    m_pFileMenu->addSeparator();
    AddCommand(m_pFileMenu, ID_APP_EXIT, "CRD_APP_EXIT");
    // Ctrl+N is taken and does nothing.
    AddCommand(nullptr, ID_FILE_NEW, "")->setShortcut(QKeySequence::New);

    m_pToolsMenu = bar->addMenu("CRD_MENUBAR_TOOLS");
    m_pToolsMenu->setObjectName("MenuTools");
    AddCommand(m_pToolsMenu, ID_TOOLS_OPTION, "CRD_MENU_TOOLS_OPTION");
    m_pToolsSeparator = m_pToolsMenu->addSeparator();
    AddCommand(m_pToolsMenu, ID_TOOLS_DETAIL, "CRD_MENU_TOOLS_DETAILSETTINGS");
    m_pHistorySeparator = m_pToolsMenu->addSeparator();
    AddCommand(m_pToolsMenu, ID_TOOLS_HISTORY, "CRD_MENU_TOOLS_HISTORY");
    AddCommand(m_pToolsMenu, ID_TOOLS_COMPARE, "CRD_MENU_TOOLS_COMPARE");
    m_pManySeparator = m_pToolsMenu->addSeparator();
    AddCommand(m_pToolsMenu, ID_TOOLS_PRICES, "CRD_MENU_TOOLS_PRICES");
    AddCommand(m_pToolsMenu, ID_TOOLS_COPYFILE, "CRD_MENU_TOOLS_COPYFILE");

    m_pSystemMenu = bar->addMenu("CRD_MENUBAR_SYSTEM");
    m_pSystemMenu->setObjectName("MenuSystem");
    AddCommand(m_pSystemMenu, ID_SYSTEM_SELECTSTORE, "CRD_SYSTEM_SELECTSTORE");
    AddCommand(m_pSystemMenu, ID_SYSTEM_CONFIG, "CRD_MENU_SYSTEM_CONFIG");
    m_pSystemMenu->addSeparator();
    AddCommand(m_pSystemMenu, ID_SYSTEM_INIT, "CRD_MENU_SYSTEM_INIT");
    AddCommand(m_pSystemMenu, ID_SYSTEM_BACKUP, "CRD_MENU_SYSTEM_BACKUP");
    AddCommand(m_pSystemMenu, ID_SYSTEM_RESTORE, "CRD_MENU_SYSTEM_RESTORE");
    // The store database is managed by the user only in the multi-store mode.
    m_pSystemMenu->menuAction()->setVisible(CUserNo::GetUserMode() == CUserNo::UserModeMulti);

    // The window menu's two items live in the Help menu here; an item whose
    // text is empty is left out.
    m_pHelpMenu = bar->addMenu("CRD_MENUBAR_HELP");
    m_pHelpMenu->setObjectName("MenuHelp");
    if (!LoadXmlResString(kModule, "CRDS_MENU_RESETWPOS").empty()) {
        AddCommand(m_pHelpMenu, ID_RESET_WPOS, "CRDS_MENU_RESETWPOS");
        m_pHelpMenu->addSeparator();
    }
    AddCommand(m_pHelpMenu, ID_APP_ABOUT, "CRD_APP_ABOUT")->setIcon(Artwork("about"));
    m_actions.insert(ID_ABOUTBOX, m_actions.value(ID_APP_ABOUT));

    for (QMenu* menu : {m_pFileMenu, m_pToolsMenu, m_pSystemMenu, m_pHelpMenu}) {
        menu->menuAction()->setProperty(kKeyProperty, menu->title());
        connect(menu, &QMenu::aboutToShow, this, [this, menu]() {
            TranslateMenu(menu);
            if (menu == m_pToolsMenu)
                ApplyToolsRules();
            UpdateCommandUI();
        });
    }
    Action(ID_FILE_OPEN)->setIcon(Artwork("open"));
    Action(ID_FILE_SAVE)->setIcon(Artwork("save"));
}

void CMainFrame::BuildToolBars()
{
    m_pStandardBar = new QToolBar(LangText("CRDS_TOOLBAR_STANDARD"), this);
    m_pStandardBar->setObjectName("StandardToolBar");
    m_pStandardBar->setMovable(false);
    m_pStandardBar->setIconSize(QSize(24, 24));
    // The toolbar shares the menu's actions, so the icon and the enabled state set on one show in
    // both.
    m_pStandardBar->addAction(Action(ID_FILE_OPEN));
    m_pStandardBar->addAction(Action(ID_FILE_SAVE));
    m_pStandardBar->addSeparator();
    m_pStandardBar->addAction(Action(ID_APP_ABOUT));
    addToolBar(Qt::TopToolBarArea, m_pStandardBar);

    // A separate action from the system menu's item, with its own id and its text already
    // translated. It is entered in the map by hand, and UpdateCommandUI keeps the two enabled
    // alike.
    auto* select = new QAction(Artwork("store"), LangText("CRD_SYSTEM_SELECTSTORE"), this);
    select->setObjectName(QString("Command%1").arg(ID_STOREBAR_SELECT));
    connect(select, &QAction::triggered, this, [this]() { OnFrameCommand(ID_STOREBAR_SELECT); });
    m_actions.insert(ID_STOREBAR_SELECT, select);
    m_pStoreBar = new CSelectStoreTBar(LangText("CRDS_SELECT_STOREBAR"), select, this);
    m_pStoreBar->setIconSize(QSize(24, 24));
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti)
        addToolBar(Qt::TopToolBarArea, m_pStoreBar);
    else
        m_pStoreBar->hide();  // kept for the view, never docked
}

void CMainFrame::TranslateMenu(QMenu* menu)
{
    // Back to the keys, then their texts: a changed language shows at once.
    for (QAction* action : menu->actions()) {
        // Separators carry no key: the property reads as an empty string and they are passed over.
        const QString key = action->property(kKeyProperty).toString();
        if (!key.isEmpty())
            action->setText(key);
    }
    SetMenuLangXmlTextAllChildren(kModule, menu);
}

void CMainFrame::ApplyToolsRules()
{
    const bool options = CMdlInfo::GetOptionsAct() == 1;
    const bool detail = CMdlInfo::GetDetailSettingAct() == 1;
    // History and Compare have no switch: the menu always shows them.
    Action(ID_TOOLS_OPTION)->setVisible(options);
    m_pToolsSeparator->setVisible(options && detail);
    Action(ID_TOOLS_DETAIL)->setVisible(detail);
    m_pHistorySeparator->setVisible(options || detail);
    // Changes across stores need several stores: the multi-store mode only.
    const bool many = qv700::st::ManyStoresCommandsShown();
    m_pManySeparator->setVisible(many);
    Action(ID_TOOLS_PRICES)->setVisible(many);
    Action(ID_TOOLS_COPYFILE)->setVisible(many);
}

void CMainFrame::UpdateCommandUI()
{
    const bool loaded = m_pView && m_pView->GetState() == CQV700STView::kStateLoaded;
    const bool noStore =
        CUserNo::GetUserMode() == CUserNo::UserModeMulti && CUserNo::GetActiveStoreNo() == QV700_NO_USER;
    Action(ID_FILE_OPEN)->setEnabled(!noStore);
    Action(ID_FILE_SAVE)->setEnabled(loaded);
    Action(ID_TOOLS_DETAIL)->setEnabled(loaded);
    // The history and the comparison are those of the active store.
    const bool activeStore = ActiveStoreOnRecord() != QV700_NO_USER;
    Action(ID_TOOLS_HISTORY)->setEnabled(activeStore);
    Action(ID_TOOLS_COMPARE)->setEnabled(activeStore);
    // A copy's source is the active store by default; its files are listed.
    Action(ID_TOOLS_PRICES)->setEnabled(activeStore);
    Action(ID_TOOLS_COPYFILE)->setEnabled(activeStore);
    // Nothing to choose from before the first store is added.
    const bool anyStore = CQV700edbStore().GetStoreCnt() > 0;
    Action(ID_SYSTEM_SELECTSTORE)->setEnabled(anyStore);
    Action(ID_STOREBAR_SELECT)->setEnabled(anyStore);
}

void CMainFrame::OnFrameCommand(int id)
{
    switch (id) {
        case ID_APP_ABOUT:
        case ID_ABOUTBOX:
            ShowAbout();
            break;
        case ID_RESET_WPOS:
            ResetWindowPositions();
            break;
        case ID_APP_EXIT:
            // Goes through closeEvent, so the menu's exit meets the same checks as the title bar's
            // close button.
            close();
            break;
        default:
            if (m_pView)
                m_pView->OnCommand(id);
            break;
    }
}

void CMainFrame::ResetWindowPositions()
{
    for (const Placement& placement : kPlacements)
        CWindowPlacement::Clear(QString::fromLatin1(placement.application), QString::fromLatin1(placement.group));
}

void CMainFrame::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Not in the middle of long work: it is never cut short.
    if (CProgressRunner::IsWorkRunning()) {
        event->ignore();
        return;
    }
    // The view has the last word: if CanClose answers false, the event is ignored and the window
    // stays.
    if (!m_pView || m_pView->CanClose())
        event->accept();
    else
        event->ignore();
}

bool CMainFrame::EndSessionAllowed(bool mayAsk)
{
    // Long work is never cut short, and while it runs the libraries belong
    // to its worker: the logout is held up; the user logs out again after.
    if (CProgressRunner::IsWorkRunning())
        return false;
    if (!m_pView)
        return true;
    // Without leave to ask, changed data holds the logout up: the desktop
    // then lets the user come back to the launcher.
    if (!mayAsk)
        return !m_pView->HasUnsavedData();
    return m_pView->CanClose();
}

void CMainFrame::CommitData(QSessionManager& manager)
{
    // Checked before anything else, so neither the view nor the session manager is asked while the
    // worker runs.
    if (CProgressRunner::IsWorkRunning()) {
        manager.cancel();
        return;
    }
    // Interaction is requested last, and only when there is unsaved data to ask about. With
    // unsaved data and permission refused, mayAsk is false and EndSessionAllowed answers false, so
    // the logout is cancelled. With nothing unsaved, mayAsk is false too, but the logout goes on.
    const bool mayAsk = m_pView && m_pView->HasUnsavedData() && manager.allowsInteraction();
    if (!EndSessionAllowed(mayAsk))
        manager.cancel();
    // Permission to interact was granted only if mayAsk is true; it is given back after the prompt
    // so that other programs can have their turn.
    if (mayAsk)
        manager.release();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again when the window is hidden and shown; the store bar is set up on the
    // first one only.
    if (m_bShownOnce)
        return;
    m_bShownOnce = true;
    // The store bar shows the active store with the first store's model.
    int branch = QV700_NO_USER, store = QV700_NO_USER, third = QV700_NO_USER;
    CUserNo::GetActiveUser(&branch, &store, &third);
    STORE_EDB first{};
    // With no store at index 0 the model falls back to QV700_NO_USER, and the zeroed record is not
    // read.
    const int model = CQV700edbStore().GetStoreFromIndex(0, &first) ? first.RegModelNo : QV700_NO_USER;
    m_pView->SetStoreBar(m_pStoreBar);
    m_pView->TellStoreBar(branch, store, model);
}
