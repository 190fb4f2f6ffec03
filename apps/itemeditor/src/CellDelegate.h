#pragma once
// The item list's in-place editing as the view's delegate (CCellDelegate):
// the control of a cell is the one of the record's page (a text edit held to
// its length, the price edit, the drop-down list, for a yes/no cell the
// choice pop-up over the cell), made by the list window; taking the value
// is the core's (CItemList::SaveCell), which the window asks.
//
// The delegate keeps the endings to the window: Enter, Tab and Escape in the
// control end the edit the window's way (a confirmation saves and goes on),
// and losing the focus ends nothing by itself.

#include <QStyledItemDelegate>

class CListDlg;

class CCellDelegate : public QStyledItemDelegate {
public:
    explicit CCellDelegate(CListDlg* dlg);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The page has read the record into the control already.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CListDlg* m_dlg;
};
