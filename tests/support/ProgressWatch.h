#pragma once
// Watches the progress window of long work (CProgressRunner) from the
// program's thread: while it lives, every work is held on its worker thread
// until a timer of the program's thread has fired a few times with the
// window up, so a test sees for certain that the event loop turns while the
// work runs, which step the window named, and on which thread the work ran.
// Optionally it takes a picture of the window (support/Screenshot.h).

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "basekit/widgets/ProgressRunner.h"
#include "support/Screenshot.h"

namespace qv700test {

class ProgressWatch {
public:
    explicit ProgressWatch(const char* screenshot = nullptr) : m_screenshot(screenshot ? screenshot : "")
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
        CProgressRunner::SetWorkHook([this](CProgressRunner&, bool first) { Hold(first); });
    }
    ~ProgressWatch()
    {
        CProgressRunner::SetWorkHook({});
        m_timer.stop();
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    // One entry per work: the steps the window named while the work was
    // held at its start and after each step it named ("" when the timer
    // never saw the window), and whether the work ran off the program's
    // thread.
    struct Work {
        std::vector<QString> steps;
        bool offProgramThread = false;
    };
    std::vector<Work> works() const
    {
        std::lock_guard guard(m_lock);
        return m_works;
    }
    bool screenshotWritten() const { return m_shot; }

private:
    void Tick()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "progressDialog" || !dialog->isVisible())
            return;
        auto* label = dialog->findChild<QLabel*>("stepText");
        if (!m_screenshot.empty() && !m_shot)
            m_shot = dialog->grab().save(ScreenshotPath(m_screenshot.c_str()));
        std::lock_guard guard(m_lock);
        m_seen = label ? label->text() : QString();
        ++m_ticks;
    }

    // On the worker: waits for three ticks with the window up. The bound
    // keeps a broken runner from hanging the test; it measures nothing.
    void Hold(bool first)
    {
        int start = 0;
        {
            std::lock_guard guard(m_lock);
            start = m_ticks;
        }
        QString seen;
        for (int i = 0; i < 20000; ++i) {
            {
                std::lock_guard guard(m_lock);
                if (m_ticks >= start + 3) {
                    seen = m_seen;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard guard(m_lock);
        if (first || m_works.empty()) {
            m_works.emplace_back();
            m_works.back().offProgramThread = QThread::currentThread() != qApp->thread();
        }
        m_works.back().steps.push_back(seen);
    }

    std::string m_screenshot;
    QTimer m_timer;
    mutable std::mutex m_lock;
    QString m_seen;
    int m_ticks = 0;
    std::vector<Work> m_works;
    std::atomic<bool> m_shot{false};
};

}  // namespace qv700test
