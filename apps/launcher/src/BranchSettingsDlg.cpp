/*
 * Edits one branch in a form and writes it to the branch table. The constructor either reads the
 * record to change or takes a new number, and sets m_bReady only at its end; DoModal does not run
 * the form without it. On OK, accept builds a fresh record from the widgets, adds or updates it by
 * mode, and closes the dialog only when that worked.
 */
#include "BranchSettingsDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>

#include "ConfigDlg.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"

using namespace qv700::st;

namespace {

// Names and comments are kept as UTF-8 in fields of fixed bytes: the edit
// counts bytes, not characters.
QLineEdit* Edit(QWidget* parent, const char* name, int bytes)
{
    return NewUtf8LineEdit(parent, name, bytes);
}

}  // namespace

// A mode other than ModeModify counts as ModeNew, so later tests meet only these two values.
CBranchSettingsDlg::CBranchSettingsDlg(int mode, int branchNo, QWidget* parent)
    : QDialog(parent), m_nMode(mode == ModeModify ? ModeModify : ModeNew), m_nBranchNo(branchNo)
{
    setObjectName("branchSettingsDialog");
    setWindowTitle(m_nMode == ModeNew ? "CRDS_TITLE_CONFIG_BRANCH_NEW" : "CRDS_TITLE_CONFIG_BRANCH_MODIFY");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The limits are one below the size constants, which leaves a byte for the closing zero.
    m_pName = Edit(this, "branchName", QV700EDB_NAME_SIZE - 1);
    m_pName->setMinimumWidth(280);
    m_pNumber = new QLabel(this);
    m_pNumber->setObjectName("branchNo");
    m_pClerk = Edit(this, "clerk", QV700EDB_NAME_SIZE - 1);
    m_pComment = Edit(this, "comment", QV700EDB_COMMENT_SIZE - 1);
    form->addRow(new QLabel("CRDC_STATIC_NAME_BRANCH", this), m_pName);
    form->addRow(new QLabel("CRDC_STATIC_BRANCHNO", this), m_pNumber);
    form->addRow(new QLabel("CRDC_STATIC_CLERK", this), m_pClerk);
    form->addRow(new QLabel("CRDC_STATIC_COMMENT", this), m_pComment);
    layout->addLayout(form);

    AddHelpOkCancelRow(this, *layout);

    PrepareEcrWindow(kModule, this);

    CQV700edbBranch branches;
    if (m_nMode == ModeModify) {
        BRANCH_EDB branch{};
        // Returning here leaves m_bReady false, so DoModal gives Rejected. A number below 1 is
        // refused even if a record was found for it.
        if (!branches.GetBranchFromBranchNo(m_nBranchNo, &branch) || m_nBranchNo < 1)
            return;
        m_pName->setText(DbText(branch.BranchName));
        m_pClerk->setText(DbText(branch.Clerk));
        m_pComment->setText(DbText(branch.Comment));
    } else {
        m_nBranchNo = branches.GetNewBranchNo();
    }
    char number[4] = {};
    CUserNo::ConvBranchNoToString(m_nBranchNo, number);
    m_pNumber->setText(QString::fromLatin1(number));
    m_bReady = true;
}

int CBranchSettingsDlg::DoModal()
{
    if (!m_bReady)
        return QDialog::Rejected;
    return exec();
}

void CBranchSettingsDlg::accept()
{
    if (!ConfirmSettings(this, m_pName->text(), "CRDS_ERR_BRANCHNAME"))
        return;
    BRANCH_EDB branch{};
    // The number comes back from the label, so the record gets the one the user saw. atoi reads
    // decimal, so leading zeros do no harm: "007" would give 7.
    branch.BranchNo = std::atoi(m_pNumber->text().toLatin1().constData());
    CopyField(m_pName->text(), branch.BranchName, sizeof branch.BranchName);
    CopyField(m_pClerk->text(), branch.Clerk, sizeof branch.Clerk);
    CopyField(m_pComment->text(), branch.Comment, sizeof branch.Comment);
    AecrbsGetNowDateTime(branch.Update);
    const int saved =
        m_nMode == ModeModify ? CQV700edbBranch().UpdateBranch(branch) : CQV700edbBranch().AddBranch(branch);
    // Only 1 counts as saved. Otherwise the dialog stays open with the entries kept, for another
    // try or Cancel.
    if (saved != 1) {
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    QDialog::accept();
}
