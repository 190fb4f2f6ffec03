/*
 * Brings the editor up in a fixed order: single instance check, store paths, data of the chosen
 * kind, list window. Each step needs the one before it, and a failure ends the start with 0. Run
 * then executes the window's loop and gives back its result.
 */
#include "ItemApp.h"

#include <QApplication>
#include <QIcon>

#include "ListDlg.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "basekit/Interaction.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "rdl/MdlInfo.h"

CItemEditorApp::CItemEditorApp() = default;

// The window goes first because it holds a reference to the data.
CItemEditorApp::~CItemEditorApp()
{
    m_list.reset();
}

int CItemEditorApp::InitInstance(const QStringList& arguments)
{
    m_instance = std::make_unique<CEcrSingleInstance>(QStringLiteral("QV700PR"));
    if (m_instance->AlreadyRunning())
        return 0;  // one editor at a time

    QCoreApplication::setOrganizationName(QStringLiteral("VANTO"));
    QCoreApplication::setApplicationName(QStringLiteral("QV700PR"));

    CQV700cmnActiveStoreInfo store;
    if (!store.SetPgmHandlePaths(&m_handle, 0)) {
        // The store's paths are there but its definitions copy is not (or is
        // no definitions file): the user hears it, as from the list's start.
        char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
        // When not even the paths can be had, the program ends without a message.
        if (store.GetPathInfo(definitions, mainte, defaults, 0))
            EcrMessageBox(ITEMEDITOR_MODULE, "CRDS_ERR_INI_NOTFOUND", nullptr, ECR_ICON_STOP);
        return 0;
    }

    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    const ItemKindDef& kind = SelectItemKind(commandLine.GetOptionAt(0).toStdString());
    m_data = std::make_unique<CItemData>(m_handle, kind, CMdlInfo::GetCodePage(store.m_RegModelEdb.ModelNo));
    m_data->Init();
    m_list = std::make_unique<CListDlg>(*m_data);
    m_list->setWindowIcon(QApplication::windowIcon());
    if (!m_list->Start())
        return 0;
    m_list->show();
    CMainWndCtrl::SetCurrentWndHandle(m_list.get());
    return 1;
}

// Call this after InitInstance gave 1: a window whose Start failed still exists in m_list and
// would be executed.
int CItemEditorApp::Run()
{
    return m_list ? m_list->exec() : 0;
}
