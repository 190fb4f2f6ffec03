/*
 * Hands the view's editing calls on to the list window, which makes the cell's control, takes its
 * value and clears up after it. The view asks for an editor when the window's StartEdit calls
 * edit(), and the commit and close signals that EndEdit emits come back here as setModelData and
 * destroyEditor.
 */
#include "CellDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>

#include "ListDlg.h"

CCellDelegate::CCellDelegate(CListDlg* dlg) : QStyledItemDelegate(dlg), m_dlg(dlg) {}

QWidget* CCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_dlg->CreateCellEditor(parent);
}

void CCellDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void CCellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    m_dlg->CommitCell();
}

void CCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The pop-up is a window of its own at the cell; a control lies over the
    // cell at its page size where the page fixed one.
    if (editor->isWindow())
        editor->move(m_dlg->View()->viewport()->mapToGlobal(option.rect.topLeft()));
    else
        editor->setGeometry(option.rect.adjusted(0, 0, 0, 1));
}

void CCellDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const
{
    m_dlg->CellEditorClosed(editor);
}

// The base class filter is not called, so Qt's own commit and close on Tab, Enter, Escape or lost
// focus does not run beside EndEdit.
bool CCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The pop-up ends itself; a control's keys end the edit the window's way.
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor && !editor->isWindow() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        auto* box = qobject_cast<QComboBox*>(editor);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                m_dlg->EndEdit(true, false, Qt::Key_Return, shift);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Shift+Tab can arrive as Backtab, so either form counts as going backwards.
                m_dlg->EndEdit(true, false, Qt::Key_Tab, shift || key->key() == Qt::Key_Backtab);
                return true;
            case Qt::Key_Escape:
                // With the drop-down list open, Escape is left to the combo box and the edit stays
                // open.
                if (box && box->view() && box->view()->isVisible())
                    break;
                m_dlg->EndEdit(false, false);
                return true;
            default:
                break;
        }
    }
    return false;
}
