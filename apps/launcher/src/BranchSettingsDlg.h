#pragma once
// Settings of one branch (new or changed): name, person in charge and
// comment.
//
// Widgets carry object names for tests: "branchName", "clerk", "comment"
// (edits), "branchNo" (label), "help", "ok", "cancel"; the dialog is
// "branchSettingsDialog".

#include <QDialog>

class QLabel;
class QLineEdit;

class CBranchSettingsDlg : public QDialog {
public:
    static constexpr int ModeNew = 0;
    static constexpr int ModeModify = 1;

    // ModeNew: the next branch number (branchNo is not used); ModeModify:
    // the branch numbered `branchNo`.
    CBranchSettingsDlg(int mode, int branchNo, QWidget* parent = nullptr);

    // Runs the dialog; a branch that cannot be read ends it at once with
    // Rejected.
    int DoModal();
    // OK: checks the name, asks, then writes the branch record.
    void accept() override;

private:
    int m_nMode;
    int m_nBranchNo;
    bool m_bReady = false;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pNumber = nullptr;
    QLineEdit* m_pClerk = nullptr;
    QLineEdit* m_pComment = nullptr;
};
