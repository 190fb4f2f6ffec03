/*
 * Answers requests for a store or for help with this library's own windows: a store request runs a
 * modal dialog and copies out the chosen numbers, a help request shows the tool manual.
 */
#include "QV700brc/BrcInteraction.h"

#include <QApplication>

#include "QV700brc/Help.h"
#include "QV700brc/SelectStoreDlg.h"
#include "basekit/widgets/WaitCursor.h"

int CQV700brcInteraction::ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo)
{
    const CWaitCursorLift lift;
    // An index outside 0 to 2 falls back to 0, so 3 gives the same message as 0.
    const int msgIndex = request.messageIndex >= 0 && request.messageIndex <= 2 ? request.messageIndex : 0;
    CSelectStoreDlg dialog(msgIndex, request.oes ? 1 : 0, m_parent ? m_parent : QApplication::activeWindow());
    // The caller decides what the chosen store is for; it never becomes the
    // active store here.
    dialog.SetChooseOnly(true);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Written after acceptance alone; a cancelled dialog leaves the caller's numbers as they were.
    if (branchNo)
        *branchNo = dialog.GetBranchNo();
    if (storeNo)
        *storeNo = dialog.GetStoreNo();
    return 1;
}

void CQV700brcInteraction::ShowHelp(QWidget* dialog)
{
    CQV700hlp::ShowHelpToolManual(dialog);
}
