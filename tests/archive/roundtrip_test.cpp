// Save and open with the real converter and Arabic library (built beside the
// test programs; the test skips while they are not there): for every shipped
// model the MAINTE files come back byte for byte in a fresh data root, and
// archives that are damaged, cut short or foreign are refused with a message
// before anything changes.

#include "ArchiveFixture.h"
#include "QV700crp/Archive.h"
#include "QV700crp/Crp.h"
#include "basekit/PgmHandle.h"

using namespace archivetest;

namespace {

bool RealComponents()
{
    for (const char* name : {"P_LINKW", "Bidixpc"}) {
#if defined(_WIN32)
        const std::string file = std::string(name) + ".dll";
#else
        const std::string file = "lib" + std::string(name) + ".so";
#endif
        if (!fs::exists(fs::path(ARCHIVE_BIN_DIR) / file))
            return false;
    }
    return true;
}

// Text of item (file, item) at `record` set through the program-item access.
void SetText(const fs::path& defs, const fs::path& mainte, int file, int item, int record, const std::string& text)
{
    CPgmHandle h;
    ASSERT_EQ(h.SetIniFilePath(defs.c_str()), 1);
    ASSERT_EQ(h.SetPgmFilePath(mainte.c_str()), 1);
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(h.GetPGMItemFindData(&find, file, item, record), 1);
    ASSERT_EQ(h.SetPGMItem(&find, record, text.c_str(), static_cast<int>(text.size())), 1);
}

void SetNumber(const fs::path& defs, const fs::path& mainte, int file, int item, int record, uint32_t value)
{
    CPgmHandle h;
    ASSERT_EQ(h.SetIniFilePath(defs.c_str()), 1);
    ASSERT_EQ(h.SetPgmFilePath(mainte.c_str()), 1);
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(h.GetPGMItemFindData(&find, file, item, record), 1);
    ASSERT_EQ(h.SetPGMItem(&find, record, &value, 4), 1);
}

class RoundTripTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RealComponents()) << "the converter and the Arabic library are missing beside the tests";
    }
    fs::path Archive() const { return dataRoot() / "card" / "QV700" / "AUTOPGM" / "shop.crp"; }

private:
    qv700test::ScopedEnv m_realModules{"QV700_MODULE_DIR"};  // the components beside the tests
};

}  // namespace

TEST_F(RoundTripTest, TheDefaultRegisterModelOpensIntoAFreshSingleStoreDatabase)
{
    AddStore(1, 301, "QV710");
    SetText(Definitions(1, "QV710"), Mainte(1), 1, 1, 3, "Edited dept");
    SetNumber(Definitions(1, "QV710"), Mainte(1), 2, 2, 999, 123456);
    SetText(Definitions(1, "QV710"), Mainte(1), 21, 1, 2, "Thank you and welcome");
    const auto original = FolderContent(Mainte(1));
    ASSERT_EQ(CQV700cmnCrp().SaveCrpFile(Archive().string()), 1);

    qv700test::TempDataRoot fresh;
    ASSERT_EQ(CUserNo::SetUserMode(0), 1);
    qv700test::ScriptedInteraction ui;
    ASSERT_EQ(CQV700cmnCrp().OpenCrpFile(Archive().string(), 0, nullptr), 1);
    EXPECT_TRUE(ui.shown.empty());
    ExpectSameFiles(FolderContent(Mainte(1)), original);
    ExpectNoLeftoversIn(fresh.path());
}

TEST_F(RoundTripTest, TheArabicModelComesBackThroughTheCodePageConversion)
{
    AddStore(1, 302, "QV710AR");
    // Arabic (windows-1256) in a department and a receipt line.
    SetText(Definitions(1, "QV710AR"), Mainte(1), 1, 1, 4, "\xC7\xE1\xD3\xE1\xC7\xE3");
    SetText(Definitions(1, "QV710AR"), Mainte(1), 21, 1, 1, "\xD4\xDF\xD1\xC7 \xE1\xDF\xE3 123");
    const auto original = FolderContent(Mainte(1));
    ASSERT_EQ(CQV700cmnCrp().SaveCrpFile(Archive().string()), 1);

    // A fresh installation's multi-store mode: a new store of the model is
    // the active one and receives the archive.
    qv700test::TempDataRoot fresh;
    AddStore(1, 302, "QV710AR");
    ASSERT_TRUE(FolderContent(Mainte(1)) != original);
    qv700test::ScriptedInteraction ui;
    ASSERT_EQ(CQV700cmnCrp().OpenCrpFile(Archive().string(), 0, nullptr), 1);
    EXPECT_TRUE(ui.shown.empty());
    ExpectSameFiles(FolderContent(Mainte(1)), original);
    ExpectNoLeftoversIn(fresh.path());
}

TEST_F(RoundTripTest, TheOesTerminalFilesComeBackToo)
{
    AddStore(1, 301, "QV710", 501, "OES70");
    SetText(Definitions(1, "OES70", true), Mainte(1, true), 2, 1, 7, "House salad");
    const auto original = FolderContent(Mainte(1, true));
    ASSERT_EQ(CQV700crpArchive(Definitions(1, "OES70", true).c_str(), Mainte(1, true).c_str(), 1)
                  .PackCrpFile(Archive().c_str(), "OES70", -1),
              1);

    qv700test::TempDataRoot fresh;
    AddStore(1, 301, "QV710", 501, "OES70");
    ASSERT_EQ(CQV700crpArchive(Definitions(1, "OES70", true).c_str(), Mainte(1, true).c_str(), 1)
                  .UnPackCrpFile(Archive().c_str()),
              1);
    ExpectSameFiles(FolderContent(Mainte(1, true)), original);
    ExpectNoLeftoversIn(fresh.path());
}

TEST_F(RoundTripTest, DamagedShortAndForeignArchivesAreRefusedAndChangeNothing)
{
    // A good archive of each register model.
    AddStore(2, 302, "QV710AR");
    ASSERT_EQ(CQV700cmnCrp().SaveCrpFile((dataRoot() / "arabic.crp").string()), 1);
    AddStore(1, 301, "QV710");
    SetText(Definitions(1, "QV710"), Mainte(1), 1, 1, 3, "Edited dept");
    ASSERT_EQ(CQV700cmnCrp().SaveCrpFile((dataRoot() / "good.crp").string()), 1);
    const std::string good = readFile(dataRoot() / "good.crp");
    ASSERT_GT(good.size(), 1000u);

    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte changed", flipped},
        {"header only", good.substr(0, 128)},
        {"empty", ""},
        {"not an archive", "This is a letter, not an archive.\r\n"},
        {"a pack text file", "\"C\",\"n:P0092:\"\r\n\"H\",\"QV710\"\r\n"},
        {"another model's archive", readFile(dataRoot() / "arabic.crp")},
    };
    ASSERT_EQ(CUserNo::SetUserMode(0), 1);
    const auto store1 = FolderContent(Mainte(1));
    const auto store2 = FolderContent(Mainte(2));
    CQV700edbStore before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dataRoot() / "in.crp", c.bytes);
        qv700test::ScriptedInteraction ui;
        EXPECT_EQ(CQV700cmnCrp().OpenCrpFile((dataRoot() / "in.crp").string(), 0, nullptr), 0);
        // The converter's own message, or, for an archive it can read but of
        // another model, the archive library's.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_TRUE(ui.shown[0].key == "CRDS_ERR_CONVPGMFILE" || ui.shown[0].key == "CRDS_ERR_CRPFOREIGN")
            << ui.shown[0].key;
        EXPECT_EQ(ui.shown[0].icon, ECR_ICON_STOP);
        CQV700edbStore after;
        EXPECT_EQ(after.GetStoreCnt(), 2);
        EXPECT_EQ(CUserNo::GetActiveStoreNo(), 1);
        ExpectSameFiles(FolderContent(Mainte(1)), store1);
        ExpectSameFiles(FolderContent(Mainte(2)), store2);
        ExpectNoLeftoversIn(dataRoot());
    }
}
