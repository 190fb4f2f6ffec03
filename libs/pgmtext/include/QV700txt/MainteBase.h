#pragma once
// Program-item access for both terminals of a store, and the menu update
// stamp written into item (36, 1, 1) of the register, the OES terminal or both.

#include <cstdint>
#include <ctime>

#include "QV700brc/Records.h"
#include "QV700txt/Export.h"
#include "basekit/PgmHandle.h"

class QV700TXT_API CCmnMainteBase {
public:
    CCmnMainteBase();
    CCmnMainteBase(const CCmnMainteBase&) = default;
    CCmnMainteBase& operator=(const CCmnMainteBase&) = default;
    virtual ~CCmnMainteBase();

    // Reads the store and its models and binds a handle to the files of each
    // terminal kind the store has.
    virtual void Initialize(int storeNo);

    CPgmHandle& GetOesPgmHandle() { return m_oesHandle; }
    CPgmHandle& GetRegPgmHandle() { return m_regHandle; }
    int HasOes() const { return m_hasOes; }
    int HasRegister() const { return m_hasRegister; }

private:
    int GetPathInfo(char* definitionsPath, char* maintePath, char* defaultPath, int oes) const;

protected:
    int m_hasRegister = 0;
    int m_hasOes = 0;
    STORE_EDB m_store{};
    MODEL_EDB m_oesModel{};
    MODEL_EDB m_regModel{};
    CPgmHandle m_oesHandle;
    CPgmHandle m_regHandle;
};

class QV700TXT_API CCmnUpdateInfo : public CCmnMainteBase {
public:
    explicit CCmnUpdateInfo(int storeNo);

    // Stamps the current local time into item (36, 1, 1) of the register
    // (reg 1) and the OES terminal (oes 1) where the store has them; the OES
    // terminal first. 1 when nothing was asked or everything was written.
    int UpdateMenuDateTime(int reg, int oes);

    // The six-byte stamp of a local time: seconds, minutes, hours, day, month,
    // year within the century, each as packed BCD (tens in the high nibble).
    static void BuildUpdateStamp(const std::tm& local, uint8_t stamp[6]);

private:
    static int Stamp(CPgmHandle& handle, const uint8_t stamp[6]);
};
