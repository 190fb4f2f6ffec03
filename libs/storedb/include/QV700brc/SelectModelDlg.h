#pragma once
// The model selection dialog. Built in code; widgets carry object names:
// "modelList" (combo box, item data = model number), "message", "ok",
// "cancel".
//
// Using this header needs BasekitWidgets and Qt Widgets.

#include <QDialog>

#include "QV700brc/Export.h"

class QComboBox;

class QV700BRCW_API CSelectModelDlg : public QDialog {
public:
    // mode 0: new data, 1: new store (title and message).
    explicit CSelectModelDlg(int mode, QWidget* parent = nullptr);

    // OK takes the selected model; with no model listed it stays open.
    void accept() override;
    int GetModelNo() const { return m_nModelNo; }

private:
    int m_nMode;
    int m_nModelNo = 0;
    QComboBox* m_pModelList = nullptr;
};
