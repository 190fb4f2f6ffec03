#pragma once
// Backup, restore and initialisation of the whole store database, each a
// modal dialog that asks, runs the record database's operation on a worker
// thread behind a progress window that names its steps (CProgressRunner with
// CRecordDbProgress; the program's thread only turns the event loop
// meanwhile) and then reports the outcome through the interaction seam
// (module "QV700brc").

#include <string>

#include "QV700brc/Export.h"

class QWidget;

class QV700BRCW_API CQV700mntSysMainte {
public:
    // The dialogs run over `parent`, else over the application's active window.
    explicit CQV700mntSysMainte(QWidget* parent = nullptr) : m_parent(parent) {}
    virtual ~CQV700mntSysMainte();

    // Each answers 1 when its dialog closed with OK (the operation was
    // confirmed, whether it then succeeded or failed), else 0.
    int ExecuteSystemBackup();
    int ExecuteSystemRestore();
    int ExecuteSystemInit();
    // The same dialogs for the connection information (registers and OES
    // terminals) only.
    int ExecuteConnectInfoBackup();
    int ExecuteConnectInfoRestore();

    // The browse button: lets the user pick an existing folder, starting at
    // *folder, in a window titled `title`. 1 and *folder replaced when one
    // was chosen, 0 when cancelled. The platform's folder dialog by default.
    virtual int ChooseFolder(QWidget* parent, const std::string& title, std::string* folder);

private:
    int RunFolderDialog(bool restore, bool connectInfo);
    QWidget* m_parent;
};
