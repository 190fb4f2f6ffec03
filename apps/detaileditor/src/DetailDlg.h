#pragma once
// The detail editor's window (CDetailDlg): the sheet of one program file in a
// table, each editable cell edited in place with the control that fits its
// field (a text edit held to the field's length, a digits edit held to its
// digits, a drop-down list of the allowed values), search and jump, Restore
// defaults for the current record, Save, and Back with a save prompt while
// changes are not saved.

#include <QString>

#include "DetailSheet.h"
#include "basekit/widgets/PgmListDlg.h"

class QCheckBox;
class CColorButton;
class CSearchDlg;

class CDetailDlg : public CPgmListDlg {
public:
    // `title` is the file's title (its icon title or its name), UTF-8.
    CDetailDlg(CDetailSheet& sheet, const QString& title, QWidget* parent = nullptr);
    ~CDetailDlg() override;

    // Prepares the loaded sheet's table, sizes the window and restores its
    // place.
    void Start();

    CDetailSheet& Sheet() { return m_sheet; }

    // Takes an edited value (from the cell's editor); a refused value is
    // reported after the editor has closed and the cell keeps its value.
    void CommitText(int row, int column, const QString& text);
    void CommitChoice(int row, int column, int choice);

    void OnSave();
    void OnRestore();
    void RunSearch(bool down) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    CSearchDlg* CreateSearchDialog() override;

private:
    void BuildWindow();
    void SetupColumns();
    void UpdateState();
    // A typed value the sheet refused: its message is shown once the cell's
    // editor has closed (or at once by ShowRefusal when the window is asked
    // to close meanwhile).
    void Refused(const std::string& key, int row, int column);
    void ShowRefusal();
    void CommitOpenEditor();
    // The record of the current row (the one record of a file turned on its side).
    int CurrentRecord() const;

    CDetailSheet& m_sheet;
    QString m_title;
    QCheckBox* m_reveal = nullptr;
    CColorButton* m_help = nullptr;
    CColorButton* m_restore = nullptr;
    CColorButton* m_searchButton = nullptr;
    CColorButton* m_save = nullptr;
    CColorButton* m_back = nullptr;
    bool m_closing = false;
    struct Refusal {
        std::string key;  // empty: none waiting
        int row = -1, column = -1;
        long long limit = 0;
    };
    Refusal m_refusal;
};
