// Switches and folder paths of "CF" and "CRP_FILES", and the feature flags of
// "MODELFUNCTION".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/ModelSections.h"

using qv700test::DefinitionsTest;

namespace {

// A writable copy of a text, for the operations that take char*.
std::vector<char> chars(const std::string& text)
{
    std::vector<char> out(text.begin(), text.end());
    // The iterator range stops before the string's own terminator, so it is added by hand; "AB"
    // becomes three chars.
    out.push_back('\0');
    return out;
}

// The value as it stands in the file ("<missing>" when the key is missing).
std::string rawValue(const std::string& path, const char* section, const char* key)
{
    // The section object under test is not involved: a separate reader fetches the text, so a
    // setter and a getter that share a mistake cannot confirm each other.
    char value[2048] = {};
    CQV700iniReg(path.c_str(), 0).GetKeyValueString(section, key, "<missing>", value, sizeof value);
    return value;
}

}  // namespace

// ---- ON/OFF switches: 1 unless "OFF" in any letter case; missing reads ON

struct SwitchKey {
    // Becomes part of a googletest test name, so it may hold letters, digits and underscores and
    // must be unique in its table.
    const char* name;
    const char* section;
    const char* key;
    // Builds a section object on the file (OES layer when oes is 1) and
    // reads or writes the switch through it.
    int (*get)(const std::string& path, int oes);
    // Has no layer argument: the setters in the table go through the plain section object, while
    // reading is checked through both layers.
    void (*set)(const std::string& path, int on);
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Failures then show the name instead of a dump of bytes.
void PrintTo(const SwitchKey& v, std::ostream* out)
{
    *out << v.name;
}

// The caller owns the object and deletes it through the base type, which therefore needs a virtual
// destructor.
std::unique_ptr<CQV700iniRegOesCRPFILES> crp(const std::string& path, int oes)
{
    if (oes)
        return std::make_unique<CQV700iniOesCRPFILES>(path.c_str());
    return std::make_unique<CQV700iniCRPFILES>(path.c_str());
}

std::unique_ptr<CQV700iniRegOesCF> cf(const std::string& path, int oes)
{
    // This buffer dies on return while the section object lives on, so the helper suits only
    // constructors that do not hold on to the pointer.
    std::vector<char> p = chars(path);
    if (oes)
        return std::make_unique<CQV700iniOesCF>(p.data());
    return std::make_unique<CQV700iniCF>(p.data());
}

// The lambdas capture nothing, which lets them convert to plain function pointers. Each call
// builds a section object and drops it at the end of the expression, so no state passes from a
// write to the next read except through the file.
const SwitchKey kSwitchKeys[] = {
    {"CfButtonState", "CF", "BTNSTATE", [](const std::string& p, int oes) { return cf(p, oes)->GetButtonState(); },
     [](const std::string& p, int on) { cf(p, 0)->SetButtonState(on); }},
    {"CfAllData", "CF", "ALLDATA", [](const std::string& p, int oes) { return cf(p, oes)->GetStateAllData(); },
     [](const std::string& p, int on) { cf(p, 0)->SetStateAllData(on); }},
    {"CrpButtonState", "CRP_FILES", "BTNSTATE",
     [](const std::string& p, int oes) { return crp(p, oes)->GetCrpButtonState(); },
     [](const std::string& p, int on) { crp(p, 0)->SetCrpButtonState(on); }},
};

// Also used for the MODELFUNCTION flags, where the same text can have another expected result: an
// empty value is 1 for a switch and 0 for a flag.
struct SwitchValue {
    const char* name;
    const char* value;  // null: key missing
    int expected;
};
void PrintTo(const SwitchValue& v, std::ostream* out)
{
    *out << v.name;
}

// OFFLINE shows that the whole word is compared and not its start. The quoted and padded rows show
// that quotes and outer blanks are gone before the comparison.
const SwitchValue kSwitchValues[] = {
    {"Missing", nullptr, 1},    {"On", "ON", 1},
    {"Off", "OFF", 0},          {"OffLowerCase", "off", 0},
    {"OffMixedCase", "oFf", 0}, {"OffQuoted", "\"OFF\"", 0},
    {"OffPadded", "  OFF ", 0}, {"No", "No", 1},
    {"Empty", "", 1},           {"Offline", "OFFLINE", 1},
    {"Zero", "0", 1},
};

// Each switch meets each value: 3 switches by 11 values make 33 tests.
class SwitchReadTest : public DefinitionsTest,
                       public ::testing::WithParamInterface<std::tuple<SwitchKey, SwitchValue>> {};

TEST_P(SwitchReadTest, ReadsOneUnlessOff)
{
    const auto& [sw, v] = GetParam();
    // The section exists and holds another key set to OFF, so a reader that took the wrong key
    // would give 0 in the Missing case.
    std::string text = std::string("[") + sw.section + "]\nOTHER=OFF\n";
    // A null value leaves the line out, while an empty one writes "BTNSTATE=", so a missing key
    // and an empty value are separate cases.
    if (v.value)
        text += std::string(sw.key) + "=" + v.value + "\n";
    const std::string path = writeDefinitions(text);
    EXPECT_EQ(sw.get(path, 0), v.expected);
    EXPECT_EQ(sw.get(path, 1), v.expected);
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchReadTest,
                         ::testing::Combine(::testing::ValuesIn(kSwitchKeys), ::testing::ValuesIn(kSwitchValues)),
                         [](const auto& info) {
                             // Gives names such as CfAllData_OffQuoted.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class SwitchWriteTest : public DefinitionsTest, public ::testing::WithParamInterface<SwitchKey> {};

TEST_P(SwitchWriteTest, WritesOnOrOffAndReadsItBackAtOnce)
{
    const SwitchKey& sw = GetParam();
    // Neither the section nor the key exists yet, so the first write has to create both.
    const std::string path = writeDefinitions("[OTHER]\nX=1\n");
    // The first element spells out std::tuple because the list's type is deduced from it; the
    // other braces convert to that type. The passes share one file, so later ones replace an
    // existing value. Any nonzero number, here 7 and -1, is stored as the word ON and reads back
    // as 1.
    for (const auto& [on, written, read] : {std::tuple{0, "OFF", 0}, {1, "ON", 1}, {7, "ON", 1}, {-1, "ON", 1}}) {
        SCOPED_TRACE(on);
        sw.set(path, on);
        EXPECT_EQ(rawValue(path, sw.section, sw.key), written);
        EXPECT_EQ(sw.get(path, 0), read);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchWriteTest, ::testing::ValuesIn(kSwitchKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, ButtonStatesOfCfAndCrpFilesStayApart)
{
    const std::string path = writeDefinitions("[CF]\nBTNSTATE=ON\n[CRP_FILES]\nBTNSTATE=ON\n");
    // Both sections use the key name BTNSTATE, and both objects are open on the same file during
    // the write, so only the section name keeps the values apart.
    std::vector<char> p = chars(path);
    CQV700iniCF cfSection(p.data());
    CQV700iniCRPFILES crpSection(path.c_str());
    cfSection.SetButtonState(0);
    EXPECT_EQ(cfSection.GetButtonState(), 0);
    EXPECT_EQ(crpSection.GetCrpButtonState(), 1);
    // ALLDATA is not in the file, so this is the default, untouched by the write to its neighbour.
    EXPECT_EQ(cfSection.GetStateAllData(), 1);
}

// ---- Folder paths: text, default empty, read through 1024 bytes

struct PathKey {
    const char* name;
    const char* section;
    const char* key;
    // The buffer must hold 1024 chars, terminator included.
    void (*get)(const std::string& path, char* out);
    void (*set)(const std::string& path, char* value);
};
void PrintTo(const PathKey& v, std::ostream* out)
{
    *out << v.name;
}

// FOLDER_AUTOPGM is read and written through the OES object, the other three through the plain
// ones.
const PathKey kPathKeys[] = {
    {"FolderAutoPgm", "CF", "FOLDER_AUTOPGM",
     [](const std::string& p, char* out) { cf(p, 1)->GetPath_FOLDER_AUTOPGM(out); },
     [](const std::string& p, char* v) { cf(p, 1)->SetPath_FOLDER_AUTOPGM(v); }},
    {"FolderX", "CF", "FOLDER_X", [](const std::string& p, char* out) { cf(p, 0)->GetPath_FOLDER_X(out); },
     [](const std::string& p, char* v) { cf(p, 0)->SetPath_FOLDER_X(v); }},
    {"FolderY", "CF", "FOLDER_Y", [](const std::string& p, char* out) { cf(p, 0)->GetPath_FOLDER_Y(out); },
     [](const std::string& p, char* v) { cf(p, 0)->SetPath_FOLDER_Y(v); }},
    {"CrpIniPath", "CRP_FILES", "INIPATH", [](const std::string& p, char* out) { crp(p, 0)->GetCrpIniPath(out); },
     [](const std::string& p, char* v) { crp(p, 0)->SetCrpIniPath(v); }},
};

class PathKeyTest : public DefinitionsTest, public ::testing::WithParamInterface<PathKey> {
protected:
    // Exactly the documented size, so a write past it is caught.
    std::string read(const std::string& path)
    {
        auto out = std::make_unique<char[]>(1024);
        // make_unique zeroes the array, which would hide a missing terminator or an untouched
        // buffer; the fill makes both show.
        std::memset(out.get(), 'x', 1024);
        GetParam().get(path, out.get());
        // The conversion to std::string copies the text up to the terminator before the buffer is
        // freed.
        return out.get();
    }
};

TEST_P(PathKeyTest, ReadsItsOwnKeyDefaultEmpty)
{
    // The four keys hold four different paths in one file, so a getter that reads a neighbour's
    // key fails. The last path also shows that a closing backslash is kept.
    const std::string path = writeDefinitions(
        "[CF]\nFOLDER_AUTOPGM=C:\\AUTO\nFOLDER_X=D:\\X\nFOLDER_Y=E:\\Y\n[CRP_FILES]\nINIPATH=F:\\INI\\\n");
    const std::string expected = std::string(GetParam().key) == "FOLDER_AUTOPGM" ? "C:\\AUTO"
                                 : std::string(GetParam().key) == "FOLDER_X"     ? "D:\\X"
                                 : std::string(GetParam().key) == "FOLDER_Y"     ? "E:\\Y"
                                                                                 : "F:\\INI\\";
    EXPECT_EQ(read(path), expected);
    // First the section without its key, then a file that was never written: both must replace the
    // fill with an empty string, not leave the buffer alone.
    EXPECT_EQ(read(writeDefinitions(std::string("[") + GetParam().section + "]\n", "EMPTY.INI")), "");
    EXPECT_EQ(read((dataRoot() / "MISSING.INI").string()), "");
}

TEST_P(PathKeyTest, WritesTheTextUnchangedAndReadsItAtOnce)
{
    const std::string path = writeDefinitions("[OTHER]\nX=1\n");
    std::vector<char> folder = chars("C:\\QV700\\TEMP DIR");
    GetParam().set(path, folder.data());
    EXPECT_EQ(read(path), "C:\\QV700\\TEMP DIR");
    // Checks the bytes in the file as well: no quotes are put around the path despite its blank,
    // and the line ends with CR LF.
    EXPECT_NE(qv700test::readFile(path).find(std::string(GetParam().key) + "=C:\\QV700\\TEMP DIR\r\n"),
              std::string::npos);
}

TEST_P(PathKeyTest, LongValueIsCutTo1023Characters)
{
    // 1100 characters exceed the 1024 byte buffer, so 1023 are kept and the last byte goes to the
    // terminator.
    const std::string path = writeDefinitions(std::string("[") + GetParam().section + "]\n" + GetParam().key + "=" +
                                              std::string(1100, 'p') + "\n");
    EXPECT_EQ(read(path), std::string(1023, 'p'));
}

TEST_P(PathKeyTest, NullOutAndNullPathDoNothing)
{
    const std::string path =
        writeDefinitions(std::string("[") + GetParam().section + "]\n" + GetParam().key + "=KEEP\n");
    // The whole file is compared, so a null that emptied the key, removed it or rewrote other
    // lines would be noticed.
    const std::string before = qv700test::readFile(path);
    GetParam().get(path, nullptr);
    GetParam().set(path, nullptr);
    EXPECT_EQ(qv700test::readFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathKeyTest, ::testing::ValuesIn(kPathKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, CfOfTheStoresCopyHoldsTheShippedFolderAndTakesWrites)
{
    CQV700iniReg store("QV710", 2, 0);
    // The store's copy has to exist before the section object reads it, so the test stops here if
    // it cannot be made.
    ASSERT_EQ(store.CopyDefaultIniFileToDbIniFile(0), 1);
    // An array, because a string literal does not convert to char*.
    char model[] = "QV710";
    CQV700iniCF section(model, 2);
    std::vector<char> folder(1024, 'x');
    section.GetPath_FOLDER_AUTOPGM(folder.data());
    EXPECT_STREQ(folder.data(), "AUTOPGM");

    // Changed and restored around a conversion: the copy holds the value again.
    char temporary[] = "/tmp/conv";
    section.SetPath_FOLDER_AUTOPGM(temporary);
    // Reading by full path proves which file the model and store number lead to.
    EXPECT_EQ(rawValue((databasePath() / "STORE002" / "ECR" / "QV710.INI").string(), "CF", "FOLDER_AUTOPGM"),
              "/tmp/conv");
    // The buffer still holds the text read at the start, so it serves as the saved value; nothing
    // may overwrite it before this point.
    section.SetPath_FOLDER_AUTOPGM(folder.data());
    EXPECT_EQ(rawValue((databasePath() / "STORE002" / "ECR" / "QV710.INI").string(), "CF", "FOLDER_AUTOPGM"),
              "AUTOPGM");
    // Another store has no copy: empty.
    CQV700iniCF other(model, 5);
    // Reuses the buffer, so the old "AUTOPGM" in it must be replaced by an empty string.
    other.GetPath_FOLDER_AUTOPGM(folder.data());
    EXPECT_STREQ(folder.data(), "");
}

// ---- MODELFUNCTION: 1 only for "ON" in any letter case, read once

struct ModelFlag {
    const char* key;
    // A pointer to a member of the common base class, so one table serves both the plain and the
    // OES section.
    int (CQV700iniRegOesMODELFUNCTION::*get)() const;
};
void PrintTo(const ModelFlag& v, std::ostream* out)
{
    *out << v.key;
}

const ModelFlag kModelFlags[] = {
    {"TOUCHKEY", &CQV700iniRegOesMODELFUNCTION::IsTouchKeyModel},
    {"CRZFILE", &CQV700iniRegOesMODELFUNCTION::IsCrzFileModel},
    {"CUSTOMERSSETUP", &CQV700iniRegOesMODELFUNCTION::IsCustomersSetupModel},
    {"REGCONNECT", &CQV700iniRegOesMODELFUNCTION::IsRegConnectModel},
    {"DETAILSETUP", &CQV700iniRegOesMODELFUNCTION::IsDetailSetupModel},
    {"BINEDIT", &CQV700iniRegOesMODELFUNCTION::IsBinEditModel},
};

// The default is the reverse of the switches above: anything but the word ON, including a missing
// key, "YES" and "1", gives 0.
const SwitchValue kModelFlagValues[] = {
    {"Missing", nullptr, 0}, {"On", "ON", 1},         {"OnLowerCase", "on", 1},  {"OnMixedCase", "oN", 1},
    {"OnPadded", " ON ", 1}, {"Off", "OFF", 0},       {"GrayOut", "GRAYOUT", 0}, {"Yes", "YES", 0},
    {"Empty", "", 0},        {"Online", "ONLINE", 0}, {"One", "1", 0},
};

class ModelFunctionTest : public DefinitionsTest,
                          public ::testing::WithParamInterface<std::tuple<ModelFlag, SwitchValue>> {};

TEST_P(ModelFunctionTest, FlagIsOneOnlyForOn)
{
    const auto& [flag, v] = GetParam();
    std::string text = "[MODELFUNCTION]\n";
    if (v.value)
        text += std::string(flag.key) + "=" + v.value + "\n";
    const std::string path = writeDefinitions(text);
    // Built after the file is written, because the flags are taken from it at construction.
    const std::unique_ptr<CQV700iniRegOesMODELFUNCTION> sections[] = {
        std::make_unique<CQV700iniMODELFUNCTION>(path.c_str()),
        std::make_unique<CQV700iniOesMODELFUNCTION>(path.c_str())};
    for (const auto& section : sections) {
        // All six flags are checked each time: the one named by the parameter has the expected
        // value and the other five stay 0, so a getter tied to the wrong key is caught.
        for (const ModelFlag& each : kModelFlags)
            EXPECT_EQ(((*section).*each.get)(), std::string(each.key) == flag.key ? v.expected : 0) << each.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ModelFunctionTest,
                         ::testing::Combine(::testing::ValuesIn(kModelFlags), ::testing::ValuesIn(kModelFlagValues)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).key) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(DefinitionsTest, ModelFunctionFlagsAreASnapshotAndCopiesKeepThem)
{
    const std::string path = writeDefinitions("[MODELFUNCTION]\nTOUCHKEY=ON\nBINEDIT=OFF\n");
    auto original = std::make_unique<CQV700iniMODELFUNCTION>(path.c_str());
    // Both flags are turned round in the file, one each way. These are assertions because an
    // unchanged file would make the snapshot checks below meaningless.
    ASSERT_EQ(CQV700iniReg(path.c_str(), 0).SetKeyValueString("MODELFUNCTION", "TOUCHKEY", "OFF"), 1);
    ASSERT_EQ(CQV700iniReg(path.c_str(), 0).SetKeyValueString("MODELFUNCTION", "BINEDIT", "ON"), 1);
    EXPECT_EQ(original->IsTouchKeyModel(), 1);
    EXPECT_EQ(original->IsBinEditModel(), 0);

    const CQV700iniMODELFUNCTION copy(*original);
    // Built from the changed file, so it starts with the opposite values, 0 and 1, and the
    // assignment below has something visible to replace.
    CQV700iniMODELFUNCTION assigned(path.c_str());
    EXPECT_EQ(assigned.IsTouchKeyModel(), 0);
    EXPECT_EQ(assigned.IsBinEditModel(), 1);
    assigned = copy;
    // Destroying the source first shows that the copies do not lean on its memory.
    original.reset();
    EXPECT_EQ(copy.IsTouchKeyModel(), 1);
    EXPECT_EQ(assigned.IsTouchKeyModel(), 1);
    EXPECT_EQ(assigned.IsBinEditModel(), 0);
}

TEST_F(DefinitionsTest, ModelFunctionOfAStoresCopyWithoutTheSectionHasNoFeatures)
{
    qv700test::writeFile(databasePath() / "STORE001" / "ECR" / "QV710.INI", "[CF]\r\n");
    const CQV700iniMODELFUNCTION section("QV710", 1);
    for (const ModelFlag& flag : kModelFlags)
        EXPECT_EQ((section.*flag.get)(), 0) << flag.key;

    ASSERT_EQ(CQV700iniReg("QV710", 1, 0).SetKeyValueString("MODELFUNCTION", "DETAILSETUP", "On"), 1);
    // A new object is needed to see the write, since the one above keeps the flags it read
    // earlier.
    EXPECT_EQ(CQV700iniMODELFUNCTION("QV710", 1).IsDetailSetupModel(), 1);
    EXPECT_EQ(CQV700iniOesMODELFUNCTION("QV710", 1).IsDetailSetupModel(), 0);  // the OES copy is another file
}
