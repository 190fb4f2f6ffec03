#pragma once
// Clearing the whole store database: every table and every store folder. The
// archive open and the launcher use it to reset the working store.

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

private:
    HAECRDB m_hDb = nullptr;
};
