#pragma once
// Clearing the whole store database: every table and every store folder. The
// archive open and the launcher use it to reset the working store.

#include <string>

#include "QV700brc/Export.h"
#include "rdl/RecordDb.h"

class QV700BRC_API CQV700mntSysInit {
public:
    // Holds a record-database connection for the object's life.
    CQV700mntSysInit();
    ~CQV700mntSysInit();
    CQV700mntSysInit(const CQV700mntSysInit&) = delete;
    CQV700mntSysInit& operator=(const CQV700mntSysInit&) = delete;

    // Clears the database without a progress display. 1 on success; 0 without
    // a connection or when the record database refuses (it then keeps the
    // database whole).
    int ClearDataBase();

    // The whole-database jobs as every front end runs them (the system
    // maintenance dialogs on their worker thread, qv700 db): the record
    // database's operation (AECRDB_OP_BACKUP, _RESTORE, _CLEAR,
    // _CONNINFO_BACKUP, _CONNINFO_RESTORE) with `folder` (a full path; none
    // for a clear), its progress reported to the record database's progress
    // handler when `progress`, and what follows it: a backup or restore
    // keeps the folder as the last backup folder, a restore makes the
    // restored database's first store active, a clear leaves no store
    // active. 1 on success; 0 with *reason (the record database's words),
    // nothing of the follow-up done.
    static int RunDatabaseJob(int operation, const std::string& folder, int progress, std::string* reason);

private:
    HAECRDB m_hDb = nullptr;
};
