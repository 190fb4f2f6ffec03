#pragma once
// The SD card dialogs of the open and save commands: read from (or write to)
// an SD card, or choose a file. The choice and the card are remembered for the
// user ("USE_SDDRV", "SDCARD_DRV").
//
// Object names: the dialog "sdCardDialog"; "radioDrive" (1068),
// "radioFilePath" (1069), "driveLabel" (1070), "driveList" (1066, a combo box
// of the cards by label and root folder, item data the root folder, see
// SdCardPath.h), "refresh" (reads the cards again), "ok", "cancel".

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CSdCardDlg : public QDialog {
public:
    // Modes of the dialog.
    static constexpr int kModeFilePath = 0;
    static constexpr int kModeDrive = 1;

    // save false: the open dialog (template 399), true: the save dialog (400).
    explicit CSdCardDlg(bool save, QWidget* parent = nullptr);

    // OK: stays open with a message while no card is selected; otherwise
    // remembers the card and the choice and closes.
    void accept() override;

    int GetMode() const { return m_nMode; }
    // Root folder of the selected card (kept by OK).
    const QString& GetDrive() const { return m_strDrive; }

    // Reads the cards again; the chosen one stays chosen while it is there.
    void Refresh();

private:
    void OnRadioDrive();
    void OnRadioFilePath();

    bool m_bSave = false;
    int m_nMode = kModeDrive;
    QString m_strDrive;
    QRadioButton* m_pRadioDrive = nullptr;
    QRadioButton* m_pRadioFilePath = nullptr;
    QLabel* m_pDriveLabel = nullptr;
    QComboBox* m_pDriveList = nullptr;
    QPushButton* m_pRefresh = nullptr;
};
