// The CSV import: normalising a CSV file (header lines, the record-line form,
// code page), the import with its backup and check, and every way it can fail
// leaving the program file as it was.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700csv/ArchiveBase.h"
#include "QV700csv/CsvExport.h"
#include "QV700csv/CsvImport.h"
#include "QV700csv/TextFileReader.h"
#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/TextImport.h"
#include "TwoStoresFixture.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/SpreadsheetCsv.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::ScriptedInteraction;
using qv700test::writeFile;

namespace {

// Stands in for the archive library's converter: counts the checks and
// answers as told.
class CheckingArchive : public CQV700csvArchiveBase {
public:
    explicit CheckingArchive(int answer) : m_answer(answer) {}
    int PackBinFile(const char* binPath, const char* option, int fileNo) override
    {
        ++calls;
        lastFileNo = fileNo;
        binExisted = fs::exists(binPath);
        EXPECT_STREQ(option, "");
        return m_answer;
    }
    int calls = 0;
    int lastFileNo = 0;
    bool binExisted = false;

private:
    int m_answer;
};

// The two stores, and a folder for the files of these tests.
class ImportTest : public qv700test::TwoStoresTest {
protected:
    // "FILE_IMPORT" / "INIPATH" of store 1.
    static std::string StoredFolder(bool oes = false)
    {
        char path[QV700_PATH_BUF] = {};
        if (oes)
            CQV700iniOesFILE_IMPORT(Model(oes), 1).GetImportPath(path);
        else
            CQV700iniFILE_IMPORT(Model(oes), 1).GetImportPath(path);
        return path;
    }

    ScriptedInteraction m_ui;
};

using Shape = qv700test::SpreadsheetShape;
using qv700test::AsSpreadsheet;
using qv700test::ReplaceLine;

// A program text file saved by a program that keeps every value as it is,
// quoted only where it must be (or every value).
Shape Kept(const char* name, const char* lineEnd, bool bom, bool lowerCaseHeaders = false, bool quoteAll = false)
{
    return Shape{.name = name,
                 .bom = bom,
                 .lineEnd = lineEnd,
                 .quoting = quoteAll ? Shape::QuoteAll : Shape::QuoteNeeded,
                 .reformat = false,
                 .padHeaders = false,
                 .lowerCaseHeaders = lowerCaseHeaders};
}

class SpreadsheetTest : public ImportTest, public ::testing::WithParamInterface<Shape> {};

}  // namespace

// Every importable file of the register and the OES terminal, data files
// among them, exported and imported unchanged is the same file byte for
// byte: as the export wrote it and as a spreadsheet saves it back unchanged
// (bare numbers, trimmed texts, padded header lines). The check is run once
// per import, on that file.
TEST_F(ImportTest, ExportedFilesImportUnchanged)
{
    const auto files = ImportableFiles();
    EXPECT_GT(CountOf(files, false), 5u);
    EXPECT_GT(CountOf(files, true), 5u);
    for (const auto& [oes, fileNo] : files) {
        SCOPED_TRACE((oes ? "OES " : "") + std::to_string(fileNo));
        const std::string before = readFile(Mainte(1, fileNo, oes));
        const fs::path csv = m_in / "file.csv";
        m_ui.choose(csv.string());
        ASSERT_EQ(CQV700csvExport(fileNo, oes ? 1 : 0).ExportExecute(), 1);
        const std::string exported = readFile(csv);
        const std::pair<const char*, std::string> forms[] = {
            {"as exported", exported},
            {"as a spreadsheet saves it", AsSpreadsheet(exported, Shape{.name = "plain"})},
        };
        for (const auto& [form, text] : forms) {
            SCOPED_TRACE(form);
            writeFile(csv, text);
            // Something else in the file, so that a wrong success would show.
            std::string changed = before;
            changed[changed.size() - 4] = changed[changed.size() - 4] == 'Z' ? 'Y' : 'Z';
            writeFile(Mainte(1, fileNo, oes), changed);

            m_ui.chooseOpen(csv.string());
            m_ui.chooseRange(1);
            CheckingArchive archive(1);
            CQV700csvImport import(fileNo, oes ? 1 : 0);
            import.SetArchiveBase(&archive);
            ASSERT_EQ(import.ImportExecute(), 1) << (m_ui.shown.empty() ? std::string() : m_ui.shown.back().text);
            EXPECT_EQ(readFile(Mainte(1, fileNo, oes)), before);
            EXPECT_EQ(archive.calls, 1);
            EXPECT_EQ(archive.lastFileNo, fileNo);
            EXPECT_TRUE(archive.binExisted);
            ExpectNoLeftovers(fileNo, oes);
        }
    }
    EXPECT_TRUE(m_ui.shown.empty());
}

// PLU file 4 with a name holding a comma, saved by a spreadsheet
// in several ways, imports into exactly the program file it came from. (The
// text import measures the field count on record 1, counting every comma, so
// the name is put in record 2.)
TEST_P(SpreadsheetTest, ImportsAsTheProgramFile)
{
    const Shape& sheet = GetParam();
    const std::string original = readFile(Mainte(1, 4));
    const std::string edited =
        ReplaceLine(original, 4, "0002,\"2000000000022E\",\"Milk, Fresh     \",\"00000099\",\"01\",\"02\",\"0002\"");
    ASSERT_EQ(edited.size(), original.size());
    const fs::path csv = m_in / "plu.csv";
    writeFile(csv, AsSpreadsheet(edited, sheet));

    m_ui.chooseOpen(csv.string());
    m_ui.chooseRange(1);
    CQV700csvImport import(4, 0);
    ASSERT_EQ(import.ImportExecute(), 1) << (m_ui.shown.empty() ? std::string() : m_ui.shown[0].key);
    EXPECT_EQ(readFile(Mainte(1, 4)), edited);
    EXPECT_TRUE(m_ui.shown.empty());
    ExpectNoLeftovers(4);
}

INSTANTIATE_TEST_SUITE_P(Forms, SpreadsheetTest,
                         ::testing::Values(Kept("CrLf", "\r\n", false), Kept("Lf", "\n", false),
                                           Kept("BomLf", "\n", true), Kept("LowerCaseHeaders", "\r\n", false, true),
                                           Kept("LowerCaseQuotedHeaders", "\n", true, true, true),
                                           Kept("Cr", "\r", false, false, true)),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way the import fails ends with its messages and the program file as
// it was, with no backup or temporary file left.
struct Failure {
    const char* name;
    std::string csv;   // contents of the chosen file; "-" chooses a missing file
    int range;         // range answer; -2 when no range dialog comes
    int check;         // archive answer; -1 no archive, -2 the interface itself
    bool blockBackup;  // the backup cannot be made
    std::vector<std::string> keys;
};

class ImportFailureTest : public ImportTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ImportFailureTest, LeavesTheFileAsItWas)
{
    const Failure& f = GetParam();
    // An export of the file with one value changed, so that a wrong success
    // would show.
    const std::string before = readFile(Mainte(1, 4));
    const std::string other =
        ReplaceLine(before, 3, "0001,\"2000000000015E\",\"Changed name    \",\"00000109\",\"01\",\"02\",\"0001\"");
    const fs::path csv = m_in / "plu.csv";
    if (f.csv != "-")
        writeFile(csv, f.csv == "export" ? other : f.csv == "cut" ? other.substr(0, other.size() - 9) : f.csv);
    if (f.blockBackup) {
        fs::create_directories(Mainte(1, 4).string() + ".BAK/inside");
    }
    m_ui.chooseOpen(csv.string());
    if (f.range != -2)
        m_ui.chooseRange(f.range);

    CheckingArchive archive(f.check);
    CQV700csvArchiveBase interfaceOnly;
    CQV700csvImport import(4, 0);
    if (f.check == -2)
        import.SetArchiveBase(&interfaceOnly);
    else if (f.check >= 0)
        import.SetArchiveBase(&archive);
    EXPECT_EQ(import.ImportExecute(), 0);
    EXPECT_EQ(readFile(Mainte(1, 4)), before);
    EXPECT_EQ(m_ui.keys(), f.keys);
    for (const EcrMessage& m : m_ui.shown)
        EXPECT_EQ(m.icon, ECR_ICON_EXCLAMATION) << m.key;
    // The import's own failure message (a conversion's has the default title).
    if (!m_ui.shown.empty() && (f.range != -2 || f.blockBackup)) {
        EXPECT_EQ(m_ui.shown.back().caption, "Read data");
        EXPECT_TRUE(m_ui.shown.back().foreground);
    }
    if (f.blockBackup)
        fs::remove_all(Mainte(1, 4).string() + ".BAK");
    ExpectNoLeftovers(4);
}

const std::string kRead = "CRDS_ERR_READDATAERR";

INSTANTIATE_TEST_SUITE_P(Paths, ImportFailureTest,
                         ::testing::Values(
                             // A file the conversion cannot read is refused, never imported as it is.
                             Failure{"MissingFile", "-", -2, 1, false, {"CRDS_ERR_CANNOTOPEN"}},
                             Failure{"UnclosedQuote", "0001,\"2000000000015E\n", -2, 1, false, {"CRDS_ERR_FORMAT_ROW"}},
                             Failure{"NulInAName",
                                     std::string("0001,2000000000015E,Mi\0lk,00000109,01,02,0001\n", 46),
                                     -2,
                                     1,
                                     false,
                                     {"CRDS_ERR_FORMAT_ROW"}},
                             Failure{"TabAndQuoteInAName",
                                     "0001,2000000000015E,\"Mi\t\"lk,00000109,01,02,0001\n",
                                     -2,
                                     1,
                                     false,
                                     {"CRDS_ERR_CSV_CHARACTER"}},
                             Failure{"ControlBytesInAName",
                                     "0001,2000000000015E,Mi\xFF\xFE\x01lk,00000109,01,02,0001\n",
                                     -2,
                                     1,
                                     false,
                                     {"CRDS_ERR_CSV_CHARACTER"}},
                             // A text the register's code page lacks ends the import at once.
                             Failure{"NoCounterpart",
                                     "0001,2000000000015E,\xE6\x97\xA5\xE6\x9C\xAC,00000109,01,02,0001\n",
                                     -2,
                                     1,
                                     false,
                                     {"CRDS_ERR_CSV_CHARACTER"}},
                             Failure{"LayoutMismatch", "0001,A,B\n", -2, 1, false, {"CRDS_ERR_CSV_FEWER"}},
                             // A file cut short in its last record is refused, not imported
                             // without that record.
                             Failure{"LastRecordCutShort", "cut", -2, 1, false, {"CRDS_ERR_CSV_FEWER"}},
                             Failure{"BackupCannotBeMade", "export", -2, 1, true, {"CRDS_ERR_CAUSE_OTHER"}},
                             Failure{"CheckFails", "export", 1, 0, false, {kRead}},
                             Failure{"InterfaceWithoutConverter", "export", 1, -2, false, {kRead}},
                             // Cancelling the range dialog: nothing shown, backup discarded.
                             Failure{"RangeCancelled", "export", ScriptedInteraction::Cancel, 1, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A roll-back that fails (made to fail at its step through the test fault
// points) is said so, naming the backup that holds the old file; the next
// start puts that backup back.
// A front end that knows the file and the range (qv700) gives them in
// advance: nothing is asked, the import is the one a dialog answer gives.
TEST_F(ImportTest, AFileAndRangeGivenInAdvanceAreImportedWithoutAsking)
{
    const std::string before = readFile(Mainte(1, 15));
    const std::string changed = ReplaceLine(before, 3, "0001,\"Fresh Fruit     \",\"01\"");
    const fs::path csv = m_in / "groups.csv";
    writeFile(csv, changed);
    CQV700csvImport import(15, 1, nullptr, 0);
    import.SetSourceFile(csv.string());
    import.SetRange(1);
    ASSERT_EQ(import.ImportExecute(), 1);
    EXPECT_EQ(readFile(Mainte(1, 15)), changed);
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.keys(), std::vector<std::string>{});
}

TEST_F(ImportTest, FailedRollBackNamesTheBackupAndIsSettledLater)
{
    const std::string before = readFile(Mainte(1, 4));
    const std::string other =
        ReplaceLine(before, 3, "0001,\"2000000000015E\",\"Changed name    \",\"00000109\",\"01\",\"02\",\"0001\"");
    const fs::path csv = m_in / "plu.csv";
    writeFile(csv, other);
    m_ui.chooseOpen(csv.string());
    m_ui.chooseRange(1);
    CheckingArchive archive(0);  // the check fails, so the old file must come back
    CQV700csvImport import(4, 0);
    import.SetArchiveBase(&archive);
    {
        // Points: backup made, the change gateway's, file replaced, backup
        // put back.
        qv700test::ScopedEnv fail("QV700_TEST_POINT", "fail:4");
        EXPECT_EQ(import.ImportExecute(), 0);
    }
    const std::string backup = Mainte(1, 4).string() + ".BAK";
    ASSERT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_ERR_RESTOREBKUP"});
    EXPECT_NE(m_ui.shown[0].text.find(backup), std::string::npos) << m_ui.shown[0].text;
    EXPECT_EQ(m_ui.shown[0].icon, ECR_ICON_STOP);
    EXPECT_EQ(readFile(backup), before);

    EXPECT_EQ(CQV700txtImport::RecoverInterruptedImport(Mainte(1, 4).string().c_str()), 1);
    EXPECT_EQ(readFile(Mainte(1, 4)), before);
    ExpectNoLeftovers(4);
}

// A backup left by an import that was cut short is settled at the next start:
// the old file comes back unless another program changed the file since.
TEST_F(ImportTest, InterruptedImportIsSettledAtTheNextStart)
{
    const fs::path target = Mainte(1, 4);
    const std::string old = readFile(target);
    const std::string imported = old.substr(0, old.size() - 4) + "ZZ\r\n";
    const std::string edited = old.substr(0, old.size() - 4) + "YY\r\n";
    const fs::path backup = target.string() + ".BAK";
    const struct {
        const char* why;
        std::string file;  // the target as the cut-short import left it
        bool sameTime;     // the import gave the backup the file's time
        std::string after;
    } cases[] = {
        {"cut before the file was written", old, false, old},
        {"cut after the file was written", imported, true, old},
        {"changed by another program since", edited, false, edited},
    };
    for (const auto& c : cases) {
        writeFile(target, c.file);
        writeFile(backup, old);
        writeFile(target.string() + ".BAK.~12AB34.tmp", "half a backup");
        if (c.sameTime)
            fs::last_write_time(backup, fs::last_write_time(target));
        else
            fs::last_write_time(backup, fs::last_write_time(target) - std::chrono::seconds(5));
        EXPECT_EQ(CQV700txtImport::RecoverInterruptedImports(target.parent_path().string().c_str()), 1) << c.why;
        EXPECT_EQ(readFile(target), c.after) << c.why;
        EXPECT_FALSE(fs::exists(backup)) << c.why;
        EXPECT_FALSE(fs::exists(target.string() + ".BAK.~12AB34.tmp")) << c.why;
    }
}

// One import of a file at a time, and the backup of a running import is its
// own: another program neither imports over it nor takes the backup for a
// leftover.
TEST_F(ImportTest, ARunningImportOfTheFileIsLeftAlone)
{
    const fs::path target = Mainte(1, 4);
    const std::string old = readFile(target);
    const std::string lockPath = CQV700txtImport::ImportLockPath(target.string().c_str());
    ASSERT_FALSE(lockPath.empty());
    {
        CFileLock running(lockPath.c_str());
        ASSERT_TRUE(running.IsLocked());
        CQV700csvImport import(4, 0);
        EXPECT_EQ(import.ImportExecute(), 0);
        // It waited for the running import, saying so, and gave up.
        EXPECT_EQ(m_ui.keys(), (std::vector<std::string>{"CRDS_BASEKIT_LOCK_WAIT", "CRDS_ERR_IMPORT_RUNNING"}));
        EXPECT_EQ(readFile(target), old);

        const std::string imported = old.substr(0, old.size() - 4) + "ZZ\r\n";
        writeFile(target, imported);
        writeFile(target.string() + ".BAK", old);
        EXPECT_EQ(CQV700txtImport::RecoverInterruptedImports(target.parent_path().string().c_str()), 1);
        EXPECT_EQ(readFile(target), imported);
        EXPECT_TRUE(fs::exists(target.string() + ".BAK"));
    }
    // Once that import is gone, its backup is settled.
    EXPECT_EQ(CQV700txtImport::RecoverInterruptedImports(target.parent_path().string().c_str()), 1);
    EXPECT_FALSE(fs::exists(target.string() + ".BAK"));
}

// An import that meets the lock of another one waits for it, saying so, and
// goes on once the other one is done.
TEST_F(ImportTest, AnImportWaitsForAnotherOneToFinish)
{
    const fs::path target = Mainte(1, 4);
    const std::string original = readFile(target);
    const std::string edited =
        ReplaceLine(original, 4, "0002,\"2000000000022E\",\"Milk            \",\"00000099\",\"01\",\"02\",\"0002\"");
    const fs::path csv = m_in / "plu.csv";
    writeFile(csv, edited);
    m_ui.chooseOpen(csv.string());
    m_ui.chooseRange(1);

    auto running = std::make_unique<CFileLock>(CQV700txtImport::ImportLockPath(target.string().c_str()).c_str());
    ASSERT_TRUE(running->IsLocked());
    std::thread other([&running]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        running->Unlock();
    });
    const int imported = CQV700csvImport(4, 0).ImportExecute();
    other.join();
    ASSERT_EQ(imported, 1) << m_ui.keys().back();
    EXPECT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_BASEKIT_LOCK_WAIT"});
    EXPECT_EQ(readFile(target), edited);
}

TEST_F(ImportTest, CancelledFileDialogChangesNothing)
{
    CQV700iniFILE_IMPORT(Model(false), 1).SetImportPath(m_in.string().c_str());
    const std::string before = readFile(Mainte(1, 4));
    m_ui.chooseOpen("");
    EXPECT_EQ(CQV700csvImport(4, 0).ImportExecute(), 0);
    EXPECT_EQ(readFile(Mainte(1, 4)), before);
    EXPECT_EQ(StoredFolder(), m_in.string());
    ASSERT_EQ(m_ui.openFileRequests.size(), 1u);
    EXPECT_EQ(fs::path(m_ui.openFileRequests[0].initialFolder), m_in);
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_TRUE(m_ui.rangeRequests.empty());
}

// The dialog starts in the documents folder, then in the folder of the last
// import (register and OES terminal each their own); the current directory
// is the same afterwards.
TEST_F(ImportTest, RemembersTheFolder)
{
    for (bool oes : {false, true}) {
        const int fileNo = oes ? 1 : 4;
        const fs::path folder = m_in / (oes ? "oes" : "reg");
        fs::create_directories(folder);
        m_ui.choose((folder / "x.csv").string());
        ASSERT_EQ(CQV700csvExport(fileNo, oes).ExportExecute(), 1);
        const fs::path cwd = fs::current_path();
        for (int round = 0; round < 2; ++round) {
            m_ui.chooseOpen((folder / "x.csv").string());
            m_ui.chooseRange(1);
            ASSERT_EQ(CQV700csvImport(fileNo, oes).ImportExecute(), 1);
            EXPECT_EQ(fs::current_path(), cwd);
        }
        ASSERT_EQ(m_ui.openFileRequests.size(), oes ? 4u : 2u);
        const EcrFileRequest& first = m_ui.openFileRequests[oes ? 2 : 0];
        EXPECT_EQ(fs::path(first.initialFolder), m_documents);
        EXPECT_EQ(first.filter, "CSV File (*.CSV)|*.CSV");
        EXPECT_EQ(first.defaultExt, "CSV");
        EXPECT_EQ(fs::path(m_ui.openFileRequests.back().initialFolder), folder);
        EXPECT_EQ(fs::path(StoredFolder(oes)), folder);
    }
    // A stored folder that is gone: the documents folder again.
    fs::remove_all(m_in / "reg");
    m_ui.chooseOpen("");
    EXPECT_EQ(CQV700csvImport(4, 0).ImportExecute(), 0);
    EXPECT_EQ(fs::path(m_ui.openFileRequests.back().initialFolder), m_documents);
}

// Without a file number the import list picks it.
TEST_F(ImportTest, FileListPicksTheFile)
{
    m_ui.choose((m_in / "dept.csv").string());
    ASSERT_EQ(CQV700csvExport(1, 0).ExportExecute(), 1);
    writeFile(Mainte(1, 1), "");
    m_ui.chooseListItem(0);  // file 1, the first of "FILE_IMPORT" / "FILES"
    m_ui.chooseOpen((m_in / "dept.csv").string());
    m_ui.chooseRange(1);
    CQV700csvImport import;
    ASSERT_EQ(import.ImportExecute(), 0);  // an empty store copy takes no records
    EXPECT_EQ(import.GetFileNo(), 1);
    EXPECT_EQ(fs::path(import.GetTargetPath()), Mainte(1, 1));

    m_ui.chooseListItem(ScriptedInteraction::Cancel);
    EXPECT_EQ(CQV700csvImport().ImportExecute(), 0);
}

// Another store than the active one, through the four-argument form: its
// working copy is replaced.
TEST_F(ImportTest, AnotherStore)
{
    const std::string before = readFile(Mainte(2, 4));
    const std::string edited =
        ReplaceLine(before, 4, "0002,\"2000000000022E\",\"Store two milk  \",\"00000199\",\"01\",\"02\",\"0002\"");
    writeFile(m_in / "two.csv", AsSpreadsheet(edited, Kept("", "\n", false)));
    m_ui.chooseOpen((m_in / "two.csv").string());
    m_ui.chooseRange(1);
    const std::string store1 = readFile(Mainte(1, 4));
    CQV700csvImport import(4, 2, "ignored", 0);
    EXPECT_EQ(import.GetStoreNo(), 2);
    ASSERT_EQ(import.ImportExecute(), 1);
    EXPECT_EQ(readFile(Mainte(2, 4)), edited);
    EXPECT_EQ(readFile(Mainte(1, 4)), store1);
}

// Base fields (code, name and price of a PLU) from a full file and from a
// file of the base fields alone: each value lands in its place, the other
// fields keep theirs.
TEST_F(ImportTest, BaseFields)
{
    const std::string before = readFile(Mainte(1, 4));
    const std::string expected =
        ReplaceLine(before, 3, "0001,\"2999999999999E\",\"Oat Milk 1L     \",\"00000249\",\"01\",\"02\",\"0001\"");
    struct Case {
        const char* name;
        std::string csv;
    } cases[] = {
        {"full",
         "C,x\nH,QV710\nF,FILE004P.TXT,500,4\n"
         "0001,2999999999999E,Oat Milk 1L     ,00000249,99,99,9999\n"},
        {"base only", "0001,2999999999999E,Oat Milk 1L     ,00000249\n"},
    };
    for (const Case& c : cases) {
        writeFile(Mainte(1, 4), before);
        writeFile(m_in / "base.csv", c.csv);
        m_ui.chooseOpen((m_in / "base.csv").string());
        m_ui.chooseRange(0);
        ASSERT_EQ(CQV700csvImport(4, 0).ImportExecute(), 1) << c.name;
        const std::string after = readFile(Mainte(1, 4));
        // Record 1 only: the others are not in the source.
        EXPECT_EQ(after.substr(0, expected.find("0002,")), expected.substr(0, expected.find("0002,"))) << c.name;
        EXPECT_EQ(after.substr(expected.find("0002,")), before.substr(before.find("0002,"))) << c.name;
        ExpectNoLeftovers(4);
    }
    EXPECT_TRUE(m_ui.shown.empty());
}

// The reader on its own: columns as UTF-16, end and errors.
TEST(CsvTextFileReader, Rows)
{
    qv700test::TempDataRoot root;
    const fs::path file = root.path() / "r.csv";
    writeFile(file, "7,\"A\"\"B\",,\"\"\n\"x\n");
    CTextFileReader reader;
    ASSERT_EQ(reader.Open(file.string().c_str(), nullptr), 1);
    EXPECT_EQ(reader.Open(file.string().c_str(), nullptr), 0);
    std::vector<std::u16string> columns;
    ASSERT_EQ(reader.ReadRow(&columns), 1);
    EXPECT_EQ(columns, (std::vector<std::u16string>{u"7", u"A\"B", u"", u""}));
    EXPECT_EQ(reader.ReadRow(&columns), -1);
    EXPECT_EQ(reader.GetErrorKey(), "CRDS_ERR_FORMAT");
    EXPECT_FALSE(reader.GetReason().empty());
    EXPECT_EQ(reader.ReadRow(&columns), -1);

    CTextFileReader missing;
    EXPECT_EQ(missing.Open((root.path() / "none.csv").string().c_str(), nullptr), 0);
    EXPECT_EQ(missing.GetErrorKey(), "CRDS_ERR_CANNOTOPEN");

    writeFile(file, "a\n");
    CTextFileReader oneRow;
    ASSERT_EQ(oneRow.Open(file.string().c_str(), "windows-1252"), 1);
    ASSERT_EQ(oneRow.ReadRow(&columns), 1);
    EXPECT_EQ(oneRow.ReadRow(&columns), 0);
    EXPECT_TRUE(columns.empty());
}
