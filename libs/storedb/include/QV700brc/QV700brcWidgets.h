#pragma once
// The store database library's windows (QV700brcWidgets): store and model
// selection, system maintenance, help, and the dialogs and interaction object
// behind them. Qt; the desktop programs include it. The database itself is
// QV700brc/QV700brc.h.

#include "QV700brc/BrcInteraction.h"
#include "QV700brc/Help.h"
#include "QV700brc/QV700brc.h"
#include "QV700brc/SelectModel.h"
#include "QV700brc/SelectModelDlg.h"
#include "QV700brc/SelectStore.h"
#include "QV700brc/SelectStoreDlg.h"
#include "QV700brc/SysMainte.h"
