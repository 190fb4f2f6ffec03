/*
 * Brings the editor up in a fixed order and then runs its list window: working folder,
 * single-instance check, register paths, dialog. A failed step returns 0 before a window is shown,
 * and Run then gives 0 as well because no dialog exists.
 */
#include "GPApp.h"

#include <QApplication>
#include <QDir>

#include "ImgListDlg.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "rdl/BasePath.h"

CQV700GPApp::CQV700GPApp() = default;

CQV700GPApp::~CQV700GPApp()
{
    // The dialog was handed a pointer to m_handle, so it goes while that member still exists.
    m_dialog.reset();
}

int CQV700GPApp::InitInstance(const QStringList& arguments)
{
    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);  // "/GP" is only the launcher's mark

    // The converter writes its log into the working folder.
    char folder[QV700_PATH_BUF] = {};
    // Without a data folder the system's temporary folder serves, so the log still has a place.
    QString working = AecrbsGetQV700DataBasePath(folder) == 1 ? QString::fromLocal8Bit(folder) : QDir::tempPath();
    if (!working.isEmpty() && !QDir::setCurrent(working))
        return 0;

    m_instance = std::make_unique<CEcrSingleInstance>(QStringLiteral("QV700GP"));
    if (m_instance->AlreadyRunning())
        return 0;  // one logo editor at a time
    QCoreApplication::setOrganizationName(QStringLiteral("VANTO"));
    QCoreApplication::setApplicationName(QStringLiteral("QV700GP"));

    if (!CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&m_handle, 0))
        return 0;  // no active store: no window

    m_dialog = std::make_unique<CImgListDlg>();
    m_dialog->SetPgmHandle(&m_handle);
    m_dialog->setWindowIcon(QApplication::windowIcon());
    QApplication::setApplicationDisplayName(m_dialog->LangText("CRDS_IM_APPNAME"));
    if (!m_dialog->Start()) {
        m_dialog.reset();
        return 0;
    }
    m_dialog->show();
    return 1;
}

int CQV700GPApp::Run()
{
    return m_dialog ? m_dialog->exec() : 0;
}
