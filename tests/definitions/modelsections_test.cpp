// The layers of every model section family, and the number-list keys of all
// of them in one table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/ModelSections.h"

using qv700test::DefinitionsTest;
namespace fs = std::filesystem;

namespace {

// A writable copy of a text, for the families that take char*.
std::vector<char> chars(const std::string& text)
{
    // A string's characters come without the terminator, which is added so that data() can be
    // passed as a C string.
    std::vector<char> out(text.begin(), text.end());
    out.push_back('\0');
    return out;
}

std::string boundPath(const CQV700iniReg& ini)
{
    // Starts zeroed, and the result of the call decides whether it is used at all, so an unbound
    // object gives "".
    char path[QV700_PATH_BUF] = {};
    return ini.GetDbIniFilePath(path) ? path : "";
}

// Creates store `store`'s copy of the shipped model QV710 and answers its path.
std::string makeStoreCopy(int store)
{
    CQV700iniReg reg("QV710", store, 0);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result does not allow.
    EXPECT_EQ(reg.CopyDefaultIniFileToDbIniFile(0), 1);
    return boundPath(reg);
}

}  // namespace

// ---- Layers of every family

#define QV700_FAMILY(F)                          \
    struct F##Layers {                           \
        using RegOes = CQV700iniRegOes##F;       \
        using Reg = CQV700ini##F;                \
        using Oes = CQV700iniOes##F;             \
        static constexpr const char* kName = #F; \
    }
// Each line makes a struct that ties three classes together, for example CFLayers with
// CQV700iniRegOesCF, CQV700iniCF and CQV700iniOesCF. A new family needs a line here and an entry
// in Families, or the typed tests do not run for it.
QV700_FAMILY(CF);
QV700_FAMILY(CRPFILES);
QV700_FAMILY(TCPIP);
QV700_FAMILY(MODELFUNCTION);
QV700_FAMILY(PGMFILES);
QV700_FAMILY(PGMFILE_EZ);
QV700_FAMILY(PGMICONTITLE);
QV700_FAMILY(QV700DT_POPUPMENU);
QV700_FAMILY(QV700DT_SRFILES);
#undef QV700_FAMILY

using Families = ::testing::Types<CFLayers, CRPFILESLayers, TCPIPLayers, MODELFUNCTIONLayers, PGMFILESLayers,
                                  PGMFILE_EZLayers, PGMICONTITLELayers, QV700DT_POPUPMENULayers, QV700DT_SRFILESLayers>;

// Gives the typed tests the family name in place of the type's position in the list.
struct FamilyName {
    template <class F>
    static std::string GetName(int)
    {
        return F::kName;
    }
};

template <class F>
class SectionLayersTest : public DefinitionsTest {
};
TYPED_TEST_SUITE(SectionLayersTest, Families, FamilyName);

TYPED_TEST(SectionLayersTest, RegOesIsAbstractAndBothLayersAreCopyable)
{
    using RegOes = typename TypeParam::RegOes;
    using Reg = typename TypeParam::Reg;
    using Oes = typename TypeParam::Oes;
    // Checked by the compiler, so a family that breaks the layering stops the build instead of
    // failing at run time.
    static_assert(std::is_abstract_v<RegOes>);
    static_assert(std::is_base_of_v<CQV700iniReg, RegOes>);
    static_assert(std::is_base_of_v<RegOes, Reg> && std::is_base_of_v<RegOes, Oes>);
    static_assert(std::is_copy_constructible_v<Reg> && std::is_copy_assignable_v<Reg>);
    static_assert(std::is_copy_constructible_v<Oes> && std::is_copy_assignable_v<Oes>);
}

TYPED_TEST(SectionLayersTest, BindsByPathWithTheLayersOesFlag)
{
    using RegOes = typename TypeParam::RegOes;
    // Held in a writable buffer because one test body has to compile for all families, including
    // those that take char*.
    std::vector<char> path = chars(this->writeDefinitions("[CF]\n"));
    // Held through the abstract base, so the flag is asked for the way shared code would ask,
    // without knowing the layer.
    const std::unique_ptr<RegOes> reg = std::make_unique<typename TypeParam::Reg>(path.data());
    const std::unique_ptr<RegOes> oes = std::make_unique<typename TypeParam::Oes>(path.data());
    EXPECT_EQ(reg->IsOes(), 0);
    EXPECT_EQ(oes->IsOes(), 1);
    EXPECT_EQ(boundPath(*reg), path.data());
    EXPECT_EQ(boundPath(*oes), path.data());

    // The full path another section object is bound to names the same file.
    std::vector<char> again = chars(boundPath(*reg));
    EXPECT_EQ(boundPath(typename TypeParam::Reg(again.data())), path.data());
}

TYPED_TEST(SectionLayersTest, BindsToTheStoresCopyByModelAndStore)
{
    // An array and not a literal, again for the families that take char*.
    char model[] = "QV710";
    const typename TypeParam::Reg reg(model, 3);
    const typename TypeParam::Oes oes(model, 3);
    EXPECT_EQ(reg.GetUserNo(), 3);
    EXPECT_EQ(reg.IsOes(), 0);
    EXPECT_EQ(oes.IsOes(), 1);
    // The store number is padded to three digits, and the layer picks the folder: ECR for the
    // register side, OES for the other. The file name is the same in both.
    EXPECT_EQ(fs::path(boundPath(reg)), this->databasePath() / "STORE003" / "ECR" / "QV710.INI");
    EXPECT_EQ(fs::path(boundPath(oes)), this->databasePath() / "STORE003" / "OES" / "QV710.INI");
    // No store, no file.
    EXPECT_EQ(boundPath(typename TypeParam::Reg(model, 0)), "");
}

// ---- Number-list keys of every family

namespace {

// Where a section object is bound: a path, or a model and store.
struct Binding {
    // If this is not empty it decides the constructor, and model and store are ignored.
    std::string path;
    std::string model;
    int store = 0;
    int oes = 0;
};

// The operations of one list key of a live section object.
struct ListOps {
    // Keeps the section alive and gives access to its path and OES flag. The functions below hold
    // the same object.
    std::shared_ptr<CQV700iniReg> section;
    std::function<int()> count;
    std::function<int(int)> at;        // the value stored by the value-by-index operation
    std::function<int(int)> contains;  // empty when the key has no membership test
};

template <class RegOes, class Reg, class Oes>
std::shared_ptr<RegOes> build(const Binding& b)
{
    // The casts bring the two layers to one pointer type, so the conditional compiles and the
    // callers need to know just the base.
    if (!b.path.empty())
        return b.oes ? std::shared_ptr<RegOes>(std::make_shared<Oes>(b.path.c_str()))
                     : std::shared_ptr<RegOes>(std::make_shared<Reg>(b.path.c_str()));
    return b.oes ? std::shared_ptr<RegOes>(std::make_shared<Oes>(b.model.c_str(), b.store))
                 : std::shared_ptr<RegOes>(std::make_shared<Reg>(b.model.c_str(), b.store));
}

// Adapts one list key of a family to ListOps. Count, Index and Is are pointers to members of the
// base class, because a family can have several lists with differently named methods; Is may be
// nullptr.
template <class RegOes, class Reg, class Oes, auto Count, auto Index, auto Is>
struct ListAccess {
    static ListOps ops(std::shared_ptr<RegOes> s)
    {
        ListOps o;
        o.section = s;
        o.count = [s] { return ((*s).*Count)(); };
        o.at = [s](int index) {
            // An operation that stores nothing would show as -1, which differs from the 0 expected
            // for an index outside the list.
            int value = -1;
            ((*s).*Index)(index, &value);
            return value;
        };
        // Decided at compile time, since a call through nullptr would not compile. Without a test
        // for membership the function stays empty, and calling it would throw, so tests check it
        // first.
        if constexpr (!std::is_null_pointer_v<decltype(Is)>)
            o.contains = [s](int value) { return ((*s).*Is)(value); };
        return o;
    }
    static ListOps open(const Binding& b) { return ops(build<RegOes, Reg, Oes>(b)); }
    // A section built on `b` (register layer) is copied and the original
    // destroyed; the copy is assigned over an object built on `other` and
    // destroyed in turn.
    static ListOps openCopy(const Binding& b, const Binding& other)
    {
        std::shared_ptr<RegOes> original = build<RegOes, Reg, Oes>(b);
        std::shared_ptr<RegOes> target = build<RegOes, Reg, Oes>(other);
        {
            // The casts to Reg are valid only if both bindings ask for the register layer (oes 0),
            // since build makes an Oes object otherwise.
            const Reg copy(static_cast<const Reg&>(*original));
            // The copy has to live on without the object it came from, and after this block the
            // target without the copy. A shared list would be read after its end in ops(target).
            original.reset();
            static_cast<Reg&>(*target) = copy;
        }
        return ops(target);
    }
};

// One list key as test parameter: where it stands in the file, and how to open or copy a section
// object that reads it.
struct ListKey {
    const char* name;
    const char* section;
    const char* key;
    ListOps (*open)(const Binding&);
    ListOps (*openCopy)(const Binding&, const Binding&);
};
void PrintTo(const ListKey& v, std::ostream* out)
{
    *out << v.name;
}

// Count and Index are bare method names, completed here with the family's base class. Is comes as
// a whole expression, because it can be nullptr.
#define QV700_LIST_ACCESS(F, Count, Index, Is)                                                \
    ListAccess<CQV700iniRegOes##F, CQV700ini##F, CQV700iniOes##F, &CQV700iniRegOes##F::Count, \
               &CQV700iniRegOes##F::Index, Is>
// Builds the table entry from the names and the two static functions of the matching ListAccess.
#define QV700_LIST_KEY(name, section, key, F, Count, Index, Is)            \
    ListKey                                                                \
    {                                                                      \
        name, section, key, &QV700_LIST_ACCESS(F, Count, Index, Is)::open, \
            &QV700_LIST_ACCESS(F, Count, Index, Is)::openCopy              \
    }

// Section names do not follow the class names: CRPFILES reads CRP_FILES, PGMFILE_EZ reads
// PGMFILES_EZ and QV700DT_SRFILES reads QV700DT_SRFILE. The two CRP lists have no membership test.
const ListKey kListKeys[] = {
    QV700_LIST_KEY("CrpFiles", "CRP_FILES", "FILES", CRPFILES, GetValueCount, GetValueFromIndex, nullptr),
    QV700_LIST_KEY("CrpIndividual", "CRP_FILES", "INDIVIDUAL", CRPFILES, GetIndividualValueCount,
                   GetIndividualValueFromIndex, nullptr),
    QV700_LIST_KEY("PgmFilesEz", "PGMFILES_EZ", "FILES", PGMFILE_EZ, GetValueCount, GetValueFromIndex,
                   &CQV700iniRegOesPGMFILE_EZ::IsEZFile),
    QV700_LIST_KEY("PopupMenuOff", "QV700DT_POPUPMENU", "MENUOFFFILES", QV700DT_POPUPMENU, GetValueCount,
                   GetValueFromIndex, &CQV700iniRegOesQV700DT_POPUPMENU::IsPopupMenu),
    QV700_LIST_KEY("SendFiles", "QV700DT_SRFILE", "SENDFILES", QV700DT_SRFILES, GetSendFilesValueCount,
                   GetSendFilesValueFromIndex, &CQV700iniRegOesQV700DT_SRFILES::IsSendFile),
    QV700_LIST_KEY("RecvFiles", "QV700DT_SRFILE", "RECVFILES", QV700DT_SRFILES, GetRecvFilesValueCount,
                   GetRecvFilesValueFromIndex, &CQV700iniRegOesQV700DT_SRFILES::IsRecvFile),
};

std::vector<int> values(const ListOps& o)
{
    std::vector<int> out;
    for (int i = 0; i < o.count(); ++i)
        out.push_back(o.at(i));
    return out;
}

// Text of a definitions file holding `lists` (section -> key -> value), each
// section once, after look-alike sections that must not be read.
std::string definitionsText(const std::map<std::string, std::map<std::string, std::string>>& lists)
{
    // The look-alikes differ from the real sections by one S and come first, so a loose match on
    // the name would give 901 to 904.
    std::string text =
        "[QV700DT_SRFILES]\nSENDFILES=901\nRECVFILES=902\n[PGMFILE_EZ]\nFILES=903\n[CRP_FILE]\nFILES=904\n";
    // The map brings keys of one section together, so SENDFILES and RECVFILES stand under a single
    // header.
    for (const auto& [section, keys] : lists) {
        text += "[" + section + "]\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\n";
    }
    return text;
}

}  // namespace

class NumberListTest : public DefinitionsTest, public ::testing::WithParamInterface<ListKey> {
protected:
    // Writes the text and binds by path; model and store stay empty.
    Binding onFile(const std::string& text, int oes = 0) { return {writeDefinitions(text), "", 0, oes}; }
    std::string keyLine(const std::string& value) const
    {
        return std::string("[") + GetParam().section + "]\n" + GetParam().key + "=" + value + "\n";
    }
};

TEST_P(NumberListTest, ReadsItsOwnKeyInFileOrderInBothLayers)
{
    // Every list key of every family in one file, each with a list of its own.
    std::map<std::string, std::map<std::string, std::string>> lists;
    int own = 0;
    for (int k = 0; k < static_cast<int>(std::size(kListKeys)); ++k) {
        // For k = 2 this is "12, 5,1,,202", which must read as 12, 5, 1, 202: the blank is skipped
        // and the empty item adds no number. The first and last values differ from key to key, so
        // reading a wrong key shows.
        lists[kListKeys[k].section][kListKeys[k].key] = std::to_string(10 + k) + ", 5,1,," + std::to_string(200 + k);
        if (std::string(kListKeys[k].name) == GetParam().name)
            own = k;
    }
    const std::string path = writeDefinitions(definitionsText(lists));
    for (int oes : {0, 1}) {
        SCOPED_TRACE(oes);
        const ListOps list = GetParam().open({path, "", 0, oes});
        EXPECT_EQ(list.section->IsOes(), oes);
        EXPECT_EQ(values(list), (std::vector<int>{10 + own, 5, 1, 200 + own}));
        if (list.contains) {
            EXPECT_EQ(list.contains(10 + own), 1);
            EXPECT_EQ(list.contains(200 + own), 1);
            EXPECT_EQ(list.contains(2), 0);
            EXPECT_EQ(list.contains(11 + own), 0);  // another key's value
        }
    }
}

TEST_P(NumberListTest, IndexOutsideTheListStoresZero)
{
    const ListOps list = GetParam().open(onFile(keyLine("7,8")));
    // On both sides of the list 0 is stored, not the -1 that the caller started with.
    EXPECT_EQ(list.at(-1), 0);
    EXPECT_EQ(list.at(2), 0);
}

TEST_P(NumberListTest, ListLongerThan1023CharactersIsCutBeforeSplitting)
{
    // 220 items of "1234," make 1100 characters; 1023 keep 204 whole items and
    // the "123" of the next.
    std::string value;
    // Each round adds five characters, so the loop ends at exactly 1100 and not somewhere above.
    while (value.size() < 1100)
        value += "1234,";
    ASSERT_EQ(value.size(), 1100u);
    const ListOps list = GetParam().open(onFile(keyLine(value)));
    ASSERT_EQ(list.count(), 205);
    EXPECT_EQ(list.at(203), 1234);
    // The cut item counts as a number, although the file holds nothing but 1234. Key-name lists
    // differ here: they drop a cut name.
    EXPECT_EQ(list.at(204), 123);
    if (list.contains) {
        EXPECT_EQ(list.contains(123), 1);
    }
}

TEST_P(NumberListTest, IsASnapshotTakenAtConstruction)
{
    const Binding file = onFile(keyLine("1,2"));
    const ListOps list = GetParam().open(file);
    // Written through a separate object after the list was built. The first object must keep 1 and
    // 2, while a new one reads the changed key.
    ASSERT_EQ(CQV700iniReg(file.path.c_str(), 0).SetKeyValueString(GetParam().section, GetParam().key, "3,4,5"), 1);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(GetParam().open(file)), (std::vector<int>{3, 4, 5}));
}

TEST_P(NumberListTest, CopiesKeepListsOfTheirOwn)
{
    const Binding file = onFile(keyLine("4,6"));
    // A different file with a different list, so anything left over from the target's former state
    // can be told apart.
    const Binding other{writeDefinitions(keyLine("9"), "OTHER.INI"), "", 0, 0};
    const ListOps copy = GetParam().openCopy(file, other);
    // The assignment takes over the binding to the file along with the list.
    EXPECT_EQ(boundPath(*copy.section), file.path);
    EXPECT_EQ(values(copy), (std::vector<int>{4, 6}));
    if (copy.contains) {
        EXPECT_EQ(copy.contains(9), 0);
    }
}

TEST_P(NumberListTest, BindsToTheStoresCopyOfTheModel)
{
    const std::string storeCopy = makeStoreCopy(3);
    // Written through the plain base class by model and store. The value must then be seen by that
    // route and by the full path of the copy.
    ASSERT_EQ(CQV700iniReg("QV710", 3, 0).SetKeyValueString(GetParam().section, GetParam().key, "4,9"), 1);
    EXPECT_EQ(values(GetParam().open({"", "QV710", 3, 0})), (std::vector<int>{4, 9}));
    EXPECT_EQ(values(GetParam().open({storeCopy, "", 0, 0})), (std::vector<int>{4, 9}));
    // Other stores and the OES side have copies of their own (none here).
    EXPECT_EQ(GetParam().open({"", "QV710", 4, 0}).count(), 0);
    EXPECT_EQ(GetParam().open({"", "QV710", 3, 1}).count(), 0);
    // The OES copy gets a list of its own, so reading 8 shows that the two sides of store 3 are
    // separate files.
    qv700test::writeFile(databasePath() / "STORE003" / "OES" / "QV710.INI", keyLine("8"));
    EXPECT_EQ(values(GetParam().open({"", "QV710", 3, 1})), (std::vector<int>{8}));
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, NumberListTest, ::testing::ValuesIn(kListKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// A key that gives no numbers: an empty list, and no number is a member.
struct EmptyCase {
    // A file that yields no numbers, written with placeholders so that it fits any list key.
    const char* name;
    bool writeFile;
    const char* text;  // %s: the section, %k: the key
};
void PrintTo(const EmptyCase& v, std::ostream* out)
{
    *out << v.name;
}

// Runs over pairs, so a failure names both the key and the kind of empty input.
class EmptyNumberListTest : public DefinitionsTest,
                            public ::testing::WithParamInterface<std::tuple<ListKey, EmptyCase>> {};

TEST_P(EmptyNumberListTest, GivesCountZeroAndNoMembers)
{
    const auto& [listKey, c] = GetParam();
    std::string text = c.text;
    // Repeats until no placeholder is left. A section name that itself contained "%s" would keep
    // this loop from ending.
    for (std::string::size_type at; (at = text.find("%s")) != std::string::npos;)
        text.replace(at, 2, listKey.section);
    for (std::string::size_type at; (at = text.find("%k")) != std::string::npos;)
        text.replace(at, 2, listKey.key);
    const std::string path = c.writeFile ? writeDefinitions(text) : (dataRoot() / "MISSING.INI").string();
    const ListOps list = listKey.open({path, "", 0, 0});
    EXPECT_EQ(list.count(), 0);
    if (list.contains) {
        // 0 matters most here: an empty item or a missing key that was read as the number 0 would
        // make file 0 a member.
        for (int value : {0, 1, 2, 99})
            EXPECT_EQ(list.contains(value), 0) << value;
    }
}

const EmptyCase kEmptyCases[] = {
    {"MissingFile", false, ""},
    {"MissingSection", true, "[OTHER]\n%k=1,2\n"},
    {"MissingKey", true, "[%s]\nUNRELATED=1,2\n"},
    {"EmptyValue", true, "[%s]\n%k=\n"},
    {"OnlySeparatorsAndBlanks", true, "[%s]\n%k= , ,,\n"},
    {"CommentedOut", true, "[%s]\n;%k=1,2\n"},
};

// Six keys times six inputs give 36 tests.
INSTANTIATE_TEST_SUITE_P(AllFamilies, EmptyNumberListTest,
                         ::testing::Combine(::testing::ValuesIn(kListKeys), ::testing::ValuesIn(kEmptyCases)),
                         [](const auto& info) {
                             // Both names are needed to keep the test names unique, as in
                             // "SendFiles_MissingKey".
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A key-name list longer than the list buffer ends in a cut name; only whole
// file numbers are taken (a cut "1234" must not read as file 12).
TEST_F(NumberListTest, KeyNameListTooLongKeepsWholeNumbersOnly)
{
    std::string text = "[PGMFILES]\n";
    // 300 names of four digits need 1500 characters with their terminators. If 1023 are kept, that
    // is 204 whole names, up to 1203, and the "120" of the next.
    for (int n = 1000; n < 1300; ++n)
        text += std::to_string(n) + "=x\n";
    const CQV700iniPGMFILES files(writeDefinitions(text).c_str());
    // The bounds just make sure that the list was cut and still has plenty of entries; the exact
    // length is left open.
    ASSERT_GT(files.GetValueCount(), 100);
    ASSERT_LT(files.GetValueCount(), 300);
    for (int i = 0; i < files.GetValueCount(); ++i) {
        int fileNo = 0;
        char name[257] = {};
        files.GetValueFromIndex(i, &fileNo, name);
        // The keys are consecutive, so a cut name taken as a number would break the sequence at
        // its end.
        EXPECT_EQ(fileNo, 1000 + i);
        EXPECT_STREQ(name, "x");
    }
}
