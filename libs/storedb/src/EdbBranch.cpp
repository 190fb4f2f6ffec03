/*
 * Keeps the branch table of the record database in a fixed array and writes it back as a whole.
 * Construction opens a connection and loads the records; the lookups then answer from that array
 * without going to the database. A change runs through UpdateTable, which takes the write lock,
 * loads the array again, applies the change to it and writes the records back. Until such a
 * reload, the array can be older than the table on disk.
 */
#include "QV700brc/EdbBranch.h"

#include <cstring>
#include <string>

#include "EdbIo.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

using namespace qv700brc;

namespace {

constexpr const char* kTable = "BRANCH";

// Reads keys in write order; the record stops being read at the first key
// that cannot be read, the rest of it stays cleared.
void ReadBranch(TableReader& reader, int recordNo, BRANCH_EDB* b)
{
    if (!reader.Number("BranchNo", recordNo, &b->BranchNo))
        return;
    if (!reader.Text("BranchName", recordNo, b->BranchName))
        return;
    if (!reader.Text("Clerk", recordNo, b->Clerk))
        return;
    if (!reader.Text("Comment", recordNo, b->Comment))
        return;
    reader.Text("Update", recordNo, b->Update);
}

// No call is checked here: the writer remembers a failure and skips what follows, so the outcome
// shows only in Close.
void WriteBranch(TableWriter& writer, const BRANCH_EDB& b)
{
    writer.Number("BranchNo", b.BranchNo, &CUserNo::ConvBranchNoToString);
    writer.Text("BranchName", b.BranchName);
    writer.Text("Clerk", b.Clerk);
    writer.Text("Comment", b.Comment);
    writer.Text("Update", b.Update);
    writer.WriteRecord();
}

// Cuts a UTF-8 language text to fit a field without splitting a character.
std::string CutText(std::string text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t n = maxBytes;
    // text[n] is the first byte to be dropped; while it is a UTF-8 continuation byte, the cut
    // would fall inside a character, so it moves back. With a limit of 4 and "abc" followed by a
    // two-byte character, n goes from 4 to 3 and "abc" remains.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
    return text;
}

}  // namespace

CQV700edbBranch::CQV700edbBranch() : m_hDb(AecrdbCreateDBC(0))
{
    InitMemberVariable();
}

// The copy opens its own connection because each destructor deletes the handle it holds. The
// records are taken as the other object holds them, not loaded again.
CQV700edbBranch::CQV700edbBranch(const CQV700edbBranch& other) : m_hDb(AecrdbCreateDBC(0))
{
    std::memcpy(m_BranchEdb, other.m_BranchEdb, sizeof m_BranchEdb);
    m_nBranchCnt = other.m_nBranchCnt;
    m_readError = other.m_readError;
}

CQV700edbBranch& CQV700edbBranch::operator=(const CQV700edbBranch& other)
{
    if (this != &other) {
        std::memcpy(m_BranchEdb, other.m_BranchEdb, sizeof m_BranchEdb);
        m_nBranchCnt = other.m_nBranchCnt;
        m_readError = other.m_readError;
    }
    return *this;
}

CQV700edbBranch::~CQV700edbBranch()
{
    if (m_hDb)
        AecrdbDeleteDBC(m_hDb);
}

void CQV700edbBranch::InitMemberVariable()
{
    std::memset(m_BranchEdb, 0, sizeof m_BranchEdb);
    m_nBranchCnt = 0;

    TableReader reader(m_hDb, kTable);
    // Stored before the early return, so that WriteTable can tell an unreadable table from an
    // empty one.
    m_readError = reader.Error();
    if (!reader.IsOpen())
        return;
    int count = reader.ReadRecordCount();
    if (count > QV700EDB_BRANCH_MAX)
        count = QV700EDB_BRANCH_MAX;
    // Record numbers start at 1 and array positions at 0: record 1 goes to position 0.
    for (int n = 1; n <= count; ++n)
        ReadBranch(reader, n, &m_BranchEdb[n - 1]);
    m_nBranchCnt = count;
}

int CQV700edbBranch::WriteTable() const
{
    // A table that could not be read is not known: writing what is held
    // would replace the records on disk with none.
    if (!m_hDb || !m_readError.empty())
        return 0;
    TableWriter writer(m_hDb, kTable);
    for (int i = 0; i < m_nBranchCnt; ++i)
        WriteBranch(writer, m_BranchEdb[i]);
    return writer.Close();
}

int CQV700edbBranch::GetBranchCnt() const
{
    return m_nBranchCnt;
}

int CQV700edbBranch::GetBranchFromIndex(int index, BRANCH_EDB* branch) const
{
    if (!branch)
        return 0;
    // Cleared before the range check, so a caller that gets 0 holds an empty record and no old
    // data.
    std::memset(branch, 0, sizeof *branch);
    if (m_nBranchCnt == 0 || index < 0 || index >= m_nBranchCnt)
        return 0;
    *branch = m_BranchEdb[index];
    return 1;
}

int CQV700edbBranch::GetBranchFromBranchNo(int branchNo, BRANCH_EDB* branch) const
{
    if (!branch)
        return 0;
    std::memset(branch, 0, sizeof *branch);
    // Number 0 is answered without a stored record: only the name is filled, with a language text
    // cut to leave room for the terminator.
    if (branchNo == 0) {
        const std::string text = LoadLangText("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE");
        SetFieldText(branch->BranchName, CutText(text, sizeof branch->BranchName - 1));
        return 1;
    }
    for (int i = 0; i < m_nBranchCnt; ++i) {
        if (m_BranchEdb[i].BranchNo == branchNo) {
            *branch = m_BranchEdb[i];
            return 1;
        }
    }
    return 0;
}

int CQV700edbBranch::GetNewBranchNo() const
{
    // Keeps numbers equal to position + 1, which UpdateBranch relies on: with 3 branches held, the
    // new one is number 4 at position 3. A full table is not noticed here; AddBranch refuses it.
    return m_nBranchCnt + 1;
}

int CQV700edbBranch::AddBranch(BRANCH_EDB branch)
{
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            // These checks run after the reload, so they also see branches that another program
            // added in the meantime.
            if (m_nBranchCnt >= QV700EDB_BRANCH_MAX)
                return false;
            for (int i = 0; i < m_nBranchCnt; ++i) {
                if (m_BranchEdb[i].BranchNo == branch.BranchNo)
                    return false;
            }
            m_BranchEdb[m_nBranchCnt] = branch;
            ++m_nBranchCnt;
            return true;
        },
        [this] { return WriteTable(); });
}

int CQV700edbBranch::UpdateBranch(BRANCH_EDB branch)
{
    return UpdateTable(
        m_hDb, [this] { InitMemberVariable(); },
        [&] {
            // Branch numbers equal position + 1.
            if (branch.BranchNo < 1 || branch.BranchNo > m_nBranchCnt)
                return false;
            // Number 3 replaces position 2; in a table of 5 branches, the numbers 0 and 6 were
            // refused above.
            m_BranchEdb[branch.BranchNo - 1] = branch;
            return true;
        },
        [this] { return WriteTable(); });
}
