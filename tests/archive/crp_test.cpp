// Archive save and open of the active store (CQV700cmnCrp, CQV700cmnCrz),
// against the stand-in converter: the save dialog, the open in both kinds of
// user mode, and archives that are refused before anything changes.

#include "QV700crp/Crp.h"
#include "ArchiveFixture.h"
#include "basekit/PgmHandle.h"
#include "rdl/PgmChange.h"

using namespace archivetest;

namespace {

// Changes a few values so that an open cannot pass by leaving the shipped
// files in place: a department name, a PLU price, a logo row.
void EditStore(int storeNo, const char* model)
{
    // Bound to the paths of the given store, so the edit works whichever store is active.
    CPgmHandle h;
    ASSERT_EQ(h.SetIniFilePath(Definitions(storeNo, model).c_str()), 1);
    ASSERT_EQ(h.SetPgmFilePath(Mainte(storeNo).c_str()), 1);
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(h.GetPGMItemFindData(&find, 1, 1, 3), 1);
    ASSERT_EQ(h.SetPGMItem(&find, 3, "Edited", 6), 1);
    ASSERT_EQ(h.GetPGMItemFindData(&find, 2, 2, 5), 1);
    const uint32_t price = 4321;
    ASSERT_EQ(h.SetPGMItem(&find, 5, &price, 4), 1);
    // The logo row is patched as text, not through the handle. Eight characters replace eight,
    // from offset 7 on, so the row keeps its length.
    auto logo = Lines(readFile(Mainte(storeNo) / PgmName(70)));
    logo[10].replace(7, 8, "A5A5A5A5");
    writeFile(Mainte(storeNo) / PgmName(70), Join(logo));
}

// Gives one text per store, such as "1 My Store 301". Comparing two lists shows a store added,
// removed, renamed or changed to another model.
std::vector<std::string> StoreNames()
{
    CQV700edbStore stores;
    std::vector<std::string> names;
    for (int i = 0; i < stores.GetStoreCnt(); ++i) {
        STORE_EDB s{};
        stores.GetStoreFromIndex(i, &s);
        names.push_back(std::to_string(s.StoreNo) + " " + s.StoreName + " " + std::to_string(s.RegModelNo));
    }
    return names;
}

class CrpTest : public ArchiveTest {
protected:
    fs::path Out() const { return dataRoot() / "out" / "shop.crp"; }
};

}  // namespace

// Only a dot in the file name counts as an extension. "shop.v2" is left alone, while "b.d/shop"
// gets .crp because its dot belongs to the folder.
TEST_F(CrpTest, SaveAsksForAPathAndAddsTheExtensionWhenTheNameHasNone)
{
    AddStore(1, 301, "QV710");
    struct Case {
        std::string chosen;
        std::string saved;
    } cases[] = {
        {"a/shop", "a/shop.crp"},
        {"a/shop.v2", "a/shop.v2"},
        {"b.d/shop", "b.d/shop.crp"},
        {"a/shop.bak.crp", "a/shop.bak.crp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fs::create_directories((dataRoot() / c.chosen).parent_path());
        qv700test::ScriptedInteraction ui;
        ui.choose((dataRoot() / c.chosen).string());
        EXPECT_EQ(CQV700cmnCrp().SaveCrpFile(""), 1);
        EXPECT_TRUE(fs::is_regular_file(dataRoot() / c.saved));
        ASSERT_EQ(ui.fileRequests.size(), 1u);
        EXPECT_FALSE(ui.fileRequests[0].filter.empty());
        // None of the four targets exists yet, so no overwrite question may appear.
        EXPECT_TRUE(ui.shown.empty());
    }
    ExpectNoLeftovers();
}

// The chosen name has no extension, but the existing file is shop.crp. The question can only come
// up if the extension is added before the check for an existing file.
TEST_F(CrpTest, AnsweringNoToTheOverwriteQuestionAsksAgain)
{
    AddStore(1, 301, "QV710");
    writeFile(Out(), "old");
    const std::string chosen = (Out().parent_path() / "shop").string();
    {
        qv700test::ScriptedInteraction ui;
        ui.choose(chosen);
        ui.answer(ECR_ANSWER_NO);
        ui.choose("");  // cancel the second dialog
        EXPECT_EQ(CQV700cmnCrp().SaveCrpFile(""), 0);
        // The "no" led back to the dialog, and the cancel there ended the save with 0 and the old
        // file untouched.
        EXPECT_EQ(ui.fileRequests.size(), 2u);
        ASSERT_EQ(ui.keys(), std::vector<std::string>{"CRDS_PROMPT_OVERWRITE"});
        EXPECT_EQ(ui.shown[0].icon, ECR_ICON_EXCLAMATION);
        EXPECT_EQ(ui.shown[0].buttons, ECR_BUTTONS_YESNO);
        EXPECT_NE(ui.shown[0].text.find("shop.crp"), std::string::npos) << ui.shown[0].text;
        // The message's placeholder must have been filled in with the file name.
        EXPECT_EQ(ui.shown[0].text.find("%s"), std::string::npos);
        EXPECT_EQ(readFile(Out()), "old");
    }
    {
        qv700test::ScriptedInteraction ui;
        ui.choose(chosen);
        ui.answer(ECR_ANSWER_YES);
        EXPECT_EQ(CQV700cmnCrp().SaveCrpFile(""), 1);
        EXPECT_NE(readFile(Out()), "old");
    }
    {
        // A path given by the caller is used as it is: no dialog, no question.
        qv700test::ScriptedInteraction ui;
        EXPECT_EQ(CQV700cmnCrp().SaveCrpFile(Out().string()), 1);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_TRUE(ui.fileRequests.empty());
    }
}

TEST_F(CrpTest, CompactArchiveWithTheRange1To0HoldsFile4WithoutRecords)
{
    AddStore(1, 301, "QV710");
    // First number 1 and last number 0 make an empty range: the file stays in the archive with its
    // leading lines but without a record.
    ASSERT_EQ(CQV700cmnCrz().SaveCrzFile(Out().c_str(), 1, 0), 1);
    const auto lines = Lines(readFile(Out()));
    const auto file4 = Lines(readFile(Mainte(1) / PgmName(4)));
    // Finds the last line of file 4 that comes before its records. The line ahead of it is checked
    // as well, so that an equal line of another file does not pass.
    const auto at = std::find(lines.begin(), lines.end(), file4[2]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at - 1), file4[1]);
    EXPECT_EQ((at + 1)->substr(0, 3), "\"H\"");  // the next file starts at once
    ExpectNoLeftovers();
}

// User mode 1 keeps the database: the archive goes into the active store,
// whatever its model.
TEST_F(CrpTest, OpeningInMultiStoreModeWritesIntoTheActiveStoreOnly)
{
    struct Case {
        int modelNo;
        const char* model;
    } cases[] = {{301, "QV710"}, {302, "QV710AR"}};
    ASSERT_EQ(CUserNo::SetUserMode(1), 1);
    // Hands out fresh store numbers: 1 and 2 for the first model, 3 and 4 for the second. The
    // stores of the first round remain during the second.
    int next = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const int source = next++;
        const int target = next++;
        AddStore(source, c.modelNo, c.model);
        EditStore(source, c.model);
        AddStore(target, c.modelNo, c.model);
        // The save takes the active store and the open writes to it, so the source has to be
        // active before the save and the target before the open.
        ASSERT_EQ(CUserNo::SetActiveUser(0, source, QV700_NO_USER), 1);
        ASSERT_EQ(CQV700cmnCrp().SaveCrpFile(Out().string()), 1);
        const auto sourceFiles = FolderContent(Mainte(source));
        ASSERT_EQ(CUserNo::SetActiveUser(0, target, QV700_NO_USER), 1);
        // Makes sure there is something to change. If both stores were equal already, an open that
        // did nothing would pass.
        ASSERT_TRUE(FolderContent(Mainte(target)) != sourceFiles);

        const auto names = StoreNames();
        EXPECT_EQ(CQV700cmnCrp().OpenCrpFile(Out().string(), 0, nullptr), 1);
        ExpectSameFiles(FolderContent(Mainte(target)), sourceFiles);
        ExpectSameFiles(FolderContent(Mainte(source)), sourceFiles);
        // No store was added, dropped or renamed, which a reset of the database would have done.
        EXPECT_EQ(StoreNames(), names);
        EXPECT_EQ(CUserNo::GetActiveStoreNo(), target);
        ExpectNoLeftovers();
    }
}

// User modes 0 and 2 reset the database to store 1 of the default model and
// open the archive into it.
TEST_F(CrpTest, OpeningInSingleStoreModesResetsToStore1)
{
    struct Case {
        int mode;
        const char* storeName;
    } cases[] = {{0, "My Store"}, {2, "Dealer Store"}};
    AddStore(1, 301, "QV710");
    // The edit makes the archive differ from the shipped files, so a reset alone cannot produce
    // the expected content.
    EditStore(1, "QV710");
    // Path and contents are taken before the loop, since inside it dataRoot and Mainte refer to
    // the new, empty root.
    const fs::path archive = dataRoot() / "keep" / "shop.crp";
    ASSERT_EQ(CQV700cmnCrp().SaveCrpFile(archive.string()), 1);
    const auto original = FolderContent(Mainte(1));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        qv700test::TempDataRoot fresh;  // a new user: empty database
        ASSERT_EQ(CUserNo::SetUserMode(c.mode), 1);
        EXPECT_EQ(CQV700cmnCrp().OpenCrpFile(archive.string(), 0, nullptr), 1);
        // The store's name depends on the user mode, while its number 1 and model 301 are the same
        // in both.
        EXPECT_EQ(StoreNames(), std::vector<std::string>{std::string("1 ") + c.storeName + " 301"});
        int branch = 0, store = 0, third = 0;
        CUserNo::GetActiveUser(&branch, &store, &third);
        EXPECT_EQ(std::vector<int>({branch, store, third}), std::vector<int>({0, 1, QV700_NO_USER}));
        ExpectSameFiles(FolderContent(Mainte(1)), original);
        ExpectNoLeftovers();
    }
}

// The open given its store: the archive goes into that store (not the active
// one), which is read back, marked loaded, and heard of by the change
// gateway's observer as one change of its working folder.
TEST_F(CrpTest, AnOpenIntoAGivenStoreIsReadBackMarkedAndHeardOnce)
{
    ASSERT_EQ(CUserNo::SetUserMode(1), 1);
    AddStore(1, 301, "QV710");
    EditStore(1, "QV710");
    AddStore(2, 301, "QV710");
    ASSERT_EQ(CQV700cmnCrp().SaveStoreCrpFile(1, Out().string()), 1);
    const auto sourceFiles = FolderContent(Mainte(1));
    // Store 1 is active and store 2 is the one named, so an open that followed the active store
    // would be noticed.
    ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);

    std::vector<PgmChangeEvent> heard;
    // The lambda captures nothing, as the observer is a plain function with a context pointer; the
    // list travels through that pointer.
    AecrbsSetPgmChangeObserver(
        [](const PgmChangeEvent& change, void* context) {
            static_cast<std::vector<PgmChangeEvent>*>(context)->push_back(change);
        },
        &heard);
    CQV700cmnCrp::StoreOpen opened;
    const int result = CQV700cmnCrp().OpenStoreCrpFile(Out().string(), 2, &opened);
    // Taken off before the first assertion on the result. A failed ASSERT leaves the test at once,
    // and an observer still registered would then write into a list that no longer exists.
    AecrbsSetPgmChangeObserver(nullptr, nullptr);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(opened.storeNo, 2);
    EXPECT_TRUE(opened.found);
    EXPECT_TRUE(opened.marked);
    EXPECT_EQ(opened.store.ReadedData, '1');
    ExpectSameFiles(FolderContent(Mainte(2)), sourceFiles);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);  // the open does not change it
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].storeNo, 2);
    EXPECT_EQ(heard[0].oes, 0);
    // Here -1 takes the place of a file number: the event speaks for the folder as a whole, and
    // the size check above shows that no events for single files came with it.
    EXPECT_EQ(heard[0].fileNo, -1);
    ExpectNoLeftovers();
}

// Mode 0 is chosen because an accepted archive would reset the database to store 1 there. With
// store 2 present and active, a reset that came too early would show in the store list, the active
// store or the files.
TEST_F(CrpTest, ABrokenArchiveIsRefusedBeforeTheDatabaseIsReset)
{
    AddStore(1, 301, "QV710");
    EditStore(1, "QV710");
    AddStore(2, 301, "QV710");
    ASSERT_EQ(CUserNo::SetActiveUser(0, 2, QV700_NO_USER), 1);
    ASSERT_EQ(CUserNo::SetUserMode(0), 1);
    const std::string head = "\"C\",\"n:P0092:\"\r\n";
    struct Case {
        const char* what;
        std::string archive;  // "-" for no file at all
        bool converterFails;
        const char* message;
    } cases[] = {
        {"missing", "-", false, nullptr},
        {"unreadable for the converter", "garbage", true, "CRDS_ERR_CONVPGMFILE"},
        {"empty", "", false, "CRDS_ERR_CRPFOREIGN"},
        {"names a file outside", head + "\"H\",\"QV710\"\r\n\"F\",\"../../../x\"\r\n0001,\"A\"\r\n", false,
         "CRDS_ERR_CRPFOREIGN"},
        {"data before the first header", head + "0001,\"A\"\r\n\"H\",\"QV710\"\r\n\"F\",\"FILE015P.TXT\"\r\n", false,
         "CRDS_ERR_CRPFOREIGN"},
        {"another model's files", head + "\"H\",\"QV710AR\"\r\n\"F\",\"FILE015P.TXT\"\r\n", false,
         "CRDS_ERR_CRPFOREIGN"},
        {"no program file at all", head, false, "CRDS_ERR_CRPFOREIGN"},
    };
    const auto store1 = FolderContent(Mainte(1));
    const auto store2 = FolderContent(Mainte(2));
    const auto names = StoreNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = dataRoot() / "in" / "broken.crp";
        // The previous case's archive has to go, or the "missing" case and a later one could read
        // the wrong file.
        fs::remove(archive);
        // "-" means that no file is written, whereas an empty text does create a file, one of
        // length zero. The two are refused differently: the first without a message, the second as
        // foreign.
        if (c.archive != "-")
            writeFile(archive, c.archive);
        std::optional<qv700test::ScopedEnv> fails;
        if (c.converterFails)
            fails.emplace("QV700_FAKE_RESULT", "9");
        qv700test::ScriptedInteraction ui;
        EXPECT_EQ(CQV700cmnCrp().OpenCrpFile(archive.string(), 0, nullptr), 0);
        // Ends the forced failure before the results are examined.
        fails.reset();
        EXPECT_EQ(ui.keys(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(StoreNames(), names);
        EXPECT_EQ(CUserNo::GetActiveStoreNo(), 2);
        ExpectSameFiles(FolderContent(Mainte(1)), store1);
        ExpectSameFiles(FolderContent(Mainte(2)), store2);
        // One case names a file by a path that leads out of its folder; nothing of that name may
        // appear in the data root.
        EXPECT_FALSE(fs::exists(dataRoot() / "x"));
        ExpectNoLeftovers();
    }
}
