/*
 * Starts the tax table editor: InitInstance passes its checks in turn and builds the dialog last,
 * so after a failed check m_dialog is still null and Run answers 0.
 */
#include "TaxApp.h"

#include <QCoreApplication>

#include "QV700crp/ActiveStoreInfo.h"
#include "TaxTableDlg.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"

CTaxTableApp::CTaxTableApp() = default;

// Defined here, where CTaxTableDlg is a complete type, as unique_ptr needs to delete it. The
// dialog goes before m_handle, to which its table holds a reference.
CTaxTableApp::~CTaxTableApp()
{
    m_dialog.reset();
}

int CTaxTableApp::InitInstance(const QStringList& arguments)
{
    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);
    m_instance = std::make_unique<CEcrSingleInstance>(QStringLiteral("QV700TX"));
    if (m_instance->AlreadyRunning())
        return 0;  // one editor at a time
    QCoreApplication::setOrganizationName(QStringLiteral("VANTO"));
    QCoreApplication::setApplicationName(QStringLiteral("QV700TX"));

    if (!CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&m_handle, 0))
        return 0;

    if (commandLine.GetOptionAt(0) != QLatin1String("T") && commandLine.GetOptionAt(1) != QLatin1String("T"))
        return 0;
    m_dialog = std::make_unique<CTaxTableDlg>(m_handle);
    m_dialog->Start();
    m_dialog->show();
    return 1;
}

int CTaxTableApp::Run()
{
    return m_dialog ? m_dialog->exec() : 0;
}
