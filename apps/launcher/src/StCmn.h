#pragma once
// The launcher's working data: its data state, the time stamp of the last
// open, save or new, the application name (caption of every message box of
// the launcher), the current archive path, and the archive commands over them
// (open, save, new, save as, the save prompt). The rules without windows
// behind them (what counts as unsaved, the editors' locks, the card's
// definitions, the kept time stamp, a fresh working store) are in
// QV700STcore (apps/launcher/core/); this class asks the user and shows.
//
// The function button panel (CQV700STView) is the one object of this kind in
// the program; it gives the window side (title, state of the buttons, the
// store holder and the store toolbar) through the virtual operations.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "EditorLocks.h"
#include "QV700brc/Records.h"
#include "WorkState.h"
#include "basekit/Interaction.h"

class CSelectStore;
class QWidget;

class QV700STcmn {
public:
    // Data states.
    static constexpr int kStateNoData = qv700::st::kStateNoData;
    static constexpr int kStateLoaded = qv700::st::kStateLoaded;

    QV700STcmn();
    virtual ~QV700STcmn();

    // Frame title from an archive path (see CQV700STView).
    virtual void SetTitle(const QString& path) = 0;
    // The program's main window (parent of dialogs and messages).
    virtual QWidget* GetMainWnd() = 0;
    // Data state and the buttons and commands that follow it.
    virtual void SetState(int state) = 0;
    // Saves the archive at `path`: 1, or 0 after the message.
    virtual int SaveFile(const QString& path);

    // The view's store holder (created at start) and the store toolbar.
    virtual CSelectStore& StoreHolder() = 0;
    virtual void TellStoreBar(int branchNo, int storeNo, int modelNo) = 0;

    // Archive commands (menu, toolbar, buttons).
    void OnFileOpen();    // 57601 and button 1007
    void OnFileSave();    // 57603 and button 1010
    void OnFileNew();     // button 1008
    void OnFileSaveAs();  // button 1009

    // 1 to go on, 0 to stop (before an open and before closing).
    int SavePrompt();
    // True when the save prompt would ask: single-store data, loaded and
    // changed since the last open or save.
    bool HasUnsavedData() const;
    // At the start outside user mode 1: when the working store holds changes
    // never saved to an archive, asks whether to go on with them. True when
    // the user goes on (data state 3); false to open an archive as usual.
    bool ResumeUnsavedWork();
    // Before a command that replaces or leaves the working data (open,
    // initialise, restore, exit): 1 when no editor of the suite runs on it;
    // otherwise asks the user to close them first and answers 0. `storeNo`
    // limits the check to the editors of one store's files (the detail
    // editor knows its store; the other editors work on whichever store is
    // active, so they always count); kAnyStore checks all.
    static constexpr int kAnyStore = qv700::st::kAnyStore;
    int EditorsClosed(int storeNo = kAnyStore) const;
    // The single-instance locks of the running editors, as above.
    static QStringList RunningEditors(int storeNo = kAnyStore);
    // True when a MAINTE program file of the active store changed since the
    // time stamp.
    bool IsModified() const;
    // Before an open replaces the active store's programming: what the
    // archive would change, field by field (CCompareDlg). 1 when the user
    // chose Open, or when no store is there to replace; 0 for Cancel, and
    // nothing was changed.
    int PreviewOpen(const QString& path);
    // Opens the archive at `path` into the working store: 1 or 0 (message
    // shown).
    int OpenArchive(const QString& path);

    // The file dialog for an archive to read (every archive file, starting in
    // the folder of the last archive): the chosen path, "" when cancelled.
    static QString ChooseArchiveToRead();

    // The text of a step of long work (module "QV700ST"), looked up before
    // the work starts: the worker alone uses the libraries while it runs.
    static QString StepText(const char* key);

    int GetState() const { return m_nState; }
    int64_t GetTimeStamp() const { return m_nTimeStamp; }
    const QString& GetAppName() const { return m_strAppName; }
    const QString& GetArchivePath() const { return m_strArchivePath; }
    const MODEL_EDB& GetRegModel() const { return m_regModel; }

protected:
    // The time stamp set to now and kept with the archive path for the next start.
    void MarkSaved();
    // Before a save over `path`: refuses a folder or a read-only file with a
    // message; a new file or an ordinary writable one passes. 1 or 0.
    int CheckSavePath(const QString& path);
    // The save dialog of the save command and of save as: the chosen file, or
    // "" when cancelled.
    QString ChooseSaveFile();
    // Save as: 1 when the archive was saved.
    int SaveAs();
    // The definitions file that says where the archive is on a card, for the
    // open command: the store holder's model in the active store's copy, else
    // the active store's own model, else (outside multi-store mode, where
    // the open makes store 1 of the default model) the default model's
    // shipped definitions. "" when none exists.
    std::string CardDefinitions();
    // A message of the launcher, captioned with the application name.
    int Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons = ECR_BUTTONS_OK,
                bool foreground = false) const;

    int m_nState = kStateNoData;  // changed only through SetState
    int64_t m_nTimeStamp = 0;     // seconds since 1970
    QString m_strAppName;         // text of "CRDS_APPNAME"
    QString m_strArchivePath;     // "" when none
    MODEL_EDB m_regModel{};       // register model of the current data
    MODEL_EDB m_oesModel{};       // OES model of the current data
};
