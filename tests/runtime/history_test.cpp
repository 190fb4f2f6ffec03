// The history of a store's programming as the change gateway writes it:
// every recorded state rebuilt byte for byte, a change made beside the suite,
// a history that cannot be written, the changes of one scope, the retention.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "rdl/FileFault.h"
#include "rdl/PgmChange.h"
#include "rdl/PgmHistory.h"
#include "support/TestDataRoot.h"

using namespace qv700test;
namespace fs = std::filesystem;

namespace {

class HistoryTest : public DataRootTest {
protected:
    void SetUp() override { fs::create_directories(Mainte()); }

    fs::path Mainte() const { return databasePath() / "STORE003" / "ECR" / "MAINTE"; }
    fs::path File(int fileNo) const
    {
        char name[16];
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return Mainte() / name;
    }
    bool Write(int fileNo, const std::string& bytes)
    {
        const std::string path = File(fileNo).string();
        return AecrbsPgmFileWrite(path.c_str(), nullptr, 0, bytes.data(), bytes.size()) == 1;
    }
    std::vector<PgmHistoryEntry> List()
    {
        std::vector<PgmHistoryEntry> entries;
        EXPECT_EQ(AecrbsHistoryList(3, &entries), 1);
        return entries;
    }
    std::string At(long long id, bool before, int fileNo = 2, int* exists = nullptr)
    {
        std::string bytes;
        int present = 0;
        EXPECT_EQ(AecrbsHistoryFileAt(id, before ? 1 : 0, 0, fileNo, &bytes, &present), 1);
        if (exists)
            *exists = present;
        return present ? bytes : "(none)";
    }
};

}  // namespace

TEST_F(HistoryTest, EveryRecordedStateComesBackByteForByte)
{
    // Versions that a line diff gets wrong easily: no last line end, CR LF,
    // lines added in the middle and removed at the end, a record changed in
    // its middle only, a NUL byte, an empty file, one long line.
    const std::vector<std::string> versions = {
        "\"H\",\"QV710\"\r\n00001,\"Milk \",\"00000109\"\r\n00002,\"Bread\",\"00000250\"\r\n",
        "\"H\",\"QV710\"\r\n00001,\"Milk \",\"00000199\"\r\n00002,\"Bread\",\"00000250\"\r\n",
        "\"H\",\"QV710\"\r\n00001,\"Milk \",\"00000199\"\r\n00003,\"Eggs "
        "\",\"00000310\"\r\n00002,\"Bread\",\"00000250\"",
        std::string("\"H\",\"QV710\"\r\n00001,\"Mi\0k \",\"00000199\"\r\n", 39),
        "",
        std::string(70000, 'x') + "\n",
        "\"H\",\"QV710\"\r\n00001,\"Milk \",\"00000109\"\r\n00002,\"Bread\",\"00000250\"\r\n",
    };
    for (const std::string& v : versions)
        ASSERT_TRUE(Write(2, v));
    const std::vector<PgmHistoryEntry> entries = List();
    ASSERT_EQ(entries.size(), versions.size());
    EXPECT_EQ(AecrbsHistoryStoreOf(entries[0].id), 3);
    for (size_t i = 0; i < versions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(entries[i].id, false), versions[i]);
        EXPECT_EQ(At(entries[i].id, true), i == 0 ? "(none)" : versions[i - 1]);
        ASSERT_EQ(entries[i].files.size(), 1u);
        EXPECT_EQ(entries[i].files[0].fileNo, 2);
    }
    // The price change is one record; a restore is a change of its own and
    // gives the bytes of that moment.
    EXPECT_EQ(entries[1].files[0].records, 1);
    for (size_t i = 0; i < versions.size(); ++i) {
        std::vector<PgmHistoryFile> files;
        ASSERT_EQ(AecrbsHistoryRestore(entries[i].id, 0, &files), 1) << i;
        EXPECT_EQ(readFile(File(2)), versions[i]) << i;
    }
    EXPECT_GT(List().size(), versions.size());
}

TEST_F(HistoryTest, AChangeMadeBesideTheSuiteIsAnEntryOfItsOwn)
{
    ASSERT_TRUE(Write(2, "a\nb\n"));
    writeFile(File(2), "a\nB by hand\n");
    ASSERT_TRUE(Write(2, "a\nc\n"));
    const std::vector<PgmHistoryEntry> entries = List();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].outside);
    EXPECT_EQ(AecrbsHistoryDescription(entries[1]), "Changed outside the suite");
    EXPECT_EQ(At(entries[1].id, false), "a\nB by hand\n");
    ASSERT_EQ(AecrbsHistoryRestore(entries[0].id, 0, nullptr), 1);
    EXPECT_EQ(readFile(File(2)), "a\nb\n");
}

TEST_F(HistoryTest, AHistoryThatCannotBeWrittenRefusesTheChange)
{
    ASSERT_TRUE(Write(2, "old\n"));
    {
        ScopedEnv point("QV700_TEST_POINT", "fail:history: record");
        AecrbsSetFileFault(ECR_FAULT_NONE);
        EXPECT_FALSE(Write(2, "new\n"));
        EXPECT_EQ(AecrbsGetFileFault(), ECR_FAULT_NOSPACE);
    }
    {
        // Written, then the replacement refused: the entry goes again.
        ScopedEnv point("QV700_TEST_POINT", "fail:history: recorded");
        EXPECT_FALSE(Write(2, "new\n"));
    }
    EXPECT_EQ(readFile(File(2)), "old\n");
    EXPECT_EQ(List().size(), 1u);
    // A damaged history file is not written into.
    const fs::path history = databasePath() / "STORE003" / PGMHISTORY_FILE_NAME;
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(history.string() + suffix);
    writeFile(history, std::string(4096, 'z'));
    EXPECT_FALSE(Write(2, "new\n"));
    EXPECT_EQ(readFile(File(2)), "old\n");
}

TEST_F(HistoryTest, OneScopeIsOneEntryAndWhatItTookBackLeavesNoTrace)
{
    ASSERT_TRUE(Write(2, "plu 1\n"));
    ASSERT_TRUE(Write(4, "scan 1\n"));
    {
        CPgmChangeScope scope("Price list", "from the supplier");
        ASSERT_TRUE(Write(2, "plu 2\n"));
        ASSERT_TRUE(Write(4, "scan 2\n"));
        ASSERT_TRUE(Write(4, "scan 1\n"));  // rolled back
    }
    const std::vector<PgmHistoryEntry> entries = List();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].description, "Price list");
    EXPECT_EQ(entries[2].note, "from the supplier");
    ASSERT_EQ(entries[2].files.size(), 1u);
    EXPECT_EQ(entries[2].files[0].fileNo, 2);
    {
        // Taken back entirely: no entry at all.
        CPgmChangeScope scope("Import that failed");
        ASSERT_TRUE(Write(2, "plu 3\n"));
        ASSERT_TRUE(Write(2, "plu 2\n"));
    }
    EXPECT_EQ(List().size(), 3u);
}

TEST_F(HistoryTest, TheRetentionFoldsOldEntriesIntoTheBaseline)
{
    for (const char* v : {"v1\n", "v2\n", "v3\n", "v4\n"})
        ASSERT_TRUE(Write(2, v));
    std::vector<PgmHistoryEntry> entries = List();
    ASSERT_EQ(entries.size(), 4u);
    // The first two are made 100 days old.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((databasePath() / "STORE003" / PGMHISTORY_FILE_NAME).c_str(), &db), SQLITE_OK);
    const std::string old = std::to_string(static_cast<long long>(std::time(nullptr)) - 100 * 86400LL);
    const std::string sql = "UPDATE entries SET at=" + old + " WHERE id IN (" + std::to_string(entries[0].id) + "," +
                            std::to_string(entries[1].id) + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    int removed = 0;
    ASSERT_EQ(AecrbsHistoryPrune(3, PgmHistoryRetention{90, 0}, &removed), 1);
    EXPECT_EQ(removed, 2);
    const std::vector<PgmHistoryEntry> kept = List();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, entries[2].id);
    EXPECT_EQ(At(kept[0].id, true), "v2\n");
    ASSERT_EQ(AecrbsHistoryRestore(kept[0].id, 0, nullptr), 1);
    EXPECT_EQ(readFile(File(2)), "v3\n");
    // Nothing beyond the limits: nothing folded.
    ASSERT_EQ(AecrbsHistoryPrune(3, PgmHistoryRetention{90, 200}, &removed), 1);
    EXPECT_EQ(removed, 0);

    // The next change folds what the user's retention no longer keeps.
    ASSERT_EQ(sqlite3_open((databasePath() / "STORE003" / PGMHISTORY_FILE_NAME).c_str(), &db), SQLITE_OK);
    const std::string older = "UPDATE entries SET at=" + old + " WHERE id<>" + std::to_string(List().back().id);
    ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(AecrbsSetHistoryRetention(PgmHistoryRetention{30, 0}), 1);
    EXPECT_EQ(AecrbsGetHistoryRetention().days, 30);
    ASSERT_TRUE(Write(2, "v5\n"));
    const std::vector<PgmHistoryEntry> now = List();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(At(now.back().id, false), "v5\n");
    EXPECT_EQ(At(now.front().id, true), "v4\n");
}
