#include "basekit/widgets/RecordDbProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"
#include "rdl/RecordDb.h"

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
        m_dialog->setLabelText(QString::fromStdString(LoadLangText("Basekit", "CRDS_BASEKIT_DBPROGRESS")));
        // The operation cannot be stopped half-way: no Cancel button.
        m_dialog->setCancelButton(nullptr);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        PrepareEcrWindow("Basekit", m_dialog.get());
        m_dialog->show();
    }
    m_dialog->setRange(0, total);
    m_dialog->setValue(done);
    // The work runs on this thread: let the window paint before the next step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
