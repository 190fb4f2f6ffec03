#pragma once
// The active store as an editor needs it at start-up: its record, the records
// of its register and OES models, and the three paths of one terminal kind.
// A snapshot taken at construction.

#include "QV700brc/Records.h"
#include "QV700crp/Export.h"
#include "basekit/PgmHandle.h"

class QV700CRP_API CQV700cmnActiveStoreInfo {
public:
    // Reads the active store and its two models. A record that cannot be read
    // stays zeroed (no active store: StoreNo 0).
    CQV700cmnActiveStoreInfo();

    // The store's definitions copy, its MAINTE folder (not created) and the
    // model's DEFAULT folder for the register (oes 0) or the OES terminal;
    // each buffer holds 261 bytes. 0 without a store or when the definitions
    // path cannot be formed; the buffers may then be partly filled.
    int GetPathInfo(char* definitionsPath, char* maintePath, char* defaultPath, int oes);
    // Binds an editor's program-item handle to those paths: the definitions
    // (0 when there is no store or the handle refuses them), then the MAINTE
    // and DEFAULT folders.
    int SetPgmHandlePaths(CPgmHandle* handle, int oes);

    STORE_EDB m_StoreEdb{};
    MODEL_EDB m_RegModelEdb{};
    MODEL_EDB m_OesModelEdb{};
};
