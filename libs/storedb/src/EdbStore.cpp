/*
 * Keeps the store table in a fixed array and answers questions on stores by index, number, branch
 * and name. Changes go through UpdateTable: lock, reload, change in memory, write the whole table.
 * Store numbers are not tied to positions, so a record is found by searching for its number.
 * Whether a number is in use is judged in two ways: AddStore looks at the records, while
 * IsExistStoreNo and GetNewStoreNo look at the store folders on disk.
 */
#include "QV700brc/EdbStore.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "EdbIo.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

namespace {

constexpr const char* kTable = "STORE";

// The longest store name MakeCopyStoreName builds.
constexpr std::size_t kMaxNameLen = QV700EDB_NAME_SIZE - 1;

void ReadStore(TableReader& reader, int recordNo, STORE_EDB* s)
{
    // A key that cannot be read leaves its field cleared; the record is kept.
    reader.Number("StoreNo", recordNo, &s->StoreNo);
    reader.Text("StoreName", recordNo, s->StoreName);
    reader.Text("Clerk", recordNo, s->Clerk);
    reader.Text("Comment", recordNo, s->Comment);
    reader.Number("BranchNo", recordNo, &s->BranchNo);
    reader.Number("OesModelNo", recordNo, &s->OesModelNo);
    reader.Flag("OesSelType", recordNo, &s->OesSelType);
    reader.Number("RegModelNo", recordNo, &s->RegModelNo);
    reader.Flag("RegSelType", recordNo, &s->RegSelType);
    reader.Number("ScanStartNo", recordNo, &s->ScanStartNo);
    reader.Text("ChangeBusinessDay", recordNo, s->ChangeBusinessDay);
    reader.Text("Update", recordNo, s->Update);
    reader.Flag("ReadedData", recordNo, &s->ReadedData);
}

// The key names must stay the same as in ReadStore, or a written field would not be read back. A
// failed call makes the writer skip the rest, and Close reports it.
void WriteStore(TableWriter& writer, const STORE_EDB& s)
{
    writer.Number("StoreNo", s.StoreNo, &CUserNo::ConvStoreNoToString);
    writer.Text("StoreName", s.StoreName);
    writer.Text("Clerk", s.Clerk);
    writer.Text("Comment", s.Comment);
    writer.Number("BranchNo", s.BranchNo, &CUserNo::ConvBranchNoToString);
    writer.Number("OesModelNo", s.OesModelNo, &CUserNo::ConvRegisterNoToString);
    writer.Flag("OesSelType", s.OesSelType);
    writer.Number("RegModelNo", s.RegModelNo, &CUserNo::ConvRegisterNoToString);
    writer.Flag("RegSelType", s.RegSelType);
    writer.Number("ScanStartNo", s.ScanStartNo, &CUserNo::ConvRegScanNoToString);
    writer.Text("ChangeBusinessDay", s.ChangeBusinessDay);
    writer.Text("Update", s.Update);
    writer.Flag("ReadedData", s.ReadedData);
    writer.WriteRecord();
}

}  // namespace

CQV700edbStore::CQV700edbStore() : m_hDb(AecrdbCreateDBC(0))
{
    InitMemberVariable();
}

// Opens a connection of its own, as each object deletes its handle when destroyed; the records and
// the read error are copied as held.
CQV700edbStore::CQV700edbStore(const CQV700edbStore& other) : m_hDb(AecrdbCreateDBC(0))
{
    std::memcpy(m_StoreEdb, other.m_StoreEdb, sizeof m_StoreEdb);
    m_nStoreCnt = other.m_nStoreCnt;
    m_readError = other.m_readError;
}

// The connection is left out on purpose of the copied members: each side goes on using and later
// deleting its own.
CQV700edbStore& CQV700edbStore::operator=(const CQV700edbStore& other)
{
    if (this != &other) {
        std::memcpy(m_StoreEdb, other.m_StoreEdb, sizeof m_StoreEdb);
        m_nStoreCnt = other.m_nStoreCnt;
        m_readError = other.m_readError;
    }
    return *this;
}

CQV700edbStore::~CQV700edbStore()
{
    if (m_hDb)
        AecrdbDeleteDBC(m_hDb);
}

void CQV700edbStore::InitMemberVariable()
{
    // The array is emptied first, so a reload that finds fewer records, or cannot open the table,
    // leaves nothing of the earlier load.
    std::memset(m_StoreEdb, 0, sizeof m_StoreEdb);
    m_nStoreCnt = 0;

    TableReader reader(m_hDb, kTable);
    // Renewed on each load, so an earlier read error stops blocking WriteTable once the table can
    // be read again.
    m_readError = reader.Error();
    if (!reader.IsOpen())
        return;
    int count = reader.ReadRecordCount();
    if (count > QV700EDB_STORE_MAX)
        count = QV700EDB_STORE_MAX;
    for (int n = 1; n <= count; ++n)
        ReadStore(reader, n, &m_StoreEdb[n - 1]);
    m_nStoreCnt = count;
}

int CQV700edbStore::WriteTable() const
{
    // A table that could not be read is not known: writing what is held
    // would replace the records on disk with none.
    if (!m_hDb || !m_readError.empty())
        return 0;
    TableWriter writer(m_hDb, kTable);
    for (int i = 0; i < m_nStoreCnt; ++i)
        WriteStore(writer, m_StoreEdb[i]);
    // The answer covers the records and the commit together; UpdateTable uses it to keep or undo
    // the update.
    return writer.Close();
}

// Gives the array position, or -1 when no record has the number. Only the counted records are
// searched, so the zeroed positions behind them cannot match number 0.
int CQV700edbStore::FindStore(int storeNo) const
{
    for (int i = 0; i < m_nStoreCnt; ++i) {
        if (m_StoreEdb[i].StoreNo == storeNo)
            return i;
    }
    return -1;
}

int CQV700edbStore::GetStoreCnt() const
{
    return m_nStoreCnt;
}

int CQV700edbStore::GetStoreFromIndex(int index, STORE_EDB* store) const
{
    if (!store)
        return 0;
    std::memset(store, 0, sizeof *store);
    if (m_nStoreCnt == 0 || index < 0 || index >= m_nStoreCnt)
        return 0;
    *store = m_StoreEdb[index];
    return 1;
}

int CQV700edbStore::GetStoreFromIndex(int branchNo, int index, STORE_EDB* store) const
{
    if (!store)
        return 0;
    std::memset(store, 0, sizeof *store);
    if (m_nStoreCnt == 0 || index < 0 || index >= m_nStoreCnt)
        return 0;
    int seen = 0;
    for (int i = 0; i < m_nStoreCnt; ++i) {
        if (m_StoreEdb[i].BranchNo != branchNo)
            continue;
        if (seen++ == index) {
            *store = m_StoreEdb[i];
            break;
        }
    }
    return 1;
}

int CQV700edbStore::GetStoreFromStoreNo(int storeNo, STORE_EDB* store) const
{
    if (!store)
        return 0;
    std::memset(store, 0, sizeof *store);
    const int pos = FindStore(storeNo);
    if (pos < 0)
        return 0;
    *store = m_StoreEdb[pos];
    return 1;
}

int CQV700edbStore::GetStoreCntFromBranchNo(int branchNo) const
{
    return GetStoreCntFromBranchNo(branchNo, -1);
}

// A negative model number switches the model filter off, while 0 is compared like other numbers.
// If branch 2 has stores with models 5, 5 and 7, then -1 counts 3 and 5 counts 2.
int CQV700edbStore::GetStoreCntFromBranchNo(int branchNo, int regModelNo) const
{
    int count = 0;
    for (int i = 0; i < m_nStoreCnt; ++i) {
        const STORE_EDB& s = m_StoreEdb[i];
        if (s.BranchNo == branchNo && (regModelNo < 0 || s.RegModelNo == regModelNo))
            ++count;
    }
    return count;
}

int CQV700edbStore::ConvStoreNoToIndexNo(int storeNo) const
{
    const int pos = FindStore(storeNo);
    return pos < 0 ? 0 : pos;
}

// Asks the disk and not the loaded records, so the answer is current even when the array is old.
int CQV700edbStore::IsExistStoreNo(int storeNo) const
{
    char path[QV700_PATH_BUF] = {};
    char dirName[QV700_PATH_BUF] = {};
    if (!CBasePath::GetDataBasePath(path) || !CBasePath::CreateStoreNoDirName(storeNo, dirName) ||
        !AecrbsAddPath(path, dirName))
        return 0;
    std::error_code ec;
    // With the error code argument, a failing query does not throw; it counts as no folder.
    return std::filesystem::is_directory(std::filesystem::path(path), ec) ? 1 : 0;
}

// The excepted number lets a store be checked against the others without meeting its own name.
// Names are compared byte by byte, so upper and lower case differ.
int CQV700edbStore::IsExistStoreName(const char* name, int exceptStoreNo) const
{
    if (!name)
        return 0;
    const std::string_view wanted(name);
    for (int i = 0; i < m_nStoreCnt; ++i) {
        const STORE_EDB& s = m_StoreEdb[i];
        if (s.StoreNo != exceptStoreNo && FieldText(s.StoreName) == wanted)
            return 1;
    }
    return 0;
}

int CQV700edbStore::GetNewStoreNo() const
{
    // Decided by the store folders on disk: a folder left without a record
    // still holds that number.
    for (int n = 1; n <= QV700EDB_STORE_MAX; ++n) {
        if (!IsExistStoreNo(n))
            return n;
    }
    return 0;
}

// Reads the old name from the buffer and puts the new one in the same place, so the buffer must
// hold QV700EDB_NAME_SIZE bytes. With prefix "C-", "Main" becomes "C-Main", or "C-C-Main" if that
// is taken. On 0 the buffer is left as it was.
int CQV700edbStore::MakeCopyStoreName(char* name, const char* prefix) const
{
    // An empty prefix must be refused here, because its length is the divisor below.
    if (!name || !prefix || !prefix[0])
        return 0;
    const std::string pre(prefix);
    // Every try adds the prefix once more; after this many the name is all prefix.
    const std::size_t tries = kMaxNameLen / pre.size() + 1;
    // The search for the terminator is bounded, so a name that fills its field is not read past
    // the end.
    std::string candidate = (pre + std::string(name, std::find(name, name + kMaxNameLen, '\0'))).substr(0, kMaxNameLen);
    for (std::size_t t = 0; t < tries; ++t) {
        if (!IsExistStoreName(candidate.c_str(), -1)) {
            // The candidate was cut to one byte less than the field, so the terminator copied with
            // it still fits.
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return 1;
        }
        candidate = (pre + candidate).substr(0, kMaxNameLen);
    }
    return 0;
}

int CQV700edbStore::AddStore(STORE_EDB store)
{
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            // A second record of a number would make the store's folders and
            // registers belong to two stores.
            if (m_nStoreCnt >= QV700EDB_STORE_MAX || FindStore(store.StoreNo) >= 0)
                return false;
            m_StoreEdb[m_nStoreCnt] = store;
            ++m_nStoreCnt;
            return true;
        },
        [this] { return WriteTable(); });
}

int CQV700edbStore::UpdateStore(STORE_EDB store)
{
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            // Searched after the reload, since another program may have removed records and moved
            // this one. The number is the search key, so a store cannot be renumbered through this
            // call.
            const int pos = FindStore(store.StoreNo);
            if (pos < 0)
                return false;
            m_StoreEdb[pos] = store;
            return true;
        },
        [this] { return WriteTable(); });
}

// Only the store number of the argument is used. The record goes, but no folder is touched here,
// so GetNewStoreNo passes over the number while its folder exists.
int CQV700edbStore::DeleteStore(STORE_EDB store)
{
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            const int pos = FindStore(store.StoreNo);
            if (pos < 0)
                return false;
            // Closes the gap and keeps the order: removing position 1 of 4 moves 2 to 1 and 3 to
            // 2. Position 3 is then cleared and the count becomes 3.
            for (int i = pos; i + 1 < m_nStoreCnt; ++i)
                m_StoreEdb[i] = m_StoreEdb[i + 1];
            std::memset(&m_StoreEdb[m_nStoreCnt - 1], 0, sizeof(STORE_EDB));
            --m_nStoreCnt;
            return true;
        },
        [this] { return WriteTable(); });
}
