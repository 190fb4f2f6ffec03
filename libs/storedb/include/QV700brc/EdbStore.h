#pragma once
// The store table: a snapshot of "STORE" read when the object is built and
// written back whole on every change.

#include <string>

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"
#include "rdl/RecordDb.h"

class QV700BRC_API CQV700edbStore {
public:
    CQV700edbStore();
    // A copy holds the same stores over a connection of its own.
    CQV700edbStore(const CQV700edbStore& other);
    CQV700edbStore& operator=(const CQV700edbStore& other);
    ~CQV700edbStore();

    int GetStoreCnt() const;
    // Clear *store, then copy the store at `index` (table order).
    int GetStoreFromIndex(int index, STORE_EDB* store) const;
    // Clear *store, then copy the index-th store of branch `branchNo`. Answers 1
    // for any index below the store count, even when the branch has fewer
    // stores (the record then stays cleared).
    int GetStoreFromIndex(int branchNo, int index, STORE_EDB* store) const;
    int GetStoreFromStoreNo(int storeNo, STORE_EDB* store) const;
    int GetStoreCntFromBranchNo(int branchNo) const;
    // regModelNo < 0 counts every register model.
    int GetStoreCntFromBranchNo(int branchNo, int regModelNo) const;
    // Position of the store numbered storeNo; 0 when there is none.
    int ConvStoreNoToIndexNo(int storeNo) const;

    // 1 when the store's folder exists in the database folder (the table is
    // not consulted).
    int IsExistStoreNo(int storeNo) const;
    // 1 when a store other than exceptStoreNo (-1: none excepted) has exactly
    // this name.
    int IsExistStoreName(const char* name, int exceptStoreNo) const;
    // First number 1..64 without a store folder; 0 when all 64 exist.
    int GetNewStoreNo() const;
    // `name` (QV700EDB_NAME_SIZE bytes) holds a store name; on success it holds
    // the first of prefix+name, prefix+prefix+name, ... (each cut to 40 bytes)
    // that no store has. 0 and `name` unchanged when every try is taken.
    int MakeCopyStoreName(char* name, const char* prefix) const;

    // Changes rewrite the whole table. Update and Delete find the stored record
    // by StoreNo; they answer 0 and change nothing when no store has it. Add
    // answers 0 and changes nothing when the table is full or a store already
    // has the number.
    int AddStore(STORE_EDB store);
    int UpdateStore(STORE_EDB store);
    int DeleteStore(STORE_EDB store);

    // Why the table could not be read when the object was built; "" when it
    // was (an empty table included). A table that could not be read holds
    // nothing and refuses every change.
    const char* GetReadError() const { return m_readError.c_str(); }

private:
    void InitMemberVariable();
    int WriteTable() const;
    int FindStore(int storeNo) const;  // position, -1 when none

    HAECRDB m_hDb = nullptr;
    STORE_EDB m_StoreEdb[QV700EDB_STORE_MAX];
    int m_nStoreCnt = 0;
    std::string m_readError;
};
