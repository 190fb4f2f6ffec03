#pragma once
// The progress window of the record database's whole-database operations
// (backup, restore, clear) that ask for a display: while the object lives it
// is the process's progress handler (AecrdbSetProgressHandler). The window
// comes up with the first report, repaints and turns the event loop on every
// one (timers, repaints, the desktop's checks; no user input), cannot be
// closed, and closes when the object goes.

#include <QString>
#include <functional>
#include <memory>

#include "basekit/widgets/Export.h"

class QProgressDialog;
class QWidget;

class BASEKITWIDGETS_API CRecordDbProgress {
public:
    explicit CRecordDbProgress(QWidget* parent = nullptr);
    ~CRecordDbProgress();
    CRecordDbProgress(const CRecordDbProgress&) = delete;
    CRecordDbProgress& operator=(const CRecordDbProgress&) = delete;

    // The window; null until the first report.
    QProgressDialog* Dialog() const { return m_dialog.get(); }

    // The text of a report (steps done, total), "" for the general
    // "CRDS_BASEKIT_DBPROGRESS".
    using StepText = std::function<QString(int done, int total)>;

private:
    static void Report(void* context, int done, int total);
    void OnProgress(int done, int total);

    QWidget* m_parent;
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
