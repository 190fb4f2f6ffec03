#pragma once
// Base of the logo editor's two windows (CMainDlg): its texts from module
// "QV700GP" (then "Basekit"), the coloured buttons placed in the common button
// row from one table, Help and F1, one fixed size, and message boxes titled
// with the program's name. Enter on a button clicks it and the mirror of a
// right-to-left suite come from CPgmDialog.

#include <map>

#include "basekit/widgets/PgmDialog.h"

class CColorButton;

constexpr const char* LOGO_MODULE = "QV700GP";

// The buttons of the two windows.
enum GpButton {
    GPBTN_OK = 1,      // Modify in the list, OK in the picture dialog
    GPBTN_CANCEL = 2,  // Back in the list, Cancel in the picture dialog
    GPBTN_DELETE = 23002,
    GPBTN_FILEOPEN = 23005,
    GPBTN_ZOOMIN = 23006,
    GPBTN_ZOOMOUT = 23007,
    GPBTN_HELP = 33002,
};

class CMainDlg : public CPgmDialog {
public:
    explicit CMainDlg(QWidget* parent = nullptr);

    // The button `id` (null when this window has none).
    CColorButton* Button(int id) const;
    // Message box of a key, titled with the program's name.
    int Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons = ECR_BUTTONS_OK) const;
    // Message box of a text from a key the logo manager kept.
    int Message(const std::string& key, EcrMsgIcon icon) const { return Message(key.c_str(), icon); }

protected:
    // Makes button `id` with the caption key `key` and places it by the table.
    CColorButton* AddButton(int id, const char* key, const char* objectName);
    // Texts, then one fixed size for the laid-out window.
    void FixSize();
    // A window of one size: any other size it is given goes back to it.
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_fixed;
    std::map<int, CColorButton*> m_buttons;
};
