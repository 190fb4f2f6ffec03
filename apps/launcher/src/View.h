#pragma once
// The function button panel: the launcher's one view. A fixed 700 x 432 form
// whose buttons start the editors of the suite; it carries the data state
// (no data / data loaded) that decides which buttons and commands are
// enabled, and every command of the launcher runs through OnCommand.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

#include "QV700brc/SelectStore.h"
#include "StCmn.h"

class CFunctionButton;
class CSelectStoreTBar;
class QLabel;
class QPushButton;

// Command ids of the launcher: menus, toolbars, accelerators and buttons.
namespace qv700::st {
enum Command : int {
    ID_FILE_NEW = 57600,   // Ctrl+N: does nothing
    ID_FILE_OPEN = 57601,  // File > Open, toolbar, Ctrl+O
    ID_FILE_SAVE = 57603,  // File > Save, toolbar, Ctrl+S
    ID_APP_ABOUT = 57664,  // Help > About, toolbar
    ID_APP_EXIT = 57665,   // File > Exit (closes through the save prompt)
    ID_BTN_OPEN = 1007,
    ID_BTN_NEW = 1008,
    ID_BTN_SAVEAS = 1009,
    ID_BTN_SAVE = 1010,
    ID_BTN_SECTION = 1011,
    ID_BTN_HELP = 1032,
    ID_BTN_EXIT = 1033,
    ID_BTN_HIDDEN = 1034,
    ID_BTN_OESSETTING = 1055,
    ID_BTN_CSVIMP = 1056,
    ID_BTN_CSVEXP = 1057,
    ID_BTN_DETAIL = 1029,
    ID_TOOLS_OPTION = 32810,
    ID_TOOLS_DETAIL = 32811,
    ID_TOOLS_HISTORY = 32830,   // Tools > History
    ID_TOOLS_COMPARE = 32831,   // Tools > Compare with archive
    ID_TOOLS_PRICES = 32832,    // Tools > Apply price list to stores
    ID_TOOLS_COPYFILE = 32833,  // Tools > Copy settings to stores
    ID_SYSTEM_SELECTSTORE = 32813,
    ID_STOREBAR_SELECT = 32802,
    ID_SYSTEM_CONFIG = 32779,
    ID_SYSTEM_INIT = 32776,
    ID_SYSTEM_BACKUP = 32777,
    ID_SYSTEM_RESTORE = 32778,
    ID_RESET_WPOS = 0x20,  // window menu items, in the Help menu here
    ID_ABOUTBOX = 0x10,
};
}  // namespace qv700::st

// One row of the button table.
struct ST_BUTTON_ROW {
    int id;
    const char* captionKey;
    const char* program;   // "" for the launcher's own commands
    const char* argument;  // command-line switch of the program
    int kind;              // CFunctionButton::kNormal, kExit, kHelp
    const char* name;      // object name of the button
    bool shown;
    bool enabledNoData;  // state 1
    bool enabledLoaded;  // state 3
};

class CQV700STView : public QWidget, public QV700STcmn {
    Q_OBJECT
public:
    static constexpr int kFormWidth = 700;
    static constexpr int kFormHeight = 432;
    static constexpr int kButtonCount = 26;

    explicit CQV700STView(QWidget* parent = nullptr);
    ~CQV700STView() override;

    // The 26 rows of the panel, in table order.
    static const std::array<ST_BUTTON_ROW, kButtonCount>& ButtonTable();

    // Builds the buttons, sets state 1, creates the store holder and, by the
    // user mode, loads the state of the active store or asks for an archive.
    void OnInitialUpdate();

    // Runs a command of the launcher (menu, toolbar, accelerator, button).
    // False for an id that is not the view's.
    bool OnCommand(int id);

    // The frame's close check: the exit was confirmed already, or no editor
    // of the suite runs and the save prompt lets it go on.
    bool CanClose();
    bool IsExitConfirmed() const { return m_bExitConfirmed; }

    // The button of a command id (null when none).
    CFunctionButton* Button(int id) const;

    // Given by the frame when it is shown.
    void SetStoreBar(CSelectStoreTBar* bar) { m_pStoreBar = bar; }

    // QV700STcmn window side.
    void SetTitle(const QString& path) override;
    QWidget* GetMainWnd() override;
    static const char* HintKey(bool loaded);
    void SetState(int state) override;
    CSelectStore& StoreHolder() override { return m_storeHolder; }
    void TellStoreBar(int branchNo, int storeNo, int modelNo) override;

    // Test seam: when set, every command is offered to the filter first; a
    // filter that answers true has handled it. Null removes it.
    using CommandFilter = std::function<bool(int id)>;
    static void SetCommandFilter(CommandFilter filter);

signals:
    // The data state or the active store changed: commands may change their
    // enabled state.
    void commandStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPanel();
    void OnButton(int id);
    void OnExit();

    std::array<CFunctionButton*, kButtonCount> m_buttons{};
    QPushButton* m_pHiddenButton = nullptr;  // 1034
    QPushButton* m_pOesButton = nullptr;     // 1055, does nothing
    QLabel* m_pHint = nullptr;               // line under the title, by state
    CSelectStore m_storeHolder;
    CSelectStoreTBar* m_pStoreBar = nullptr;
    QPixmap m_pattern;  // background tile
    bool m_bExitConfirmed = false;
    bool m_bInitialised = false;
};
