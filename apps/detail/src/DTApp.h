#pragma once
// QV700DT's start (CQV700DTApp): one detail setting tool at a time, the
// active store and its register model, and the window. The launcher starts
// the program without options.

#include <QStringList>
#include <memory>

#include "QV700brc/Records.h"

class CEcrSingleInstance;
class CQV700DTDlg;

class CQV700DTApp {
public:
    // The program's title: the lock's name (not translated, so every
    // language shares one lock) and the key of its text.
    static constexpr const char* kLockName = "Detail setting";

    CQV700DTApp();
    ~CQV700DTApp();

    // 1 when the window is up (run it with Run), 0 when the program ends at
    // once: another copy runs, or there is no active store (or its record or
    // its register model cannot be read). The caller installs the
    // interaction object.
    int InitInstance(const QStringList& arguments);
    int Run();

    CQV700DTDlg* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CEcrSingleInstance> m_instance;
    int m_branchNo = 999;
    int m_storeNo = 999;
    int m_thirdNo = 999;
    STORE_EDB m_store{};
    MODEL_EDB m_model{};
    std::unique_ptr<CQV700DTDlg> m_dialog;
};
