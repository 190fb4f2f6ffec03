#pragma once
// Model identification of an archive, taken from the runtime's model
// information.

#include <cstdint>

#include "QV700crp/Export.h"
#include "rdl/MdlInfo.h"

struct CRPMODELDATA {
    int32_t ModelNo;
    char IndentName[21];  // at most 20 characters, terminated
    char RmCode[11];      // at most 10 characters, terminated
    uint32_t Value;       // the 32-bit value that follows the RM code
    uint8_t IdCode;
};

// A header record of archive files. Archives carry no header of the suite's
// own (an archive is the converter's binary file as it is), so nothing ever
// fills it.
struct CRPFILEHEADER {
    uint8_t Reserved[128];
};

// Zeroes `out` and fills it from `info`. Nothing happens when either is null.
QV700CRP_API void CnvMcnInfoToModelDt(const Machine_Information* info, CRPMODELDATA* out);
