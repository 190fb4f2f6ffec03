#pragma once
// Loading the suite's outside components at run time (the converter, the
// logo converter, the Arabic code-page library).
//
// A component is named by its base name ("P_LINKW", "Bidixpc", "Picmill"; a
// ".dll"/".DLL" ending is ignored) and looked for, as the platform names it
// (libP_LINKW.so, P_LINKW.dll), in QV700_MODULE_DIR when set, else in the folder
// of the running program.

#include "rdl/Export.h"

struct AecrbsModule;
using HAECRBSMODULE = AecrbsModule*;

// Null when the component cannot be found or loaded.
QV700RDL_API HAECRBSMODULE AecrbsLoadModule(const char* name);
// Address of an exported entry; null when the module has none.
QV700RDL_API void* AecrbsGetModuleProc(HAECRBSMODULE module, const char* entry);
QV700RDL_API void AecrbsFreeModule(HAECRBSMODULE module);
