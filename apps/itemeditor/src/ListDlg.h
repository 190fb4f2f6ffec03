#pragma once
// The item list window (CListDlg): one row per record of the kind's program
// file, cells made on demand, in-place editing of a cell through the view's
// delegate (CCellDelegate) with the control of a hidden page, the tabbed
// dialog for a whole record, search and jump.

#include <QTimer>

#include "ItemList.h"
#include "basekit/widgets/PgmListDlg.h"

class CCellDelegate;
class CColorButton;
class CPageDlg;
class CSearchDlg;
class CSelectRadioDlg;

class CListDlg : public CPgmListDlg {
public:
    CListDlg(CItemData& data, QWidget* parent = nullptr);
    ~CListDlg() override;

    // Builds the columns and loads the rows; false (after its message) when
    // the window is to close at once.
    bool Start();

    CItemList& List() { return m_list; }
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
    void OnSearch() override;
    void RunSearch(bool down) override;

    // The window placement's settings group ("QV700PR/PLU" ...).
    QString PlacementGroup() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    CSearchDlg* CreateSearchDialog() override;

private:
    friend class CCellDelegate;
    void BuildWindow();
    void SetupColumns();
    void UpdateButtons();
    void OnClicked(const QModelIndex& index);
    void OnClickTimer();
    // Ends a running edit: `save` has the delegate take the value (and only
    // a changed one, for `onlyChanged`); `key` continues it.
    void EndEdit(bool save, bool onlyChanged, int key = 0, bool shift = false);
    // The delegate's side: the cell's control (or the yes/no pop-up) of the
    // page StartEdit prepared; the value taken by the core (CItemList::SaveCell:
    // only a changed one unless the ending confirms it); the editor gone.
    QWidget* CreateCellEditor(QWidget* parent);
    void CommitCell();
    void CellEditorClosed(QWidget* editor);
    void OnRadioClosed(bool cancelled, int key, bool shift);
    void SelectRow(int row);
    void ReloadList();
    void UpdateStatus();

    CItemData& m_data;
    CItemList m_list;
    CColorButton* m_help = nullptr;
    CColorButton* m_print = nullptr;
    CColorButton* m_searchButton = nullptr;
    CColorButton* m_change = nullptr;
    CColorButton* m_back = nullptr;

    QTimer m_clickTimer;
    QModelIndex m_clickIndex;
    bool m_doubleClicked = false;
    bool m_starting = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    CCellDelegate* m_delegate = nullptr;
    CPageDlg* m_editPage = nullptr;
    QWidget* m_editControl = nullptr;
    QWidget* m_editor = nullptr;  // what the view shows: the control or the pop-up
    bool m_commitOnlyChanged = true;
    bool m_committed = false;
    CSelectRadioDlg* m_radio = nullptr;
};
