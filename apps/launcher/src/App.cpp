/*
 * Carries the launcher from start to end: the constructor sets the locale and application names,
 * and InitInstance takes the single-instance lock, installs the interaction object, settles an
 * interrupted archive open, then creates the model table and shows the main window. The order
 * matters, because the settling step asks its question through the interaction object and must be
 * over before the table is created. After a zero from InitInstance the event loop must not start,
 * and the destructor takes down whatever was built.
 */
#include "App.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <clocale>

#include "MainFrame.h"
#include "QV700brc/BrcInteraction.h"
#include "QV700brc/EdbModel.h"
#include "QV700crp/Crp.h"
#include "basekit/Interaction.h"
#include "basekit/widgets/EcrCommandLineInfo.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "rdl/LangText.h"

namespace {

// Borrowed from the running object's m_models: set in InitInstance and cleared in the destructor
// before the table is freed.
const CQV700edbModel* g_regModels = nullptr;

}  // namespace

CQV700STApp::CQV700STApp()
{
    // LC_ALL sets the number forms too, so this call must come before the LC_NUMERIC one, or a
    // user's decimal comma would stay in force.
    std::setlocale(LC_ALL, "");
    // The suite works in the C locale's number forms; only texts follow the user.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName("VANTO");
    QApplication::setDesktopFileName("VANTO.QV700ST.QV700ST");
    const std::string name = LoadXmlResString("QV700ST", "CRDS_APPNAME");
    if (!name.empty())
        QApplication::setApplicationName(QString::fromStdString(name));
}

CQV700STApp::~CQV700STApp()
{
    // The window goes first, while the interaction object and model table still exist. Each global
    // is cleared only if it still points at this object's member.
    m_frame.reset();
    if (m_interaction && &GetEcrInteraction() == m_interaction.get())
        SetEcrInteraction(nullptr);
    if (g_regModels == m_models.get())
        g_regModels = nullptr;
    // Does nothing when ExitInstance has already run, since m_instance is then null. When the
    // interrupted open was not settled, this is the call that gives the lock back.
    ExitInstance();
}

QString CQV700STApp::InstanceName()
{
    const QString base = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("QV700ST") : base;
}

const CQV700edbModel* CQV700STApp::GetRegModelTable()
{
    return g_regModels;
}

int CQV700STApp::InitInstance()
{
    // The launcher reads no option of its own.
    CEcrCommandLineInfo commandLine;
    commandLine.ParseCommandLine();

    m_instance = std::make_unique<CEcrSingleInstance>(InstanceName());
    if (m_instance->AlreadyRunning()) {
        CMainWndCtrl::BringCurrentWndToFront();
        m_instance.reset();
        return 0;
    }
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    CMainWndCtrl::SetMainWndHandle(nullptr);
    m_interaction = std::make_unique<CQV700brcInteraction>();
    SetEcrInteraction(m_interaction.get());
    // An archive open cut short (the machine off, the program killed) is
    // finished or undone before anything reads the stores.
    if (!SettleInterruptedOpen())
        return 0;
    m_models = std::make_unique<CQV700edbModel>();
    g_regModels = m_models.get();

    m_frame = std::make_unique<CMainFrame>();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_frame->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_frame->move(frame.topLeft());
    }
    m_frame->show();
    // Logging out with unsaved changes goes through the save prompt.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_frame.get(), &CMainFrame::CommitData,
                     Qt::DirectConnection);
    CMainWndCtrl::SetCurrentWndHandle(m_frame.get());
    CMainWndCtrl::SetMainWndHandle(m_frame.get());
    return 1;
}

int CQV700STApp::SettleInterruptedOpen()
{
    // The user is asked only when the unattended recovery returns false and an open is still
    // marked as interrupted.
    if (CQV700cmnCrp::RecoverInterruptedOpen() || !CQV700cmnCrp::IsOpenInterrupted())
        return 1;
    if (EcrMessageBox("QV700ST", "CRDS_PROMPT_OPEN_INTERRUPTED", "", ECR_ICON_EXCLAMATION, ECR_BUTTONS_YESNO) !=
        ECR_ANSWER_YES)
        return 0;
    std::string report;
    const int result = CQV700cmnCrp::SettleInterruptedOpen(&report);
    // Finding nothing left to do counts as settled too. Any other result shows the stop icon and
    // ends start-up.
    const bool settled = result == CQV700cmnCrp::RecoveryNothing || result == CQV700cmnCrp::RecoveryFinished ||
                         result == CQV700cmnCrp::RecoveryUndone;
    EcrMessage message;
    message.module = "QV700crp";
    message.text = report;
    message.icon = settled ? ECR_ICON_INFORMATION : ECR_ICON_STOP;
    GetEcrInteraction().MessageBox(message);
    return settled ? 1 : 0;
}

int CQV700STApp::ExitInstance()
{
    if (m_instance)
        m_instance->Release();
    m_instance.reset();
    return 0;
}
