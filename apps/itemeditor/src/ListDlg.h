#pragma once
// The item list window (CListDlg): one row per record of the kind's program
// file, cells made on demand, in-place editing of a cell through a hidden
// page, the tabbed dialog for a whole record, search and jump.

#include <QTimer>
#include <memory>

#include "ItemList.h"
#include "basekit/widgets/PgmDialog.h"
#include "basekit/widgets/PgmListModel.h"

class QLabel;
class QTableView;
class CColorButton;
class CPageDlg;
class CSearchDlg;
class CSelectRadioDlg;

class CListDlg : public CPgmDialog {
public:
    CListDlg(CItemData& data, QWidget* parent = nullptr);
    ~CListDlg() override;

    // Builds the columns and loads the rows; false (after its message) when
    // the window is to close at once.
    bool Start();

    QTableView* View() const { return m_view; }
    CItemList& List() { return m_list; }
    CPgmListModel* Model() const { return m_model; }
    CSearchDlg* SearchDialog() const { return m_search.get(); }
    // The cell being edited in place, -1 when none.
    int EditRow() const { return m_editRow; }
    int EditColumn() const { return m_editColumn; }
    QWidget* EditControl() const { return m_editControl; }
    CSelectRadioDlg* RadioPopup() const { return m_radio; }

    // In-place edit of a cell (what a single click starts once the double
    // click time is over).
    void StartEdit(int row, int column);
    // Opens the first selected record in the tabbed dialog.
    void OnChange();
    void OnSearch();
    // Runs the search dialog's request (F3: down, Shift+F3: up).
    void RunSearch(bool down);

    // The window placement's settings group ("QV700PR/PLU" ...).
    QString PlacementGroup() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void BuildWindow();
    void SetupColumns();
    void UpdateButtons();
    void OnClicked(const QModelIndex& index);
    void OnClickTimer();
    // Ends a running edit: `save` writes the page when valid (and only when
    // the control's text changed, for `onlyChanged`); `key` continues it.
    void EndEdit(bool save, bool onlyChanged, int key = 0, bool shift = false);
    void OnRadioClosed(bool cancelled, int key, bool shift);
    void SelectRow(int row);
    void ReloadList();
    void UpdateStatus();
    void ShowMessage(const char* key, EcrMsgIcon icon);
    void RestorePlacement();
    void SavePlacement();

    CItemData& m_data;
    CItemList m_list;
    CPgmListModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_status = nullptr;
    CColorButton* m_help = nullptr;
    CColorButton* m_print = nullptr;
    CColorButton* m_searchButton = nullptr;
    CColorButton* m_change = nullptr;
    CColorButton* m_back = nullptr;
    std::unique_ptr<CSearchDlg> m_search;

    QTimer m_clickTimer;
    QModelIndex m_clickIndex;
    bool m_doubleClicked = false;
    bool m_starting = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    CPageDlg* m_editPage = nullptr;
    QWidget* m_editControl = nullptr;
    CSelectRadioDlg* m_radio = nullptr;
    bool m_placementSaved = false;
};
