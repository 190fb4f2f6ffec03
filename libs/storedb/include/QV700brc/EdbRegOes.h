#pragma once
// Registers and OES terminals of the stores: "REGISTER" / "OES", 32 records
// (one per machine) for each store block, blocks in table order.

#include <cstdint>
#include <string>
#include <vector>

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"
#include "rdl/RecordDb.h"

class QV700BRC_API CQV700edbRegOesBase {
public:
    // Opens the connection for store `storeNo`. The table is loaded by
    // InitMemberVariable, which the derived constructors call.
    explicit CQV700edbRegOesBase(int storeNo);

    // Record table and its machine keys.
    virtual const char* GetEDBFileName() const = 0;
    virtual const char* GetMachineNoKeyWord() const = 0;
    virtual const char* GetMachineNameKeyWord() const = 0;
    virtual void AbstractDummy() = 0;
    virtual ~CQV700edbRegOesBase();

    // Loads the whole table.
    void InitMemberVariable();

    // Clear *block, then copy the block of this object's store; 0 when none.
    int GetRegister(STORE_MANAGE* block) const;
    // Stores the block in the place of this store's block (or the first free
    // one) and rewrites the table. 0 when no block is free, the table cannot
    // be read (nothing is written then) or the write fails.
    int SetRegister(STORE_MANAGE block);
    // Every entry: StoreNo 0, MachineNo 0, empty texts, OperateStatus '0'.
    static void InitRegisterEdb(STORE_MANAGE* block);
    // A store's block as a new or changed store gets it: the registers 1 to
    // 32 of store `storeNo`, changed at `now`; the first ones in operation
    // with `addresses` (IPv4, host order), the others not in operation and
    // without an address.
    static STORE_MANAGE MakeStoreBlock(int storeNo, const std::vector<uint32_t>& addresses, const char* now);

protected:
    // A copy keeps the table and store number and opens its own connection.
    CQV700edbRegOesBase(const CQV700edbRegOesBase& other);
    CQV700edbRegOesBase& operator=(const CQV700edbRegOesBase& other);

private:
    int WriteTable() const;

    HAECRDB m_hDb = nullptr;
    STORE_MANAGE m_StoreManage[QV700EDB_STORE_MANAGE_MAX];
    int m_nStoreNo = 0;
    std::string m_readError;  // why the table could not be read; "" after a good read
};

class QV700BRC_API CQV700edbRegister : public CQV700edbRegOesBase {
public:
    explicit CQV700edbRegister(int storeNo);
    CQV700edbRegister(const CQV700edbRegister&) = default;
    CQV700edbRegister& operator=(const CQV700edbRegister&) = default;

    const char* GetEDBFileName() const override { return "REGISTER"; }
    const char* GetMachineNoKeyWord() const override { return "RegNo"; }
    const char* GetMachineNameKeyWord() const override { return "RegName"; }
    void AbstractDummy() override {}
};

class QV700BRC_API CQV700edbOes : public CQV700edbRegOesBase {
public:
    explicit CQV700edbOes(int storeNo);
    CQV700edbOes(const CQV700edbOes&) = default;
    CQV700edbOes& operator=(const CQV700edbOes&) = default;

    const char* GetEDBFileName() const override { return "OES"; }
    const char* GetMachineNoKeyWord() const override { return "OesNo"; }
    const char* GetMachineNameKeyWord() const override { return "OesName"; }
    void AbstractDummy() override {}
};
