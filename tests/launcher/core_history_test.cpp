// The launcher's rules for the history and the comparison with an archive,
// without windows (QV700STcore): file titles, the rows of the history list,
// the question before a restore, the field lines, the counts per file, and a
// comparison that cannot be made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "History.h"
#include "rdl/LangText.h"
#include "support/OneStoreFixture.h"

using namespace qv700::st;
using qv700::crp::ChangeKind;
using qv700::crp::FieldChange;

namespace {

using HistoryCoreTest = qv700test::OneStoreTest;

// The store number is fixed at 1, and description, note and outside keep their defaults, so a test
// sets those on the result when it needs them. The file list is taken by value and moved into the
// entry, which lets callers pass a braced list.
PgmHistoryEntry Entry(long long id, const char* time, const char* program, std::vector<PgmHistoryFile> files)
{
    PgmHistoryEntry entry;
    entry.id = id;
    entry.storeNo = 1;
    entry.time = time;
    entry.program = program;
    entry.files = std::move(files);
    return entry;
}

// Only a Field change gets a field title. For an added or removed record it stays empty, so any
// wording shown for such a row has to come from the kind. Record name and the before and after
// values are left for the test to fill.
FieldChange Change(int oes, int fileNo, const char* title, int record, ChangeKind kind = ChangeKind::Field)
{
    FieldChange change;
    change.oes = oes;
    change.fileNo = fileNo;
    change.fileTitle = title;
    change.recordNo = record;
    change.kind = kind;
    change.fieldTitle = kind == ChangeKind::Field ? "Name" : "";
    return change;
}

TEST_F(HistoryCoreTest, FileTitlesComeFromTheStoresDefinitions)
{
    const CProgramFileTitles titles(1);
    EXPECT_EQ(titles.Title(0, 2), "PLUs");
    EXPECT_EQ(titles.Title(0, 20), "Clerks");
    // rfind with position 0 can match only at the start, so this is a prefix test; the title after
    // the prefix is not pinned, and the streamed text shows it on failure.
    EXPECT_EQ(titles.Title(1, 2).rfind("OES: ", 0), 0u) << titles.Title(1, 2);
    // A file number without a title falls back to the number itself.
    EXPECT_EQ(titles.Title(0, 998), "File 998");
    EXPECT_EQ(CProgramFileTitles(9).Title(0, 2), "File 2");  // no such store
    EXPECT_EQ(StoreCaption(1), "Store 1, Corner Shop");
    EXPECT_EQ(StoreCaption(9), "Store 9");
}

TEST_F(HistoryCoreTest, TheListIsNewestFirstWithTheProgramInWords)
{
    // The entries run from oldest to newest, the reverse of the expected rows: entries[0] must
    // come out as rows[4]. Handing the input order through would fail.
    std::vector<PgmHistoryEntry> entries = {
        Entry(1001, "2027-01-05 09:00:00", "QV700ST", {{0, 2, 200}, {0, 20, 20}}),
        Entry(2001, "2027-01-05 09:10:00", "QV700PR", {{0, 2, 1}}),
        Entry(3001, "2027-01-05 09:20:00", "qv700", {{1, 2, 1}}),
        Entry(4001, "2027-01-05 09:30:00", "MYTOOL", {{0, 39, 1}}),
        Entry(5001, "2027-01-05 09:40:00", "", {{0, 2, 1}}),
    };
    // Just this entry brings its own description, which must appear unchanged. The others leave it
    // empty, so their expected texts are derived from the program or the outside flag.
    entries[0].description = "Store 1 created";
    entries[2].note = "summer prices";
    entries[4].outside = true;
    const std::vector<HistoryRow> rows = HistoryRows(entries, CProgramFileTitles(1));
    // This must stop the test on a wrong count, since the loop below uses rows.size() to index the
    // five expected rows.
    ASSERT_EQ(rows.size(), 5u);
    struct Expected {
        long long id;
        const char* program;
        const char* description;
        const char* note;
    } expected[] = {
        {5001, "Outside the suite", "Changed outside the suite", ""},
        {4001, "MYTOOL", "Changed by MYTOOL", ""},
        {3001, "Command line (qv700)", "Changed by qv700", "summer prices"},
        {2001, "Item editor", "Changed in the item editor", ""},
        {1001, "Launcher", "Store 1 created", ""},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].program, expected[i].program);
        EXPECT_EQ(rows[i].description, expected[i].description);
        EXPECT_EQ(rows[i].note, expected[i].note);
    }
    EXPECT_EQ(rows[4].files, "PLUs, Clerks");
    // The time is wrapped in U+202A (left-to-right embedding) and U+202C (end of embedding). Both
    // are invisible when printed, so a failure here can show two texts that look alike.
    EXPECT_EQ(rows[4].time, "\u202A2027-01-05 09:00:00\u202C");  // left to right also in Arabic
    EXPECT_EQ(rows[3].files, "PLUs");
    EXPECT_EQ(rows[1].files, "General settings");
}

TEST_F(HistoryCoreTest, TheRestoreQuestionNamesTheFilesAndTheWayBack)
{
    const CProgramFileTitles titles(1);
    struct Case {
        // The braces fill OES, file number, record count and then two flags. Either flag replaces
        // the count in the text: 20 records with the last flag set read "made anew", with no
        // number.
        PgmHistoryFile file;
        const char* text;
    } cases[] = {
        {{0, 2, 3}, "PLUs (3 records)"},
        {{0, 2, 1}, "PLUs (1 record)"},
        {{0, 20, 2, true, false}, "Clerks (removed)"},
        {{0, 20, 20, false, true}, "Clerks (made anew)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestoreFileList({c.file}, titles), c.text);
    EXPECT_EQ(RestoreFileList({{0, 2, 3}, {0, 36, 1}}, titles), "PLUs (3 records), Menu information (1 record)");

    // The entry has no files of its own, so the file named in the question can come only from the
    // list passed as second argument.
    PgmHistoryEntry entry = Entry(1001, "2027-01-05 09:00:00", "QV700ST", {});
    entry.description = "Store 1 created";
    // The closing sentence is loaded by its text key, so rewording it does not break the test,
    // while the rest is compared literally, line breaks included.
    EXPECT_EQ(RestoreQuestion(entry, {{0, 2, 3}}, titles),
              "Bring the programming back to its state just after the change of \u202A2027-01-05 09:00:00\u202C "
              "(Store 1 created)?\n\nProgram files that will change: PLUs (3 records).\n\n" +
                  LoadLangText("QV700ST", "CRDS_HIST_RESTORE_UNDO"));
}

TEST_F(HistoryCoreTest, FieldLinesAndTheCountsPerFile)
{
    // Record 3 appears twice to tell records from fields, and file 2 appears under both OES values
    // to show that equal numbers and titles stay apart.
    std::vector<FieldChange> changes = {
        Change(0, 2, "PLUs", 3),
        Change(0, 2, "PLUs", 3),
        Change(0, 2, "PLUs", 5),
        Change(0, 20, "Clerks", 21, ChangeKind::RecordAdded),
        Change(0, 20, "Clerks", 22, ChangeKind::RecordRemoved),
        Change(1, 2, "PLUs", 3),
    };
    changes[0].recordName = "Butter 250g";
    changes[0].before = "1.39";
    changes[0].after = "1.99";
    const std::vector<ChangeRow> rows = ChangeRows(changes);
    ASSERT_EQ(rows.size(), changes.size());
    EXPECT_EQ(rows[0].file, "PLUs");
    EXPECT_EQ(rows[0].recordNo, 3);
    EXPECT_EQ(rows[0].name + "|" + rows[0].field + "|" + rows[0].before + "|" + rows[0].after,
              "Butter 250g|Name|1.39|1.99");
    EXPECT_EQ(rows[3].field, "Record added");
    EXPECT_EQ(rows[4].field, "Record removed");
    // The change itself carries just "PLUs"; ChangeRows adds the prefix because oes is 1.
    EXPECT_EQ(rows[5].file, "OES: PLUs");

    const std::vector<FileChangeCount> counts = CountChanges(changes);
    ASSERT_EQ(counts.size(), 3u);
    const auto line = [](const FileChangeCount& c) {
        return c.file + "|" + std::to_string(c.records) + "|" + std::to_string(c.fields);
    };
    // Three field changes touch records 3, 3 and 5, which makes two distinct records and three
    // fields.
    EXPECT_EQ(line(counts[0]), "PLUs|2|3");
    EXPECT_EQ(line(counts[1]), "Clerks|2|0");  // records on one side count as records
    EXPECT_EQ(line(counts[2]), "OES: PLUs|1|1");
    EXPECT_TRUE(CountChanges({}).empty());
}

// A comparison that cannot be made says why and never passes for "the same".
TEST_F(HistoryCoreTest, AComparisonThatCannotBeMadeSaysWhy)
{
    struct Case {
        int storeNo;
        std::string archive;
    } cases[] = {
        {9, (dataRoot() / "shop.crp").string()},     // no such store
        {1, (dataRoot() / "missing.crp").string()},  // no such archive
    };
    for (const Case& c : cases) {
        const ArchiveComparison comparison = CompareStoreWithArchive(c.storeNo, c.archive);
        // An empty change list alone would also fit two equal sides, so the compared flag is what
        // tells a failure apart.
        EXPECT_FALSE(comparison.compared) << c.archive;
        EXPECT_FALSE(comparison.reason.empty()) << c.archive;
        EXPECT_TRUE(comparison.changes.empty()) << c.archive;
    }
}

}  // namespace
