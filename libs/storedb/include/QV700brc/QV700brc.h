#pragma once
// The store database library: stores, branches, registers and OES terminals,
// register and OES models.

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbRegOes.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Export.h"
#include "QV700brc/MntSysInit.h"
#include "QV700brc/Records.h"
