#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QV700brc/EdbRegOes.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"
#include "support/CliRun.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

using Result = qv700test::CliResult;

class Qv700Test : public DataRootTest {
protected:
    // Each call hands over the same stderr.txt, so runs within a test must follow one another and
    // not overlap.
    Result run(const std::vector<std::string>& args)
    {
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }

    // Runs qv700 with `args`, stopping it at its step `step` (the test fault
    // point QV700_TEST_POINT=stop:N) and killing it there with SIGKILL. False
    // when it ran to its end without reaching that step.
    static bool killedAtStep(const std::vector<std::string>& args, int step)
    {
        const pid_t pid = qv700test::StartCli(QV700_CLI_PATH, args, {"QV700_TEST_POINT=stop:" + std::to_string(step)});
        bool stopped = false;
        const int status = qv700test::WaitCli(pid, &stopped);
        if (!stopped) {
            EXPECT_EQ(status, 0) << "step " << step;
            return false;
        }
        qv700test::KillCli(pid);
        return true;
    }

    // The store list and every file below the database folder but the
    // database's own files.
    std::string databaseSnapshot()
    {
        std::string text = run({"stores", "list"}).out;
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(databasePath())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("QV700.db", 0) == 0 || qv700test::IsHistoryFile(entry.path()))
                continue;
            std::string line = fs::relative(entry.path(), databasePath()).string();
            if (entry.is_regular_file())
                line += "=" + qv700test::readFile(entry.path());
            files.push_back(line);
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            text += f + "\n";
        return text;
    }

    // Returns the program's output, which is the new store's number and a line end, such as "1\n".
    // The check is an EXPECT because ASSERT macros can only be used in functions returning void.
    std::string addStore(const std::string& name)
    {
        Result r = run({"stores", "add", "--name", name});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

// Whether the store database holds store `storeNo`'s register block as a new
// store gets it: registers 1 to 32, none in operation.
bool HasRegisterBlock(int storeNo)
{
    STORE_MANAGE block{};
    if (!CQV700edbRegister(storeNo).GetRegister(&block))
        return false;
    for (int i = 0; i < QV700EDB_MACHINE_MAX; ++i)
        if (block.Machine[i].StoreNo != storeNo || block.Machine[i].MachineNo != i + 1 ||
            block.Machine[i].OperateStatus != '0')
            return false;
    return true;
}

}  // namespace

// Looks for one known model of each kind. The tabs and line ends in the searched text pin it to
// whole columns, with the kind as the last one.
TEST_F(Qv700Test, ModelsListsRegisterAndOesModels)
{
    Result r = run({"models"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("301\tQV710\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tECR\n"), std::string::npos);
    EXPECT_NE(r.out.find("501\tOES70\t"), std::string::npos);
    EXPECT_NE(r.out.find("\tOES\n"), std::string::npos);
}

TEST_F(Qv700Test, StoresAreAddedListedShownAndUsed)
{
    EXPECT_EQ(run({"stores", "list"}).out, "");
    EXPECT_EQ(addStore("Main Street"), "1\n");
    Result r =
        run({"stores", "add", "--name", "Harbour", "--model", "QV710AR", "--clerk", "Ann", "--comment", "second shop"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");

    r = run({"stores", "list"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("1\tMain Street\t0\tQV710\t", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n2\tHarbour\t0\tQV710AR\tAnn\tsecond shop\t"), std::string::npos) << r.out;

    // The store's own copy of its model's definitions came with it, and its
    // register block, as the launcher's store settings write it.
    EXPECT_TRUE(fs::is_regular_file(databasePath() / "STORE002" / "ECR" / "QV710AR.INI"));
    EXPECT_TRUE(HasRegisterBlock(2));

    r = run({"stores", "show", "2"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("2\tHarbour\t", 0), 0u);

    r = run({"use", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\tHarbour\n");
}

TEST_F(Qv700Test, BadRequestsFailCleanlyAndChangeNothing)
{
    // One store exists beforehand, so the checks at the end can tell an unchanged database from an
    // emptied one.
    addStore("Only");
    struct Case {
        std::vector<std::string> args;
        // The statuses separate two kinds of mistake: "stores add" without --name is 2, because
        // the command line is incomplete, while an empty name is 1, because the request was
        // understood and refused.
        int status;
    } cases[] = {
        {{"stores", "show", "9"}, 1},
        {{"use", "9"}, 1},
        {{"stores", "add", "--name", ""}, 1},
        {{"stores", "add", "--name", std::string(41, 'x')}, 1},
        {{"stores", "add", "--name", "tab\there"}, 1},
        {{"stores", "add", "--name", "X", "--model", "NOPE"}, 1},
        {{"stores", "add", "--name", "X", "--branch", "5"}, 1},
        {{"branches", "add", "--name", ""}, 1},
        {{"stores", "add"}, 2},
        {{"stores"}, 2},
        {{"frobnicate"}, 2},
        {{"mode", "7"}, 2},
        {{"db", "restore", (fs::temp_directory_path() / "qv700-no-such-folder").string()}, 1},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (c.status == 1) {
            EXPECT_EQ(r.err.rfind("qv700: ", 0), 0u) << r.err;
            // The first line end must also be the last character, which makes the message exactly
            // one line.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
    // One line end means one store. The folder check after it catches an add that was refused only
    // after it had begun to create STORE002.
    const std::string list = run({"stores", "list"}).out;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1) << list;
    EXPECT_FALSE(fs::exists(databasePath() / "STORE002"));
}

TEST_F(Qv700Test, A65thStoreIsRefused)
{
    // Only the folders are made, with no store records, so the refusal shows that existing folders
    // take up store numbers. Names are padded to three digits: 9 gives STORE009 and 10 gives
    // STORE010.
    for (int i = 1; i <= 64; ++i)
        fs::create_directories(databasePath() / ("STORE" + std::string(i < 10 ? "00" : "0") + std::to_string(i)));
    Result r = run({"stores", "add", "--name", "One too many"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("64"), std::string::npos) << r.err;
    // The list is still empty, so the refused add left no record behind.
    EXPECT_EQ(run({"stores", "list"}).out, "");
}

TEST_F(Qv700Test, BranchesAndStoresInThem)
{
    Result r = run({"branches", "add", "--name", "North"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    r = run({"stores", "add", "--name", "Shop", "--branch", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"branches", "list"});
    EXPECT_EQ(r.out.rfind("1\tNorth\t", 0), 0u) << r.out;
    // The last column of a branch line is the number of stores in it.
    EXPECT_NE(r.out.find("\t1\n"), std::string::npos) << "one store in the branch: " << r.out;
    r = run({"stores", "show", "1"});
    EXPECT_EQ(r.out.rfind("1\tShop\t1\t", 0), 0u);

    // Using a store makes its branch the active branch too, as every program
    // reads it; the store of the second branch shows it is not left as it was.
    ASSERT_EQ(run({"branches", "add", "--name", "South"}).out, "2\n");
    // Kiosk becomes store 2 in branch 2, as Shop is store 1 in branch 1. With both numbers equal,
    // the loop below can compare each of them with `store`.
    ASSERT_EQ(run({"stores", "add", "--name", "Kiosk", "--branch", "2"}).status, 0);
    for (const int store : {1, 2}) {
        ASSERT_EQ(run({"use", std::to_string(store)}).status, 0);
        int branchNo = 0, storeNo = 0, thirdNo = 0;
        // Read inside the test process through CUserNo, not from the program's output, so it
        // checks what the `use` command left behind for other programs.
        ASSERT_EQ(CUserNo::GetActiveUser(&branchNo, &storeNo, &thirdNo), 1);
        EXPECT_EQ(storeNo, store);
        EXPECT_EQ(branchNo, store) << "store " << store;
    }
}

TEST_F(Qv700Test, UserModeIsShownAndSet)
{
    // Without an argument the command shows the mode, with one it sets it and prints the result.
    // The third call proves that the 0 was stored and not merely echoed.
    EXPECT_EQ(run({"mode"}).out, "1\n");
    EXPECT_EQ(run({"mode", "0"}).out, "0\n");
    EXPECT_EQ(run({"mode"}).out, "0\n");
}

TEST_F(Qv700Test, BackupRestoreAndClear)
{
    addStore("Kept");
    const fs::path backup = dataRoot() / "backups" / "monday";
    Result r = run({"db", "backup", backup.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Added after the backup, so a correct restore must leave it out as well as bring "Kept" back.
    addStore("Added later");
    ASSERT_EQ(run({"db", "clear"}).status, 0);
    EXPECT_EQ(run({"stores", "list"}).out, "");
    // Clearing has to remove the store folders too, not just the records. The restore below must
    // then bring back both.
    EXPECT_FALSE(fs::exists(databasePath() / "STORE001"));

    r = run({"db", "restore", backup.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"stores", "list"});
    EXPECT_EQ(r.out.rfind("1\tKept\t", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("Added later"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(databasePath() / "STORE001" / "ECR" / "QV710.INI"));
}

TEST_F(Qv700Test, DataDirOptionWinsOverTheEnvironment)
{
    const fs::path other = dataRoot() / "other-root";
    Result r = run({"--data-dir", other.string(), "stores", "add", "--name", "Elsewhere"});
    ASSERT_EQ(r.status, 0) << r.err;
    // An empty list in the default root proves that the add went to the other root alone; the next
    // line finds the store there.
    EXPECT_EQ(run({"stores", "list"}).out, "");
    EXPECT_EQ(run({"--data-dir", other.string(), "stores", "list"}).out.rfind("1\tElsewhere\t", 0), 0u);
}

TEST_F(Qv700Test, DefsShowsTheRecordLayoutOfAStoresFile)
{
    addStore("Shop");
    // Replaces the store's definitions with a small layout whose results can be worked out by
    // hand: one file with three fields, of which only the first two are marked P.
    qv700test::writeFile(databasePath() / "STORE001" / "ECR" / "QV710.INI",
                         "[FIELD_INF]\r\nCHARFIELDS=1\r\nPRICEFIELDS=2\r\n"
                         "[FIELD_TITLES]\r\n001=\"Name\"\r\n002=\"Price\"\r\n"
                         "[FILE0001]\r\nALL_FIELD_NUM=3\r\nPGM_FIELD_NUM=2\r\n"
                         "F01N=1,P\r\nF01L=12\r\nF02N=2,P\r\nF02L=4\r\nF02M=99\r\nF02E=OFF\r\n"
                         "F03N=7\r\nF03L=1\r\n");
    Result r = run({"defs", "1", "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Field 2 shows how a line comes about: F02N=2 and F02L=4 give item 2 and length 4, title 002
    // gives "Price", and F02M=99 is filled up on the left to FFFFFF99. Field 3 is not marked P, so
    // its last three columns are dashes.
    EXPECT_EQ(r.out,
              "1\t1\t12\t1\t2\tName\t1\t1\tFFFFFFFFFFFF\n"
              "2\t2\t4\t0\t3\tPrice\t0\t1\tFFFFFF99\n"
              "3\t7\t1\t0\t0\t\t-\t-\t-\n");

    EXPECT_EQ(run({"defs", "5", "--store", "1"}).status, 1);  // no layout for file 5
    EXPECT_EQ(run({"defs", "1"}).status, 1);                  // no active store
    run({"use", "1"});
    // `r` still holds the output for "--store 1", so this checks that leaving the option out means
    // the active store.
    EXPECT_EQ(run({"defs", "1"}).out, r.out);
    EXPECT_EQ(run({"defs", "1", "--oes"}).status, 1);  // the store has no OES model
}

TEST_F(Qv700Test, RecordsPrintValuesAsPeopleReadThemWithSecretsMasked)
{
    addStore("Shop");
    Result clerks = run({"records", "20", "--store", "1", "--to", "2"});
    ASSERT_EQ(clerks.status, 0) << clerks.err;
    EXPECT_EQ(clerks.out,
              "No.\tName\tSecret code\tDrawer number\tTraining clerk\tManager rights\n"
              "1\tManager\t****\t1\tNO\tYES\n"
              "2\tSupervisor\t****\t1\tNO\tYES\n");
    ASSERT_EQ(run({"item", "set", "20", "2", "2", "4711", "--store", "1"}).status, 0);
    EXPECT_NE(run({"records", "20", "--store", "1", "--from", "2", "--to", "2", "--show-secrets"})
                  .out.find("2\tSupervisor\t4711\t"),
              std::string::npos);
    // item get stays in clear: a single value asked for.
    EXPECT_EQ(run({"item", "get", "20", "2", "2", "--store", "1"}).out, "4711\n");

    Result plus = run({"records", "2", "--store", "1", "--from", "1", "--to", "1"});
    ASSERT_EQ(plus.status, 0) << plus.err;
    EXPECT_EQ(plus.out.substr(plus.out.find('\n') + 1, 61),
              "1\tWhole Milk 0.5L\t1.09\t2\tNO\t5\tNO\tNO\tNO\tDairy\tChilled\t-\t(none)");
    Result general = run({"records", "39", "--store", "1"});
    EXPECT_NE(general.out.find("\n1\t2\tVAT\tDay/month/year\tYES\tNone\tEUR\t"), std::string::npos) << general.out;
    EXPECT_NE(run({"records", "12", "--store", "1"}).out.find("\n1\tInclusive\t20.0000%\tRound off\t0.00\tNO\t"),
              std::string::npos);

    Result none = run({"records", "20", "--store", "1", "--from", "21"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "qv700: There is no record 21: program file 20 has 20 records.\n");
    EXPECT_EQ(run({"records", "4711", "--store", "1"}).status, 1);
    EXPECT_EQ(run({"records", "20"}).status, 1);  // no active store
}

TEST_F(Qv700Test, FilesListsTheProgramFilesOfAStore)
{
    addStore("Shop");
    const fs::path store = databasePath() / "STORE001" / "ECR";
    fs::remove_all(store / "MAINTE");  // the shipped programming is not what this test is about
    qv700test::writeFile(store / "QV710.INI",
                         "[PGMFILES]\r\n001=\"Departments\"\r\n012=\"Tax table\"\r\n[FILE_INF]\r\nDATAFILES=12\r\n");
    qv700test::writeFile(store / "MAINTE" / "FILE001P.TXT",
                         "\"C\",\"n:P0001:\"\r\n0001,\"FOOD\"\r\n0002,\"DRINK\"\r\n");
    Result r = run({"files", "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The columns are file number, title, record count, a missing flag and the path. File 1 counts
    // 2 records, as its "C" line is not one; file 12 was never written and shows 0 records and
    // flag 1, yet still gets its path.
    EXPECT_EQ(r.out, "1\tDepartments\t2\t0\t" + (store / "MAINTE" / "FILE001P.TXT").string() + "\n" +
                         "12\tTax table\t0\t1\t" + (store / "MAINTE" / "FILE012P.TXT").string() + "\n");
    EXPECT_EQ(run({"files", "--store", "4"}).status, 1);
}

TEST_F(Qv700Test, ItemsAreReadAndWrittenInTheStoresWorkingCopy)
{
    addStore("Shop");
    run({"use", "1"});
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    const std::string before = qv700test::readFile(plus);

    // The three numbers are file, item and record, here file 2, item 2, record 5.
    Result r = run({"item", "get", "2", "2", "5"});  // unit price of PLU 5
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string shippedPrice = r.out;
    ASSERT_EQ(run({"item", "set", "2", "2", "5", "1299"}).status, 0);
    EXPECT_EQ(run({"item", "get", "2", "2", "5"}).out, "1299\n");
    // The default must still be the value read before the edit, so setting an item changes the
    // working copy and leaves the default alone.
    EXPECT_EQ(run({"item", "get", "2", "2", "5", "--default"}).out, shippedPrice);

    ASSERT_EQ(run({"item", "set", "2", "1", "5", "Caf\xC3\xA9 \xE2\x82\xAC"}).status, 0);  // UTF-8 in, code page stored
    EXPECT_EQ(run({"item", "get", "2", "1", "5"}).out, "Caf\xC3\xA9 \xE2\x82\xAC\n");
    ASSERT_EQ(run({"item", "set", "2", "4", "5", "1"}).status, 0);  // open PLU: yes
    EXPECT_EQ(run({"item", "get", "2", "4", "5"}).out, "1\n");

    // Refused values leave the file exactly as it was.
    const std::string edited = qv700test::readFile(plus);
    // The edits keep the file's size because values are stored at a fixed width: a price of 1299
    // is padded with zeros and a name with blanks.
    EXPECT_EQ(edited.size(), before.size());
    // Each row is file, item, record and value. All but the last aim at an existing item of PLU 5,
    // so it is the value that has to be refused.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"2", "2", "5", "1234567"},              // more digits than the price holds
             {"2", "2", "5", "-5"},                   // no signs
             {"2", "2", "5", "12a"},                  //
             {"2", "4", "5", "2"},                    // yes/no takes 0 or 1
             {"2", "3", "5", "4"},                    // tax status not in its list
             {"2", "1", "5", "A name far too long"},  // 16 characters at most
             {"2", "1", "5", "Omega \xCE\xA9"},       // no Greek in the model's code page
             {"2", "1", "5", "say \"hi\""},
             {"2", "99", "5", "1"},  // no such item
         }) {
        std::vector<std::string> args{"item", "set"};
        args.insert(args.end(), bad.begin(), bad.end());
        Result refused = run(args);
        EXPECT_EQ(refused.status, 1) << bad[3];
        // Compared with `==` inside EXPECT_TRUE, so a failure does not print two whole program
        // files.
        EXPECT_TRUE(qv700test::readFile(plus) == edited) << "changed by " << bad[3];
    }
}

TEST_F(Qv700Test, ItemListsAndCellEditsAsTheItemEditorHasThem)
{
    addStore("Shop");
    run({"use", "1"});
    Result r = run({"items", "list", "P", "--header"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("No.\tName\tPrice\t", 0), 0u) << r.out.substr(0, 200);
    EXPECT_NE(r.out.find("\n00001\tWhole Milk 0.5L\t1.09\t"), std::string::npos);
    // 1,000 records and the heading line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1001);

    // A price for PLUs 2, 5 and 7 to 9, by the column's title, as typed into a cell.
    ASSERT_EQ(run({"items", "set", "P", "2,5,7-9", "price", "2.50"}).status, 0);
    r = run({"items", "list", "P"});
    for (const char* record : {"00002", "00005", "00007", "00008", "00009"})
        EXPECT_NE(r.out.find(std::string("\n") + record + "\t"), std::string::npos);
    // Cuts out the row of one record without its line end. `r` is captured by reference, so the
    // lambda reads the latest listing, including the one taken after the archive is opened near
    // the end.
    const auto line = [&](const std::string& record) {
        const size_t at = r.out.find(record + "\t");
        return r.out.substr(at, r.out.find('\n', at) - at);
    };
    EXPECT_NE(line("00005").find("\t2.50\t"), std::string::npos) << line("00005");
    // Record 6 lies between the listed 5 and 7-9, so a list wrongly taken as one range would show
    // here.
    EXPECT_EQ(line("00006").find("\t2.50\t"), std::string::npos);
    // The edited record took the day stamp; the menu update stamp came with the save.
    EXPECT_NE(run({"item", "get", "2", "11", "2"}).out, "0\n");
    EXPECT_NE(run({"item", "get", "36", "1", "1"}).out, "000000011226\n");

    // A department name by item number, a tax status by its text.
    ASSERT_EQ(run({"items", "set", "S", "3", "1", "Fish"}).status, 0);
    // A column can be given by number or by title, and case does not matter in titles or in choice
    // texts: "vat rate 1" is listed as "VAT rate 1".
    ASSERT_EQ(run({"items", "set", "S", "3", "tax status", "vat rate 1"}).status, 0);
    EXPECT_NE(run({"items", "list", "S"}).out.find("\n00003\tFish\t0.00\tVAT rate 1\t"), std::string::npos);

    // Refused requests change nothing.
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    // Taken after the successful edits, so each refused request is compared with the file as it
    // stands now.
    const std::string before = qv700test::readFile(plus);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"P", "1", "price", "1.505"},          // more decimals than prices have
             {"P", "1", "price", "12345.00"},       // more digits than the price holds
             {"P", "1", "name", "Fish, fresh"},     // a comma would break the record
             {"P", "1", "name", "Omega \xCE\xA9"},  // not in the model's code page
             {"P", "1", "tax status", "1"},         // shown, not edited in a PLU's cell
             {"P", "1", "colour", "red"},           // no such column
             {"P", "1001", "price", "1"},           // beyond the list
             {"P", "3-1", "price", "1"},            // not a list of records
         }) {
        std::vector<std::string> args{"items", "set"};
        args.insert(args.end(), bad.begin(), bad.end());
        Result refused = run(args);
        EXPECT_EQ(refused.status, 1) << bad[1] << " " << bad[2] << " " << bad[3];
        EXPECT_FALSE(refused.err.empty());
        EXPECT_TRUE(qv700test::readFile(plus) == before) << "changed by " << bad[3];
    }
    // An unknown list letter is a wrong command line, status 2, unlike a bad value for a known
    // list, which is status 1.
    EXPECT_EQ(run({"items", "list", "X"}).status, 2);

    // The change goes to the register with the archive and comes back from it.
    const std::string archive = (dataRoot() / "shop.crp").string();
    ASSERT_EQ(run({"archive", "save", archive}).status, 0);
    // A different price is set after saving, so 2.50 can come back only from the archive.
    ASSERT_EQ(run({"items", "set", "P", "5", "price", "9.99"}).status, 0);
    ASSERT_EQ(run({"archive", "open", archive}).status, 0);
    r = run({"items", "list", "P"});
    EXPECT_NE(line("00005").find("\t2.50\t"), std::string::npos) << line("00005");
}

TEST_F(Qv700Test, TaxTableIsShownAndChangedAsTheEditorDoes)
{
    addStore("Shop");
    run({"use", "1"});
    Result r = run({"tax", "show"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The shipped table: four rows of number, type, rate and rounding, with rates written to four
    // decimals.
    EXPECT_EQ(r.out,
              "1\tinclusive\t20.0000\tround-off\n2\tinclusive\t10.0000\tround-off\n"
              "3\tinclusive\t5.5000\tround-off\n4\tinclusive\t0.0000\tround-off\n");
    // Changes all three settings of a row at once. The percent sign is accepted and the rate is
    // shown as 7.5000.
    ASSERT_EQ(run({"tax", "set", "2", "--type", "exclusive", "--rate", "7.5%", "--fraction", "round-up"}).status, 0);
    EXPECT_NE(run({"tax", "show"}).out.find("2\texclusive\t7.5000\tround-up\n"), std::string::npos);

    // Row 3 worked out from a tax table: its type changes only with --clear-table.
    ASSERT_EQ(run({"item", "set", "12", "11", "1", "2"}).status, 0);
    // Set through the plain item command to put data behind row 3. This item must read 0 again
    // once --clear-table has been used.
    ASSERT_EQ(run({"item", "set", "12", "43", "1", "7"}).status, 0);
    EXPECT_NE(run({"tax", "show"}).out.find("3\tother\t"), std::string::npos);
    const fs::path file = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE012P.TXT";
    const std::string before = qv700test::readFile(file);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"3", "--type", "inclusive"},  // would delete the table: needs --clear-table
             {"3", "--rate", "5"},          // a table-based rate has no rate of its own
             {"1", "--rate", "12345"},      // four digits before the point at most
             {"1", "--rate", "1.23456"},    // four after it
             {"1", "--rate", "-1"},
         }) {
        std::vector<std::string> args{"tax", "set"};
        args.insert(args.end(), bad.begin(), bad.end());
        Result refused = run(args);
        EXPECT_EQ(refused.status, 1) << bad[1] << " " << bad[2];
        EXPECT_FALSE(refused.err.empty());
        EXPECT_TRUE(qv700test::readFile(file) == before) << bad[2];
    }
    // The table has four rows, so row 5 counts as a wrong command line and not as a refused value.
    EXPECT_EQ(run({"tax", "set", "5", "--rate", "1"}).status, 2);
    ASSERT_EQ(run({"tax", "set", "3", "--type", "inclusive", "--clear-table"}).status, 0);
    // Row 3 is back at its shipped rate of 5.5000, so turning it into a table row and back did not
    // lose the rate.
    EXPECT_NE(run({"tax", "show"}).out.find("3\tinclusive\t5.5000\t"), std::string::npos);
    EXPECT_EQ(run({"item", "get", "12", "43", "1"}).out, "0\n");

    // The table goes to the register with the archive and comes back from it.
    const std::string shown = run({"tax", "show"}).out;
    const std::string archive = (dataRoot() / "tax.crp").string();
    ASSERT_EQ(run({"archive", "save", archive}).status, 0);
    // Alters row 1 after saving, so that opening the archive has something to put right.
    ASSERT_EQ(run({"tax", "set", "1", "--rate", "1"}).status, 0);
    ASSERT_EQ(run({"archive", "open", archive}).status, 0);
    EXPECT_EQ(run({"tax", "show"}).out, shown);
}

TEST_F(Qv700Test, ArchivesAreSavedInspectedAndOpened)
{
    addStore("Shop");
    run({"use", "1"});
    const fs::path crp = dataRoot() / "card" / "PGM.crp";
    fs::create_directories(crp.parent_path());
    Result r = run({"archive", "save", crp.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run({"archive", "save", crp.string()}).status, 1);  // no silent replace
    ASSERT_EQ(run({"archive", "save", crp.string(), "--force"}).status, 0);

    r = run({"archive", "inspect", crp.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("#\tQV710\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n2\t1000\t"), std::string::npos) << r.out;  // 1,000 PLUs

    // An edit after the save is undone by opening the archive.
    const std::string price = run({"item", "get", "2", "2", "7"}).out;
    ASSERT_EQ(run({"item", "set", "2", "2", "7", "4242"}).status, 0);
    r = run({"archive", "open", crp.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run({"item", "get", "2", "2", "7"}).out, price);
    const std::string shown = run({"stores", "show", "1"}).out;
    EXPECT_EQ(shown.substr(shown.size() - 2), "1\n") << shown;  // data counts as loaded
    EXPECT_TRUE(HasRegisterBlock(1));                           // store 1 made afresh by the open has its registers
}

TEST_F(Qv700Test, BadArchivesAreRefusedAndChangeNothing)
{
    addStore("Shop");
    run({"use", "1"});
    run({"mode", "0"});  // single store: an open would reset the database first
    const fs::path crp = dataRoot() / "PGM.crp";
    ASSERT_EQ(run({"archive", "save", crp.string()}).status, 0);
    const std::string good = qv700test::readFile(crp);
    // This edit is not in the saved archive. If a refused open had already written some of its
    // data, 4242 would be gone.
    ASSERT_EQ(run({"item", "set", "2", "2", "7", "4242"}).status, 0);
    const std::string stores = run({"stores", "list"}).out;

    const fs::path bad = dataRoot() / "BAD.crp";
    std::string damaged = good;
    // XOR with a value other than zero is certain to change the byte. The length stays the same,
    // so the damage has to be noticed from the content.
    damaged[damaged.size() / 2] ^= 0x55;
    // Three kinds of bad input: an archive cut to a third, one with a single wrong byte, and a
    // file that never was one.
    for (const std::string& content : {good.substr(0, good.size() / 3), damaged, std::string("not an archive")}) {
        qv700test::writeFile(bad, content);
        EXPECT_EQ(run({"archive", "inspect", bad.string()}).status, 1);
        Result r = run({"archive", "open", bad.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(run({"stores", "list"}).out, stores);
        EXPECT_EQ(run({"item", "get", "2", "2", "7"}).out, "4242\n");
    }
    EXPECT_EQ(run({"archive", "open", (dataRoot() / "missing.crp").string()}).status, 1);
}

TEST_F(Qv700Test, DiffListsTheChangedFieldsAndTellsSameByItsStatus)
{
    addStore("Shop");
    run({"use", "1"});
    const std::string saved = (dataRoot() / "saved.crp").string();
    ASSERT_EQ(run({"archive", "save", saved}).status, 0);
    Result r = run({"diff", saved, "store:1", "--exit-code"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "same\n");

    ASSERT_EQ(run({"items", "set", "P", "3", "Price", "1.99"}).status, 0);
    r = run({"diff", saved, "store:1", "--exit-code"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.rfind("2\tPLUs\t3\tButter 250g\tUnit price\t1.39\t1.99\n", 0), 0u) << r.out;
    EXPECT_EQ(run({"diff", saved, "store:1"}).status, 0);  // a difference is no failure without --exit-code
    // The price and the edit's two day stamps; the menu update stamp.
    EXPECT_EQ(run({"diff", saved, "store:1", "--summary"}).out, "2\tPLUs\t1\t3\n36\tMenu information\t1\t1\n");

    // Secrets masked unless asked for; two stores' working files.
    addStore("Other");
    ASSERT_EQ(run({"item", "set", "20", "2", "2", "4711", "--store", "2"}).status, 0);
    r = run({"diff", "store:1", "store:2"});
    EXPECT_NE(r.out.find("\n20\tClerks\t2\tSupervisor\tSecret code\t****\t****\n"), std::string::npos) << r.out;
    r = run({"diff", "store:1", "store:2", "--show-secrets"});
    EXPECT_NE(r.out.find("\n20\tClerks\t2\tSupervisor\tSecret code\t0\t4711\n"), std::string::npos) << r.out;

    // A source that cannot be read: 2 with --exit-code, 1 without.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"diff", (dataRoot() / "missing.crp").string(), "store:1"},
             {"diff", saved, "store:9"},
             {"diff", saved, "store:x"},
         }) {
        std::vector<std::string> args = bad;
        args.push_back("--exit-code");
        r = run(args);
        EXPECT_EQ(r.status, 2) << bad[1] << " " << bad[2];
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(run(bad).status, 1) << bad[1] << " " << bad[2];
    }
}

TEST_F(Qv700Test, CsvExportWritesTheStoresProgramFile)
{
    addStore("Shop");
    const fs::path csv = dataRoot() / "out" / "plu.csv";
    fs::create_directories(csv.parent_path());
    Result r = run({"csv", "export", "2", csv.string(), "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The export is a byte-for-byte copy of the program file. No store was made active here, so
    // --store alone selects it.
    EXPECT_TRUE(qv700test::readFile(csv) ==
                qv700test::readFile(databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT"));
    EXPECT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1"}).status, 1);  // no silent replace
    EXPECT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1", "--force"}).status, 0);
    EXPECT_EQ(run({"csv", "export", "77", (dataRoot() / "x.csv").string(), "--store", "1"}).status, 1);
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(dataRoot() / "x.csv"));
}

TEST_F(Qv700Test, CsvImportReplacesTheProgramFileOrNothing)
{
    addStore("Shop");
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    const fs::path csv = dataRoot() / "plu.csv";
    ASSERT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1"}).status, 0);
    const std::string price = run({"item", "get", "2", "2", "1", "--store", "1"}).out;

    // A spreadsheet edit: PLU 1 gets a new price, the file gets LF line ends.
    std::string text = qv700test::readFile(csv);
    // Finds the line end before record 1; the search text includes it so that the number is
    // matched only at the start of a row.
    const size_t at = text.find("\r\n00001,");
    ASSERT_NE(at, std::string::npos);
    // A row looks like 00001,"name","price". Starting after the line end, the inner find stops at
    // the ," before the name and the outer one at the ," before the price; adding 2 lands on the
    // first digit of the price.
    const size_t priceAt = text.find(",\"", text.find(",\"", at + 2) + 2) + 2;
    // Eight digits replace eight, so the rest of the row keeps its place.
    text.replace(priceAt, 8, "00000222");
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    qv700test::writeFile(csv, lf);
    Result r = run({"csv", "import", "2", csv.string(), "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The import reports the file number and how many records it took.
    EXPECT_EQ(r.out, "2\t1000\n");
    EXPECT_EQ(run({"item", "get", "2", "2", "1", "--store", "1"}).out, "222\n");
    // Guards the check above: had the price been 222 from the start, it would prove nothing.
    EXPECT_NE(price, "222\n");

    // A broken CSV changes nothing.
    const std::string before = qv700test::readFile(plus);
    // The good rows come first and the broken one last, so the import must find the error before
    // it replaces anything.
    qv700test::writeFile(csv, lf + "01001,\"a quote that never closes\n");
    r = run({"csv", "import", "2", csv.string(), "--store", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(qv700test::readFile(plus) == before);
    EXPECT_EQ(run({"csv", "import", "2", (dataRoot() / "none.csv").string(), "--store", "1"}).status, 1);
}

// A data folder whose path leaves no room for a program file's name within
// 260 bytes: the import says so and fails, rather than report a count.
TEST_F(Qv700Test, CsvImportWithoutAPathForTheProgramFileFailsWithItsReason)
{
    addStore("Shop");
    const fs::path csv = dataRoot() / "clerks.csv";
    ASSERT_EQ(run({"csv", "export", "20", csv.string(), "--store", "1"}).status, 0);
    const fs::path file = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE020P.TXT";
    const std::string before = qv700test::readFile(file);

    // The same data root under a name of 225 bytes: the store's folders fit,
    // "/FILE020P.TXT" after them does not.
    const std::string base = (dataRoot() / "").string();
    const fs::path longRoot = base + std::string(225 - base.size() - 5, 'x') + "/root";
    ASSERT_EQ(longRoot.string().size(), 225u);
    fs::create_directories(longRoot.parent_path());
    fs::create_directory_symlink(dataRoot(), longRoot);
    Result r = run({"--data-dir", longRoot.string(), "csv", "import", "20", csv.string(), "--store", "1"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
    EXPECT_TRUE(qv700test::readFile(file) == before);
}

// For spreadsheet users the export writes a first row of field titles, which
// the import skips; a value that does not fit is refused naming its row and
// column, and the program file stays as it was.
TEST_F(Qv700Test, CsvTitlesRowAndValuesThatDoNotFit)
{
    addStore("Shop");
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    const fs::path csv = dataRoot() / "plu.csv";
    const std::string before = qv700test::readFile(plus);
    ASSERT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1", "--titles"}).status, 0);
    const std::string text = qv700test::readFile(csv);
    // The three quoted titles and their two commas are 25 characters: 5 + 1 + 6 + 1 + 12.
    EXPECT_EQ(text.substr(0, 25), "\"No.\",\"Name\",\"Unit price\"");
    // Past the titles row, the export equals the program file byte for byte.
    EXPECT_TRUE(text.substr(text.find("\r\n") + 2) == before);
    const std::vector<std::string> import = {"csv", "import", "2", csv.string(), "--store", "1"};
    Result r = run(import);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(qv700test::readFile(plus) == before);

    // Row 6: the titles, three header lines, records 1 and 2.
    std::string edited = text;
    const std::string record2 = "00002,\"Skim Milk 0.5L  \",\"00000099\",";
    ASSERT_NE(edited.find(record2), std::string::npos);
    // The short number "2" and the unpadded name are changed as well, but the error has to name
    // the price "9X".
    edited.replace(edited.find(record2), record2.size(), "2,\"Skim Milk 0.5L\",9X,");
    qv700test::writeFile(csv, edited);
    r = run(import);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Row 6, column \"Unit price\": \"9X\" is not a number."), std::string::npos) << r.err;
    EXPECT_TRUE(qv700test::readFile(plus) == before);
}

// A store database that cannot be read (a full disk, a damaged file) is said
// to be so, with its reason: never "There is no store" or an empty list.
TEST_F(Qv700Test, UnreadableStoreDatabaseIsReportedNotTakenForNoStore)
{
    addStore("Shop");
    ASSERT_EQ(run({"use", "1"}).status, 0);
    const fs::path db = databasePath() / "QV700.db";
    const fs::path csv = dataRoot() / "plu.csv";
    // Exported while the database is still readable, so that the import below has a proper CSV and
    // can fail only because of the database.
    ASSERT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1"}).status, 0);
    const struct {
        const char* why;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*spoil)(const fs::path&);
    } cases[] = {
        // Tests may run as root, where no permission keeps a reader out.
        {"a folder in its place",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
        {"damaged", [](const fs::path& file) { qv700test::writeFile(file, std::string(8192, 'x')); }},
    };
    // The list mixes commands that read with ones that write. Each has at least two words, as the
    // failure messages use command[1].
    const std::vector<std::vector<std::string>> commands = {
        {"stores", "list"},
        {"stores", "show", "1"},
        {"branches", "list"},
        {"item", "set", "2", "1", "1", "X", "--store", "1"},
        {"csv", "import", "2", csv.string(), "--store", "1"},
        {"archive", "save", (dataRoot() / "a.crp").string()},
        {"stores", "add", "--name", "Other"},
    };
    for (const auto& c : cases) {
        // remove_all also clears away the folder that the case before may have left in the file's
        // place.
        fs::remove_all(db);
        // These are SQLite's side files. Left in place, they would belong to a database that is no
        // longer there and could affect what is read.
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(db.string() + suffix);
        c.spoil(db);
        const std::string before = fs::is_regular_file(db) ? qv700test::readFile(db) : "";
        for (const auto& command : commands) {
            Result r = run(command);
            EXPECT_EQ(r.status, 1) << c.why << ": " << command[0] << " " << command[1];
            EXPECT_NE(r.err.find("The store database could not be read ("), std::string::npos)
                << c.why << ": " << command[0] << " " << command[1] << ": " << r.err;
            EXPECT_EQ(r.err.find("There is no store"), std::string::npos) << r.err;
        }
        // `before` is empty when a folder stands in for the database. For the damaged file, the
        // bytes must stay as they were: no command may replace it with a new database.
        if (!before.empty()) {
            EXPECT_TRUE(qv700test::readFile(db) == before) << c.why;
        }
        EXPECT_FALSE(fs::exists(dataRoot() / "a.crp"));
    }
}

// A CSV import killed at any of its steps leaves the program file exactly as
// it was or exactly as imported; the next start removes what the import left.
TEST_F(Qv700Test, CsvImportKilledAtAnyStepLeavesTheOldOrTheNewFile)
{
    addStore("Shop");
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    const fs::path csv = dataRoot() / "plu.csv";
    ASSERT_EQ(run({"csv", "export", "2", csv.string(), "--store", "1"}).status, 0);
    std::string text = qv700test::readFile(csv);
    const size_t at = text.find("\r\n00001,");
    ASSERT_NE(at, std::string::npos);
    text.replace(text.find(",\"", text.find(",\"", at + 2) + 2) + 2, 8, "00000222");
    qv700test::writeFile(csv, text);
    const std::vector<std::string> import = {"csv", "import", "2", csv.string(), "--store", "1"};

    const std::string old = qv700test::readFile(plus);
    // An undisturbed import comes first and supplies the "new" content that the killed runs are
    // compared with.
    ASSERT_EQ(run(import).status, 0);
    const std::string imported = qv700test::readFile(plus);
    // If old and new were the same, the checks in the loop could not fail.
    ASSERT_NE(imported, old);

    int killed = 0;
    // Ends at the first step number the import does not reach; 50 is only a bound that keeps the
    // loop finite.
    for (int step = 1; step < 50; ++step) {
        // The old content is put back each round, so imported content afterwards comes from this
        // round and not from an earlier one.
        qv700test::writeFile(plus, old);
        if (!killedAtStep(import, step)) {
            EXPECT_TRUE(qv700test::readFile(plus) == imported);
            break;
        }
        ++killed;
        // Read before the program starts again, so it shows the bare effect of the kill: already
        // here a mixture of old and new is a failure.
        const std::string left = qv700test::readFile(plus);
        EXPECT_TRUE(left == old || left == imported) << "killed at step " << step;
        // The next start settles the import that was cut short.
        ASSERT_EQ(run({"files", "--store", "1"}).status, 0);
        const std::string settled = qv700test::readFile(plus);
        EXPECT_TRUE(settled == old || settled == imported) << "killed at step " << step;
        // The finished or undone import must also have removed its .BAK file.
        for (const auto& entry : fs::directory_iterator(plus.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".BAK"), std::string::npos)
                << entry.path() << " left after step " << step;
    }
    // Without this the test would pass even if the program ignored the stop setting, since the
    // loop would then end in its first round with nothing killed.
    EXPECT_GE(killed, 3);
}

// A database restore killed at any of its steps leaves, once the next start
// has settled it, exactly the old database or exactly the restored one: store
// records and every file of the store folders.
TEST_F(Qv700Test, DbRestoreKilledAtAnyStepLeavesTheOldOrTheNewDatabase)
{
    addStore("Kept");
    const fs::path restored = dataRoot() / "backups" / "restored";
    const fs::path current = dataRoot() / "backups" / "current";
    ASSERT_EQ(run({"db", "backup", restored.string()}).status, 0);
    addStore("Added later");
    addStore("And another");
    qv700test::writeFile(databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT", "changed since");
    ASSERT_EQ(run({"db", "backup", current.string()}).status, 0);

    auto snapshot = [&] { return databaseSnapshot(); };
    const std::string old = snapshot();
    ASSERT_EQ(run({"db", "restore", restored.string()}).status, 0);
    const std::string fresh = snapshot();
    ASSERT_NE(fresh, old);

    int killed = 0;
    for (int step = 1; step < 50; ++step) {
        ASSERT_EQ(run({"db", "restore", current.string()}).status, 0);
        ASSERT_EQ(snapshot(), old);
        if (!killedAtStep({"db", "restore", restored.string()}, step)) {
            EXPECT_EQ(snapshot(), fresh);
            break;
        }
        ++killed;
        const std::string left = snapshot();  // the next start settles the restore
        EXPECT_TRUE(left == old || left == fresh) << "killed at step " << step << ":\n" << left;
    }
    // Three store folders aside, one in, and the records.
    EXPECT_GE(killed, 5);
}

// A database clear killed at any of its steps leaves, once the next start has
// settled it, exactly the old database or exactly the cleared one.
TEST_F(Qv700Test, DbClearKilledAtAnyStepLeavesTheOldOrTheClearedDatabase)
{
    addStore("Kept");
    addStore("Second");
    addStore("Third");
    const fs::path saved = dataRoot() / "backups" / "saved";
    ASSERT_EQ(run({"db", "backup", saved.string()}).status, 0);

    auto snapshot = [&] { return databaseSnapshot(); };
    const std::string old = snapshot();
    ASSERT_EQ(run({"db", "clear"}).status, 0);
    const std::string cleared = snapshot();
    ASSERT_NE(cleared, old);

    int killed = 0;
    for (int step = 1; step < 50; ++step) {
        ASSERT_EQ(run({"db", "restore", saved.string()}).status, 0);
        ASSERT_EQ(snapshot(), old);
        if (!killedAtStep({"db", "clear"}, step)) {
            EXPECT_EQ(snapshot(), cleared);
            break;
        }
        ++killed;
        const std::string left = snapshot();  // the next start settles the clear
        EXPECT_TRUE(left == old || left == cleared) << "killed at step " << step << ":\n" << left;
    }
    // Three store folders aside, and the records.
    EXPECT_GE(killed, 4);
}

// The backup folder is kept as a full path: another program, started in
// another working folder, finds the same folder.
TEST_F(Qv700Test, DbBackupAndRestoreKeepTheFolderAsAFullPath)
{
    addStore("Shop");
    const fs::path work = dataRoot() / "work";
    fs::create_directories(work);
    const fs::path was = fs::current_path();
    fs::current_path(work);
    const Result backup = run({"db", "backup", "backups/mine"});
    char kept[QV700_PATH_BUF] = {};
    CBasePath::GetBackupFolder(kept);
    const std::string afterBackup = kept;
    const Result restore = run({"db", "restore", "backups/mine"});
    CBasePath::GetBackupFolder(kept);
    fs::current_path(was);
    ASSERT_EQ(backup.status, 0) << backup.err;
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(fs::is_regular_file(work / "backups" / "mine" / "QV700.db"));
    EXPECT_TRUE(fs::path(afterBackup).is_absolute()) << afterBackup;
    EXPECT_TRUE(fs::equivalent(afterBackup, work / "backups" / "mine")) << afterBackup;
    EXPECT_TRUE(fs::path(kept).is_absolute()) << kept;
    EXPECT_TRUE(fs::equivalent(kept, work / "backups" / "mine")) << kept;
}

// A program file that cannot be read is reported as such, not as a value that
// does not fit.
TEST_F(Qv700Test, UnreadableProgramFileIsReportedNotTakenForABadValue)
{
    addStore("Shop");
    const fs::path plus = databasePath() / "STORE001" / "ECR" / "MAINTE" / "FILE002P.TXT";
    const struct {
        const char* why;
        void (*spoil)(const fs::path&);
        // Part of the message expected for this case, so that the three causes are told apart and
        // not just reported alike.
        const char* reason;
    } cases[] = {
        {"missing", [](const fs::path& file) { fs::remove(file); }, "it is missing"},
        {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); }, "it is not a file"},
        {"damaged", [](const fs::path& file) { qv700test::writeFile(file, "garbage\r\n"); }, "do not match the layout"},
    };
    for (const auto& c : cases) {
        // Clears what the case before left, be it a file or a folder. In the "missing" case the
        // file is then already gone, and fs::remove simply returns false for a path that does not
        // exist.
        fs::remove_all(plus);
        c.spoil(plus);
        // The price 5 would fit, so a failure can come only from the file.
        Result r = run({"item", "set", "2", "2", "1", "5", "--store", "1"});
        EXPECT_EQ(r.status, 1) << c.why;
        EXPECT_NE(r.err.find("could not be read (" + std::string()), std::string::npos) << c.why << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.why << ": " << r.err;
        // The error must not also blame the value, which would send the user after the wrong
        // cause.
        EXPECT_EQ(r.err.find("does not fit"), std::string::npos) << c.why << ": " << r.err;
    }
}
