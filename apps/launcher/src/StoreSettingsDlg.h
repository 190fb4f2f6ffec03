#pragma once
// Settings of one store (new or changed): name, branch, person in charge and
// comment; the register model is chosen before a new store is made and
// cannot be changed here.
//
// Widgets carry object names for tests: "storeName", "clerk", "comment"
// (edits), "storeNo", "registerType" (labels), "branchList" (combo box, item
// data = branch number, 0 = no branch), "help", "ok", "cancel"; the dialog is
// "storeSettingsDialog".

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

class CStoreSettingsDlg : public QDialog {
public:
    static constexpr int ModeNew = 0;
    static constexpr int ModeModify = 1;

    // ModeNew: a store numbered `storeNo` of register model `modelNo`;
    // ModeModify: the store numbered `storeNo` (modelNo is taken from it).
    CStoreSettingsDlg(int mode, int storeNo, int modelNo, QWidget* parent = nullptr);

    // Runs the dialog; a store or model that cannot be read ends it at once
    // with Rejected.
    int DoModal();
    // OK: checks the name, asks, then writes the store record and its
    // register block (and, for a new store, its default definitions and
    // program files).
    void accept() override;

private:
    bool WriteRegisterBlock(int storeNo, const char* now) const;
    bool Load();

    int m_nMode;
    int m_nStoreNo;
    int m_nModelNo;
    char m_cReadedData = '0';
    bool m_bReady = false;
    std::vector<uint32_t> m_ipAddresses;  // of the operating registers, in register order
    QLineEdit* m_pName = nullptr;
    QLabel* m_pNumber = nullptr;
    QComboBox* m_pBranchList = nullptr;
    QLabel* m_pRegisterType = nullptr;
    QLineEdit* m_pClerk = nullptr;
    QLineEdit* m_pComment = nullptr;
};
