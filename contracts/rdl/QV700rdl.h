#pragma once
// The runtime library QV700rdl: everything the suite's programs and libraries
// need from their runtime.

#include "rdl/BasePath.h"
#include "rdl/Export.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/Profile.h"
#include "rdl/RecordDb.h"
#include "rdl/SplitData.h"
#include "rdl/UserNo.h"
