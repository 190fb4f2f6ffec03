/*
 * Starts one detail editor: InitInstance turns the command line and the active store into a
 * terminal and a file number, loads that file into a sheet and puts a window over it, and Run then
 * enters the window's event loop. The instance name, the file paths, the code page and the title
 * all follow from `oes` and `fileNo`. A step that fails ends InitInstance with 0 before a window
 * exists, and Run then returns at once.
 */
#include "DetailApp.h"

#include <QApplication>
#include <cstdio>

#include "DetailDlg.h"
#include "DetailTarget.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700ini/ModelSections.h"
#include "basekit/Interaction.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "rdl/IniReg.h"
#include "rdl/MdlInfo.h"

CDetailEditorApp::CDetailEditorApp(QString program) : m_program(std::move(program)) {}

CDetailEditorApp::~CDetailEditorApp()
{
    // The window holds a reference to the sheet, so it goes while the sheet still lives.
    m_dialog.reset();
}

void CDetailEditorApp::Stop(const char* key) const
{
    EcrMessageBox(DETAILEDITOR_MODULE, key, nullptr, ECR_ICON_STOP);
}

int CDetailEditorApp::InitInstance(const QStringList& arguments)
{
    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    QCoreApplication::setOrganizationName(QStringLiteral("VANTO"));
    QCoreApplication::setApplicationName(m_program);

    CQV700cmnActiveStoreInfo store;
    if (store.m_StoreEdb.StoreNo == 0)
        return 0;  // no active store: nothing to edit

    // Which terminal's file.
    char definitions[QV700_PATH_BUF] = {};
    char mainte[QV700_PATH_BUF] = {};
    char defaults[QV700_PATH_BUF] = {};
    int oes = 0;
    int fileNo = 0;
    if (m_program == QLatin1String("QV700DE")) {
        const std::string path = commandLine.GetParameterAt(0).toStdString();
        // Tries the register (0), then the OES terminal (1). The loop's increment also runs after
        // a match, so the decrement below undoes it: a match at 0 leaves the loop with 1 and
        // becomes 0 again.
        for (oes = 0; oes < 2 && !fileNo; ++oes)
            if (store.GetPathInfo(definitions, mainte, defaults, oes))
                fileNo = DetailFileOfPath(path, mainte);
        --oes;
        if (!fileNo) {
            Stop("CRDS_DE_ERR_NOTSTOREFILE");
            return 0;
        }
    } else {
        if (!store.GetPathInfo(definitions, mainte, defaults, 0))
            return 0;
        char shipped[QV700_PATH_BUF] = {};
        CQV700iniReg(definitions, 0).GetDefaultIniFilePath(shipped);
        fileNo = DetailFileOfSwitch(definitions, commandLine.GetOptionAt(0).toStdString(), shipped);
        if (!fileNo) {
            Stop("CRDS_DE_NO_SETTINGS");
            return 0;
        }
    }

    // One editor per file of a store; a second start of the same ends.
    m_instance = std::make_unique<CEcrSingleInstance>(
        QStringLiteral("QV700DE_%1_%2%3").arg(store.m_StoreEdb.StoreNo).arg(oes ? 'O' : 'R').arg(fileNo));
    // The guard is a member, not a local, so that it lasts as long as the editor does.
    if (m_instance->AlreadyRunning())
        return 0;

    if (!store.SetPgmHandlePaths(&m_handle, oes))
        return 0;
    const MODEL_EDB& model = oes ? store.m_OesModelEdb : store.m_RegModelEdb;
    m_sheet = std::make_unique<CDetailSheet>(m_handle, CMdlInfo::GetCodePage(model.ModelNo));
    std::string key;
    if (!m_sheet->Load(fileNo, &key)) {
        Stop(key.c_str());
        return 0;
    }

    char title[qv700::ini::kNameBufferSize] = {};
    if (oes)
        CQV700iniOesPGMICONTITLE(definitions).GetValueFromFileNo(fileNo, title);
    else
        CQV700iniPGMICONTITLE(definitions).GetValueFromFileNo(fileNo, title);
    // A file without an icon title goes by its name: file 20 shows as FILE020P.TXT.
    if (!*title)
        std::snprintf(title, sizeof title, "FILE%03dP.TXT", fileNo);

    m_dialog = std::make_unique<CDetailDlg>(*m_sheet, QString::fromStdString(m_sheet->ToUtf8(title)));
    m_dialog->setWindowIcon(QApplication::windowIcon());
    m_dialog->Start();
    m_dialog->show();
    CMainWndCtrl::SetCurrentWndHandle(m_dialog.get());
    return 1;
}

int CDetailEditorApp::Run()
{
    return m_dialog ? m_dialog->exec() : 0;
}
