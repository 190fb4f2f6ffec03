#pragma once
// The desktop programs' interaction object: the Qt dialogs of the common
// classes, and the store selection dialog as the store picker. A program that
// links QV700brc installs this one instead of CQtInteraction.
//
// Using this header needs BasekitWidgets and Qt Widgets.

#include "QV700brc/Export.h"
#include "basekit/widgets/QtInteraction.h"

class QV700BRCW_API CQV700brcInteraction : public CQtInteraction {
public:
    explicit CQV700brcInteraction(QWidget* parent = nullptr) : CQtInteraction(parent), m_parent(parent) {}

    // The store selection dialog with the request's message index (0..2) and
    // OES mode. On OK answers 1 with the chosen branch and store; the active
    // store is never changed. Cancel, or a dialog that has no store to offer,
    // answers 0.
    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override;
    // The tool manual.
    void ShowHelp(QWidget* dialog) override;

private:
    QWidget* m_parent;
};
