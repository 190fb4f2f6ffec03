#pragma once
// QV700GP's start (CQV700GPApp): one logo editor at a time, the database
// folder as the working folder (the converter leaves its log there), the
// active store's register files, and the logo list. The launcher passes
// "/GP"; the program starts the same without it.

#include <QStringList>
#include <memory>

#include "basekit/PgmHandle.h"

class CEcrSingleInstance;
class CImgListDlg;

class CQV700GPApp {
public:
    CQV700GPApp();
    ~CQV700GPApp();

    // 1 when the list is up (run it with Run), 0 when the program ends at
    // once: another copy runs, the working folder cannot be entered, there is
    // no active store, or its logo list cannot be read (after the message).
    // The caller installs the interaction object.
    int InitInstance(const QStringList& arguments);
    int Run();

    CImgListDlg* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CEcrSingleInstance> m_instance;
    CPgmHandle m_handle;
    std::unique_ptr<CImgListDlg> m_dialog;
};
