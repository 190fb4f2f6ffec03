#include "QV700brc/MntSysInit.h"

CQV700mntSysInit::CQV700mntSysInit() : m_hDb(AecrdbCreateDBC(0)) {}

CQV700mntSysInit::~CQV700mntSysInit()
{
    if (m_hDb)
        AecrdbDeleteDBC(m_hDb);
}

int CQV700mntSysInit::ClearDataBase()
{
    if (!m_hDb)
        return 0;
    if (!AecrdbStartDatabase(m_hDb, AECRDB_OP_CLEAR))
        return 0;
    const bool ok = AecrdbSetDatabaseDialog(m_hDb, 0) && AecrdbExecuteDatabase(m_hDb);
    // The operation is ended either way, so the connection can start another.
    AecrdbEndDatabase(m_hDb);
    return ok ? 1 : 0;
}
