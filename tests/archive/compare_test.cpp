// Two programmings compared field by field: the states of a store before and
// after changes, one file's versions, records and files on one side only, and
// an archive read as the open splits it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV700crp/Compare.h"
#include "QV700crp/Crp.h"
#include "support/OneStoreFixture.h"

using qv700::crp::ChangeKind;
using qv700::crp::CompareOptions;
using qv700::crp::FieldChange;
using qv700::crp::ProgramFiles;

namespace {

// Edits store 1 through a program handle, snapshots its program files as text before and after,
// and checks the list of differences between two snapshots. A snapshot is a plain value keyed by
// terminal side and file number, so a later edit does not alter one taken earlier; a test
// therefore takes its first snapshot before it edits. Some tests skip the edit and alter the
// snapshot text itself, or take one side from a saved archive. Differences are flattened to one
// line of text for comparison.
class CompareTest : public qv700test::OneStoreTest {
protected:
    // The item is looked up for this very record first, as the write needs the filled find data. A
    // failed assertion here only leaves the helper: the calling test goes on and then fails at its
    // comparison.
    void SetNumber(int file, int item, int record, uint32_t value)
    {
        Bind();
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&find, file, item, record), 1);
        ASSERT_EQ(m_handle.SetPGMItem(&find, record, &value, 4), 1);
    }
    void SetText(int file, int item, int record, const std::string& text)
    {
        Bind();
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(m_handle.GetPGMItemFindData(&find, file, item, record), 1);
        ASSERT_EQ(m_handle.SetPGMItem(&find, record, text.c_str(), static_cast<int>(text.size())), 1);
    }
    // Uses EXPECT because the ASSERT macros cannot return out of a function with a result; after a
    // failed read the caller still gets whatever was filled in.
    ProgramFiles Now()
    {
        ProgramFiles files;
        std::string reason;
        EXPECT_TRUE(qv700::crp::ReadStoreFiles(1, &files, &reason)) << reason;
        return files;
    }
    // The reason starts as "not asked", so the check for an empty one also proves that the
    // comparison cleared it.
    static std::vector<FieldChange> Compare(const ProgramFiles& a, const ProgramFiles& b, bool secrets = false)
    {
        std::string reason = "not asked";
        std::vector<FieldChange> changes = qv700::crp::ComparePrograms(a, b, CompareOptions{secrets}, &reason);
        EXPECT_EQ(reason, "");
        return changes;
    }
    // A change as one line: file, title, record, name, field, old, new.
    static std::vector<std::string> Lines(const std::vector<FieldChange>& changes)
    {
        std::vector<std::string> lines;
        for (const FieldChange& c : changes)
            lines.push_back((c.oes ? "OES " : "") + std::to_string(c.fileNo) + "|" + c.fileTitle + "|" +
                            std::to_string(c.recordNo) + "|" + c.recordName + "|" + c.fieldTitle + "|" + c.before +
                            "|" + c.after);
        return lines;
    }
};

// Values appear as formatted text: a stored 199 reads 1.99 with two decimal places, and a group
// link reads as the group's name. A changed secret is still listed, but with both sides masked.
TEST_F(CompareTest, ChangedFieldsAreListedAsPeopleReadThem)
{
    const ProgramFiles before = Now();
    EXPECT_EQ(before.files.count({0, 2}), 1u);
    EXPECT_EQ(before.files.count({1, 2}), 1u);  // the OES terminal's files too
    EXPECT_TRUE(Compare(before, before).empty());

    SetNumber(2, 2, 3, 199);    // unit price of PLU 3
    SetNumber(2, 10, 3, 1);     // its group: Chilled -> Fresh Food
    SetNumber(20, 2, 2, 4711);  // clerk 2's secret code
    SetNumber(39, 2, 1, 1);     // tax system: VAT -> US
    const ProgramFiles after = Now();

    EXPECT_EQ(Lines(Compare(before, after)), (std::vector<std::string>{
                                                 "2|PLUs|3|Butter 250g|Unit price|1.39|1.99",
                                                 "2|PLUs|3|Butter 250g|Group link|Chilled|Fresh Food",
                                                 "20|Clerks|2|Supervisor|Secret code|****|****",
                                                 "39|General settings|1||Tax system|VAT|US",
                                             }));
    // With secrets asked for, the same four changes come back and only now show the codes. Index 2
    // is the clerk's line, since changes are listed by file number: two for file 2, then file 20,
    // then file 39.
    const std::vector<FieldChange> revealed = Compare(before, after, true);
    ASSERT_EQ(revealed.size(), 4u);
    EXPECT_EQ(revealed[2].before + " " + revealed[2].after, "0 4711");
    EXPECT_EQ(revealed[0].kind, ChangeKind::Field);
    EXPECT_EQ(revealed[0].fieldIndex, 2);
}

// The first version is read with its own two decimal places and the second with its three, so the
// new 199 becomes 0.199, not 1.99. Group 1 likewise goes by its new name in the link. The record
// name of the renamed group is taken from the second version.
TEST_F(CompareTest, EachVersionIsShownInItsOwnUnitsAndNames)
{
    const ProgramFiles before = Now();
    SetNumber(39, 1, 1, 3);  // prices with three decimal places
    SetNumber(2, 2, 3, 199);
    SetText(15, 1, 1, "Fresh Produce");
    SetNumber(2, 10, 3, 1);
    EXPECT_EQ(Lines(Compare(before, Now())), (std::vector<std::string>{
                                                 "2|PLUs|3|Butter 250g|Unit price|1.39|0.199",
                                                 "2|PLUs|3|Butter 250g|Group link|Chilled|Fresh Produce",
                                                 "15|Groups|1|Fresh Produce|Name|Fresh Food|Fresh Produce",
                                                 "39|General settings|1||Decimal places|2|3",
                                             }));
}

TEST_F(CompareTest, RecordsAndFilesOnOneSideAndFieldsNoItemDescribes)
{
    const ProgramFiles now = Now();
    const std::string clerks = now.files.at({0, 20});
    // The text from the last "0020," to the end is clerk 20's whole record. Should the fixture
    // lose that record, substr throws instead of testing nothing.
    const std::string lastClerk = clerks.substr(clerks.rfind("0020,"));
    const std::string plus = now.files.at({0, 2});
    std::string barCode = plus;
    // Old and new code both have 14 characters, so the record keeps its layout and only the value
    // differs.
    barCode.replace(barCode.find("2000000000039E"), 14, "2000000000046E");
    std::string added = clerks + lastClerk;
    // Searching from the end finds the appended copy, not the original. Only its number changes,
    // which is why the added record 21 is still called "Clerk 20" below.
    added.replace(added.rfind("0020,"), 4, "0021");

    // An empty text stands for a file that is not there, so its 20 clerks are reported one by one
    // as removed or added.
    struct Case {
        const char* what;
        int fileNo;
        std::string a, b;
        size_t count;
        std::string first;  // the first change
        ChangeKind kind;
    } cases[] = {
        {"a record removed", 20, clerks, clerks.substr(0, clerks.size() - lastClerk.size()), 1,
         "20|Clerks|20|Clerk 20||(record)|(none)", ChangeKind::RecordRemoved},
        {"a record added", 20, clerks, added, 1, "20|Clerks|21|Clerk 20||(none)|(record)", ChangeKind::RecordAdded},
        {"the file removed", 20, clerks, "", 20, "20|Clerks|1|Manager||(record)|(none)", ChangeKind::RecordRemoved},
        {"the file added", 20, "", clerks, 20, "20|Clerks|1|Manager||(none)|(record)", ChangeKind::RecordAdded},
        {"a bar code, which no item describes, as stored", 2, plus, barCode, 1,
         "2|PLUs|3|Butter 250g|Bar code|2000000000039E|2000000000046E", ChangeKind::Field},
    };
    for (const Case& c : cases) {
        std::string reason = "not asked";
        const std::vector<FieldChange> changes =
            qv700::crp::CompareFile(1, 0, c.fileNo, c.a, c.b, CompareOptions{}, &reason);
        EXPECT_EQ(reason, "") << c.what;
        // Must stop the test on a wrong count, because front() on an empty list is undefined.
        ASSERT_EQ(changes.size(), c.count) << c.what;
        EXPECT_EQ(Lines(changes).front(), c.first) << c.what;
        EXPECT_EQ(changes.front().kind, c.kind) << c.what;
    }

    // A side that holds only some files says nothing about the others.
    ProgramFiles some = now;
    // Without the partial mark a missing file counts as an empty one: all 20 clerks show up as
    // added. With the mark set, the same gap yields no change.
    some.files.erase({0, 20});
    EXPECT_EQ(Compare(some, now).size(), 20u);
    some.partial = true;
    EXPECT_TRUE(Compare(some, now).empty());

    // A version that does not match its layout is refused, with which one.
    std::string broken = clerks;
    // Swaps one comma for a semicolon. The 16 characters stay 16, so it is the separator that
    // breaks the layout, not the length.
    broken.replace(broken.find("\"Supervisor  \",\""), 16, "\"Supervisor  \";\"");
    std::string reason;
    // An empty list is also what equal files give; only the reason tells a refusal from "no
    // change".
    EXPECT_TRUE(qv700::crp::CompareFile(1, 0, 20, clerks, broken, CompareOptions{}, &reason).empty());
    EXPECT_NE(reason.find("Program file 20 of the second"), std::string::npos) << reason;
}

TEST_F(CompareTest, AnArchiveIsReadAsTheOpenSplitsItWithoutTouchingTheStore)
{
    qv700test::ScopedEnv realModules{"QV700_MODULE_DIR"};  // the converter beside the tests
    const std::string archive = (dataRoot() / "shop.crp").string();
    ASSERT_EQ(CQV700cmnCrp().SaveStoreCrpFile(1, archive), 1);
    // Comes after the save, so the archive still holds 1.39 while the store holds 1.99, the single
    // difference expected below.
    SetNumber(2, 2, 3, 199);
    const ProgramFiles store = Now();

    ProgramFiles saved;
    std::string reason;
    ASSERT_TRUE(qv700::crp::ReadArchiveFiles(archive, 1, &saved, &reason)) << reason;
    EXPECT_TRUE(saved.partial);
    EXPECT_EQ(saved.files.size(), 18u);  // the model's archive list, register files only
    // The keys are ordered with the terminal side first, so a last key with side 0 means that no
    // OES file is among them.
    EXPECT_EQ(saved.files.rbegin()->first.first, 0);
    EXPECT_EQ(Now().files, store.files);
    // The store also has OES files that the archive lacks. They stay out of the list because the
    // archive's side is marked partial.
    EXPECT_EQ(Lines(Compare(saved, store)), (std::vector<std::string>{"2|PLUs|3|Butter 250g|Unit price|1.39|1.99"}));

    // Store 2 is of another model: its definitions cannot describe the archive.
    STORE_EDB other{};
    other.StoreNo = 2;
    other.RegModelNo = 302;
    ASSERT_EQ(CQV700iniReg("QV710AR", 2, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    ASSERT_EQ(CQV700edbStore().AddStore(other), 1);
    const struct {
        std::string archive;
        int store;
        std::string said;
    } refused[] = {
        {archive, 2, "is for register model QV710, but store 2 is of model QV710AR"},
        {(dataRoot() / "none.crp").string(), 1, "There is no file"},
        {(dataRoot() / "junk.crp").string(), 1, "could not be read"},
        {archive, 9, "There is no store 9"},
    };
    // The table holds only paths, so it is enough to write this file before the loop. The "none"
    // archive is never created.
    qv700test::writeFile(dataRoot() / "junk.crp", "not an archive");
    for (const auto& r : refused) {
        EXPECT_FALSE(qv700::crp::ReadArchiveFiles(r.archive, r.store, &saved, &reason)) << r.said;
        EXPECT_NE(reason.find(r.said), std::string::npos) << reason;
    }
    EXPECT_EQ(Now().files, store.files);
}

}  // namespace
