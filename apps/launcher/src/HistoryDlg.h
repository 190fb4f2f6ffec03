#pragma once
// The history of a store's programming (Tools > History): every recorded
// change, newest first, what the selected one changed field by field, and
// the way back to the state just after it (itself a change, recorded, that
// can be undone the same way).
//
// Widgets carry object names for tests: "storeLabel", "entries" (the list),
// "listNote" (why the list is empty), "detailsTitle", "showSecrets",
// "changes" (the selected change field by field), "changesNote" (why it is
// empty), "restore", "help", "close"; the dialog is "historyDialog".

#include <QDialog>
#include <functional>
#include <vector>

#include "History.h"

class CChangeList;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CHistoryDlg : public QDialog {
public:
    // `mayChange` is asked before a restore: false when the store's files
    // must not change now (an editor has them open), after telling the user.
    CHistoryDlg(int storeNo, std::function<bool()> mayChange, QWidget* parent = nullptr);

    // The entry of the selected line (0 when none).
    long long SelectedId() const;

private:
    // Reads the store's history again and selects the newest entry.
    void Refresh();
    void ShowDetails();
    void OnRestore();
    const PgmHistoryEntry* Selected() const;

    int m_nStoreNo;
    std::function<bool()> m_mayChange;
    qv700::st::CProgramFileTitles m_titles;
    std::vector<PgmHistoryEntry> m_entries;  // oldest first
    QLabel* m_pStore = nullptr;
    QTreeWidget* m_pEntries = nullptr;
    QLabel* m_pListNote = nullptr;
    QLabel* m_pDetailsTitle = nullptr;
    QCheckBox* m_pSecrets = nullptr;
    CChangeList* m_pChanges = nullptr;
    QLabel* m_pChangesNote = nullptr;
    QPushButton* m_pRestore = nullptr;
};
