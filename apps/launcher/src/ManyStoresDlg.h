#pragma once
// Changes across many stores: Tools > Apply price list to stores (one price
// list into the chosen stores, found there by a key) and Tools > Copy
// settings to stores (one program file of a source store into the chosen
// stores). Both choose their targets (a branch, all, or a list to tick),
// preview each target from a dry run, then run behind the progress window
// and end with a summary naming each store's result.
//
// Widgets carry object names for tests: the dialog "pricesDialog" or
// "copyDialog"; "key" and "file" (prices), "programFile" and "source"
// (copy); the targets "scopeBranch", "branchList", "scopeAll",
// "scopeTicked", "storeList"; "preview" (the Preview button), "previewList"
// (one line per target), "details" and "lines" (prices: the keys unknown or
// in several records and the values refused), "apply", "cancel". The
// summary is "manySummaryDialog" with "summary", "results" and "close".

#include <QDialog>
#include <QString>
#include <vector>

#include "ManyStores.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CManyStoresDlg : public QDialog {
public:
    enum Mode { ModePrices, ModeCopy };

    // `storeNo`: the active store (the copy's default source). `list`: the
    // price list as read (prices only).
    CManyStoresDlg(Mode mode, int storeNo, const qv700::crp::PriceList& list, QWidget* parent = nullptr);

    // The dry runs for the current choices, behind the progress window.
    void Preview();
    // The run, behind the progress window, then the summary; the dialog
    // closes when it is over.
    void Apply();

private:
    qv700::st::TargetChoice Choice() const;
    qv700::crp::PriceListOptions PriceOptions(bool dryRun) const;
    int SourceStore() const;
    void ChoicesChanged();
    void FillStores();
    void ShowLines(bool shown);

    Mode m_mode;
    qv700::crp::PriceList m_list;
    std::vector<int> m_previewed;  // the targets of the preview shown
    QComboBox* m_pKey = nullptr;
    QComboBox* m_pFile = nullptr;
    QComboBox* m_pProgramFile = nullptr;
    QComboBox* m_pSource = nullptr;
    QRadioButton* m_pBranch = nullptr;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pTicked = nullptr;
    QComboBox* m_pBranchList = nullptr;
    QListWidget* m_pStores = nullptr;
    QTreeWidget* m_pPreview = nullptr;
    QTreeWidget* m_pLines = nullptr;
    QLabel* m_pPreviewNote = nullptr;
    QPushButton* m_pDetails = nullptr;
    QPushButton* m_pApply = nullptr;
};

// The lines of a preview or summary list: the column titles' keys, the
// texts, the columns of numbers, the lines of stores that refuse.
struct StoreLines {
    std::vector<const char*> headerKeys;
    std::vector<std::vector<QString>> rows;
    std::vector<int> numberColumns;
    std::vector<bool> refused;
};

// The summary after a run: the counts in a sentence, then each store's line.
class CManySummaryDlg : public QDialog {
public:
    CManySummaryDlg(const QString& title, const QString& summary, const StoreLines& lines, QWidget* parent = nullptr);
};
