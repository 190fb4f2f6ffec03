#include "QV700crp/CmnCsv.h"

#include <cstdio>
#include <cstring>

#include "QV700brc/EdbStore.h"
#include "QV700crp/Archive.h"
#include "QV700csv/CsvImport.h"
#include "QV700txt/PgmFile.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"

CQV700cmnCsv::CQV700cmnCsv(int fileNo, int oes) : m_nOesFlag(oes ? 1 : 0), m_nFileNo(fileNo)
{
    m_Model.InitMemberVariable();
    m_nUserMode = CUserNo::GetUserMode();
    int branchNo = 0, storeNo = 0, thirdNo = 0;
    const int found = CUserNo::GetActiveUser(&branchNo, &storeNo, &thirdNo);
    // Store 999 stands for no store: the records stay empty.
    Load(found == 1 ? storeNo : -1);
}

CQV700cmnCsv::CQV700cmnCsv(int fileNo, int storeNo, const char* target, int oes)
    : m_nOesFlag(oes ? 1 : 0), m_nFileNo(fileNo), m_nSourceStoreNo(storeNo)
{
    // The import and its check work on the store given; the active store is
    // not read at all.
    m_Model.InitMemberVariable();
    m_nUserMode = CUserNo::GetUserMode();
    Load(storeNo < 1 ? -1 : storeNo);
    // A path that does not fit is not cut: a cut path names another file.
    if (target && std::strlen(target) <= static_cast<size_t>(QV700_MAX_PATH))
        std::snprintf(m_szTarget, sizeof m_szTarget, "%s", target);
}

void CQV700cmnCsv::Load(int storeNo)
{
    m_nStoreNo = storeNo;
    if (storeNo < 1 || storeNo == 999 || !CQV700edbStore().GetStoreFromStoreNo(m_nStoreNo, &m_StoreEdb))
        return;
    m_Model.GetModelFromModelNo(m_StoreEdb.RegModelNo, &m_ModelEdb);
    if (m_nOesFlag)
        CQV700edbOesModel().GetModelFromModelNo(m_StoreEdb.OesModelNo, &m_ModelEdb);
}

CQV700cmnCsv::~CQV700cmnCsv() = default;

int CQV700cmnCsv::ImportExecute()
{
    char definitions[QV700_PATH_BUF] = {};
    CQV700iniReg(m_ModelEdb.ModelIndentName, m_nStoreNo, m_nOesFlag).GetDbIniFilePath(definitions);
    char folder[QV700_PATH_BUF] = {};
    if (m_nOesFlag)
        CQV700txtOesPgmFile(m_nStoreNo).GetMaintePath(folder, 0);
    else
        CQV700txtPgmFile(m_nStoreNo).GetMaintePath(folder, 0);

    // The archive deletes its temporary files when it goes.
    CQV700crpArchive archive(definitions, folder, m_nOesFlag);
    CQV700csvImport import = m_nSourceStoreNo < 0
                                 ? CQV700csvImport(m_nFileNo, m_nOesFlag)
                                 : CQV700csvImport(m_nFileNo, m_nSourceStoreNo, m_szTarget, m_nOesFlag);
    import.SetArchiveBase(&archive);
    if (!m_source.empty())
        import.SetSourceFile(m_source);
    if (m_range >= 0)
        import.SetRange(m_range);
    return import.ImportExecute();
}
