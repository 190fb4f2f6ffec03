#include "DTApp.h"

#include <QApplication>

#include "DTDlg.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "rdl/UserNo.h"

CQV700DTApp::CQV700DTApp() = default;

CQV700DTApp::~CQV700DTApp()
{
    m_dialog.reset();
}

int CQV700DTApp::InitInstance(const QStringList& arguments)
{
    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine(arguments);  // the tool takes no options

    m_instance = std::make_unique<CEcrSingleInstance>(QString::fromLatin1(kLockName));
    if (m_instance->AlreadyRunning())
        return 0;  // one detail setting tool at a time
    QCoreApplication::setOrganizationName(QStringLiteral("VANTO"));
    QCoreApplication::setApplicationName(QStringLiteral("QV700DT"));

    CUserNo::GetActiveUser(&m_branchNo, &m_storeNo, &m_thirdNo);
    if (m_storeNo == QV700_NO_USER)
        return 0;  // no active store: no window
    // Without the store's record or its model there are no definitions to
    // show files from.
    if (!CQV700edbStore().GetStoreFromStoreNo(m_storeNo, &m_store))
        return 0;
    CQV700edbModel models;
    models.InitMemberVariable();
    if (!models.GetModelFromModelNo(m_store.RegModelNo, &m_model))
        return 0;

    m_dialog = std::make_unique<CQV700DTDlg>(m_store, m_model);
    m_dialog->setWindowIcon(QApplication::windowIcon());
    QApplication::setApplicationDisplayName(m_dialog->ProgramTitle());
    m_dialog->Start();
    m_dialog->show();
    return 1;
}

int CQV700DTApp::Run()
{
    return m_dialog ? m_dialog->exec() : 0;
}
