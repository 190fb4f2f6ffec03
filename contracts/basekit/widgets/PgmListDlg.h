#pragma once
// Base of the editors' record-list windows (the item list, the detail
// editor's sheet): a resizable window with one table view over a headless
// list core (an IPgmListSource) through CPgmListModel, set up by
// PreparePgmListView, and a status line below it.
//
// What the windows share lives here:
// - the view, the model and the status line (BuildList), column widths in
//   characters of the list font with the title never cut (SetColumnChars),
//   the window sized to its columns (SizeToColumns), its placement restored
//   (else centred) and saved once (RestorePlacement, SavePlacement), the
//   current cell (SelectCell);
// - the search dialog, created once on first use (CreateSearchDialog) and
//   run by "Find next", F3 (down) and Shift+F3 (up) through RunSearch;
// - messages that keep the window and the search dialog waiting while they
//   are up and give the focus back after (Message);
// - the end: the search dialog hidden, the launcher's window to the front
//   (LeaveList).
// The windows add their buttons, their editing and their rules.

#include <QString>

#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/PgmDialog.h"
#include "basekit/widgets/PgmListModel.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QTableView;
class CSearchDlg;

class BASEKITWIDGETS_API CPgmListDlg : public CPgmDialog {
public:
    explicit CPgmListDlg(const char* module, QWidget* parent = nullptr);
    ~CPgmListDlg() override;

    QTableView* View() const { return m_view; }
    CPgmListModel* Model() const { return m_model; }
    CSearchDlg* SearchDialog() const { return m_search; }

    // Opens the search dialog (made on first use).
    virtual void OnSearch();
    // Runs the search dialog's request (F3: down, Shift+F3: up).
    virtual void RunSearch(bool down) = 0;

protected:
    // The search dialog of the list, parented to the window.
    virtual CSearchDlg* CreateSearchDialog() = 0;

    // Builds the view (object name `viewName`) over `source` and, below it,
    // a row holding the status line (object name "status"); the row is
    // answered for what a window adds beside the status line.
    QHBoxLayout* BuildList(const char* viewName, IPgmListSource* source);
    void SetStatus(const QString& text);
    // A button of the bottom row (CColorButton::Adjust).
    CColorButton* AddButton(const char* key, const char* name, QRgb face, int group, int position, int span = 4);

    // A column `chars` characters of the list font wide, wider when its title
    // needs it.
    void SetColumnChars(int column, int chars);
    // The width the columns take, with the view's frame and a scroll bar.
    int ColumnsWidth() const;
    // Wide enough for every column where the screen allows, at least 480 high.
    void SizeToColumns();

    // Where the window's place is kept (CWindowPlacement).
    void SetPlacement(const QString& program, const QString& group);
    void RestorePlacement();
    void SavePlacement();

    // Makes a cell current and scrolls to it; the selection is the cell, or
    // its whole row for `wholeRow`. Nothing for a cell outside the list.
    void SelectCell(int row, int column, bool wholeRow = false);

    // A message of the window's module; the windows wait while it is up and
    // the focus comes back after. Answers the button chosen.
    int Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons = ECR_BUTTONS_OK);

    // The list goes away: its search dialog is hidden and the launcher's
    // window comes to the front. Called from done().
    void LeaveList();

private:
    QTableView* m_view = nullptr;
    CPgmListModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    CSearchDlg* m_search = nullptr;
    QString m_placementProgram;
    QString m_placementGroup;
    bool m_placementSaved = false;
};
