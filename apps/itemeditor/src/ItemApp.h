#pragma once
// QV700PR's start: one editor at a time, the active store's files, the kind
// the command line names, and the list window.

#include <QString>
#include <memory>

#include "ItemData.h"
#include "basekit/PgmHandle.h"

class CEcrSingleInstance;
class CListDlg;

class CItemEditorApp {
public:
    CItemEditorApp();
    ~CItemEditorApp();

    // The process's interaction object is installed by the caller (main: the
    // Qt dialogs). 1 when the list window is up (run it with Run), 0 when the program ends
    // at once: another editor runs, the store's files cannot be bound, or the
    // window closed at its start after a message.
    int InitInstance(const QStringList& arguments);
    int Run();

    CListDlg* ListDlg() const { return m_list.get(); }
    CItemData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<CEcrSingleInstance> m_instance;
    CPgmHandle m_handle;
    std::unique_ptr<CItemData> m_data;
    std::unique_ptr<CListDlg> m_list;
};
