#pragma once
// The detail setting tool's window (CQV700DTDlg): the active store's program
// files as icons, a context menu per file, Help and Back.
//
// Open (a double click, Enter on the list, the menu) starts the detail editor
// on the file's working copy; Write to CSV file and Read from CSV file run the
// CSV export and the CSV import entry on the file. Which files are listed and
// what each one offers comes from the store's definitions (CDetailFiles).

#include <QPixmap>
#include <QString>
#include <functional>
#include <map>

#include "DetailFiles.h"
#include "QV700brc/Records.h"
#include "QV700brc/SelectStore.h"
#include "basekit/widgets/PgmDialog.h"

class CDlgButton;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

constexpr const char* DETAIL_MODULE = "QV700DT";

// The window's controls.
enum DetailControl {
    DTCTL_EMBLEM = 1000,  // the caption-less button of the header band; no action
    DTCTL_LIST = 1001,
    DTCTL_HELP = 1005,
    DTCTL_BACK = 1006,
};

class CQV700DTDlg : public CPgmDialog {
public:
    // Starts a program with a command line, as CExecuteProcess::Execute does.
    using Starter =
        std::function<int(const QString& program, const QString& commandLine, const QString& title, QWidget* parent)>;
    // Shows a context menu at a screen position and answers the chosen action
    // (null: none), as QMenu::exec does.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;

    // Item data of a row.
    static constexpr int kFileNoRole = Qt::UserRole;
    static constexpr int kNumberRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 2;
    static constexpr int kPathRole = Qt::UserRole + 3;

    static constexpr int kClientWidth = 680;
    static constexpr int kClientHeight = 480;

    CQV700DTDlg(const STORE_EDB& store, const MODEL_EDB& model, QWidget* parent = nullptr);
    ~CQV700DTDlg() override;

    // Texts, places, the file list; registers the window as the current one.
    void Start();

    void SetStarter(Starter starter) { m_starter = std::move(starter); }
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    QListWidget* List() const { return m_list; }
    CDlgButton* Button(int id) const;
    const QString& ProgramTitle() const { return m_title; }

    // Fills the list again from the definitions and the MAINTE folder.
    void FillList();
    // The context menu of the file at `pos` (list viewport coordinates).
    void ShowContextMenu(const QPoint& pos);
    // A command of the context menu on the current file.
    void OnCommand(int id);
    // Open on the current file.
    void OnOpen();
    void OnHelp();
    // Back: the launcher's window comes forward, the window closes with OK.
    void OnBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Escape and the close box: as Back, closing with Cancel.
    void reject() override;

private:
    void PlaceControls();
    void LeaveWindow();
    CDlgButton* AddButton(int id, const char* key, QRgb face, const char* objectName);

    CDetailFiles m_files;
    STORE_EDB m_store;
    MODEL_EDB m_model;
    CSelectStore m_storeBar;
    QString m_title;
    QPixmap m_background;
    QListWidget* m_list = nullptr;
    QLabel* m_storeLabel = nullptr;
    std::map<int, CDlgButton*> m_buttons;
    Starter m_starter;
    MenuRunner m_menuRunner;
};
