#pragma once
// The backup, restore and initialise dialogs of CQV700mntSysMainte. Widgets
// carry object names: "picture", "message", "folderLabel", "folder",
// "browse", "ok", "cancel".

#include <QDialog>
#include <string>

class CColorButton;
class CQV700mntSysMainte;
class QKeyEvent;
class QLineEdit;

namespace qv700brc {

class CSysMainteDlg : public QDialog {
public:
    enum Kind { Backup, Restore, Init };

    // connectInfo: the connection-information operations instead of the
    // whole system (backup and restore only).
    CSysMainteDlg(Kind kind, bool connectInfo, CQV700mntSysMainte& owner, QWidget* parent);

    void accept() override;

protected:
    // Enter presses the focused one of OK and Cancel, else OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnBrowse();
    void AcceptFolderOperation();
    void AcceptInit();
    // Runs one record-database operation on a worker thread behind the
    // progress window, which names its steps; the folder is the argument of
    // backup and restore ("" for none).
    bool RunOperation(int code, const std::string& folder);
    int Message(const char* key, const std::string& caption, int icon, int buttons, bool foreground);

    Kind m_kind;
    bool m_connectInfo;
    CQV700mntSysMainte& m_owner;
    QLineEdit* m_pFolder = nullptr;
    CColorButton* m_pOk = nullptr;
    CColorButton* m_pCancel = nullptr;
};

}  // namespace qv700brc
