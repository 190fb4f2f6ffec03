#include "basekit/widgets/RecordDbProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"
#include "rdl/RecordDb.h"

namespace {

// The step texts of the program, used by the windows on its own thread only.
CRecordDbProgress::StepText g_stepText;

}  // namespace

CRecordDbStepText::CRecordDbStepText(CRecordDbProgress::StepText text) : m_previous(std::move(g_stepText))
{
    g_stepText = std::move(text);
}

CRecordDbStepText::~CRecordDbStepText()
{
    g_stepText = std::move(m_previous);
}

CRecordDbProgress::CRecordDbProgress(QWidget* parent) : m_parent(parent)
{
    AecrdbSetProgressHandler(&CRecordDbProgress::Report, this);
}

CRecordDbProgress::~CRecordDbProgress()
{
    AecrdbSetProgressHandler(nullptr, nullptr);
}

void CRecordDbProgress::Report(void* context, int done, int total)
{
    static_cast<CRecordDbProgress*>(context)->OnProgress(done, total);
}

void CRecordDbProgress::OnProgress(int done, int total)
{
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(m_parent);
        m_dialog->setObjectName("recordDbProgress");
        m_dialog->setWindowTitle(QApplication::applicationDisplayName());
        // The operation cannot be stopped half-way: no Cancel button, and
        // the window cannot be closed.
        m_dialog->setCancelButton(nullptr);
        RefuseClosing(m_dialog.get());
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        PrepareEcrWindow("Basekit", m_dialog.get());
        m_dialog->show();
    }
    const QString step = g_stepText ? g_stepText(done, total) : QString();
    m_dialog->setLabelText(step.isEmpty() ? QString::fromStdString(LoadLangText("Basekit", "CRDS_BASEKIT_DBPROGRESS"))
                                          : step);
    m_dialog->setRange(0, total);
    m_dialog->setValue(done);
    // The work runs on this thread: let the window paint before the next step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
