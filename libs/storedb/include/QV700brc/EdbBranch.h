#pragma once
// The branch table: a snapshot of "BRANCH" read when the object is built and
// written back whole on every change.

#include <string>

#include "QV700brc/Export.h"
#include "QV700brc/Records.h"
#include "rdl/RecordDb.h"

class QV700BRC_API CQV700edbBranch {
public:
    CQV700edbBranch();
    // A copy holds the same branches over a connection of its own.
    CQV700edbBranch(const CQV700edbBranch& other);
    CQV700edbBranch& operator=(const CQV700edbBranch& other);
    ~CQV700edbBranch();

    int GetBranchCnt() const;
    int GetBranchFromIndex(int index, BRANCH_EDB* branch) const;
    // Branch 0 is the pseudo-branch "not used", named by the language text.
    int GetBranchFromBranchNo(int branchNo, BRANCH_EDB* branch) const;
    // Branch numbers run 1..count without gaps.
    int GetNewBranchNo() const;

    // Add answers 0 and changes nothing when the table is full or a branch
    // already has the number; Update answers
    // 0 when BranchNo is not 1..count.
    int AddBranch(BRANCH_EDB branch);
    int UpdateBranch(BRANCH_EDB branch);

    // Why the table could not be read when the object was built; "" when it
    // was (an empty table included). A table that could not be read holds
    // nothing and refuses every change.
    const char* GetReadError() const { return m_readError.c_str(); }

private:
    void InitMemberVariable();
    int WriteTable() const;

    HAECRDB m_hDb = nullptr;
    BRANCH_EDB m_BranchEdb[QV700EDB_BRANCH_MAX];
    int m_nBranchCnt = 0;
    std::string m_readError;
};
