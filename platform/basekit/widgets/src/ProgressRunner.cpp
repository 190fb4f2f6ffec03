#include "basekit/widgets/ProgressRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include "basekit/Interaction.h"
#include "basekit/widgets/AppIcon.h"
#include "basekit/widgets/WaitCursor.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/FileFault.h"

namespace {

// Eats the close requests of the window it watches.
class CCloseRefusal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // QDialog answers Escape with reject() and not with a close request, so the key has to be
        // caught separately.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The progress window: the step in words over a bar that shows work going on
// (the steps of a library have no measure of their own).
class CProgressDlg : public QDialog {
public:
    explicit CProgressDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName("progressDialog");
        setWindowTitle(QApplication::applicationDisplayName());
        setWindowModality(Qt::ApplicationModal);
        setWindowIcon(GetEcrAppIcon());
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        auto* picture = new QLabel(this);
        picture->setObjectName("picture");
        picture->setPixmap(GetEcrAppIcon().pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop);
        auto* column = new QVBoxLayout;
        m_step = new QLabel(this);
        m_step->setObjectName("stepText");
        m_step->setWordWrap(true);
        m_step->setMinimumWidth(320);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName("progressBar");
        // Equal ends make the bar show a busy movement; it lasts until SetProgress gives a real
        // range.
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(false);
        column->addWidget(m_step);
        column->addWidget(m_bar);
        layout->addWidget(picture);
        layout->addLayout(column, 1);
        PrepareEcrWindow("Basekit", this);
        RefuseClosing(this);
    }

    void SetStep(const QString& step) { m_step->setText(step); }
    void SetProgress(int done, int total)
    {
        // At least 1, since a total of 0 would bring the busy movement back. The value is held in
        // range: 7 of 5 shows as 5.
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(std::clamp(done, 0, std::max(total, 1)));
    }

    // Escape and the close box are taken by the filter; reject() may still
    // be called by the style or a test.
    void reject() override {}

private:
    QLabel* m_step;
    QProgressBar* m_bar;
};

// Stands in for the interaction object while the work runs: a request from
// the worker is shown by the window's thread, which the worker waits for,
// with the progress window hidden meanwhile. Requests of the window's own
// thread pass straight on.
class CGuiThreadInteraction : public IEcrInteraction {
public:
    explicit CGuiThreadInteraction(CProgressDlg& dialog) : m_dialog(dialog), m_next(GetEcrInteraction())
    {
        // m_next was fetched in the initializer list, before this call. Fetched afterwards it
        // would be this object, and each request would call itself without end.
        SetEcrInteraction(this);
    }
    ~CGuiThreadInteraction() override { SetEcrInteraction(&m_next); }
    CGuiThreadInteraction(const CGuiThreadInteraction&) = delete;
    CGuiThreadInteraction& operator=(const CGuiThreadInteraction&) = delete;

    int MessageBox(const EcrMessage& message) override
    {
        return OnGuiThread([&] { return m_next.MessageBox(message); });
    }
    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override
    {
        return OnGuiThread([&] { return m_next.ChooseSaveFile(request, path); });
    }
    int ChooseOpenFile(const EcrFileRequest& request, std::string* path) override
    {
        return OnGuiThread([&] { return m_next.ChooseOpenFile(request, path); });
    }
    int ChooseImportRange(const EcrRangeRequest& request, int* allRecords) override
    {
        return OnGuiThread([&] { return m_next.ChooseImportRange(request, allRecords); });
    }
    int ChooseFromList(const EcrListRequest& request, int* index) override
    {
        return OnGuiThread([&] { return m_next.ChooseFromList(request, index); });
    }
    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override
    {
        return OnGuiThread([&] { return m_next.ChooseStore(request, branchNo, storeNo); });
    }

private:
    template <typename Request>
    int OnGuiThread(Request request)
    {
        // A blocking call queued to the own thread would wait for itself forever, so requests from
        // the window's thread are made directly.
        if (QThread::currentThread() == m_dialog.thread())
            return request();
        int answer = 0;
        // The worker waits here: only the window's thread uses the
        // libraries while the request is on screen.
        QMetaObject::invokeMethod(
            &m_dialog,
            [&] {
                // Remembered so that a window which was not on screen before the request does not
                // appear after it.
                const bool shown = m_dialog.isVisible();
                m_dialog.hide();
                answer = request();
                if (shown)
                    m_dialog.show();
            },
            Qt::BlockingQueuedConnection);
        // The lambda may use this frame by reference, since the worker does not get here until it
        // has finished.
        return answer;
    }

    CProgressDlg& m_dialog;
    IEcrInteraction& m_next;
};

// Works running now, counted by the program's thread.
std::atomic<int> g_running{0};

CProgressRunner::WorkHook& TheWorkHook()
{
    static CProgressRunner::WorkHook hook;
    return hook;
}

}  // namespace

void RefuseClosing(QWidget* window)
{
    // The filter is a child of the window and is deleted with it.
    if (window)
        window->installEventFilter(new CCloseRefusal(window));
}

CProgressRunner::CProgressRunner(QWidget* parent) : m_parent(parent) {}

CProgressRunner::~CProgressRunner() = default;

int CProgressRunner::Run(const QString& step, const std::function<int()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread() || m_running)
        return work();

    m_running = true;
    CProgressDlg dialog(m_parent ? m_parent : QApplication::activeWindow());
    dialog.SetStep(step);
    m_dialog = &dialog;
    CWaitCursor wait;
    int result = 0;
    int fault = ECR_FAULT_NONE;
    std::exception_ptr failure;
    {
        CGuiThreadInteraction seam(dialog);
        m_hook = TheWorkHook();
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                if (m_hook)
                    m_hook(*this, true);
                AecrbsSetFileFault(ECR_FAULT_NONE);
                result = work();
            } catch (...) {
                failure = std::current_exception();
            }
            fault = AecrbsGetFileFault();
        }));
        const struct Count {
            Count() { ++g_running; }
            ~Count() { --g_running; }
        } count;
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        dialog.show();
        worker->start();
        loop.exec();
        worker->wait();
        m_hook = nullptr;
    }
    m_dialog = nullptr;
    dialog.hide();
    m_running = false;
    // The cause of a failed write comes along, for the caller's message.
    AecrbsSetFileFault(fault);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool CProgressRunner::IsWorkRunning()
{
    // Counts the works of all runners that have a worker; work done in place is not included.
    return g_running > 0;
}

void CProgressRunner::SetWorkHook(WorkHook hook)
{
    TheWorkHook() = std::move(hook);
}

namespace {

// Changes the window on its own thread: at once there, else posted, so the
// worker goes on at once.
template <typename Change>
bool OnWindowThread(QDialog* window, Change change)
{
    // The cast holds because Run stores only a CProgressDlg in m_dialog. Outside a run the pointer
    // is null and the change is dropped.
    auto* dialog = static_cast<CProgressDlg*>(window);
    if (!dialog)
        return false;
    if (QThread::currentThread() == dialog->thread()) {
        change(*dialog);
        return false;
    }
    // The posted change may run after the caller has gone on, so it holds its own copy of the data
    // and checks that the window still exists.
    QPointer<CProgressDlg> target(dialog);
    QMetaObject::invokeMethod(
        dialog,
        [target, change] {
            if (target)
                change(*target);
        },
        Qt::QueuedConnection);
    return true;
}

}  // namespace

void CProgressRunner::SetStep(const QString& step)
{
    // The hook is called only for a step posted from another thread, with false; Run calls it with
    // true before the work begins.
    if (OnWindowThread(m_dialog, [step](CProgressDlg& dialog) { dialog.SetStep(step); }) && m_hook)
        m_hook(*this, false);
}

void CProgressRunner::SetProgress(int done, int total)
{
    OnWindowThread(m_dialog, [done, total](CProgressDlg& dialog) { dialog.SetProgress(done, total); });
}
