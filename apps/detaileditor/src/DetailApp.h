#pragma once
// The detail editor's start, shared by QV700DE and the settings programs
// (QV700CP, QV700PS, QV700BS, QV700TK): which file of the active store to
// open, one editor per file, the sheet and its window.
//
// QV700DE opens the program text file named as its first parameter (the
// detail setting tool adds /LAUNCHREG, which changes nothing here); it must
// be a working copy of the active store, of its register or its OES terminal.
// A settings program opens the register file that its switch (option 0)
// names in the model's definitions (section DETAIL_SWITCHES).

#include <QString>
#include <QStringList>
#include <memory>

#include "DetailSheet.h"
#include "basekit/PgmHandle.h"

class CEcrSingleInstance;
class CDetailDlg;

class CDetailEditorApp {
public:
    // `program`: "QV700DE", or the settings program's name.
    explicit CDetailEditorApp(QString program = QStringLiteral("QV700DE"));
    ~CDetailEditorApp();

    // The process's interaction object is installed by the caller (main: the
    // Qt dialogs). 1 when the window is up (run it with Run); 0 when the
    // program ends at once: no active store, the same file is open in
    // another editor, or a message said why nothing can be opened.
    int InitInstance(const QStringList& arguments);
    int Run();

    CDetailDlg* Dialog() const { return m_dialog.get(); }
    CDetailSheet* Sheet() const { return m_sheet.get(); }

private:
    void Stop(const char* key) const;

    QString m_program;
    std::unique_ptr<CEcrSingleInstance> m_instance;
    CPgmHandle m_handle;
    std::unique_ptr<CDetailSheet> m_sheet;
    std::unique_ptr<CDetailDlg> m_dialog;
};
