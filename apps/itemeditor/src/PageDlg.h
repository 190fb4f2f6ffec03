#pragma once
// A record's page (CPageDlg) and the tabbed dialog that holds it (CTabDlg).
// The page shows one control per column of the kind; its values live in a
// CItemPage, which validates and saves them. Hidden, the same page hosts the
// control of a cell edited in the list.

#include <QWidget>
#include <map>
#include <memory>

#include "ItemPage.h"
#include "basekit/widgets/PgmDialog.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class CColorButton;

class CPageDlg : public QWidget {
public:
    CPageDlg(CItemData& data, int record, bool sectionLinkOptional, QWidget* parent = nullptr);

    CItemPage& Page() { return m_page; }
    // Reads the record (or the DEFAULT values) into the controls; false when a
    // value cannot be read.
    bool LoadControls(bool fromDefault);
    // Copies the controls' values into the page's fields.
    void CollectControls();
    // The control of a column: an edit, a drop-down list, or the YES radio.
    QWidget* ControlOf(int column) const;
    QRadioButton* NoRadioOf(int column) const;
    QLabel* LabelOf(int column) const;

private:
    void Build();
    // How a stored value outside its choices is shown, as in the list's cell.
    std::string KeptText(const ItemPageField& field) const;

    CItemData& m_data;
    CItemPage m_page;
    std::map<int, QWidget*> m_controls;
    std::map<int, QRadioButton*> m_noRadios;
    std::map<int, QLabel*> m_labels;
};

class CTabDlg : public CPgmDialog {
public:
    CTabDlg(CItemData& data, int record, QWidget* parent = nullptr);

    CPageDlg* Page() const { return m_page; }
    // Runs the dialog; false (and a message shown) when the record cannot be read.
    bool Prepare();
    // The save found the record taken away by another program: the list the
    // dialog came from is out of date.
    bool RecordGone() const { return m_recordGone; }

protected:
    void OnOk();
    void OnDefault();

private:
    // Shows an invalid control with "CRDS_ERR_INPUT"; true when all are valid.
    bool ValidatePage();

    CItemData& m_data;
    QTabWidget* m_tabs = nullptr;
    CPageDlg* m_page = nullptr;
    CColorButton* m_default = nullptr;
    bool m_recordGone = false;
};

// Whether the page's check failed on a column, with the message and focus.
bool ShowInvalidControl(CPgmDialog* dialog, CPageDlg* page, int column);
