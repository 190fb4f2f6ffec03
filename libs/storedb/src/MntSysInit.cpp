#include "QV700brc/MntSysInit.h"

#include "QV700brc/EdbStore.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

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

int CQV700mntSysInit::RunDatabaseJob(int operation, const std::string& folder, int progress, std::string* reason)
{
    std::string ignored;
    if (!reason)
        reason = &ignored;
    HAECRDB db = AecrdbCreateDBC(0);
    if (!db) {
        reason->clear();  // no connection: no words of the record database
        return 0;
    }
    const std::string argument = LoadLangText("Basekit", "CRDS_BACKUP");
    bool ok = AecrdbStartDatabase(db, operation) && AecrdbSetDatabaseDialog(db, progress ? 1 : 0) &&
              (folder.empty() || AecrdbSetArgByString(db, argument.c_str(), folder.c_str())) &&
              AecrdbExecuteDatabase(db);
    // Ended either way, so the connection could start another.
    ok = AecrdbEndDatabase(db) == 1 && ok;
    if (!ok)
        *reason = AecrdbGetLastError(db);
    AecrdbDeleteDBC(db);
    if (!ok)
        return 0;
    if (operation == AECRDB_OP_CLEAR) {
        // An empty database has no store to be active.
        CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
        return 1;
    }
    CBasePath::SetBackupFolder(folder.c_str());
    if (operation == AECRDB_OP_RESTORE) {
        // The restored database decides: its first store becomes active.
        STORE_EDB first{};
        if (CQV700edbStore().GetStoreFromIndex(0, &first))
            CUserNo::SetActiveUser(first.BranchNo, first.StoreNo, QV700_NO_USER);
        else
            CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
    }
    return 1;
}
