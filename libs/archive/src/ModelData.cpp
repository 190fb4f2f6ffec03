/*
 * Fills a CRPMODELDATA from a Machine_Information; a null argument leaves the output untouched.
 */
#include "QV700crp/ModelData.h"

#include <cstring>

void CnvMcnInfoToModelDt(const Machine_Information* info, CRPMODELDATA* out)
{
    if (!info || !out)
        return;
    // The zeroes left here terminate both texts, whose copies never reach the last byte.
    std::memset(out, 0, sizeof *out);
    out->ModelNo = info->ModelNo;
    // Both texts are cut to their field, always terminated.
    std::memcpy(out->IndentName, info->IndentName, strnlen(info->IndentName, sizeof out->IndentName - 1));
    std::memcpy(out->RmCode, info->RmCode, strnlen(info->RmCode, sizeof out->RmCode - 1));
    out->Value = info->Value;
    out->IdCode = info->IdCode;
}
