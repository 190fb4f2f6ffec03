#pragma once
// QV700TX's start: one editor at a time, the active store's register files,
// and the dialog, only when the command line says "T".

#include <QStringList>
#include <memory>

#include "basekit/PgmHandle.h"

class CEcrSingleInstance;
class CTaxTableDlg;

class CTaxTableApp {
public:
    CTaxTableApp();
    ~CTaxTableApp();

    // 1 when the dialog is up (run it with Run), 0 when the program ends at
    // once: another copy runs, the store's files cannot be bound, or option
    // 0 or 1 is not "T". The caller installs the interaction object.
    int InitInstance(const QStringList& arguments);
    int Run();

    CTaxTableDlg* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CEcrSingleInstance> m_instance;
    CPgmHandle m_handle;
    std::unique_ptr<CTaxTableDlg> m_dialog;
};
