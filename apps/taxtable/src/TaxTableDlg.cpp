/*
 * Shows the four tax rows as radios and a rate edit, and saves them once the user confirms. Build
 * makes the widgets, Start reads the table, and UpdateControls copies its state to the screen.
 * Radio and rate changes stay in the widgets until OnUpdate collects them, while leaving Other
 * clears the row's table data in memory at once. The file is written in OnUpdate alone, so
 * OnCancel has nothing to undo. m_closing tells closeEvent that one of these two is already ending
 * the dialog.
 */
#include "TaxTableDlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "basekit/widgets/PriceEdit.h"
#include "basekit/widgets/WaitCursor.h"
#include "rdl/FileFault.h"

namespace {

const char* const kFrames[TAXTABLE_ROWS] = {"CRDC_STATIC_TAXSTATUS1", "CRDC_STATIC_TAXSTATUS2",
                                            "CRDC_STATIC_TAXSTATUS3", "CRDC_STATIC_TAXSTATUS4"};

QRadioButton* radio(const char* key, const QString& name, QWidget* parent)
{
    auto* r = new QRadioButton(QString::fromLatin1(key), parent);
    r->setObjectName(name);
    return r;
}

void enableFraction(const CTaxTableDlg::RowControls& c, bool on)
{
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(c.fractionLabel), static_cast<QWidget*>(c.roundOff),
                       static_cast<QWidget*>(c.omit), static_cast<QWidget*>(c.roundUp)})
        w->setEnabled(on);
}

QLabel* label(const char* key, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(key), parent);
}

}  // namespace

CTaxTableDlg::CTaxTableDlg(CPgmHandle& handle, QWidget* parent) : CPgmDialog(TAXTABLE_MODULE, parent), m_table(handle)
{
    setObjectName("QV700TXClass");
    SetPgmHandle(&handle);
    setWindowTitle(QStringLiteral("CRDD_TAXTABLE_DIALOG"));
    Build();
}

void CTaxTableDlg::Build()
{
    auto* layout = new QVBoxLayout(this);
    const QFont fixed(GetFixPitchFontName());
    for (int row = 0; row < TAXTABLE_ROWS; ++row) {
        RowControls& c = m_rows[static_cast<size_t>(row)];
        const QString n = QString::number(row + 1);
        c.frame = new QGroupBox(QString::fromLatin1(kFrames[row]), this);
        c.frame->setObjectName("row" + n);
        auto* grid = new QGridLayout(c.frame);
        c.typeLabel = label("CRDC_STATIC_TTYPE", c.frame);
        c.inclusive = radio("CRDC_RDO_TYPE_INC", "inclusive" + n, c.frame);
        c.exclusive = radio("CRDC_RDO_TYPE_EXC", "exclusive" + n, c.frame);
        c.other = radio("CRDC_RDO_TYPE_OTHER", "other" + n, c.frame);
        c.rateLabel = label("CRDC_STATIC_TRATE", c.frame);
        c.rate = new CPerEdit(c.frame);
        c.rate->setObjectName("rate" + n);
        c.rate->setFont(fixed);
        c.rate->SetDigits(4, 4);
        SetEditSize(c.rate, 1, 9);
        c.percent = label("CRDC_STATIC_PAR", c.frame);
        c.fractionLabel = label("CRDC_STATIC_FARC", c.frame);
        c.roundOff = radio("CRDC_RDO_FARC_ROD", "roundOff" + n, c.frame);
        c.omit = radio("CRDC_RDO_FARC_OMS", "omit" + n, c.frame);
        c.roundUp = radio("CRDC_RDO_FARC_UP", "roundUp" + n, c.frame);
        // Two groups of radios in one frame.
        auto* types = new QButtonGroup(c.frame);
        // Radio buttons with the same parent exclude one another by default. Without a group for
        // each set, choosing a fraction would uncheck the row's type.
        for (QRadioButton* r : {c.inclusive, c.exclusive, c.other})
            types->addButton(r);
        auto* fractions = new QButtonGroup(c.frame);
        for (QRadioButton* r : {c.roundOff, c.omit, c.roundUp})
            fractions->addButton(r);
        grid->addWidget(c.typeLabel, 0, 0);
        grid->addWidget(c.inclusive, 0, 1);
        grid->addWidget(c.exclusive, 0, 2);
        grid->addWidget(c.other, 0, 3);
        grid->addWidget(c.rateLabel, 1, 0);
        auto* rateLine = new QHBoxLayout;
        rateLine->addWidget(c.rate);
        rateLine->addWidget(c.percent);
        rateLine->addStretch();
        grid->addLayout(rateLine, 1, 1, 1, 3);
        grid->addWidget(c.fractionLabel, 2, 0);
        grid->addWidget(c.roundOff, 2, 1);
        grid->addWidget(c.omit, 2, 2);
        grid->addWidget(c.roundUp, 2, 3);
        // Column 4 holds nothing and takes the spare width, which keeps the controls together.
        grid->setColumnStretch(4, 1);
        layout->addWidget(c.frame);
        // The clicked signal is not sent by setChecked, so UpdateControls can set the radios
        // without bringing up the question. Other needs no handler: while it is enabled, it is
        // already the checked one.
        connect(c.inclusive, &QRadioButton::clicked, this, [this, row] { OnTypeClicked(row); });
        connect(c.exclusive, &QRadioButton::clicked, this, [this, row] { OnTypeClicked(row); });
    }

    m_help = new CColorButton(QStringLiteral("CRDC_BTN_HELP"), CColorButton::kHelpFace, this);
    m_help->setObjectName("help");
    m_help->Adjust(this, 2, 0, 4);
    m_default = new CColorButton(QStringLiteral("CRDC_BTN_DEFAULT"), CColorButton::kOkFace, this);
    m_default->setObjectName("default");
    m_default->Adjust(this, 2, 1, 4);
    m_default->hide();  // present, hidden and disabled in the standard layout
    m_default->setEnabled(false);
    m_update = new CColorButton(QStringLiteral("CRDC_BTN_UPDATE"), CColorButton::kOkFace, this);
    m_update->setObjectName("update");
    m_update->Adjust(this, 1, 1, 4);
    m_cancel = new CColorButton(QStringLiteral("CRDC_BTN_CANCEL"), CColorButton::kCancelFace, this);
    m_cancel->setObjectName("cancel");
    m_cancel->Adjust(this, 1, 0, 4);
    connect(m_help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(m_default, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(m_update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, m_help, &QPushButton::click);
}

// The table has to be read before UpdateControls can show it, and the size is frozen only after
// the widgets are filled. If no field can be read the window still opens, with its type, rate and
// fraction controls disabled.
void CTaxTableDlg::Start()
{
    PrepareWindow();
    m_table.Read(false);
    UpdateControls();
    adjustSize();
    setFixedSize(size());  // a dialog of one size
    CMainWndCtrl::SetCurrentWndHandle(this);
}

// More than a display step: CTaxTable::UpdateControls also rewrites the table text of an inclusive
// or exclusive row and remembers the type of an Other row.
void CTaxTableDlg::UpdateControls()
{
    for (int row = 0; row < TAXTABLE_ROWS; ++row) {
        RowControls& c = m_rows[static_cast<size_t>(row)];
        const TaxRowControls state = m_table.UpdateControls(row);
        // Set even where the edit is disabled, because OnUpdate reads the rate back from the edit
        // of every row.
        c.rate->SetPercent(m_table.Row(row).rate);
        c.rate->setEnabled(state.rateEnabled);
        c.rateLabel->setEnabled(m_table.Row(row).ratePresent);
        enableFraction(c, state.fractionEnabled);
        (state.fraction == TAXFRACTION_OMIT      ? c.omit
         : state.fraction == TAXFRACTION_ROUNDUP ? c.roundUp
                                                 : c.roundOff)
            ->setChecked(true);
        c.inclusive->setEnabled(state.typeEnabled);
        c.exclusive->setEnabled(state.typeEnabled);
        c.typeLabel->setEnabled(state.typeEnabled);
        // Enabled only for a row already shown as Other, so the user can leave a table-based tax
        // here but not start one.
        c.other->setEnabled(state.otherEnabled);
        QRadioButton* checked = state.type == TAXTYPE_INCLUSIVE   ? c.inclusive
                                : state.type == TAXTYPE_EXCLUSIVE ? c.exclusive
                                : state.type == TAXTYPE_OTHER     ? c.other
                                                                  : nullptr;
        if (checked) {
            checked->setChecked(true);
        } else {
            // No type to show: no radio checked.
            auto* group = c.inclusive->group();
            // An exclusive group refuses to uncheck its checked button, so the rule is lifted
            // while all three are cleared.
            group->setExclusive(false);
            for (QRadioButton* r : {c.inclusive, c.exclusive, c.other})
                r->setChecked(false);
            group->setExclusive(true);
        }
    }
}

int CTaxTableDlg::Ask(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons)
{
    return EcrMessage(key, icon, buttons, "CRDS_MSGBOX_TITLE1");
}

// Qt has already checked the clicked radio when this runs, so Yes leaves it alone and No has to
// put Other back. An enabled Other marks a row that is still table-based; a Yes disables it, and
// later clicks in that row ask nothing.
void CTaxTableDlg::OnTypeClicked(int row)
{
    RowControls& c = m_rows[static_cast<size_t>(row)];
    if (!c.other->isEnabled())
        return;
    if (Ask("CRDS_MSG_CONFIRMCHANGE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_YESNO) == ECR_ANSWER_YES) {
        // The table-based tax goes; the row becomes an ordinary rate.
        c.rate->setEnabled(m_table.Row(row).ratePresent);
        enableFraction(c, m_table.Row(row).fractionPresent);
        c.other->setEnabled(false);
        // Clears the row in memory only; the file keeps its table data until OnUpdate writes.
        m_table.ClearTable(row);
        return;
    }
    c.other->setChecked(true);
    c.other->setFocus();
}

// Checks every enabled rate before asking and before touching the table, so one bad entry leaves
// all four rows as they were.
void CTaxTableDlg::OnUpdate()
{
    for (RowControls& c : m_rows) {
        uint32_t rate = 0;
        if (c.rate->isEnabled() && !c.rate->GetPercent(&rate)) {
            Ask("CRDS_ERR_INPUT", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OK);
            c.rate->SetTrueValue();
            c.rate->setFocus();
            return;
        }
    }
    if (Ask("CRDS_COMFIRM_SAVE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    for (int row = 0; row < TAXTABLE_ROWS; ++row) {
        RowControls& c = m_rows[static_cast<size_t>(row)];
        uint32_t rate = 0;
        // A disabled edit still holds the row's rate, which goes back unchanged.
        if (c.rate->GetPercent(&rate))
            m_table.Row(row).rate = rate;
        // TAXTYPE_NONE, like the -1 of the fraction below, makes CollectControls keep the stored
        // value.
        const int type = c.exclusive->isChecked()   ? TAXTYPE_EXCLUSIVE
                         : c.inclusive->isChecked() ? TAXTYPE_INCLUSIVE
                         : c.other->isChecked()     ? TAXTYPE_OTHER
                                                    : TAXTYPE_NONE;
        const int fraction = c.roundOff->isChecked()  ? TAXFRACTION_ROUNDOFF
                             : c.omit->isChecked()    ? TAXFRACTION_OMIT
                             : c.roundUp->isChecked() ? TAXFRACTION_ROUNDUP
                                                      : -1;
        m_table.CollectControls(row, type, fraction);
    }
    CWaitCursor wait;
    const int written = m_table.Write();
    // Ended here rather than at the end of the function, so that the wait is over before a failure
    // message appears.
    wait.End();
    if (!written) {
        // Nothing was written: the user's values stay, to try again or cancel.
        Ask(AecrbsFileFaultKey("CRDS_ERR_SETWRITE_FAILED"), ECR_ICON_STOP, ECR_BUTTONS_OK);
        return;
    }
    // Set before accept(), so that a close event which follows skips the steps in closeEvent.
    m_closing = true;
    CMainWndCtrl::BringMainWndToFront();
    accept();
}

// Reads into the same rows, so a field missing from the DEFAULT file keeps the value the table
// had. Nothing is saved until OnUpdate.
void CTaxTableDlg::OnDefault()
{
    if (Ask("CRDS_INITIALIZE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    m_table.Read(true);
    UpdateControls();
}

void CTaxTableDlg::OnCancel()
{
    m_closing = true;
    CMainWndCtrl::BringMainWndToFront();
    reject();
}

// The extra steps are for a close that comes from neither OnUpdate nor OnCancel, such as one from
// the window frame; those two raise the main window themselves.
void CTaxTableDlg::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        CMainWndCtrl::SetCurrentWndHandle(nullptr);
        CMainWndCtrl::BringMainWndToFront();
    }
    CPgmDialog::closeEvent(event);
}
