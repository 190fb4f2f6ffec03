#pragma once
// The store selection dialog: a branch list, the stores of the chosen branch
// and the model of the chosen store. Built in code; widgets carry object
// names: "branchList", "storeList" (combo boxes, item data = number),
// "modelName", "message", "ok", "cancel".
//
// Using this header needs BasekitWidgets and Qt Widgets.

#include <QDialog>

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"

class QComboBox;
class QLabel;

class QV700BRCW_API CSelectStoreDlg : public QDialog {
public:
    // msgIndex: 0 choose the store to work on, 1 source store of a program
    // file import, 2 source store of other data. oesFlag not 0: stores are
    // shown with their OES model and the branch list is disabled.
    CSelectStoreDlg(int msgIndex, int oesFlag, QWidget* parent = nullptr);

    // Only answer the choice: OK never makes it the active store (the seam's
    // store picker). Without it, OK outside message index 1 does.
    void SetChooseOnly(bool chooseOnly) { m_bChooseOnly = chooseOnly; }

    // Builds the branch list, the store list and the model name; 0 when one
    // of them cannot be built (no store to offer, or its model is unknown).
    int OnInitDialog();
    // Runs OnInitDialog, then the dialog; Rejected at once when it failed.
    int exec() override;
    // OK: takes the selected store when it and its model can be read (else
    // stays open) and, unless in message index 1 or choose-only, makes it the
    // active store (stays open when that fails).
    void accept() override;

    int GetBranchNo() const { return m_nBranchNo; }
    int GetStoreNo() const { return m_nStoreNo; }
    int GetModelNo() const { return m_nModelNo; }
    const char* GetModelName() const { return m_szModelName; }

private:
    int ResetBranchList();
    int ResetStoreList();
    int ResetModelName();
    // The model of a store (register or OES, by the dialog's mode); 1 when found.
    int LookUpModel(const STORE_EDB& store, MODEL_EDB* model) const;
    int SelectedNumber(const QComboBox* list) const;

    int m_nMsgIndex;
    int m_nOesFlag;
    bool m_bChooseOnly = false;
    int m_nBranchNo = 999;
    int m_nStoreNo = 999;
    int m_nModelNo = -1;
    char m_szModelName[QV700EDB_MODEL_INDENT_SIZE] = {};

    QComboBox* m_pBranchList = nullptr;
    QComboBox* m_pStoreList = nullptr;
    QLabel* m_pModelName = nullptr;
};
