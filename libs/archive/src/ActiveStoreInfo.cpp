/*
 * Looks up the active store once, at construction; the later calls work from those saved records,
 * so an existing object does not notice another store becoming active.
 */
#include "QV700crp/ActiveStoreInfo.h"

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700txt/PgmFile.h"
#include "rdl/UserNo.h"

CQV700cmnActiveStoreInfo::CQV700cmnActiveStoreInfo()
{
    const int storeNo = CUserNo::GetActiveStoreNo();
    // Each read may fail (no active store, a model that is not installed);
    // the record then stays empty and GetPathInfo fails.
    CQV700edbStore().GetStoreFromStoreNo(storeNo, &m_StoreEdb);
    // Needs the store record read first, since its model numbers select both model records.
    CQV700edbModel().GetModelFromModelNo(m_StoreEdb.RegModelNo, &m_RegModelEdb);
    CQV700edbOesModel().GetModelFromModelNo(m_StoreEdb.OesModelNo, &m_OesModelEdb);
}

int CQV700cmnActiveStoreInfo::GetPathInfo(char* definitionsPath, char* maintePath, char* defaultPath, int oes)
{
    // Any non-zero oes picks the OES record and is passed on as 1.
    return GetStorePathInfo(m_StoreEdb.StoreNo, oes ? m_OesModelEdb : m_RegModelEdb, oes ? 1 : 0, definitionsPath,
                            maintePath, defaultPath);
}

int CQV700cmnActiveStoreInfo::SetPgmHandlePaths(CPgmHandle* handle, int oes)
{
    char definitions[QV700_PATH_BUF] = {}, mainte[QV700_PATH_BUF] = {}, defaults[QV700_PATH_BUF] = {};
    // Tested left to right, so a failure leaves the handle's two folders untouched.
    if (!handle || !GetPathInfo(definitions, mainte, defaults, oes) || !handle->SetIniFilePath(definitions))
        return 0;
    handle->SetPgmFilePath(mainte);
    handle->SetDefaultPgmFilePath(defaults);
    return 1;
}
