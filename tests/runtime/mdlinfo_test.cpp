/*
 * Checks the model catalog and the options stored beside it. The catalog tests compare shipped
 * entries with fixed values, then look each model up by index, number, name and codes and expect
 * the same one. The option test runs on DataRootTest and reads values before and after setting
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rdl/MdlInfo.h"
#include "support/TestDataRoot.h"

using qv700test::DataRootTest;

// The shipped catalog: two register models (one Arabic) and one OES model.
TEST(CMdlInfo, ShippedCatalog)
{
    // The register count must be the same through either call.
    EXPECT_EQ(CMdlInfo::InitECRInfo(), 2);
    EXPECT_EQ(CMdlInfo::InitMcnInfo(CMdlInfo::KindRegister), 2);
    EXPECT_EQ(CMdlInfo::InitMcnInfo(CMdlInfo::KindOes), 1);

    const int def = CMdlInfo::GetDefaultActionECRId();
    Machine_Information info;
    ASSERT_EQ(CMdlInfo::GetMcnInfoForModelNo(1, def, &info), 1);
    EXPECT_STREQ(info.IndentName, "QV710");
    EXPECT_EQ(CMdlInfo::IsOESSupportECR(def), 1);
    // The lowest bit is clear for the default model and set for the Arabic one below, where asking
    // by number or by name has to agree.
    EXPECT_EQ(CMdlInfo::GetFileCommConv(def) & 1u, 0u);
    EXPECT_STREQ(CMdlInfo::GetCodePage(def), "windows-1252");

    ASSERT_EQ(CMdlInfo::GetMcnInfoForIndentName(1, "QV710AR", &info), 1);
    EXPECT_EQ(CMdlInfo::GetFileCommConv(info.ModelNo) & 1u, 1u);
    EXPECT_EQ(CMdlInfo::GetFileCommConv("QV710AR") & 1u, 1u);
    EXPECT_STREQ(CMdlInfo::GetCodePage("QV710AR"), "windows-1256");

    ASSERT_EQ(CMdlInfo::GetMcnInfo(0, 0, &info), 1);
    EXPECT_STREQ(info.IndentName, "OES70");
}

TEST(CMdlInfo, EveryLookupFindsTheSameModel)
{
    for (int kind : {CMdlInfo::KindRegister, CMdlInfo::KindOes}) {
        for (int i = 0; i < CMdlInfo::InitMcnInfo(kind); ++i) {
            Machine_Information byIndex, other;
            ASSERT_EQ(CMdlInfo::GetMcnInfo(kind, i, &byIndex), 1);
            ASSERT_EQ(CMdlInfo::GetMcnInfoForModelNo(kind, byIndex.ModelNo, &other), 1);
            // Compares whole records byte by byte, padding included, so both lookups must fill the
            // structure identically.
            EXPECT_EQ(std::memcmp(&byIndex, &other, sizeof other), 0);
            ASSERT_EQ(CMdlInfo::GetMcnInfoForIndentName(kind, byIndex.IndentName, &other), 1);
            EXPECT_EQ(other.ModelNo, byIndex.ModelNo);
            ASSERT_EQ(CMdlInfo::GetMcnInfoForIDCode(kind, byIndex.IdCode, &other), 1);
            EXPECT_EQ(other.ModelNo, byIndex.ModelNo);
            ASSERT_EQ(CMdlInfo::GetMcnInfoForRmCode(kind, byIndex.RmCode, &other), 1);
            EXPECT_EQ(other.ModelNo, byIndex.ModelNo);
            // The other kind does not know it.
            EXPECT_EQ(CMdlInfo::GetMcnInfoForModelNo(1 - kind, byIndex.ModelNo, &other), 0);
            EXPECT_EQ(other.ModelNo, 0);
        }
    }
}

TEST(CMdlInfo, UnknownModelsAreNotFound)
{
    Machine_Information info;
    // An index past the end, a negative index and a null name are all refused as not found.
    EXPECT_EQ(CMdlInfo::GetMcnInfo(1, 99, &info), 0);
    EXPECT_EQ(CMdlInfo::GetMcnInfo(1, -1, &info), 0);
    EXPECT_EQ(CMdlInfo::GetMcnInfoForIndentName(1, nullptr, &info), 0);
    EXPECT_EQ(CMdlInfo::GetMcnInfoForRmCode(1, "NOPE", &info), 0);
    EXPECT_EQ(CMdlInfo::IsOESSupportECR(12345), 0);
    // An unknown model still gets a usable code page, the same one as the default model.
    EXPECT_STREQ(CMdlInfo::GetCodePage(12345), "windows-1252");
}

TEST_F(DataRootTest, OptionsAreKeptPerUser)
{
    EXPECT_EQ(CMdlInfo::GetConvertArabic(), 0);
    ASSERT_EQ(CMdlInfo::SetConvertArabic(1), 1);
    EXPECT_EQ(CMdlInfo::GetConvertArabic(), 1);

    char font[64];
    // A font never set is no failure: the call returns 1 with an empty text.
    ASSERT_EQ(CMdlInfo::GetDefaultFont(font, sizeof font), 1);
    EXPECT_STREQ(font, "");
    ASSERT_EQ(CMdlInfo::SetDefaultFont("DejaVu Sans Mono"), 1);
    // Five bytes leave room for four characters, so the name is cut to "Deja" and the call still
    // succeeds.
    ASSERT_EQ(CMdlInfo::GetDefaultFont(font, 5), 1);
    EXPECT_STREQ(font, "Deja");
    // Neither option was set in this test, so these are defaults; they start at 1, whereas Arabic
    // conversion starts at 0.
    EXPECT_EQ(CMdlInfo::GetArabicRTLReading(), 1);
    EXPECT_EQ(CMdlInfo::GetOptionsAct(), 1);
}
