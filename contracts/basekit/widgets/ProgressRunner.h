#pragma once
// Long work (an archive open or save, a CSV import ...) on a worker thread
// behind a modal progress window that names the current step in words, so
// the program's windows keep repainting and the desktop never takes the
// program for hung.
//
// The libraries are single-threaded: while the worker runs, the program's
// own thread uses no library; it only turns the event loop. Every request the
// work makes through the interaction seam (a message, a file dialog, a
// question) is shown by the program's own thread, which the worker waits
// for, and the progress window steps aside meanwhile. The window has no
// Cancel and cannot be closed while the work runs: work that is cut short
// half-way must never leave half-done data.

#include <QString>
#include <functional>

#include "basekit/widgets/Export.h"

class QDialog;
class QWidget;

class BASEKITWIDGETS_API CProgressRunner {
public:
    // The window runs over `parent`, else over the application's active window.
    explicit CProgressRunner(QWidget* parent = nullptr);
    ~CProgressRunner();
    CProgressRunner(const CProgressRunner&) = delete;
    CProgressRunner& operator=(const CProgressRunner&) = delete;

    // Runs `work` on a worker thread and answers what it answers; `step` is
    // the first step's text. The window and the wait cursor are shown until
    // the work is over; an exception of the work comes through here. Without
    // a running application, on a thread other than the application's, or
    // inside another Run, the work runs at once on the calling thread.
    int Run(const QString& step, const std::function<int()>& work);

    // The step the window names; the work calls it (from the worker thread)
    // as it reaches each step. Texts are looked up before the work starts.
    void SetStep(const QString& step);

    // For work that counts its steps: the bar shows `done` of `total`
    // instead of only moving. Called like SetStep; the test seam is not
    // called.
    void SetProgress(int done, int total);

    // While the work runs: the window (object name "progressDialog", its
    // text "stepText", its bar "progressBar"); null otherwise.
    QDialog* Dialog() const { return m_dialog; }
    bool IsRunning() const { return m_running; }
    // True while the work of any runner of the program runs: the program's
    // thread must then leave the libraries alone (a logout of the desktop,
    // for one, is held up rather than asked about).
    static bool IsWorkRunning();

    // Test seam: called on the worker thread before each work starts
    // (`first` true) and after each step it names, so a test can hold the
    // work there and look at the window; empty: none.
    using WorkHook = std::function<void(CProgressRunner&, bool first)>;
    static void SetWorkHook(WorkHook hook);

private:
    QWidget* m_parent;
    QDialog* m_dialog = nullptr;
    bool m_running = false;
    WorkHook m_hook;  // the test seam, taken when the work starts
};

// Refuses closing `window` (the close box, Alt+F4, Escape) for the window's
// life: the progress windows of work that cannot be stopped.
BASEKITWIDGETS_API void RefuseClosing(QWidget* window);
