#pragma once
// The selected store of a program, as its store bar shows it, and the store
// selection.
//
// The active store itself is kept by the runtime (CUserNo); the holder keeps a
// snapshot of it taken when the bar is created, changed only through
// ChangeSelectedStore. SelectStore runs the store selection dialog
// (QV700brc/SelectStoreDlg.h); outside import mode its OK makes the choice
// the active store.

#include <memory>

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"

class QWidget;

// State record of the selected store.
class QV700BRCW_API CSelectStoreBarBase {
public:
    explicit CSelectStoreBarBase(int value);
    virtual ~CSelectStoreBarBase();
    CSelectStoreBarBase(const CSelectStoreBarBase&) = delete;
    CSelectStoreBarBase& operator=(const CSelectStoreBarBase&) = delete;

    // Loads the active store: branch and store from the runtime, the store's
    // register model number and identifying name from the store database
    // (999, 999, -1 and "" for what is missing). Answers 1.
    virtual int OnInitDialog();
    // Called after the numbers changed, for a bar that shows them; the record
    // itself has nothing to refresh.
    virtual void ResetComboData();

    int m_nValue;                                            // given at creation; kept, not used
    int m_nBranchNo = 999;                                   // 999: none
    int m_nStoreNo = 999;                                    // 999: none
    int m_nModelNo = -1;                                     // register model of the store; -1: none
    char m_szModelName[QV700EDB_MODEL_INDENT_SIZE] = {};     // its identifying name
    unsigned int m_uNotifyMsg = 0;                           // "SelectStore_ChangeStoreMsg"
    int m_nOesModelNo = 0;                                   // stays 0
    char m_szOesModelName[QV700EDB_MODEL_INDENT_SIZE] = {};  // stays ""
};

class QV700BRCW_API CSelectStore {
public:
    // Dialogs run over `parent`, else over the application's active window.
    explicit CSelectStore(QWidget* parent = nullptr);
    ~CSelectStore();
    CSelectStore(const CSelectStore&) = delete;
    CSelectStore& operator=(const CSelectStore&) = delete;

    // Creates the state record (which loads the active store) and keeps value
    // and the notify message id. 0 when a record exists already (it is kept)
    // or the message cannot be registered. The windows are not used.
    int CreateSSBar(QWidget* parent, int value, QWidget* other);
    // Destroys the record; answers 1.
    int CloseSSBar();
    void ShowSSBar(int show);
    void Update();
    void ShowSettingStoreDialog();

    // 1 when there is no record or its store is not 999.
    int IsSelected() const;
    // Sets 999, 999, -1 first; with a record copies its numbers and, when
    // modelName (21 bytes) is given, the model's identifying name. Answers 1
    // with a record, else 0.
    int GetSelectedStore(int& branch, int& store, int& model, char* modelName) const;
    // The same, plus the OES model number (-1 without a record) and name
    // (21 bytes, when given).
    int GetSelectedStoreWithOes(int& branch, int& store, int& model, int& oesModel, char* modelName,
                                char* oesModelName) const;
    // With a record: takes the three numbers and the model's identifying name
    // ("" when the model is unknown). 0 without a record.
    int ChangeSelectedStore(int branch, int store, int model);
    // The register (oes 0) or OES model of the selected store. 1 when found;
    // *out (when given) gets the model or a cleared record.
    int GetModelForSelectedStore(MODEL_EDB* out, int oes) const;
    // The notify message id; 0 without a record.
    unsigned int GetNotifyMsg() const;

    // Runs the store selection dialog. Message: importMode 1 gives index 1
    // (program file import) when flag is not 0, else 2 (other data); otherwise
    // index 0. filter has no effect: every store is listed. oesMode not 0
    // shows the stores with their OES model and disables the branch list. On
    // OK copies the chosen branch, store and model number back and answers 1;
    // otherwise leaves them and answers 0.
    int SelectStore(int& branch, int& store, int& model, int flag, int filter, int oesMode, int importMode);

private:
    QWidget* m_parent;
    std::unique_ptr<CSelectStoreBarBase> m_pBar;
};

// A store configuration entry: the suite configures stores in the launcher's
// own dialogs, so both operations answer 0 and do nothing.
class QV700BRCW_API CConfigStore {
public:
    int CreateStore();
    int EditStore(int storeNo);
};
