/*
 * Offers the register or OES models of the installation from a fixed array filled through
 * CMdlInfo; nothing here writes them back. The base class holds the loading and the lookups, and
 * IsCurrModeECR decides which kind is loaded. The load is started by the derived constructors,
 * since a virtual function called during base construction does not reach the derived class.
 */
#include "QV700brc/EdbModel.h"

#include <cstring>

#include "EdbIo.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

CQV700edbModelBase::CQV700edbModelBase() : m_hDb(AecrdbCreateDBC(0))
{
    std::memset(m_ModelEdb, 0, sizeof m_ModelEdb);
    // A database created just now has no stores: nothing may stay selected.
    if (m_hDb && AecrdbCheckDatabaseDirectory(m_hDb) == 1)
        CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER);
}

// Opens its own connection, but does not repeat the database check of the default constructor, so
// copying leaves the active user alone.
CQV700edbModelBase::CQV700edbModelBase(const CQV700edbModelBase& other) : m_hDb(AecrdbCreateDBC(0))
{
    std::memcpy(m_ModelEdb, other.m_ModelEdb, sizeof m_ModelEdb);
    m_nModelCnt = other.m_nModelCnt;
}

CQV700edbModelBase& CQV700edbModelBase::operator=(const CQV700edbModelBase& other)
{
    if (this != &other) {
        std::memcpy(m_ModelEdb, other.m_ModelEdb, sizeof m_ModelEdb);
        m_nModelCnt = other.m_nModelCnt;
    }
    return *this;
}

CQV700edbModelBase::~CQV700edbModelBase()
{
    if (m_hDb)
        AecrdbDeleteDBC(m_hDb);
}

// The status is a character, so an empty model carries the digit '0' there and not a zero byte.
// Failed lookups hand out a model in this state.
void CQV700edbModelBase::ClearModel(MODEL_EDB* model)
{
    std::memset(model, 0, sizeof *model);
    model->ModelStatus = '0';
}

void CQV700edbModelBase::InitMemberVariable()
{
    for (MODEL_EDB& m : m_ModelEdb)
        ClearModel(&m);
    const int kind = IsCurrModeECR() ? CMdlInfo::KindRegister : CMdlInfo::KindOes;
    int count = CMdlInfo::InitMcnInfo(kind);
    // The table keeps the first ten models the installation offers.
    if (count < 0)
        count = 0;
    if (count > QV700EDB_MODEL_MAX)
        count = QV700EDB_MODEL_MAX;
    for (int i = 0; i < count; ++i) {
        // Zeroed on each pass, so nothing of the previous model can carry over.
        Machine_Information info{};
        if (CMdlInfo::GetMcnInfo(kind, i, &info) != 1)
            continue;  // the position stays cleared
        MODEL_EDB& m = m_ModelEdb[i];
        m.ModelNo = info.ModelNo;
        // Cut so that every field keeps its terminator.
        SetFieldText(m.ModelIndentName, FieldText(info.IndentName));
        SetFieldText(m.ModelViewName, FieldText(info.ViewName));
        m.ModelStatus = info.Status;
        SetFieldText(m.Update, FieldText(info.Update));
    }
    // Skipped positions are counted too, which keeps the indexes equal to those of CMdlInfo. If
    // the second of 3 models cannot be read, the count stays 3 and position 1 has model number 0.
    m_nModelCnt = count;
}

int CQV700edbModelBase::GetModelCnt() const
{
    return m_nModelCnt;
}

int CQV700edbModelBase::GetModelFromIndex(int index, MODEL_EDB* model) const
{
    if (!model)
        return 0;
    ClearModel(model);
    if (index < 0 || index >= m_nModelCnt)
        return 0;
    *model = m_ModelEdb[index];
    return 1;
}

int CQV700edbModelBase::GetModelFromModelNo(int modelNo, MODEL_EDB* model) const
{
    if (!model)
        return 0;
    ClearModel(model);
    // Model number 0 means "none"; a position left cleared is not a model.
    if (modelNo == 0)
        return 0;
    for (int i = 0; i < m_nModelCnt; ++i) {
        if (m_ModelEdb[i].ModelNo == modelNo) {
            *model = m_ModelEdb[i];
            return 1;
        }
    }
    return 0;
}

int CQV700edbModelBase::IsExistModelNo(int modelNo) const
{
    // Needs no initial value: the lookup clears it before anything else. Number 0 is answered with
    // 0 by the same lookup.
    MODEL_EDB model;
    return GetModelFromModelNo(modelNo, &model);
}

CQV700edbModel::CQV700edbModel()
{
    InitMemberVariable();
}

CQV700edbOesModel::CQV700edbOesModel()
{
    InitMemberVariable();
}
