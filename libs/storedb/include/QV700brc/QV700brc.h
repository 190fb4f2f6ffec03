#pragma once
// The store database library: stores, branches, registers and OES terminals,
// register and OES models; store and model selection, system maintenance
// and help. The dialogs themselves (SelectStoreDlg.h, SelectModelDlg.h,
// BrcInteraction.h) are Qt classes and are included on their own.

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Export.h"
#include "QV700brc/Help.h"
#include "QV700brc/MntSysInit.h"
#include "QV700brc/Records.h"
#include "QV700brc/SelectModel.h"
#include "QV700brc/SelectStore.h"
#include "QV700brc/SysMainte.h"
