#pragma once
// The item list's search dialog (CSearchExDlg): the common search dialog with
// the item list's choices: a scanning code (for a kind with a bar code, from
// its sixth digit on), a name, or a record number to go to.

#include "ItemData.h"
#include "basekit/widgets/SearchDlg.h"

class CSearchExDlg : public CSearchDlg {
public:
    CSearchExDlg(const CItemData& data, QWidget* parent);
};
