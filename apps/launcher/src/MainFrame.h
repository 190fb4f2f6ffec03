#pragma once
// The launcher's main window: a fixed-size frame around the function button
// panel, with the menu bar, the standard toolbar (open, save, about) and, in
// the multi-store user mode, the store toolbar.

#include <QMainWindow>
#include <QMap>

class CQV700STView;
class CSelectStoreTBar;
class QAction;
class QMenu;
class QToolBar;

class QSessionManager;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Logging out of the desktop: the save prompt as before closing, when
    // the session lets the launcher ask (`mayAsk`). True lets the session end.
    bool EndSessionAllowed(bool mayAsk);
    void CommitData(QSessionManager& manager);
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CQV700STView* View() const { return m_pView; }
    CSelectStoreTBar* StoreBar() const { return m_pStoreBar; }
    QToolBar* StandardBar() const { return m_pStandardBar; }
    // The action of a command id (null when the frame has none).
    QAction* Action(int id) const { return m_actions.value(id); }
    QMenu* FileMenu() const { return m_pFileMenu; }
    QMenu* ToolsMenu() const { return m_pToolsMenu; }
    QMenu* SystemMenu() const { return m_pSystemMenu; }
    QMenu* HelpMenu() const { return m_pHelpMenu; }

    // Enables the commands as the data state and the active store allow.
    void UpdateCommandUI();

    // Forgets the window placements the editors saved (QSettings, organisation
    // "VANTO"; see docs/launcher.md for the groups).
    static void ResetWindowPositions();

    void ShowAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int id, const char* key);
    void BuildMenus();
    void BuildToolBars();
    void ApplyToolsRules();
    void TranslateMenu(QMenu* menu);
    void OnFrameCommand(int id);

    CQV700STView* m_pView = nullptr;
    CSelectStoreTBar* m_pStoreBar = nullptr;
    QToolBar* m_pStandardBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pToolsMenu = nullptr;
    QAction* m_pToolsSeparator = nullptr;
    QAction* m_pHistorySeparator = nullptr;  // before History and Compare
    QAction* m_pManySeparator = nullptr;     // before the commands across stores
    QMenu* m_pSystemMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    QMap<int, QAction*> m_actions;
    bool m_bShownOnce = false;
};
