#pragma once
// Register and OES models offered by the installed model information.

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"
#include "rdl/RecordDb.h"

class QV700BRC_API CQV700edbModelBase {
public:
    // Opens the connection. On a new database (its folder created just now)
    // the active user is reset to "nothing selected". The table is loaded by
    // InitMemberVariable, which the derived constructors call.
    CQV700edbModelBase();
    virtual ~CQV700edbModelBase();

    virtual void AbstractDummy() = 0;
    // 1: register models, 0: OES models.
    virtual int IsCurrModeECR() const = 0;

    // Loads the table from the model information (at most 10 models).
    void InitMemberVariable();

    int GetModelCnt() const;
    int GetModelFromIndex(int index, MODEL_EDB* model) const;
    int GetModelFromModelNo(int modelNo, MODEL_EDB* model) const;
    int IsExistModelNo(int modelNo) const;

protected:
    // A copy keeps the table and opens its own connection.
    CQV700edbModelBase(const CQV700edbModelBase& other);
    CQV700edbModelBase& operator=(const CQV700edbModelBase& other);

private:
    static void ClearModel(MODEL_EDB* model);

    HAECRDB m_hDb = nullptr;
    MODEL_EDB m_ModelEdb[QV700EDB_MODEL_MAX];
    int m_nModelCnt = 0;
};

class QV700BRC_API CQV700edbModel : public CQV700edbModelBase {
public:
    CQV700edbModel();
    CQV700edbModel(const CQV700edbModel&) = default;
    CQV700edbModel& operator=(const CQV700edbModel&) = default;

    void AbstractDummy() override {}
    int IsCurrModeECR() const override { return 1; }
};

class QV700BRC_API CQV700edbOesModel : public CQV700edbModelBase {
public:
    CQV700edbOesModel();
    CQV700edbOesModel(const CQV700edbOesModel&) = default;
    CQV700edbOesModel& operator=(const CQV700edbOesModel&) = default;

    void AbstractDummy() override {}
    int IsCurrModeECR() const override { return 0; }
};
