/*
 * Checks text lookup at run time, then the language files and source code it depends on. The
 * lookup tests store a LANGUAGE setting where they need one and ask the loaders for known keys.
 * The file tests read below sourceDir() and take English.xml as the reference: keys named in the
 * code must be in it, and every other language file is compared with it key by key. TextsOf and
 * Shape turn files and texts into forms that can be compared across languages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

// LoadXmlResString looks only in the module it is given and returns an empty text on a miss.
// LoadLangText goes on to Basekit and at last returns the key itself, so a caller has something to
// show.
TEST_F(DataRootTest, TextsComeFromTheModuleThenBasekit)
{
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_BACKUP"), "");  // not in the module
    EXPECT_EQ(LoadLangText("QV700brc", "CRDS_BACKUP"), LoadXmlResString("Basekit", "CRDS_BACKUP"));
    EXPECT_EQ(LoadXmlResString("NoSuchModule", "CRDS_BACKUP"), "");
    EXPECT_EQ(LoadLangText("QV700brc", "CRDS_NO_SUCH_KEY"), "CRDS_NO_SUCH_KEY");

    // Four bytes hold "(no" and the terminator; the result is the length after cutting, 3.
    char small[4];
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE", small, sizeof small), 3);
    EXPECT_STREQ(small, "(no");
}

TEST_F(DataRootTest, TheChosenLanguageGivesItsTexts)
{
    // Earlier tests in the same run may already have loaded English, so the lookup has to follow
    // the setting now in force.
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "Arabic"), 1);
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(بلا فرع)");
    EXPECT_EQ(LoadLangText("QV700ST", "CRDS_BACKUP"), "مجلد النسخ الاحتياطي");  // by way of Basekit
}

TEST_F(DataRootTest, AnUnknownLanguageFallsBackToEnglish)
{
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "Klingon"), 1);
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
    // A value with folder parts in it must end the same way as an unknown name, with the English
    // text.
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "../../etc/passwd"), 1);
    EXPECT_EQ(LoadXmlResString("QV700brc", "CRDS_CMN_BRANCH_STR_NOTUSE"), "(no branch)");
}

// Every text key the code names must have an English text, in some module.
TEST(LanguageFile, EveryKeyUsedInTheCodeHasAnEnglishText)
{
    const fs::path src = qv700test::sourceDir();
    const std::string english = qv700test::readFile(src / "resources" / "lang" / "English.xml");
    std::set<std::string> known;
    // Searches the file as plain text, so a key counts as known whichever module it is in.
    const std::regex defined("key=\"(CRD[A-Z]*_[A-Z0-9_]+)\"");
    for (std::sregex_iterator it(english.begin(), english.end(), defined), end; it != end; ++it)
        known.insert((*it)[1]);
    // If the file could not be read, every key would be reported as missing; stopping here shows
    // the real cause.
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

namespace {

// "module/key" -> text of a language file.
std::map<std::string, std::string> TextsOf(const fs::path& file)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
    // A failed check does not stop the function: a file that cannot be parsed gives an empty map
    // and is reported here.
    EXPECT_TRUE(parsed) << file << ": " << parsed.description();
    EXPECT_FALSE(std::string(doc.child("language").attribute("name").as_string()).empty()) << file;
    std::map<std::string, std::string> texts;
    for (pugi::xml_node module : doc.child("language").children("module"))
        for (pugi::xml_node text : module.children("text")) {
            const std::string id =
                std::string(module.attribute("name").as_string()) + "/" + text.attribute("key").as_string();
            // emplace refuses a second entry with the same id, so a duplicate is reported and the
            // first text stays.
            EXPECT_TRUE(texts.emplace(id, text.text().as_string()).second) << file.filename() << ": twice " << id;
        }
    return texts;
}

// The placeholders of a text (%d, %s, %1 ...) in order of number, and the
// patterns of a file filter ("Name (*.crp)|*.crp|...": every second part).
std::string Shape(const std::string& text)
{
    static const std::regex placeholder("%([0-9]+|[ds])");
    // Sorted and with repeats kept, because a translation may change the order of placeholders but
    // not their number. "%s of %d" and "%d: %s" both give "%d %s ".
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.insert(it->str());
    std::string shape;
    for (const auto& p : found)
        shape += p + " ";
    if (text.find('|') != std::string::npos) {
        std::istringstream parts(text);
        std::string part;
        // Names are translated, so even parts leave just a bar, while odd parts keep their
        // pattern. "Name (*.crp)|*.crp" becomes "||*.crp", and a lost or added part changes the
        // result.
        for (int i = 0; std::getline(parts, part, '|'); ++i)
            shape += i % 2 ? "|" + part : "|";
    }
    return shape;
}

}  // namespace

// Every shipped language has a text for every English key, no key English
// lacks, and the same placeholders and filter patterns in each text.
TEST(LanguageFile, EveryLanguageHasEveryEnglishKeyWithItsPlaceholders)
{
    const fs::path dir = qv700test::sourceDir() / "resources" / "lang";
    const auto english = TextsOf(dir / "English.xml");
    // An empty reference would let the comparison of keys below pass without comparing anything.
    ASSERT_FALSE(english.empty());
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".xml" || entry.path().filename() == "English.xml")
            continue;
        ++languages;
        const std::string name = entry.path().filename().string();
        const auto texts = TextsOf(entry.path());
        for (const auto& [id, text] : english) {
            auto found = texts.find(id);
            if (found == texts.end()) {
                // Records the failure without ending the test, so one run lists all the gaps. With
                // no text found, the two checks below have to be skipped.
                ADD_FAILURE() << name << " has no text for " << id;
                continue;
            }
            EXPECT_FALSE(found->second.empty()) << name << ": " << id;
            EXPECT_EQ(Shape(found->second), Shape(text)) << name << ": " << id;
        }
        for (const auto& [id, text] : texts)
            EXPECT_TRUE(english.count(id)) << name << " has " << id << ", which English lacks";
    }
    // Without another language file the loop would check nothing and still pass.
    EXPECT_GE(languages, 1);
}
