/*
 * Keeps the machine records of the stores in one database table and in a memory copy made of
 * blocks, one block per store. Creating one of the two derived classes reads the whole table.
 * GetRegister then answers from the memory copy, while SetRegister has the table reread, replaces
 * one block and writes everything back. The StoreNo of a block's first machine tells whose block
 * it is, and 0 marks it as free. A failed read is remembered in m_readError, and nothing is
 * written while that is set.
 */
#include "QV700brc/EdbRegOes.h"

#include <cstring>

#include "EdbIo.h"
#include "basekit/Helpers.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

namespace {

void ClearMachine(MACHINE_EDB* m)
{
    std::memset(m, 0, sizeof *m);
    // The status is the character '0', not a zero byte, so it has to follow the memset.
    m->OperateStatus = '0';
}

}  // namespace

CQV700edbRegOesBase::CQV700edbRegOesBase(int storeNo) : m_hDb(AecrdbCreateDBC(0)), m_nStoreNo(storeNo)
{
    for (STORE_MANAGE& block : m_StoreManage)
        InitRegisterEdb(&block);
}

// The copy gets a connection of its own, because each object deletes its handle in the destructor
// and a shared one would be deleted twice.
CQV700edbRegOesBase::CQV700edbRegOesBase(const CQV700edbRegOesBase& other)
    : m_hDb(AecrdbCreateDBC(0)), m_nStoreNo(other.m_nStoreNo), m_readError(other.m_readError)
{
    std::memcpy(m_StoreManage, other.m_StoreManage, sizeof m_StoreManage);
}

// The connection is not taken over; this object goes on using its own.
CQV700edbRegOesBase& CQV700edbRegOesBase::operator=(const CQV700edbRegOesBase& other)
{
    if (this != &other) {
        std::memcpy(m_StoreManage, other.m_StoreManage, sizeof m_StoreManage);
        m_nStoreNo = other.m_nStoreNo;
        m_readError = other.m_readError;
    }
    return *this;
}

CQV700edbRegOesBase::~CQV700edbRegOesBase()
{
    if (m_hDb)
        AecrdbDeleteDBC(m_hDb);
}

void CQV700edbRegOesBase::InitRegisterEdb(STORE_MANAGE* block)
{
    if (!block)
        return;
    for (MACHINE_EDB& m : block->Machine)
        ClearMachine(&m);
}

// Address i belongs to machine i + 1. With two addresses, machines 1 and 2 get a name, an address
// and status '1', while the others keep empty texts and '0'. Addresses beyond the last machine are
// ignored.
STORE_MANAGE CQV700edbRegOesBase::MakeStoreBlock(int storeNo, const std::vector<uint32_t>& addresses, const char* now)
{
    STORE_MANAGE block{};
    InitRegisterEdb(&block);
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i) {
        MACHINE_EDB& machine = block.Machine[i];
        machine.StoreNo = storeNo;
        machine.MachineNo = i + 1;
        // Copies the full size of the field, so now must point to at least that many bytes.
        if (now)
            std::memcpy(machine.Update, now, sizeof machine.Update);
        if (static_cast<size_t>(i) < addresses.size()) {
            char address[QV700EDB_IPADDR_SIZE] = {};
            CEcrSocket::ChangeIpAddress(addresses[static_cast<size_t>(i)], address);
            std::memcpy(machine.MachineName, address, sizeof address);
            std::memcpy(machine.IPAddr, address, sizeof address);
            machine.OperateStatus = '1';
        }
    }
    return block;
}

void CQV700edbRegOesBase::InitMemberVariable()
{
    // Without this, a shorter table or one that does not open would leave old blocks behind.
    for (STORE_MANAGE& block : m_StoreManage)
        InitRegisterEdb(&block);

    TableReader reader(m_hDb, GetEDBFileName());
    m_readError = reader.Error();
    if (!reader.IsOpen())
        return;
    reader.ReadRecordCount();
    // Records fill the blocks in order, 32 to a block; the first record that
    // cannot be read ends the table (keys
    // read before it are kept).
    const char* noKey = GetMachineNoKeyWord();
    const char* nameKey = GetMachineNameKeyWord();
    for (int n = 1; n <= QV700EDB_MACHINE_RECORD_MAX; ++n) {
        // Records count from 1, blocks and machines from 0: record 32 is block 0, machine 31, and
        // record 33 is block 1, machine 0.
        MACHINE_EDB& m = m_StoreManage[(n - 1) / QV700EDB_MACHINE_MAX].Machine[(n - 1) % QV700EDB_MACHINE_MAX];
        if (!reader.Number("StoreNo", n, &m.StoreNo) || !reader.Number(noKey, n, &m.MachineNo) ||
            !reader.Text(nameKey, n, m.MachineName) || !reader.Flag("OperateStatus", n, &m.OperateStatus) ||
            !reader.Text("IPAddr", n, m.IPAddr) || !reader.Text("Update", n, m.Update))
            break;
    }
}

int CQV700edbRegOesBase::GetRegister(STORE_MANAGE* block) const
{
    if (!block)
        return 0;
    // Cleared before the search, so a store without a block gives 0 and empty machines.
    InitRegisterEdb(block);
    for (const STORE_MANAGE& b : m_StoreManage) {
        if (b.Machine[0].StoreNo == m_nStoreNo) {
            *block = b;
            return 1;
        }
    }
    return 0;
}

int CQV700edbRegOesBase::SetRegister(STORE_MANAGE block)
{
    // The block is this store's whatever store number it carries: a block
    // marked 0 would end the table early when written, and one marked with
    // another store's number would stand for that store, so other stores'
    // blocks would be lost.
    if (m_nStoreNo < 1)
        return 0;
    for (MACHINE_EDB& machine : block.Machine)
        machine.StoreNo = m_nStoreNo;
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            // A table that could not be read is not known: every other
            // store's block would be written away.
            if (!m_readError.empty())
                return false;
            // Blocks fill from the front: with stores 1 and 3 in the first two, store 5 takes the
            // third. When no block is its own or free, the update is refused.
            for (STORE_MANAGE& b : m_StoreManage) {
                const int owner = b.Machine[0].StoreNo;
                if (owner == m_nStoreNo || owner == 0) {
                    b = block;
                    return true;
                }
            }
            return false;
        },
        [this] { return WriteTable(); });
}

int CQV700edbRegOesBase::WriteTable() const
{
    if (!m_hDb || !m_readError.empty())
        return 0;
    TableWriter writer(m_hDb, GetEDBFileName());
    const char* noKey = GetMachineNoKeyWord();
    const char* nameKey = GetMachineNameKeyWord();
    for (const STORE_MANAGE& block : m_StoreManage) {
        // The first free block ends the table.
        if (block.Machine[0].StoreNo == 0)
            break;
        // Unused machines are written too, as reading finds a machine by its record's position.
        for (const MACHINE_EDB& m : block.Machine) {
            writer.Number("StoreNo", m.StoreNo, &CUserNo::ConvStoreNoToString);
            writer.Number(noKey, m.MachineNo, &CUserNo::ConvRegisterNoToString);
            writer.Text(nameKey, m.MachineName);
            writer.Flag("OperateStatus", m.OperateStatus);
            writer.Text("IPAddr", m.IPAddr);
            writer.Text("Update", m.Update);
            writer.WriteRecord();
        }
    }
    return writer.Close();
}

CQV700edbRegister::CQV700edbRegister(int storeNo) : CQV700edbRegOesBase(storeNo)
{
    InitMemberVariable();
}

CQV700edbOes::CQV700edbOes(int storeNo) : CQV700edbRegOesBase(storeNo)
{
    InitMemberVariable();
}
