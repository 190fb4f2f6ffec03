#pragma once
// The CSV import entry of the launcher and the detail setting tool: imports a
// CSV file into one program file of the active store and has the result
// checked by the converter. Only this library knows the converter, so it
// builds the archive object on the store's definitions copy and MAINTE folder
// and lends it to the CSV import, which reports and rolls back by itself.

#include <string>

#include "QV700brc/EdbModel.h"
#include "QV700brc/Records.h"
#include "QV700crp/Export.h"
#include "rdl/Export.h"

class QV700CRP_API CQV700cmnCsv {
public:
    // Program file `fileNo` (-1: the user chooses) of the active store,
    // register (oes 0) or OES terminal (oes 1).
    explicit CQV700cmnCsv(int fileNo = -1, int oes = 0);
    // The same, with the store and target handed on to the CSV import.
    CQV700cmnCsv(int fileNo, int storeNo, const char* target, int oes);
    CQV700cmnCsv(const CQV700cmnCsv&) = delete;
    CQV700cmnCsv& operator=(const CQV700cmnCsv&) = delete;
    virtual ~CQV700cmnCsv();

    // Answers given in advance (CQV700csvImport::SetSourceFile, SetRange):
    // the import then asks nothing.
    void SetSourceFile(const std::string& path) { m_source = path; }
    void SetRange(int allRecords) { m_range = allRecords ? 1 : 0; }

    // Runs the import: 1 success, 0 failure or cancel.
    int ImportExecute();

    int GetStoreNo() const { return m_nStoreNo; }
    const MODEL_EDB& GetModel() const { return m_ModelEdb; }

private:
    // Reads the store and the model of its terminal kind.
    void Load(int storeNo);

    int m_nUserMode = 0;
    int m_nStoreNo = -1;
    char m_szPath[QV700_PATH_BUF] = {};
    CQV700edbModel m_Model;
    STORE_EDB m_StoreEdb{};
    MODEL_EDB m_ModelEdb{};
    int m_nOesFlag = 0;
    int m_nFileNo = -1;
    int m_nSourceStoreNo = -1;
    char m_szTarget[QV700_PATH_BUF] = {};
    std::string m_source;
    int m_range = -1;
};
