#pragma once
// Choosing the register model of new data or of a new store.
//
// The dialog (QV700brc/SelectModelDlg.h) lists the register models that can
// work with OES terminals, in the order of the model information.

#include "QV700brc/Export.h"

class QWidget;

class QV700BRCW_API CSelectModel {
public:
    // The dialog runs over `parent`, else over the application's active window.
    explicit CSelectModel(QWidget* parent = nullptr) : m_parent(parent) {}

    // mode 0: new data, 1: new store. On OK sets model and answers 1; else 0
    // and model unchanged.
    int Select(int mode, int& model);
    // The same; the dialog offers no OES choice, so oesModel is always set to 0.
    int Select(int mode, int& model, int& oesModel);

private:
    QWidget* m_parent;
};
