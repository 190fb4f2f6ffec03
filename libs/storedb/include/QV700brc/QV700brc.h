#pragma once
// The store database library: stores, branches, registers and OES terminals,
// register and OES models, backup, restore and initialise. No Qt: a program
// without windows (the command line) includes this one. The library's windows
// (store and model selection, system maintenance, help) are in
// QV700brc/QV700brcWidgets.h.

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Export.h"
#include "QV700brc/MntSysInit.h"
#include "QV700brc/Records.h"
