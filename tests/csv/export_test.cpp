/*
 * Runs the CSV export of program files against two freshly made stores and checks the written
 * file, the requests shown to the user, the messages, and the folder kept for the next time. A
 * test first queues its answers in the scripted user interface, then calls ExportExecute, then
 * reads back what that interface recorded, so answers must be queued before the call that uses
 * them. The working copies under MAINTE are the source, and the tests change or delete them to
 * tell one outcome from another. The long test near the end sends exported files through the CSV
 * reader and the text import to prove that nothing is lost on the way.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700csv/CsvExport.h"
#include "QV700csv/FileListDlg.h"
#include "QV700csv/TextFileWriter.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/PgmFile.h"
#include "QV700txt/TextImport.h"
#include "TwoStoresFixture.h"
#include "csvreader/Rowsplit.h"
#include "rdl/IniReg.h"
#include "rdl/UserNo.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::ScriptedInteraction;
using qv700test::writeFile;

namespace {

// The two stores, and a folder for the files of these tests.
class ExportTest : public qv700test::TwoStoresTest {
protected:
    void SetUp() override
    {
        // The base must come first: it makes the stores and makes store 1 the active one, on which
        // the exporters built without a store number rely.
        TwoStoresTest::SetUp();
        m_out = dataRoot() / "out";
        fs::create_directories(m_out);
    }

    // "FILE_EXPORT" / "INIPATH" of store 1.
    static std::string StoredFolder(bool oes = false, int storeNo = 1)
    {
        // The zeroed buffer makes the result an empty string when no folder has been stored, which
        // is what the tests of cancelled and failed exports compare with.
        char path[QV700_PATH_BUF] = {};
        if (oes)
            CQV700iniOesFILE_EXPORT(Model(oes), storeNo).GetExportPath(path);
        else
            CQV700iniFILE_EXPORT(Model(oes), storeNo).GetExportPath(path);
        return path;
    }

    // Holds the queued answers and the record of requests and messages. Each test has a fresh one,
    // so counts and indexes such as fileRequests[0] start from that test's first dialog.
    ScriptedInteraction m_ui;
    fs::path m_out;
};

// One case of the parameterised test. The file number alone does not identify a file, since
// register and OES terminal can both have it, as with file 80.
struct Exported {
    int fileNo;
    bool oes;
};

class ExportFileTest : public ExportTest, public ::testing::WithParamInterface<Exported> {};

}  // namespace

// The working copy, not the model's default, is copied unchanged.
TEST_P(ExportFileTest, CopiesTheWorkingCopyUnchanged)
{
    // The order of these names must follow the order of the members of Exported, because
    // structured bindings go by position.
    const auto [fileNo, oes] = GetParam();
    std::string working = readFile(Mainte(1, fileNo, oes));
    // Changes one byte so that the working copy differs from the shipped default it was made from.
    // In a file ending with quote, CR, LF, the fourth byte from the end is the last character
    // inside the quotes, so the length and the layout stay as they were. A 'Z' becomes 'Y' and
    // anything else becomes 'Z', so the byte is sure to change.
    working[working.size() - 4] = working[working.size() - 4] == 'Z' ? 'Y' : 'Z';
    writeFile(Mainte(1, fileNo, oes), working);

    const fs::path target = m_out / "export.csv";
    m_ui.choose(target.string());
    CQV700csvExport exporter(fileNo, oes ? 1 : 0);
    ASSERT_EQ(exporter.ExportExecute(), 1);
    EXPECT_EQ(readFile(target), working);
    EXPECT_STREQ(exporter.GetSourcePath(), Mainte(1, fileNo, oes).string().c_str());

    // A file number was given: no list.
    EXPECT_TRUE(m_ui.listRequests.empty());
    // Stops the test here on a wrong count, because the next line takes a reference to element 0.
    ASSERT_EQ(m_ui.fileRequests.size(), 1u);
    const EcrFileRequest& request = m_ui.fileRequests[0];
    char name[16];
    std::snprintf(name, sizeof name, "FILE%03dP", fileNo);
    // No folder has been stored yet, so the proposal lies in the documents folder. The name
    // carries no extension, FILE002P for file 2; the extension is passed separately in defaultExt.
    EXPECT_EQ(fs::path(request.defaultName), m_documents / name);
    EXPECT_EQ(request.filter, "CSV File (*.CSV)|*.CSV");
    EXPECT_EQ(request.defaultExt, "CSV");
    EXPECT_TRUE(request.confirmOverwrite);
    // What is remembered is the folder of the chosen file, without the file name.
    EXPECT_EQ(fs::path(StoredFolder(oes)), m_out);
    EXPECT_TRUE(m_ui.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ExportFileTest,
                         ::testing::Values(Exported{2, false}, Exported{12, false}, Exported{80, false},
                                           Exported{15, true}, Exported{80, true}),
                         [](const auto& info) {
                             // The prefix keeps the test names unique, which GoogleTest requires:
                             // file 80 gives both Register80 and Oes80.
                             return std::string(info.param.oes ? "Oes" : "Register") +
                                    std::to_string(info.param.fileNo);
                         });

TEST_F(ExportTest, AnotherStoreThanTheActiveOne)
{
    // This text is no CSV record, so the test also shows that the export copies the bytes without
    // demanding a valid layout.
    writeFile(Mainte(2, 1), "store 2's departments");
    const fs::path target = m_out / "store2.csv";
    m_ui.choose(target.string());
    CQV700csvExport exporter = CQV700csvExport::ForStore(2, 1, 0);
    ASSERT_EQ(exporter.ExportExecute(), 1);
    EXPECT_EQ(readFile(target), "store 2's departments");
    // Store 1 is the active store, yet its setting must stay empty: the folder belongs to the
    // store that was exported.
    EXPECT_EQ(StoredFolder(false, 1), "");
    EXPECT_EQ(fs::path(StoredFolder(false, 2)), m_out);
}

// The next export starts where the last one saved, while that folder exists.
TEST_F(ExportTest, StartsInTheLastFolder)
{
    const fs::path last = dataRoot() / "last";
    fs::create_directories(last);
    // The folder is remembered per store and terminal and not per file: file 2 is exported here,
    // and the export of file 1 below must start in the same place.
    m_ui.choose((last / "a.csv").string());
    ASSERT_EQ(CQV700csvExport(2, 0).ExportExecute(), 1);

    m_ui.choose((m_out / "b.csv").string());
    ASSERT_EQ(CQV700csvExport(1, 0).ExportExecute(), 1);
    EXPECT_EQ(fs::path(m_ui.fileRequests[1].defaultName), last / "FILE001P");

    // The second export stored m_out as the last folder. With it gone, the third request must fall
    // back to the documents folder. The empty answer cancels the dialog, so the result is 0, but
    // the request is recorded all the same.
    fs::remove_all(m_out);
    m_ui.choose("");
    EXPECT_EQ(CQV700csvExport(1, 0).ExportExecute(), 0);
    EXPECT_EQ(fs::path(m_ui.fileRequests[2].defaultName), m_documents / "FILE001P");

    // The OES terminal keeps its own folder.
    m_ui.choose("");
    EXPECT_EQ(CQV700csvExport(15, 1).ExportExecute(), 0);
    EXPECT_EQ(fs::path(m_ui.fileRequests[3].defaultName), m_documents / "FILE015P");
}

TEST_F(ExportTest, CancelWritesNothing)
{
    m_ui.choose("");
    EXPECT_EQ(CQV700csvExport(2, 0).ExportExecute(), 0);
    EXPECT_TRUE(fs::is_empty(m_out));
    EXPECT_EQ(StoredFolder(), "");
    EXPECT_TRUE(m_ui.shown.empty());

    // File number -1 makes the exporter show the file list first. The one save request counted
    // below is still that of the first export, so cancelling the list must end the run there.
    m_ui.chooseListItem(ScriptedInteraction::Cancel);
    EXPECT_EQ(CQV700csvExport(-1, 0).ExportExecute(), 0);
    EXPECT_EQ(m_ui.fileRequests.size(), 1u);  // no save dialog after the list
}

// A file that cannot be written is reported; nothing is left behind and the
// stored folder stays.
TEST_F(ExportTest, FailedCopyIsReported)
{
    const fs::path folder = m_out / "a folder.csv";
    fs::create_directories(folder);
    // Two ways to fail: the parent folder does not exist, and the target name is already taken by
    // a folder.
    for (const fs::path& target : {m_out / "missing" / "x.csv", folder}) {
        m_ui.choose(target.string());
        EXPECT_EQ(CQV700csvExport(2, 0).ExportExecute(), 0) << target;
        ASSERT_FALSE(m_ui.shown.empty());
        EXPECT_EQ(m_ui.shown.back().key, "CRDS_ERR_EXPORT");
        EXPECT_EQ(m_ui.shown.back().icon, ECR_ICON_STOP);
        EXPECT_EQ(m_ui.shown.back().caption, "CSV operation");
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(m_out / "missing"));
    // The one entry is the folder made above, so neither a partial nor a temporary file remains
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_out), fs::directory_iterator()), 1);
    EXPECT_EQ(StoredFolder(), "");
}

TEST_F(ExportTest, MissingWorkingCopyIsReportedBeforeTheDialog)
{
    fs::remove(Mainte(1, 2));
    EXPECT_EQ(CQV700csvExport(2, 0).ExportExecute(), 0);
    EXPECT_TRUE(m_ui.fileRequests.empty());
    EXPECT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_ERR_EXPORT_NOFILE"});
}

// A relative name is taken from the current directory; the folder stored is
// the full one.
TEST_F(ExportTest, RelativeName)
{
    const fs::path cwd = fs::current_path();
    fs::current_path(m_out);
    m_ui.choose("relative.csv");
    const int result = CQV700csvExport(1, 0).ExportExecute();
    // The directory is restored before the result is asserted. A failing ASSERT leaves the
    // function at once, and the tests that follow in this process would otherwise start in m_out.
    fs::current_path(cwd);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(readFile(m_out / "relative.csv"), readFile(Mainte(1, 1)));
    EXPECT_EQ(fs::path(StoredFolder()), m_out);
}

namespace {

// A save dialog that browses elsewhere, as real ones change the current
// directory.
class BrowsingInteraction : public ScriptedInteraction {
public:
    explicit BrowsingInteraction(fs::path elsewhere) : m_elsewhere(std::move(elsewhere)) {}
    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override
    {
        // The change comes before the answer is given, so it takes effect both when a file is
        // chosen and when the dialog is cancelled.
        fs::current_path(m_elsewhere);
        return ScriptedInteraction::ChooseSaveFile(request, path);
    }

private:
    fs::path m_elsewhere;
};

}  // namespace

TEST_F(ExportTest, CurrentDirectoryIsKept)
{
    const fs::path cwd = fs::current_path();
    // One answer saves and the empty one cancels, because the directory has to be restored on both
    // paths.
    for (const std::string& answer : {(m_out / "x.csv").string(), std::string()}) {
        BrowsingInteraction ui(m_documents);
        ui.choose(answer);
        CQV700csvExport(2, 0).ExportExecute();
        EXPECT_EQ(fs::current_path(), cwd) << answer;
        // Puts the directory back even if the check failed, so that one failure does not spread to
        // the second answer or to later tests.
        fs::current_path(cwd);
    }
}

// Without a file number the user picks one from the export list.
TEST_F(ExportTest, FileListPicksTheFile)
{
    // Rows count from 0, so row 1 is the second item, "PLUs", which is file 2.
    m_ui.chooseListItem(1);
    m_ui.choose((m_out / "picked.csv").string());
    CQV700csvExport exporter;
    ASSERT_EQ(exporter.ExportExecute(), 1);
    EXPECT_EQ(exporter.GetFileNo(), 2);
    EXPECT_EQ(readFile(m_out / "picked.csv"), readFile(Mainte(1, 2)));
    ASSERT_EQ(m_ui.listRequests.size(), 1u);
    const EcrListRequest& request = m_ui.listRequests[0];
    EXPECT_EQ(request.title, "Choose a program file");
    ASSERT_GE(request.items.size(), 3u);
    EXPECT_EQ(request.items[0], "Departments");
    EXPECT_EQ(request.items[1], "PLUs");
}

// OK without a row tells the user and keeps the list.
TEST_F(ExportTest, FileListWithoutARow)
{
    // The first answer is OK with no row selected, the second picks row 0. The list must therefore
    // be requested twice, with one message between, before DoModal returns.
    m_ui.chooseListItem(-1);
    m_ui.chooseListItem(0);
    CFileListDlg list(CFileListDlg::ModeExport, 1, 0);
    ASSERT_EQ(list.DoModal(), ECR_ANSWER_OK);
    EXPECT_EQ(list.GetSelectedFileNo(), 1);
    EXPECT_EQ(m_ui.listRequests.size(), 2u);
    ASSERT_EQ(m_ui.keys(), std::vector<std::string>{"CRDS_ERR_NOTSELECT"});
    EXPECT_EQ(m_ui.shown[0].caption, "CSV operation");
    EXPECT_EQ(m_ui.shown[0].icon, ECR_ICON_EXCLAMATION);
    EXPECT_TRUE(m_ui.shown[0].foreground);
}

// The lists follow their "FILES" key in its order; file 92 has a title of
// its own in the export list only; names are shown as UTF-8.
TEST_F(ExportTest, FileListsOfExportAndImport)
{
    CQV700iniReg definitions("QV710", 1, 0);
    // The numbers are deliberately out of ascending order, so a list that sorted them would fail.
    definitions.SetKeyValueString("FILE_EXPORT", "FILES", "92,2,1");
    definitions.SetKeyValueString("FILE_IMPORT", "FILES", "1,92");
    definitions.SetKeyValueString("PGMFILES", "092", "Sales data");
    // The byte E9 is an e with an acute accent in Latin-1; in UTF-8 the same letter is the two
    // bytes C3 A9 expected below.
    definitions.SetKeyValueString("PGMFILES", "002", "Caf\xE9 items");

    struct Case {
        int mode;
        std::vector<std::string> ids;
        std::vector<std::string> titles;
    };
    for (const Case& c : {Case{CFileListDlg::ModeExport,
                               {"092", "002", "001"},
                               {"Data integration format", "Caf\xC3\xA9 items", "Departments"}},
                          Case{CFileListDlg::ModeImport, {"001", "092"}, {"Departments", "Sales data"}}}) {
        std::vector<std::string> ids, titles;
        for (const auto& entry : CFileListDlg(c.mode, 1, 0).BuildList()) {
            ids.push_back(entry.id);
            titles.push_back(entry.title);
        }
        EXPECT_EQ(ids, c.ids) << c.mode;
        EXPECT_EQ(titles, c.titles) << c.mode;
    }
    // The OES lists come from the OES definitions.
    const auto oes = CFileListDlg(CFileListDlg::ModeExport, 1, 1).BuildList();
    ASSERT_EQ(oes.size(), 7u);
    EXPECT_EQ(oes[2].id, "015");
    EXPECT_EQ(oes[2].title, "Groups");

    // Row 0 must give file 92, the first number of the rewritten key, which ties the selected row
    // to the order of the list.
    m_ui.chooseListItem(0);
    CFileListDlg picked(CFileListDlg::ModeExport, 1, 0);
    ASSERT_EQ(picked.DoModal(), ECR_ANSWER_OK);
    EXPECT_EQ(picked.GetSelectedFileNo(), 92);
}

namespace {

// Reads a CSV file as the CSV import does: up to three header lines are
// skipped, every further row becomes a record line of a program text file.
// The shipped files hold ASCII text only, so UTF-16 narrows to bytes.
bool Normalise(const fs::path& csv, const fs::path& out)
{
    int headers = 0;
    {
        const std::string text = readFile(csv);
        size_t start = 0;
        // Counts the leading header lines. A line counts if it begins with one of the letters C, H
        // or F in either case, bare or as a complete quoted field: "C" in quotes matches, while a
        // record beginning 0001 ends the count. Three characters are enough to decide, and the
        // length test guards the quoted form on a shorter last line.
        while (headers < 3 && start < text.size()) {
            const std::string line = text.substr(start, 3);
            auto kind = [](char c) { return c == 'C' || c == 'H' || c == 'F' || c == 'c' || c == 'h' || c == 'f'; };
            if (!(kind(line[0]) || (line.size() == 3 && line[0] == '"' && kind(line[1]) && line[2] == '"')))
                break;
            ++headers;
            start = text.find('\n', start);
            if (start == std::string::npos)
                break;
            ++start;
        }
    }
    std::u16string wide;
    for (char c : csv.string())
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    // The structure holds a pointer into `wide`, so that string must not change or go away while
    // the structure is in use.
    Scsv_DefsTag defs = {reinterpret_cast<const Scsv_Char*>(wide.c_str()), 4, 3, 1, 0x10001, u',', u'"', 0x0D0A, 0};
    const long handle = Scsv_Open(&defs, 0);
    if (handle < 0)
        return false;
    CTextFileWriter writer;
    if (!writer.Open(out.string().c_str()))
        return false;
    std::vector<char> buffer;
    for (int row = 0;; ++row) {
        // The size is asked anew for every row, since it determines the buffer for the next read.
        // Zero or a negative value ends the loop.
        const long size = Scsv_GetLineSize(handle);
        if (size <= 0)
            break;
        buffer.resize(static_cast<size_t>(size));
        long used = 0;
        if (Scsv_Read(handle, buffer.data(), size, &used) != 1)
            break;
        // Header rows are skipped only after they have been read, because reading is what moves on
        // to the next row.
        if (row < headers)
            continue;
        std::vector<std::string> columns;
        // The row is a chain of column heads, each followed by nLength bytes of UTF-16 text, up to
        // a head of type SCSV_COLUMN_END. The heads are copied out with memcpy because a position
        // in a byte buffer need not be aligned for the structure.
        for (size_t at = 0;;) {
            Scsv_ColumnHead head;
            std::memcpy(&head, buffer.data() + at, sizeof head);
            if (head.nType == SCSV_COLUMN_END)
                break;
            std::string column;
            // The last unit of a column is left out: with nLength 6, the units at 0 and 2 are
            // taken and the one at 4 is not. The step to the next head below still covers the full
            // length.
            for (int32_t i = 0; i + 2 < head.nLength; i += 2) {
                char16_t unit;
                std::memcpy(&unit, buffer.data() + at + sizeof head + i, 2);
                column += static_cast<char>(unit);
            }
            columns.push_back(column);
            at += sizeof head + static_cast<size_t>(head.nLength);
        }
        writer.WriteLine(columns);
    }
    Scsv_Close(handle);
    return writer.Close() == 1;
}

}  // namespace

// Every exportable file, exported and read back as the CSV import reads it,
// gives the same program file byte for byte: the export is exactly what the
// import expects.
TEST_F(ExportTest, ExportedFilesReadBackUnchanged)
{
    const auto files = ExportableFiles();
    // Guards against a loop that passes because a list came back empty or nearly so, for either
    // terminal.
    EXPECT_GT(CountOf(files, false), 5u);
    EXPECT_GT(CountOf(files, true), 5u);
    for (const auto& [oes, fileNo] : files) {
        const int dataFile = oes ? CQV700iniOesFILEINF(Model(oes), 1).IsDataFile(fileNo)
                                 : CQV700iniFILEINF(Model(oes), 1).IsDataFile(fileNo);
        const std::string before = readFile(Mainte(1, fileNo, oes));
        const fs::path csv = m_out / "file.csv";
        m_ui.choose(csv.string());
        ASSERT_EQ(CQV700csvExport(fileNo, oes ? 1 : 0).ExportExecute(), 1) << fileNo;
        const fs::path normalised = m_out / "normalised.txt";
        ASSERT_TRUE(Normalise(csv, normalised)) << fileNo;
        // The store's copy changes meanwhile; the import brings it back.
        std::string changed = before;
        // Without this change the final comparison would hold even if the import wrote nothing.
        changed[changed.size() - 4] = changed[changed.size() - 4] == 'Z' ? 'Y' : 'Z';
        writeFile(Mainte(1, fileNo, oes), changed);

        m_ui.chooseRange(1);
        // The import reads the normalised text and writes to the working copy, the same file the
        // export started from, so `before` is the expected result.
        CQV700txtImport import(fileNo, dataFile, 1, Model(oes), normalised.string().c_str(),
                               Mainte(1, fileNo, oes).string().c_str(), oes ? 1 : 0);
        ASSERT_EQ(import.ImportExecute(), 1) << fileNo << " detail " << import.GetDetailResult();
        EXPECT_EQ(readFile(Mainte(1, fileNo, oes)), before) << (oes ? "OES " : "") << fileNo;
    }
}

// A front end that knows the file (qv700) gives it in advance: nothing is
// asked, the folder is remembered as after the dialog.
TEST_F(ExportTest, AFileGivenInAdvanceIsWrittenWithoutAsking)
{
    // Store 2 is used while store 1 is active, so the check of the stored folder also shows that
    // it goes to the store given to ForStore.
    writeFile(Mainte(2, 1), "store 2's departments");
    const fs::path target = m_out / "given.csv";
    CQV700csvExport exporter = CQV700csvExport::ForStore(2, 1, 0);
    // Must be set before ExportExecute. No answers are queued in this test, and both request lists
    // have to stay empty.
    exporter.SetTargetFile(target.string());
    ASSERT_EQ(exporter.ExportExecute(), 1);
    EXPECT_EQ(readFile(target), "store 2's departments");
    EXPECT_TRUE(m_ui.fileRequests.empty());
    EXPECT_TRUE(m_ui.listRequests.empty());
    EXPECT_EQ(fs::path(StoredFolder(false, 2)), m_out);
}
