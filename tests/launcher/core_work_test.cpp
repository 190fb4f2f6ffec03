// The launcher's rules without windows (QV700STcore): unsaved work, the
// editors' locks, the kept time stamp and archive folder, the card's
// definitions and the working store's states.

#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <filesystem>
#include <string>

#include "CardDefinitions.h"
#include "EditorLocks.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "SavedWork.h"
#include "WorkState.h"
#include "support/OneStoreFixture.h"

namespace fs = std::filesystem;
using namespace qv700::st;

namespace {

// Tests the launcher's rules on unsaved work, editor locks, remembered values, card definitions
// and the active store. The rules that depend on their arguments alone run as plain tests, while
// the others use the fixture's single store 1 and its files. The fixture adds helpers that set
// file times outright, so a test can place a file exactly at, before or after a stamp without
// waiting.
class LauncherCoreTest : public qv700test::OneStoreTest {
protected:
    // Sets the last write of every program file of store 1 to `seconds`
    // since 1970.
    void TouchAll(int64_t seconds)
    {
        // Each entry must be set: a file left with the time of its creation would be later than
        // the stamp used below and count as changed.
        for (const fs::directory_entry& entry : fs::directory_iterator(Mainte(1).parent_path()))
            SetWritten(entry.path(), seconds);
    }
    static void SetWritten(const fs::path& file, int64_t seconds)
    {
        // file_clock may count from another epoch than 1970, so the seconds are first made a
        // system time and then converted.
        const std::chrono::sys_seconds at{std::chrono::seconds(seconds)};
        fs::last_write_time(file, std::chrono::file_clock::from_sys(at));
    }
};

std::string DbDefinitions(const char* model, int storeNo)
{
    // EXPECT is used since ASSERT returns without a value and does not compile in a function that
    // returns a string.
    char path[QV700_PATH_BUF] = {};
    EXPECT_EQ(CQV700iniReg(model, storeNo, 0).GetDbIniFilePath(path), 1);
    return path;
}

TEST(LauncherCoreLocks, DetailEditorPrefixAndTheStoreAnOpenChecks)
{
    EXPECT_EQ(EditorLockNames(), (std::vector<std::string>{"QV700PR", "QV700TX", "QV700GP", "Detail setting"}));
    struct Case {
        int storeNo;
        const char* prefix;
    };
    // The underscore after the number keeps stores apart: "QV700DE_1_" is no prefix of a lock name
    // of store 10. kAnyStore leaves the number out and so covers the detail editors of all stores.
    for (const Case& c : {Case{kAnyStore, "QV700DE_"}, Case{1, "QV700DE_1_"}, Case{64, "QV700DE_64_"}})
        EXPECT_EQ(DetailEditorLockPrefix(c.storeNo), c.prefix) << c.storeNo;
    // In multi-store mode the check is narrowed to the given store; in the other two modes store 7
    // is ignored and any store's editor counts.
    EXPECT_EQ(OpenCheckStore(CUserNo::UserModeMulti, 7), 7);
    EXPECT_EQ(OpenCheckStore(CUserNo::UserModeSingle, 7), kAnyStore);
    EXPECT_EQ(OpenCheckStore(CUserNo::UserModeDealer, 7), kAnyStore);
}

TEST(LauncherCoreUnsaved, OnlyChangedLoadedDataOutsideMultiStoreMode)
{
    struct Case {
        int userMode, state;
        bool modified, unsaved;
    };
    // All three conditions are needed: the first two cases meet them, and each of the last three
    // breaks exactly one, by mode, by state or by the modified flag.
    for (const Case& c : {Case{CUserNo::UserModeSingle, kStateLoaded, true, true},
                          Case{CUserNo::UserModeDealer, kStateLoaded, true, true},
                          Case{CUserNo::UserModeMulti, kStateLoaded, true, false},
                          Case{CUserNo::UserModeSingle, kStateNoData, true, false},
                          Case{CUserNo::UserModeSingle, kStateLoaded, false, false}})
        EXPECT_EQ(IsUnsavedWork(c.userMode, c.state, c.modified), c.unsaved) << c.userMode << " " << c.state;
}

TEST_F(LauncherCoreTest, ProgramFilesChangedAfterTheStampInWholeSecondsAnyCase)
{
    const int64_t stamp = 1700000000;
    TouchAll(stamp);
    // The comparison is strict: a file written in the very second of the stamp is unchanged, while
    // a stamp one second earlier makes it changed.
    EXPECT_FALSE(ProgramFilesChangedSince(1, stamp));
    EXPECT_TRUE(ProgramFilesChangedSince(1, stamp - 1));

    // Another kind of file does not count; a program file in lower case does.
    const fs::path folder = Mainte(1).parent_path();
    qv700test::writeFile(folder / "NOTES.TXT", "x");
    SetWritten(folder / "NOTES.TXT", stamp + 10);
    EXPECT_FALSE(ProgramFilesChangedSince(1, stamp));
    // The other program files still stand at the stamp and NOTES.TXT was just shown not to count,
    // so the true result below can come from this renamed file alone.
    fs::rename(Mainte(2), folder / "file002p.txt");
    SetWritten(folder / "file002p.txt", stamp + 1);
    EXPECT_TRUE(ProgramFilesChangedSince(1, stamp));
    // A store without a MAINTE folder has nothing changed.
    EXPECT_FALSE(ProgramFilesChangedSince(2, 0));
}

TEST_F(LauncherCoreTest, SavedWorkAndArchiveFolderAreKeptForTheUser)
{
    // Nothing kept yet is an empty optional, not a record with stamp 0.
    EXPECT_FALSE(KeptSavedWork().has_value());
    KeepSavedWork({1700000123, "/cards/a.crp"});
    const auto kept = KeptSavedWork();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->stamp, 1700000123);
    EXPECT_EQ(kept->archivePath, "/cards/a.crp");

    EXPECT_EQ(LastArchiveFolder(), "");
    const fs::path folder = dataRoot() / "archives";
    // The folder has to exist, because a remembered folder that is gone reads back as an empty
    // string, as the end of this test shows.
    fs::create_directories(folder);
    // The call takes the archive's full path; what comes back is its folder, with the platform's
    // separators.
    RememberArchiveFolder((folder / "shop.crp").string());
    EXPECT_EQ(LastArchiveFolder(), QDir::toNativeSeparators(QString::fromStdString(folder.string())).toStdString());
    fs::remove_all(folder);
    EXPECT_EQ(LastArchiveFolder(), "");
}

TEST_F(LauncherCoreTest, CardDefinitionsFirstThatExists)
{
    MODEL_EDB holder{};
    ASSERT_EQ(CQV700edbModel().GetModelFromModelNo(301, &holder), 1);
    EXPECT_EQ(CardDefinitions(&holder, 1, CUserNo::UserModeMulti), DbDefinitions("QV710", 1));
    // The holder shows no store: the store's own model.
    EXPECT_EQ(CardDefinitions(nullptr, 1, CUserNo::UserModeMulti), DbDefinitions("QV710", 1));
    // No usable store: nothing in multi-store mode, else the default model's
    // shipped definitions.
    EXPECT_EQ(CardDefinitions(nullptr, QV700_NO_USER, CUserNo::UserModeMulti), "");
    MODEL_EDB fallback{};
    ASSERT_EQ(LookUpRegModel(CMdlInfo::GetDefaultActionECRId(), &fallback), 1);
    char shipped[QV700_PATH_BUF] = {};
    // This asks for the shipped file's path, unlike DbDefinitions above, which gives the path of a
    // store's own copy.
    ASSERT_EQ(CQV700iniReg(fallback.ModelIndentName, 1, 0).GetDefaultIniFilePath(shipped), 1);
    EXPECT_EQ(CardDefinitions(nullptr, QV700_NO_USER, CUserNo::UserModeSingle), shipped);
}

TEST_F(LauncherCoreTest, ActiveStoreStateFollowsItsRecord)
{
    ActiveStoreView view = ReadActiveStore();
    EXPECT_EQ(view.storeNo, 1);
    EXPECT_EQ(view.modelNo, 301);
    EXPECT_EQ(view.state, kStateNoData);

    STORE_EDB store{};
    // The record is read whole, changed in one field and written back, so the other fields keep
    // their values.
    ASSERT_EQ(CQV700edbStore().GetStoreFromStoreNo(1, &store), 1);
    // The flag is the character '1', not the number 1.
    store.ReadedData = '1';
    ASSERT_EQ(CQV700edbStore().UpdateStore(store), 1);
    EXPECT_EQ(StateOfStoreNo(1), kStateLoaded);
    EXPECT_EQ(ReadActiveStore().state, kStateLoaded);
    // A store number without a record gives the no-data state rather than an error.
    EXPECT_EQ(StateOfStoreNo(2), kStateNoData);

    // The argument is a position counted from 0, not a store number: 1 means the second store, and
    // 0 below brings back store 1.
    ActivateStoreAt(1);  // no second store
    view = ReadActiveStore();
    EXPECT_EQ(view.storeNo, QV700_NO_USER);
    EXPECT_EQ(view.modelNo, -1);
    EXPECT_EQ(view.state, kStateNoData);
    ActivateStoreAt(0);
    EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
}

}  // namespace
