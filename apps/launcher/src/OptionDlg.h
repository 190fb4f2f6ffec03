#pragma once
// The launcher's options (Tools > option): the data folder (multi-store mode
// only), the language of the windows and messages, the Arabic conversion of
// the register texts, the default font of the suite and how long the history
// of each store's programming keeps its changes.
//
// Widgets carry object names for tests: "fontList" and "languageList" (combo
// boxes; the language's item data is its file name), "langNormal" and
// "langArabic" (radios), "folderLabel", "folder", "browse", "ok",
// "cancel", "historyDays" and "historyMegabytes" (spin boxes, 0 = no limit);
// the dialog is "optionDialog".

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class COptionDlg : public QDialog {
public:
    explicit COptionDlg(QWidget* parent = nullptr);

    // OK: checks and stores the options; stays open when the folder is not
    // usable, the change of folder is not confirmed or no font is chosen.
    void accept() override;

    // True after OK stored a data folder other than the one shown at opening
    // (the launcher must then close: its database moved).
    bool IsDataFolderChanged() const { return m_bFolderChanged; }

    // The folder browser: answers the chosen folder, or "" when cancelled,
    // starting at `start`. The platform's folder dialog by default; tests
    // install their own (an empty function restores the default).
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    static void SetFolderChooser(FolderChooser chooser);

private:
    void OnBrowse();
    void OnLanguage(bool arabic);
    void FillFontList();
    void FillLanguageList();

    bool m_bMultiStore = false;
    bool m_bFolderChanged = false;
    QString m_strFolder;  // the data folder shown at opening
    QComboBox* m_pFontList = nullptr;
    QComboBox* m_pLanguageList = nullptr;
    QRadioButton* m_pNormal = nullptr;
    QRadioButton* m_pArabic = nullptr;
    QLabel* m_pFolderLabel = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QSpinBox* m_pHistoryDays = nullptr;
    QSpinBox* m_pHistorySize = nullptr;
};
