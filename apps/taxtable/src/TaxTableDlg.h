#pragma once
// The tax table dialog (CTaxTableDlg): per row the tax type radios, the rate
// and the fraction radios over a CTaxTable, which reads, judges and writes.

#include <array>

#include "TaxTable.h"
#include "basekit/widgets/PgmDialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class CColorButton;
class CPerEdit;

class CTaxTableDlg : public CPgmDialog {
public:
    explicit CTaxTableDlg(CPgmHandle& handle, QWidget* parent = nullptr);

    CTaxTable& Table() { return m_table; }
    // Reads the working file and shows it (the dialog's start).
    void Start();

    void OnUpdate();
    void OnDefault();
    void OnCancel();

    struct RowControls {
        QGroupBox* frame = nullptr;
        QLabel* typeLabel = nullptr;
        QRadioButton* inclusive = nullptr;
        QRadioButton* exclusive = nullptr;
        QRadioButton* other = nullptr;
        QLabel* rateLabel = nullptr;
        CPerEdit* rate = nullptr;
        QLabel* percent = nullptr;
        QLabel* fractionLabel = nullptr;
        QRadioButton* roundOff = nullptr;
        QRadioButton* omit = nullptr;
        QRadioButton* roundUp = nullptr;
    };
    const RowControls& Row(int row) const { return m_rows[static_cast<size_t>(row)]; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void UpdateControls();
    void OnTypeClicked(int row);
    int Ask(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons);

    CTaxTable m_table;
    std::array<RowControls, TAXTABLE_ROWS> m_rows;
    CColorButton* m_help = nullptr;
    CColorButton* m_default = nullptr;
    CColorButton* m_update = nullptr;
    CColorButton* m_cancel = nullptr;
    bool m_closing = false;
};
