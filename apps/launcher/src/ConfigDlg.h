#pragma once
// The store and branch configuration (System > configuration): the lists of
// stores and branches, the selected store's details, and the buttons that
// open the store and branch settings dialogs.
//
// Widgets carry object names for tests: "storeList", "branchList" (combo
// boxes, item data = number), "storeNo", "branchName", "registerType"
// (labels), "storeNew", "storeModify", "branchNew", "branchModify", "help",
// "back"; the dialog is "configDialog".
//
// Also the pieces the launcher's dialogs share (texts, messages, button row).

#include <QDialog>
#include <QString>
#include <initializer_list>

#include "basekit/Interaction.h"

class CColorButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

namespace qv700::st {

inline constexpr const char* kModule = "QV700ST";

// The launcher's text of a key (module, then "Basekit", else the key).
QString Text(const char* key);
// A text of the database (store, branch or model name) for the screen.
QString DbText(const char* text);
// Copies `text` into a record field of `size` bytes as UTF-8, cut on a
// character boundary so that it always ends with its terminator.
void CopyField(const QString& text, char* field, int size);
// A message of the launcher with the dialog's title as caption.
int DialogMessage(QWidget* dialog, const char* key, EcrMsgIcon icon, EcrMsgButtons buttons = ECR_BUTTONS_OK);
// A colour button with a key caption and an object name.
CColorButton* MakeButton(QWidget* dialog, const char* key, const char* name, unsigned int face);
// The bottom row: `left` (Help, may be null) at the left edge, the other
// buttons at the right in the order given.
void AddButtonRow(QBoxLayout& layout, QPushButton* left, std::initializer_list<QPushButton*> right);
// The Help, OK and Cancel row of a settings dialog: Help opens the tool
// manual, OK (the default button) accepts, Cancel rejects.
void AddHelpOkCancelRow(QDialog* dialog, QBoxLayout& layout);
// OK of a settings dialog: an empty name shows `emptyNameKey` (stop icon),
// then the user confirms saving. True when the settings are to be saved.
bool ConfirmSettings(QDialog* dialog, const QString& name, const char* emptyNameKey);

}  // namespace qv700::st

class CConfigDlg : public QDialog {
public:
    // `currentStoreNo`: the store the launcher's store holder shows (999:
    // none); it is selected when the list opens.
    explicit CConfigDlg(int currentStoreNo, QWidget* parent = nullptr);

    // Runs the dialog; a dialog whose lists cannot be built ends at once with
    // Rejected.
    int DoModal();
    // Back, Escape or the close box: confirms the active store first when it
    // moved to another branch, then closes with Cancel.
    void reject() override;

    // The store last selected in the list (999 when there was none).
    int GetCurrentStoreNo() const { return m_nCurrentStoreNo; }

private:
    bool FillStoreList(int selectStoreNo);
    bool FillBranchList(int selectBranchNo);
    bool ShowStoreDetails();
    void UpdateButtons();
    void OnStoreNew();
    void OnStoreModify();
    void OnBranchNew();
    void OnBranchModify();

    bool m_bReady = false;
    int m_nCurrentStoreNo;
    QComboBox* m_pStoreList = nullptr;
    QComboBox* m_pBranchList = nullptr;
    QLabel* m_pStoreNo = nullptr;
    QLabel* m_pBranchName = nullptr;
    QLabel* m_pRegisterType = nullptr;
    QPushButton* m_pStoreNew = nullptr;
    QPushButton* m_pStoreModify = nullptr;
    QPushButton* m_pBranchNew = nullptr;
    QPushButton* m_pBranchModify = nullptr;
};
