#pragma once
// The archive library QV700crp: active store information, pack text files,
// converter calls, archives and the character-code conversion.

#include "QV700crp/ActiveStoreInfo.h"
#include "QV700crp/Archive.h"
#include "QV700crp/ConverterCall.h"
#include "QV700crp/Crp.h"
#include "QV700crp/Export.h"
#include "QV700crp/ModelData.h"
#include "QV700crp/StoreJobs.h"
#include "QV700crp/TextPgmConv.h"
