#pragma once
// The progress window of the record database's whole-database operations
// (backup, restore, clear) that ask for a display: while the object lives it
// is the process's progress handler (AecrdbSetProgressHandler). The window
// comes up with the first report, repaints on every one, and closes when the
// object goes.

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

private:
    static void Report(void* context, int done, int total);
    void OnProgress(int done, int total);

    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};
