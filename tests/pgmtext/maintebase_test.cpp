/*
 * Checks how the time of a menu change is written into program file 36 of a store as a packed
 * decimal stamp. The fixture writes an install folder with one model per terminal kind; addStore
 * then registers store 1, copies the definitions and lays down zeroed stamp files. The tests call
 * UpdateMenuDateTime and read those files back from disk. SetUp has to run before addStore,
 * because the definitions copied there are the ones it wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QV700brc/EdbStore.h"
#include "QV700txt/MainteBase.h"
#include "rdl/IniReg.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// The twelve digits are six bytes as text, two digits each. No real time gives all zeros, since
// day and month start at 1, so a file that differs from this text has been stamped.
const std::string kZeroStamp = "\"C\",\"n:P0036:\"\r\n0001,\"000000000000\"\r\n";

// An installation of its own with a register and an OES model whose file 36
// holds the six-byte menu update stamp at record 1.
class UpdateInfoTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        const fs::path models = dataRoot() / "install" / "resources" / "models";
        writeFile(models / "MODELS.INI",
                  "[CATALOG]\r\nECR_MODELS=301\r\nOES_MODELS=501\r\nDEFAULT_ECR=301\r\n"
                  "[MODEL301]\r\nINDENT_NAME=QV710\r\n[MODEL501]\r\nINDENT_NAME=OES70\r\n");
        const std::string definitions =
            "[PGMFILES]\r\n036=\"Menu update\"\r\n[FILE0036]\r\nALL_FIELD_NUM=1\r\nF01N=1\r\nF01L=6\r\nF01I=1,1,12\r\n";
        writeFile(models / "ECR" / "QV710" / "QV710.INI", definitions);
        writeFile(models / "OES" / "OES70" / "OES70.INI", definitions);
        // Held in a member so that the setting outlasts SetUp and covers the test body.
        m_installEnv.emplace("QV700_INSTALL_DIR", (dataRoot() / "install").c_str());
    }

    // Store 1 with a register, and an OES terminal when asked.
    void addStore(bool withOes)
    {
        STORE_EDB store{};
        store.StoreNo = 1;
        std::strcpy(store.StoreName, "Shop");
        store.RegModelNo = 301;
        // Model number 0 stands for no OES terminal; HasOes then answers 0.
        store.OesModelNo = withOes ? 501 : 0;
        ASSERT_EQ(CQV700edbStore().AddStore(store), 1);
        ASSERT_EQ(CQV700iniReg("QV710", 1, 0).CopyDefaultIniFileToDbIniFile(0), 1);
        writeFile(stampFile("ECR"), kZeroStamp);
        if (withOes) {
            ASSERT_EQ(CQV700iniReg("OES70", 1, 1).CopyDefaultIniFileToDbIniFile(0), 1);
            writeFile(stampFile("OES"), kZeroStamp);
        }
    }

    fs::path stampFile(const char* terminal) const
    {
        return databasePath() / "STORE001" / terminal / "MAINTE" / "FILE036P.TXT";
    }

    std::optional<qv700test::ScopedEnv> m_installEnv;
};

}  // namespace

// The time is 5 March 2024, 14:07:09. tm_mon counts from 0, so 2 becomes 03; tm_year counts from
// 1900, so 124 becomes 24. Each byte holds two decimal digits: 14 is stored as 0x14, not 0x0E.
TEST(CCmnUpdateInfo, StampIsPackedBcdSecondsFirst)
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    uint8_t stamp[6];
    CCmnUpdateInfo::BuildUpdateStamp(t, stamp);
    const uint8_t expected[6] = {0x09, 0x07, 0x14, 0x05, 0x03, 0x24};
    EXPECT_EQ(std::memcmp(stamp, expected, 6), 0);
}

TEST_F(UpdateInfoTest, ARegisterOnlyStoreStampsTheRegisterAndIgnoresOes)
{
    addStore(false);
    CCmnUpdateInfo info(1);
    EXPECT_EQ(info.HasRegister(), 1);
    EXPECT_EQ(info.HasOes(), 0);
    // The arguments choose register and OES, in that order. Choosing neither counts as success and
    // leaves the file alone.
    EXPECT_EQ(info.UpdateMenuDateTime(0, 0), 1);
    EXPECT_EQ(readFile(stampFile("ECR")), kZeroStamp);

    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(info.UpdateMenuDateTime(1, 1), 1);
    const std::time_t after = std::time(nullptr);
    const std::string stamped = readFile(stampFile("ECR"));
    // The value is found from the end of the file: 12 digits, a quote, CR and LF make 15
    // characters. An unchanged size shows that the digits were replaced in place.
    ASSERT_EQ(stamped.size(), kZeroStamp.size());
    // Six BCD bytes (second, minute, hour, day, month, year within the century)
    // of a local time during the call; the call may cross a second.
    const std::string value = stamped.substr(stamped.size() - 15, 12);
    std::vector<std::string> during;
    // Collects one accepted text per second: a call running from 14:07:59 to 14:08:00 may leave a
    // stamp starting with 590714 or 000814.
    for (std::time_t t = before; t <= after; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", local.tm_sec, local.tm_min, local.tm_hour,
                      local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
        during.push_back(text);
    }
    EXPECT_NE(std::find(during.begin(), during.end(), value), during.end())
        << value << " not in " << during.front() << " .. " << during.back();
    EXPECT_FALSE(fs::exists(stampFile("OES")));
}

TEST_F(UpdateInfoTest, BothTerminalsAreStampedAndAMissingFileFails)
{
    addStore(true);
    CCmnUpdateInfo info(1);
    ASSERT_EQ(info.HasOes(), 1);
    // Stamping the OES alone first shows that each flag reaches its own terminal's file and no
    // other.
    ASSERT_EQ(info.UpdateMenuDateTime(0, 1), 1);
    EXPECT_NE(readFile(stampFile("OES")), kZeroStamp);
    EXPECT_EQ(readFile(stampFile("ECR")), kZeroStamp);
    ASSERT_EQ(info.UpdateMenuDateTime(1, 1), 1);
    EXPECT_NE(readFile(stampFile("ECR")), kZeroStamp);

    fs::remove(stampFile("ECR"));
    EXPECT_EQ(CCmnUpdateInfo(1).UpdateMenuDateTime(1, 0), 0);
}
