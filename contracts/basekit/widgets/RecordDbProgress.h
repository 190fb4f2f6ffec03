#pragma once
// The progress of the record database's whole-database operations (backup,
// restore, clear) that ask for a display: while the object lives it is the
// process's progress handler (AecrdbSetProgressHandler).
//
// Bound to a CProgressRunner (the usual way): the operation runs as the
// runner's work on its worker thread, and every report, made on that thread,
// is handed to the runner's window: the step in words (SetStep, only when
// the words change) and the steps done of their total (SetProgress). The
// texts are taken on the program's thread when the object is made.
//
// Without a runner, for an operation run on the program's thread: a window
// of its own comes up with the first report, repaints and turns the event
// loop on every one (timers, repaints, the desktop's checks; no user input),
// cannot be closed, and closes when the object goes.

#include <QString>
#include <functional>
#include <memory>

#include "basekit/widgets/Export.h"

class CProgressRunner;
class QProgressDialog;
class QWidget;

class BASEKITWIDGETS_API CRecordDbProgress {
public:
    explicit CRecordDbProgress(QWidget* parent = nullptr);
    explicit CRecordDbProgress(CProgressRunner& runner);
    ~CRecordDbProgress();
    CRecordDbProgress(const CRecordDbProgress&) = delete;
    CRecordDbProgress& operator=(const CRecordDbProgress&) = delete;

    // The window of its own; null until the first report, and always with a
    // runner.
    QProgressDialog* Dialog() const { return m_dialog.get(); }

    // The text of a report (steps done, total), "" for the general
    // "CRDS_BASEKIT_DBPROGRESS".
    using StepText = std::function<QString(int done, int total)>;

    // The general text, for the runner's window before the first report.
    const QString& GeneralText() const { return m_general; }

private:
    static void Report(void* context, int done, int total);
    void OnProgress(int done, int total);
    QString TextOf(int done, int total) const;

    QWidget* m_parent = nullptr;
    CProgressRunner* m_runner = nullptr;
    StepText m_stepText;  // the program's texts when the object was made
    QString m_general;
    QString m_shown;  // the words the runner's window names
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Names the steps of the record database operations run while it lives, for
// the program that knows which operation it started (backup, restore, clear):
// every report of a progress window shows `text(done, total)`. The previous
// one comes back when it goes.
class BASEKITWIDGETS_API CRecordDbStepText {
public:
    explicit CRecordDbStepText(CRecordDbProgress::StepText text);
    ~CRecordDbStepText();
    CRecordDbStepText(const CRecordDbStepText&) = delete;
    CRecordDbStepText& operator=(const CRecordDbStepText&) = delete;

private:
    CRecordDbProgress::StepText m_previous;
};
