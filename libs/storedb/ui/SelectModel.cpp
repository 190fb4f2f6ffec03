/*
 * Asks for the register model of a new corporation or store. The dialog fills its list from the
 * model catalog, keeps the model number of the accepted entry, and Select hands that number to the
 * caller once the dialog has closed with OK.
 */
#include "QV700brc/SelectModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "EdbIo.h"
#include "QV700brc/SelectModelDlg.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/MdlInfo.h"

using namespace qv700brc;

// Any mode other than 1 becomes 0, so a mode of 5 shows the CRDS_TITLE_NEWCRP texts.
CSelectModelDlg::CSelectModelDlg(int mode, QWidget* parent) : QDialog(parent), m_nMode(mode == 1 ? 1 : 0)
{
    setObjectName("selectModelDialog");
    setWindowTitle(m_nMode == 1 ? "CRDS_TITLE_NEWSTORE" : "CRDS_TITLE_NEWCRP");
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(m_nMode == 1 ? "CRDS_MSG_NEWSTORE" : "CRDS_MSG_NEWCRP", this);
    message->setObjectName("message");
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* row = new QHBoxLayout;
    m_pModelList = new QComboBox(this);
    m_pModelList->setObjectName("modelList");
    row->addWidget(new QLabel("CRDC_STATIC_MACHINE_TYPE", this));
    row->addWidget(m_pModelList, 1);
    layout->addLayout(row);
    AddButtonRow(*this, *layout, "CRDS_LABEL_OK", "CRDS_LABEL_CANCEL");
    PrepareEcrWindow(kModule, this);
    setMinimumWidth(360);

    // The register models that can work with OES terminals, in catalog order.
    const int count = CMdlInfo::InitECRInfo();
    // Skipped models make list positions differ from catalog positions: if entries 0 and 2
    // qualify, they sit at 0 and 1. The model number therefore travels as item data.
    for (int i = 0; i < count; ++i) {
        Machine_Information info{};
        if (CMdlInfo::GetMcnInfo(CMdlInfo::KindRegister, i, &info) == 1 && CMdlInfo::IsOESSupportECR(info.ModelNo))
            m_pModelList->addItem(DbText(FieldText(info.ViewName).c_str()), static_cast<int>(info.ModelNo));
    }
    m_pModelList->setCurrentIndex(m_pModelList->count() > 0 ? 0 : -1);
}

void CSelectModelDlg::accept()
{
    if (m_pModelList->currentIndex() < 0)
        return;  // nothing to choose: only Cancel closes
    // Stored before the base class closes the dialog, as Select reads it right after exec().
    m_nModelNo = m_pModelList->currentData().toInt();
    QDialog::accept();
}

int CSelectModel::Select(int mode, int& model)
{
    CSelectModelDlg dialog(mode, m_parent ? m_parent : QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    model = dialog.GetModelNo();
    return 1;
}

int CSelectModel::Select(int mode, int& model, int& oesModel)
{
    // Set before the dialog runs, so it is 0 after a cancel too.
    oesModel = 0;
    return Select(mode, model);
}
