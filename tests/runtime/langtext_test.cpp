#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

TEST_F(DataRootTest, TextsComeFromTheModuleThenBasekit)
{
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_BACKUP"), "");  // not in the module
    EXPECT_EQ(LoadLangText("QV700brc", "CRDS_BACKUP"), LoadXmlResString("Basekit", "CRDS_BACKUP"));
    EXPECT_EQ(LoadXmlResString("NoSuchModule", "CRDS_BACKUP"), "");
    EXPECT_EQ(LoadLangText("QV700brc", "CRDS_NO_SUCH_KEY"), "CRDS_NO_SUCH_KEY");

    char small[4];
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE", small, sizeof small), 3);
    EXPECT_STREQ(small, "(no");
}

TEST_F(DataRootTest, AnUnknownLanguageFallsBackToEnglish)
{
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "Klingon"), 1);
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "../../etc/passwd"), 1);
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
}

// Every text key the code names must have an English text, in some module.
TEST(LanguageFile, EveryKeyUsedInTheCodeHasAnEnglishText)
{
    const fs::path src = qv700test::sourceDir();
    const std::string english = qv700test::readFile(src / "resources" / "lang" / "English.xml");
    std::set<std::string> known;
    const std::regex defined("key=\"(CRD[A-Z]*_[A-Z0-9_]+)\"");
    for (std::sregex_iterator it(english.begin(), english.end(), defined), end; it != end; ++it)
        known.insert((*it)[1]);
    ASSERT_FALSE(known.empty());

    // A key prefix that the code completes (ending in "_") is not a key.
    const std::regex used("\"(CRD[SCDM]?_[A-Z0-9_]*[A-Z0-9])\"");
    std::set<std::string> missing;
    for (const char* dir : {"apps", "libs", "platform"}) {
        if (!fs::exists(src / dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(src / dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            const std::string code = qv700test::readFile(entry.path());
            for (std::sregex_iterator it(code.begin(), code.end(), used), end; it != end; ++it)
                if (!known.count((*it)[1]))
                    missing.insert((*it)[1].str() + " (" + entry.path().filename().string() + ")");
        }
    }
    std::ostringstream list;
    for (const auto& key : missing)
        list << "\n  " << key;
    EXPECT_TRUE(missing.empty()) << "keys without an English text:" << list.str();
}
