// Sections with one key per file or register: "PGMFILES", "PGMICONTITLE"
// (key-name lists, quoted names) and "TCP/IP".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/ModelSections.h"

using qv700test::DefinitionsTest;

namespace {

// The path an object is bound to, or "" when it reports none, so that tests can compare it
// directly.
std::string boundPath(const CQV700iniReg& ini)
{
    char path[QV700_PATH_BUF] = {};
    return ini.GetDbIniFilePath(path) ? path : "";
}

// A name buffer of exactly the documented 257 bytes, filled with junk so an
// untouched buffer shows.
struct NameBuffer {
    // A heap block of the exact size lets a memory checker notice a write one byte too far, which
    // a larger buffer would hide.
    NameBuffer() : data(std::make_unique<char[]>(257))
    {
        std::memset(data.get(), 'x', 256);
        data[256] = '\0';
    }
    // An untouched buffer reads as 256 times 'x', so an empty text proves that the callee stored a
    // terminator.
    std::string text() const { return data.get(); }
    std::unique_ptr<char[]> data;
};

// The operations a key-name list section shares, on a live object.
struct NamesOps {
    // Kept beside the functions for what the base class answers, such as the path and the OES
    // flag. Each function holds the object as well, so a NamesOps can be copied and outlive the
    // scope that made it.
    std::shared_ptr<CQV700iniReg> section;
    std::function<int()> count;
    std::function<void(int index, int* fileNo, char* name)> fromIndex;
    std::function<void(int fileNo, char* name)> fromFileNo;
    std::function<void(int fileNo, const char* name)> set;
};

// The defaulted comparison lets whole lists be checked with one EXPECT_EQ, and the output operator
// below makes a mismatch readable.
struct FileNoAndName {
    int fileNo;
    std::string name;
    bool operator==(const FileNoAndName&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileNoAndName& v)
{
    return out << v.fileNo << ":\"" << v.name << "\"";
}

std::vector<FileNoAndName> entries(const NamesOps& o)
{
    std::vector<FileNoAndName> out;
    // The outputs are set to -1 and junk for each index, so a value that was not stored shows up
    // in the list instead of repeating the previous one.
    for (int i = 0; i < o.count(); ++i) {
        int fileNo = -1;
        NameBuffer name;
        o.fromIndex(i, &fileNo, name.data.get());
        out.push_back({fileNo, name.text()});
    }
    return out;
}

// Makes one set of operations out of three classes: the base that declares them and the two layers
// that can be built.
template <class RegOes, class Reg, class Oes>
NamesOps openNames(const char* pathOrModel, int store, int oes)
{
    // A store of 0 means that pathOrModel is a file path; with another store it is a model name.
    // The casts give both branches of each conditional the same type, which Reg and Oes pointers
    // do not have by themselves.
    std::shared_ptr<RegOes> s;
    if (store)
        s = oes ? std::shared_ptr<RegOes>(std::make_shared<Oes>(pathOrModel, store))
                : std::shared_ptr<RegOes>(std::make_shared<Reg>(pathOrModel, store));
    else
        s = oes ? std::shared_ptr<RegOes>(std::make_shared<Oes>(pathOrModel))
                : std::shared_ptr<RegOes>(std::make_shared<Reg>(pathOrModel));
    NamesOps o;
    o.section = s;
    o.count = [s] { return s->GetValueCount(); };
    o.fromIndex = [s](int index, int* fileNo, char* name) { s->GetValueFromIndex(index, fileNo, name); };
    o.fromFileNo = [s](int fileNo, char* name) { s->GetValueFromFileNo(fileNo, name); };
    o.set = [s](int fileNo, const char* name) { s->SetValue(fileNo, name); };
    return o;
}

// A section type as test parameter. Its open is a plain function pointer to one openNames
// instance, which hides the classes from the tests.
struct NamesSection {
    const char* name;
    const char* section;
    NamesOps (*open)(const char* pathOrModel, int store, int oes);
};
// GoogleTest finds this by argument lookup; without it a failure would show the parameter as raw
// bytes.
void PrintTo(const NamesSection& v, std::ostream* out)
{
    *out << v.name;
}

const NamesSection kNamesSections[] = {
    {"PgmFiles", "PGMFILES", &openNames<CQV700iniRegOesPGMFILES, CQV700iniPGMFILES, CQV700iniOesPGMFILES>},
    {"PgmIconTitle", "PGMICONTITLE",
     &openNames<CQV700iniRegOesPGMICONTITLE, CQV700iniPGMICONTITLE, CQV700iniOesPGMICONTITLE>},
};

}  // namespace

class KeyNameListTest : public DefinitionsTest, public ::testing::WithParamInterface<NamesSection> {
protected:
    // Puts the header of the section under test over the given lines, so that one test text serves
    // both sections.
    std::string section(const std::string& lines) { return "[" + std::string(GetParam().section) + "]\n" + lines; }
    // Passes store 0, which selects the constructor that takes a path.
    NamesOps open(const std::string& path, int oes = 0) { return GetParam().open(path.c_str(), 0, oes); }
};

TEST_P(KeyNameListTest, ListsTheLeadingNumbersOfTheKeyNamesInFileOrder)
{
    // A look-alike section first; key names without leading digits give 0.
    const std::string path = writeDefinitions("[PGMFILE]\n001=Not this\n" +
                                              section("012=Dept\n003=PLU\n7=Seven\nABC=No digits\n25X=Mixed\n"));
    // "25X" gives the number 25, but its name is looked up under "025", which does not exist. That
    // is why the last entry has a number and no name.
    for (int oes : {0, 1}) {
        SCOPED_TRACE(oes);
        const NamesOps names = open(path, oes);
        EXPECT_EQ(names.section->IsOes(), oes);
        // A name is looked up under "%03d" of its number, so "7" and "ABC"
        // give no name.
        EXPECT_EQ(entries(names), (std::vector<FileNoAndName>{{12, "Dept"}, {3, "PLU"}, {7, ""}, {0, ""}, {25, ""}}));
    }
}

TEST_P(KeyNameListTest, MissingSectionOrFileGivesAnEmptyList)
{
    // Three ways to have no keys: the section is absent, it is there but empty, and the file
    // itself does not exist.
    EXPECT_EQ(open(writeDefinitions("[OTHER]\n001=A\n")).count(), 0);
    EXPECT_EQ(open(writeDefinitions(section(""), "EMPTY.INI")).count(), 0);
    EXPECT_EQ(open((dataRoot() / "MISSING.INI").string()).count(), 0);
}

TEST_P(KeyNameListTest, SeesOnlyTheKeyNamesThatFitInto1023Characters)
{
    // "001".."300" take 4 bytes each with their terminator; 255 fit.
    std::string lines;
    char key[8];
    // 255 names take 1020 characters; one more would need 1024 and go over the limit.
    for (int n = 1; n <= 300; ++n) {
        std::snprintf(key, sizeof key, "%03d", n);
        lines += std::string(key) + "=F\n";
    }
    const NamesOps names = open(writeDefinitions(section(lines)));
    ASSERT_EQ(names.count(), 255);
    int last = 0;
    // The last entry that fits. The name pointer is null because the number alone is wanted.
    names.fromIndex(254, &last, nullptr);
    EXPECT_EQ(last, 255);
}

TEST_P(KeyNameListTest, QuotedWriteKeepsLeadingAndTrailingBlanks)
{
    const std::string path = writeDefinitions(section("001=Dept\n"));
    const NamesOps names = open(path);
    names.set(5, "  Dept File  ");
    // The quotes stand in the file to keep the blanks at both ends; reading takes them off again.
    EXPECT_NE(qv700test::readFile(path).find("005=\"  Dept File  \"\r\n"), std::string::npos);
    NameBuffer name;
    names.fromFileNo(5, name.data.get());
    EXPECT_EQ(name.text(), "  Dept File  ");
    // Replacing a name keeps one key.
    names.set(1, "Departments");
    names.fromFileNo(1, name.data.get());
    EXPECT_EQ(name.text(), "Departments");
    // Opened anew, because the list of the first object dates from before the writes. Keys 001 and
    // 005 make two; a duplicate 001 would make three.
    EXPECT_EQ(open(path).count(), 2);
}

TEST_P(KeyNameListTest, NameIsCutTo256Characters)
{
    // 256 characters and the terminator fill the 257 bytes of the buffer exactly, so 300 have to
    // be cut. Both ways to read a name are held to that limit.
    const NamesOps names = open(writeDefinitions(section("004=" + std::string(300, 'n') + "\n")));
    NameBuffer name;
    names.fromFileNo(4, name.data.get());
    EXPECT_EQ(name.text(), std::string(256, 'n'));
    int fileNo = 0;
    names.fromIndex(0, &fileNo, name.data.get());
    EXPECT_EQ(name.text(), std::string(256, 'n'));
}

TEST_P(KeyNameListTest, MissingNameIsEmptyAndIndexOutsideTheListGivesNoFile)
{
    const NamesOps names = open(writeDefinitions(section("002=Two\n")));
    NameBuffer name;
    names.fromFileNo(3, name.data.get());
    EXPECT_EQ(name.text(), "");
    // With one entry, index 1 is the first one outside. Each case must store 0 and an empty name
    // instead of leaving the outputs as they were.
    for (int index : {-1, 1, 50}) {
        int fileNo = -1;
        NameBuffer outside;
        names.fromIndex(index, &fileNo, outside.data.get());
        EXPECT_EQ(fileNo, 0) << index;
        EXPECT_EQ(outside.text(), "") << index;
    }
}

TEST_P(KeyNameListTest, NullBuffersAndNullNamesDoNothing)
{
    const std::string path = writeDefinitions(section("002=Two\n"));
    const std::string before = qv700test::readFile(path);
    const NamesOps names = open(path);
    names.fromFileNo(2, nullptr);
    names.fromIndex(0, nullptr, nullptr);
    int fileNo = 0;
    names.fromIndex(0, &fileNo, nullptr);
    EXPECT_EQ(fileNo, 2);
    // A null name neither empties the existing key 002 nor creates 003, which the comparison of
    // the whole file shows.
    names.set(2, nullptr);
    names.set(3, nullptr);
    EXPECT_EQ(qv700test::readFile(path), before);
}

TEST_P(KeyNameListTest, WriteLeavesTheListButIsReadAtOnce)
{
    const std::string path = writeDefinitions(section("001=One\n"));
    const NamesOps names = open(path);
    names.set(9, "Nine");
    // The list of keys is taken when the object is built, while a name is read from the file at
    // each call. So 9 is missing from the list although its name can be read; a new object has
    // both.
    EXPECT_EQ(entries(names), (std::vector<FileNoAndName>{{1, "One"}}));
    NameBuffer name;
    names.fromFileNo(9, name.data.get());
    EXPECT_EQ(name.text(), "Nine");
    EXPECT_EQ(entries(open(path)), (std::vector<FileNoAndName>{{1, "One"}, {9, "Nine"}}));
}

TEST_P(KeyNameListTest, BindsToTheStoresCopyOfTheModel)
{
    // The store's own copy, here without the section.
    qv700test::writeFile(databasePath() / "STORE003" / "ECR" / "QV710.INI", "[CF]\r\n");
    // From here on a model name and a store are given instead of a path.
    const NamesOps byStore = GetParam().open("QV710", 3, 0);
    EXPECT_EQ(byStore.count(), 0);
    byStore.set(2, " PLU ");
    const std::string copyPath = boundPath(*byStore.section);
    EXPECT_EQ(copyPath, (databasePath() / "STORE003" / "ECR" / "QV710.INI").string());
    // The write has created the section in the store's copy, as an object bound to that file by
    // its path confirms.
    EXPECT_EQ(entries(open(copyPath)), (std::vector<FileNoAndName>{{2, " PLU "}}));
    EXPECT_EQ(GetParam().open("QV710", 3, 1).count(), 0);  // the OES side is another file
}

INSTANTIATE_TEST_SUITE_P(KeyNameLists, KeyNameListTest, ::testing::ValuesIn(kNamesSections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, PgmFilesGivesTheSameFileNumberWithOrWithoutTheName)
{
    const std::string path = writeDefinitions("[PGMFILES]\n004=Clerk\n001=Dept\n");
    const CQV700iniPGMFILES files(path.c_str());
    for (int i = 0; i < files.GetValueCount(); ++i) {
        // Different starting values, so that two calls which store nothing cannot agree by chance.
        int alone = -1, withName = -2;
        char name[257] = {};
        files.GetValueFromIndex(i, &alone);
        files.GetValueFromIndex(i, &withName, name);
        EXPECT_EQ(alone, withName);
    }
    int first = 0;
    files.GetValueFromIndex(0, &first);
    // File order, not number order: 004 stands before 001.
    EXPECT_EQ(first, 4);
}

TEST_F(DefinitionsTest, PgmFilesCopiesKeepListsOfTheirOwn)
{
    const std::string path = writeDefinitions("[PGMFILES]\n004=Clerk\n001=Dept\n");
    const std::string other = writeDefinitions("[PGMFILES]\n009=Other\n", "OTHER.INI");
    auto original = std::make_unique<CQV700iniOesPGMFILES>(path.c_str());
    const CQV700iniOesPGMFILES copy(*original);
    CQV700iniOesPGMFILES assigned(other.c_str());
    // The target already has a list with file 9, which the assignment must replace.
    assigned = *original;
    // Destroyed before anything is read. A list shared with the original, and not copied, would be
    // gone by now.
    original.reset();
    for (const CQV700iniRegOesPGMFILES* files :
         {static_cast<const CQV700iniRegOesPGMFILES*>(&copy), static_cast<const CQV700iniRegOesPGMFILES*>(&assigned)}) {
        ASSERT_EQ(files->GetValueCount(), 2);
        int fileNo = 0;
        char name[257] = {};
        files->GetValueFromIndex(1, &fileNo, name);
        EXPECT_EQ(fileNo, 1);
        EXPECT_STREQ(name, "Dept");
        EXPECT_EQ(files->IsOes(), 1);
    }
}

// SearchValue asks the file for the title key "%03d" of the number.
struct SearchCase {
    // Lines of the title section, the file number asked for, and 1 or 0 as the answer.
    const char* name;
    const char* lines;
    int fileNo;
    int expected;
};
void PrintTo(const SearchCase& v, std::ostream* out)
{
    *out << v.name;
}

// The key counts, not its text: "004=" is found although the title is empty. A key "4" is not
// found, since the number is looked up in three digits.
const SearchCase kSearchCases[] = {
    {"Titled", "004=Clerk\n", 4, 1},    {"EmptyTitle", "004=\n", 4, 1},
    {"OtherFile", "005=Clerk\n", 4, 0}, {"KeyWithoutLeadingZeros", "4=Clerk\n", 4, 0},
    {"EmptySection", "", 4, 0},         {"ThreeDigits", "123=Big\n", 123, 1},
};

class IconTitleSearchTest : public DefinitionsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(IconTitleSearchTest, FindsTheTitleKeyOfAFile)
{
    // File 4 is always listed in PGMFILES, so a search in the wrong section would answer 1 for the
    // cases that expect 0.
    const std::string path =
        writeDefinitions("[PGMFILES]\n004=Clerk\n[PGMICONTITLE]\n" + std::string(GetParam().lines));
    EXPECT_EQ(CQV700iniPGMICONTITLE(path.c_str()).SearchValue(GetParam().fileNo), GetParam().expected);
    EXPECT_EQ(CQV700iniOesPGMICONTITLE(path.c_str()).SearchValue(GetParam().fileNo), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, IconTitleSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, IconTitleSearchSeesAWriteAtOnce)
{
    const std::string path = writeDefinitions("[PGMICONTITLE]\n001=One\n");
    CQV700iniPGMICONTITLE titles(path.c_str());
    EXPECT_EQ(titles.SearchValue(6), 0);
    titles.SetValue(6, "Six");
    EXPECT_EQ(titles.SearchValue(6), 1);
    // The search has found the new key in the file, but the count still comes from the list taken
    // at construction.
    EXPECT_EQ(titles.GetValueCount(), 1);
}

// ---- TCP/IP: "ECR%02d", written unchanged

struct TcpIpCase {
    const char* name;
    int no;
    const char* key;
};
void PrintTo(const TcpIpCase& v, std::ostream* out)
{
    *out << v.name;
}

// Two digits are the least width and not a limit: 3 gives ECR03 and 123 gives ECR123. ECR03 is in
// the file beforehand, so that case replaces a value while the others add a key.
const TcpIpCase kTcpIpCases[] = {
    {"One", 1, "ECR01"},  {"Three", 3, "ECR03"},          {"Twelve", 12, "ECR12"},
    {"Zero", 0, "ECR00"}, {"OneTwoThree", 123, "ECR123"},
};

class TcpIpTest : public DefinitionsTest, public ::testing::WithParamInterface<TcpIpCase> {};

TEST_P(TcpIpTest, WritesTheRegistersKeyUnquoted)
{
    for (int oes : {0, 1}) {
        SCOPED_TRACE(oes);
        // Each layer gets a file of its own, so the second pass cannot succeed on what the first
        // one wrote.
        const std::string path = writeDefinitions("[TCP/IP]\nECR03=old\n", oes ? "OES.INI" : "REG.INI");
        std::unique_ptr<CQV700iniRegOesTCPIP> tcpip;
        if (oes)
            tcpip = std::make_unique<CQV700iniOesTCPIP>(path.c_str());
        else
            tcpip = std::make_unique<CQV700iniTCPIP>(path.c_str());
        tcpip->SetValue(GetParam().no, "192.168.0.10");
        const std::string text = qv700test::readFile(path);
        EXPECT_NE(text.find(std::string(GetParam().key) + "=192.168.0.10\r\n"), std::string::npos) << text;
        EXPECT_EQ(text.find('"'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Registers, TcpIpTest, ::testing::ValuesIn(kTcpIpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, TcpIpWritesIntoTheStoresCopyAndIgnoresNullText)
{
    // Gives store 4 its own copy of the model first; the writes below go into that copy.
    ASSERT_EQ(CQV700iniReg("QV710", 4, 0).CopyDefaultIniFileToDbIniFile(0), 1);
    CQV700iniTCPIP tcpip("QV710", 4);
    tcpip.SetValue(2, "10.0.0.2");
    tcpip.SetValue(5, nullptr);
    char value[64] = {};
    CQV700iniReg("QV710", 4, 0).GetKeyValueString("TCP/IP", "ECR02", "", value, sizeof value);
    EXPECT_STREQ(value, "10.0.0.2");
    // The default tells a key that is absent from one that is there but empty, so this also shows
    // that null did not write an empty value.
    CQV700iniReg("QV710", 4, 0).GetKeyValueString("TCP/IP", "ECR05", "<missing>", value, sizeof value);
    EXPECT_STREQ(value, "<missing>");
}
