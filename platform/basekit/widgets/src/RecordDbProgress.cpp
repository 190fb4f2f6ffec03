#include "basekit/widgets/RecordDbProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"
#include "rdl/RecordDb.h"

namespace {

// The step texts of the program, set and read on its own thread only (a
// runner's reports use a copy).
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

CRecordDbProgress::CRecordDbProgress(QWidget* parent)
    : m_parent(parent), m_general(QString::fromStdString(LoadLangText("Basekit", "CRDS_BASEKIT_DBPROGRESS")))
{
    AecrdbSetProgressHandler(&CRecordDbProgress::Report, this);
}

CRecordDbProgress::CRecordDbProgress(CProgressRunner& runner)
    : m_runner(&runner),
      m_stepText(g_stepText),
      m_general(QString::fromStdString(LoadLangText("Basekit", "CRDS_BASEKIT_DBPROGRESS"))),
      m_shown(m_general)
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

QString CRecordDbProgress::TextOf(int done, int total) const
{
    // With a runner this is the worker's thread: only the copy taken on the
    // program's thread is used.
    const CRecordDbProgress::StepText& text = m_runner ? m_stepText : g_stepText;
    const QString step = text ? text(done, total) : QString();
    return step.isEmpty() ? m_general : step;
}

void CRecordDbProgress::OnProgress(int done, int total)
{
    if (m_runner) {
        // On the runner's worker: nothing here touches a window; the runner
        // posts both to its window's thread.
        // The bar first: a step named is then shown with its count.
        m_runner->SetProgress(done, total);
        const QString step = TextOf(done, total);
        if (step != m_shown) {
            m_shown = step;
            m_runner->SetStep(step);
        }
        return;
    }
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
    m_dialog->setLabelText(TextOf(done, total));
    m_dialog->setRange(0, total);
    m_dialog->setValue(done);
    // The work runs on this thread: let the window paint before the next step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
