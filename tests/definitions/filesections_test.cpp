// The list sections of file and field definitions: their number lists, field
// titles, export and import folders, copies and the OES binding.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/FileSections.h"

using qv700test::DefinitionsTest;
using qv700test::readKey;

namespace {


// One list key of a family, read through the family's own operations.
struct ListCase {
    const char* name;
    const char* section;
    const char* key;
    std::function<std::vector<int>(const char* path)> values;  // count and value by index
    std::function<int(const char* path, int value)> isIn;      // membership test, if any
};

// Builds one ListCase from a class suffix, a key and its accessor names. The case name is joined
// from string literals, as in "FILEINF_DATAFILES", so the key has to be a literal and not a
// variable. The values lambda builds its own object on each call and therefore reads the list from
// the given path. It starts every value at -1, so an index the accessor does not fill in shows up
// in the result.
#define QV700_LIST_CASE(Family, section, key, Count, FromIndex, IsName) \
    ListCase                                                            \
    {                                                                   \
#Family "_" key,                                           \
             section,                                                   \
             key,                                                       \
             [](const char* path) {                                     \
                 CQV700ini##Family object(path);                        \
                 std::vector<int> out;                                  \
                 for (int i = 0; i < object.Count(); ++i) {             \
                     int value = -1;                                    \
                     object.FromIndex(i, &value);                       \
                     out.push_back(value);                              \
                 }                                                      \
                 return out;                                            \
             },                                                         \
             IsName            \
    }

// The object is a temporary built for the single question, so the answer depends on the file alone
// and not on an earlier call.
#define QV700_IS(Family, IsName) [](const char* path, int value) { return CQV700ini##Family(path).IsName(value); }

// BMP, LOGO and SOUND pass nullptr because they are tested by count and index only. FILES appears
// for three sections, and the class suffix in front keeps those case names apart. A new list needs
// a line here to be covered by both parameterized tests below.
const ListCase kLists[] = {
    QV700_LIST_CASE(FILEINF, "FILE_INF", "DATAFILES", GetDataFilesValueCount, GetDataFilesValueFromIndex,
                    QV700_IS(FILEINF, IsDataFile)),
    QV700_LIST_CASE(FILEINF, "FILE_INF", "PGMICONS", GetPgmIconsValueCount, GetPgmIconsValueFromIndex,
                    QV700_IS(FILEINF, IsViewFile)),
    QV700_LIST_CASE(FILEINF, "FILE_INF", "SPECIALFILES", GetSpecialFilesValueCount, GetSpecialFilesValueFromIndex,
                    QV700_IS(FILEINF, IsSpecialFile)),
    QV700_LIST_CASE(FILEINF, "FILE_INF", "BMP", GetBmpFilesValueCount, GetBmpFilesValueFromIndex, nullptr),
    QV700_LIST_CASE(FILEINF, "FILE_INF", "LOGO", GetLogoFilesValueCount, GetLogoFilesValueFromIndex, nullptr),
    QV700_LIST_CASE(FILEINF, "FILE_INF", "SOUND", GetSoundFilesValueCount, GetSoundFilesValueFromIndex, nullptr),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "QTYFIELDS", GetQtyFieldsValueCount, GetQtyFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsQtyField)),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "CHARFIELDS", GetCharFieldsValueCount, GetCharFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsCharField)),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "PRICEFIELDS", GetPriceFieldsValueCount, GetPriceFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsPriceField)),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "PLUCODEFIELDS", GetPluCodeFieldsValueCount, GetPluCodeFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsPluCodeField)),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "BITFIELDS", GetBitFieldsValueCount, GetBitFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsBitField)),
    QV700_LIST_CASE(FIELDINF, "FIELD_INF", "BARCODEFIELDS", GetBarCodeFieldsValueCount, GetBarCodeFieldsValueFromIndex,
                    QV700_IS(FIELDINF, IsBarCodeField)),
    QV700_LIST_CASE(FILE_CONVERT, "FILE_CONVERT", "FILES", GetFileValueCount, GetFileValueFromIndex,
                    QV700_IS(FILE_CONVERT, IsConvertFile)),
    QV700_LIST_CASE(FILE_EXPORT, "FILE_EXPORT", "FILES", GetValueCount, GetValueFromIndex,
                    QV700_IS(FILE_EXPORT, IsExportFile)),
    QV700_LIST_CASE(FILE_IMPORT, "FILE_IMPORT", "FILES", GetFileValueCount, GetFileValueFromIndex,
                    QV700_IS(FILE_IMPORT, IsImportFile)),
    QV700_LIST_CASE(FILE_IMPORT, "FILE_IMPORT", "BASEFIELDS", GetBaseFieldValueCount, GetBaseFieldValueFromIndex,
                    QV700_IS(FILE_IMPORT, IsBaseField)),
};

class FileListTest : public DefinitionsTest, public ::testing::WithParamInterface<ListCase> {};

}  // namespace

// The value "12, 3,,40" has a blank and an empty element on purpose: the blank is skipped and the
// empty element is dropped rather than read as 0, which leaves 12, 3, 40 in file order.
TEST_P(FileListTest, ReadsItsOwnKeyInFileOrder)
{
    const ListCase& list = GetParam();
    // The same numbers under a neighbouring key and section must not leak in.
    const std::string path = writeDefinitions(std::string("[") + list.section + "]\nOTHER=99\n" + list.key +
                                              "=12, 3,,40\n[ELSEWHERE]\n" + list.key + "=77\n");
    EXPECT_EQ(list.values(path.c_str()), (std::vector<int>{12, 3, 40}));
    // A std::function made from nullptr is empty and throws when called, so the membership checks
    // run only for lists that have one.
    if (list.isIn) {
        EXPECT_EQ(list.isIn(path.c_str(), 40), 1);
        EXPECT_EQ(list.isIn(path.c_str(), 99), 0);
        EXPECT_EQ(list.isIn(path.c_str(), 77), 0);
    }
}

// A missing key and a missing file give the same result, an empty list, so a caller cannot tell
// them apart by the count.
TEST_P(FileListTest, MissingKeyIsAnEmptyList)
{
    const ListCase& list = GetParam();
    const std::string path = writeDefinitions(std::string("[") + list.section + "]\nOTHER=1\n");
    EXPECT_TRUE(list.values(path.c_str()).empty());
    if (list.isIn) {
        EXPECT_EQ(list.isIn(path.c_str(), 1), 0);
    }
    // NONE.INI is not written by this test, so the object is built on a path with nothing to read.
    EXPECT_TRUE(list.values((dataRoot() / "NONE.INI").string().c_str()).empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, FileListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// The two keys share a section but are asked separately. File 7 is only in ITEMCONVFILES and file
// 1 only in FILES, so a mix-up in either direction fails.
TEST_F(DefinitionsTest, ItemConvertFilesAreTheirOwnList)
{
    const std::string path = writeDefinitions("[FILE_CONVERT]\nFILES=1,2\nITEMCONVFILES=2,7\n");
    const CQV700iniFILE_CONVERT convert(path.c_str());
    EXPECT_EQ(convert.IsItemConvertFile(7), 1);
    EXPECT_EQ(convert.IsItemConvertFile(1), 0);
    EXPECT_EQ(convert.IsConvertFile(7), 0);
}

// Each family is built twice, as its plain class and as its Oes class, and questioned through the
// common base CQV700iniReg. The number beside each object is the flag IsOes must answer, and both
// layers must report the path they were given.
TEST_F(DefinitionsTest, EveryFamilyBindsTheOesFlagOfItsLayer)
{
    const std::string path = writeDefinitions("[FILE_INF]\nDATAFILES=4\n");
    const char* p = path.c_str();
    // The vector is filled inside a lambda called on the spot because unique_ptr cannot be copied
    // out of an initializer list. This way the result can still be const.
    const std::vector<std::pair<std::unique_ptr<CQV700iniReg>, int>> objects = [&] {
        std::vector<std::pair<std::unique_ptr<CQV700iniReg>, int>> v;
        v.emplace_back(std::make_unique<CQV700iniFILEINF>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFILEINF>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFIELDINF>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFIELDINF>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFIELDTITLES>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFIELDTITLES>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFILExxxx>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFILExxxx>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFILE_CONVERT>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFILE_CONVERT>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFILE_EXPORT>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFILE_EXPORT>(p), 1);
        v.emplace_back(std::make_unique<CQV700iniFILE_IMPORT>(p), 0);
        v.emplace_back(std::make_unique<CQV700iniOesFILE_IMPORT>(p), 1);
        return v;
    }();
    for (const auto& [object, oes] : objects) {
        EXPECT_EQ(object->IsOes(), oes);
        char bound[QV700_PATH_BUF] = {};
        ASSERT_EQ(object->GetDbIniFilePath(bound), 1);
        EXPECT_EQ(std::string(bound), path);
    }
    // The OES layer reads the same section as the register layer.
    std::unique_ptr<CQV700iniRegOesFILEINF> oesInf = std::make_unique<CQV700iniOesFILEINF>(p);
    // The question goes through a pointer to the base class CQV700iniRegOesFILEINF, so the list
    // read by the derived constructor has to be reachable from there.
    EXPECT_EQ(oesInf->IsDataFile(4), 1);
}

// A copy takes over all the lists it is checked for but must not share their storage. Changing the
// icons of one object leaves the counts of the others as they were, although the setter also
// writes to the file.
TEST_F(DefinitionsTest, CopiesKeepListsOfTheirOwn)
{
    const std::string path = writeDefinitions("[FILE_INF]\nPGMICONS=1,2\nDATAFILES=5\n");
    CQV700iniFILEINF original(path.c_str());
    CQV700iniFILEINF copy(original);
    copy.SetPgmIconsValue({9});
    EXPECT_EQ(original.GetPgmIconsValueCount(), 2);
    EXPECT_EQ(copy.GetPgmIconsValueCount(), 1);
    EXPECT_EQ(copy.IsDataFile(5), 1);

    const std::string other = writeDefinitions("[FILE_INF]\nPGMICONS=7\n", "OTHER.INI");
    CQV700iniFILEINF assigned(other.c_str());
    // Assignment replaces the target's own list: file 2 comes from the original, and file 7, read
    // from OTHER.INI, is gone.
    assigned = original;
    EXPECT_EQ(assigned.IsViewFile(2), 1);
    EXPECT_EQ(assigned.IsViewFile(7), 0);
    // Emptying the source after the assignment shows whether the two still share a list. The
    // assigned object has to keep its two icons.
    original.SetPgmIconsValue({});
    EXPECT_EQ(assigned.GetPgmIconsValueCount(), 2);
}

// ---------------------------------------------------------------------------
// FIELD_TITLES

TEST_F(DefinitionsTest, FieldTitlesListTheNumbersOfTheirKeyNames)
{
    // The listed number is made of the leading digits of the key name: 017 gives 17, 12abc gives
    // 12, and TAX, having none, gives 0. The order is that of the file, not of the numbers. Quotes
    // keep the blanks around "  Name  ". The key 001 in the other section must not be found as a
    // title, which the search for 1 checks below.
    const std::string path = writeDefinitions(
        "[FIELD_TITLES]\n017=Price\n003=\"  Name  \"\n12abc=Odd\nTAX=No number\n"
        "[FILE_INF]\n001=Not a title\n");
    const CQV700iniFIELDTITLES titles(path.c_str());
    ASSERT_EQ(titles.GetValueCount(), 4);
    const std::vector<int> expected{17, 3, 12, 0};
    for (int i = 0; i < 4; ++i) {
        int fieldNo = -1;
        char title[257] = {};
        titles.GetValueFromIndex(i, &fieldNo, title);
        EXPECT_EQ(fieldNo, expected[static_cast<size_t>(i)]);
        if (i == 1) {
            EXPECT_STREQ(title, "  Name  ");
        }
    }
    char title[257] = {};
    titles.GetValueFromFieldNo(17, title);
    EXPECT_STREQ(title, "Price");
    // Titles are found by the three-digit key name only.
    titles.GetValueFromFieldNo(12, title);
    EXPECT_STREQ(title, "");
    EXPECT_EQ(titles.SearchValue(17), 1);
    EXPECT_EQ(titles.SearchValue(1), 0);
    // The listing and the search differ here: 12 appears in the list because of 12abc, but a
    // search looks for the key 012, which does not exist.
    EXPECT_EQ(titles.SearchValue(12), 0);

    int fieldNo = -1;
    std::strcpy(title, "stale");
    // Index 4 is one past the last entry. Both outputs are overwritten, with 0 and an empty text,
    // so a caller does not go on with the values of an earlier call.
    titles.GetValueFromIndex(4, &fieldNo, title);
    EXPECT_EQ(fieldNo, 0);
    EXPECT_STREQ(title, "");
}

// Titles are looked up in the file while the count comes from the list held by the object. After
// the write the new title is found at once, yet the count stays 1 until another object is built.
// The quotes are needed to bring the outer blanks back when the title is read.
TEST_F(DefinitionsTest, FieldTitleWritesAreQuotedAndLeaveTheListAlone)
{
    const std::string path = writeDefinitions("[FIELD_TITLES]\n001=Code\n");
    CQV700iniFIELDTITLES titles(path.c_str());
    titles.SetValueFromFieldNo(5, "  Tax rate ");
    EXPECT_NE(qv700test::readFile(path).find("005=\"  Tax rate \""), std::string::npos);
    char title[257] = {};
    titles.GetValueFromFieldNo(5, title);
    EXPECT_STREQ(title, "  Tax rate ");
    EXPECT_EQ(titles.SearchValue(5), 1);
    EXPECT_EQ(titles.GetValueCount(), 1);  // the list is taken when the object is built
    EXPECT_EQ(CQV700iniFIELDTITLES(path.c_str()).GetValueCount(), 2);
}

// The stored title has 301 characters and 256 are handed out. With the terminator that fills 257
// bytes, so a caller's buffer must hold at least that many, and title[257] must keep its marker.
TEST_F(DefinitionsTest, FieldTitlesHoldAtMost256Characters)
{
    const std::string path = writeDefinitions("[FIELD_TITLES]\n001=" + std::string(300, 'x') + "y\n");
    char title[257 + 8];
    std::memset(title, '#', sizeof title);
    CQV700iniFIELDTITLES(path.c_str()).GetValueFromFieldNo(1, title);
    EXPECT_EQ(std::string(title), std::string(256, 'x'));
    EXPECT_EQ(title[257], '#');
}

// ---------------------------------------------------------------------------
// FILE_EXPORT / FILE_IMPORT folders

namespace {

// Lets the export and import folders run through the same tests. Both functions build an object
// per call, so a folder that get returns after set must have passed through the file.
struct FolderCase {
    const char* name;
    const char* section;
    std::function<int(const char* path, char* out)> get;
    std::function<int(const char* path, const char* folder)> set;
};

const FolderCase kFolders[] = {
    {"Export", "FILE_EXPORT", [](const char* p, char* out) { return CQV700iniFILE_EXPORT(p).GetExportPath(out); },
     [](const char* p, const char* folder) { return CQV700iniFILE_EXPORT(p).SetExportPath(folder); }},
    {"Import", "FILE_IMPORT", [](const char* p, char* out) { return CQV700iniFILE_IMPORT(p).GetImportPath(out); },
     [](const char* p, const char* folder) { return CQV700iniFILE_IMPORT(p).SetImportPath(folder); }},
};

class FolderTest : public DefinitionsTest, public ::testing::WithParamInterface<FolderCase> {};

}  // namespace

TEST_P(FolderTest, KeepsTheFolderLastUsed)
{
    const FolderCase& c = GetParam();
    const std::string path = writeDefinitions(std::string("[") + c.section + "]\nFILES=1\n");
    char out[QV700_PATH_BUF];
    // The buffer starts full of markers, so the empty string after a missing key shows that the
    // getter clears its output even when it returns 0.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(c.get(path.c_str(), out), 0);
    EXPECT_STREQ(out, "");

    ASSERT_EQ(c.set(path.c_str(), "/data/csv"), 1);
    EXPECT_EQ(readKey(path, c.section, "INIPATH"), "/data/csv");
    EXPECT_EQ(c.get(path.c_str(), out), 1);
    EXPECT_STREQ(out, "/data/csv");
    // The output may be null. The return value alone then tells whether a folder is stored.
    EXPECT_EQ(c.get(path.c_str(), nullptr), 1);
}

// The limit is exact: QV700_MAX_PATH characters are accepted and one more is refused. A refused
// folder, too long or null, leaves the stored one unchanged instead of saving a shortened path.
TEST_P(FolderTest, AFolderLongerThanAPathIsRefused)
{
    const FolderCase& c = GetParam();
    const std::string path = writeDefinitions(std::string("[") + c.section + "]\nINIPATH=/old\n");
    const std::string longest(QV700_MAX_PATH, 'a');
    EXPECT_EQ(c.set(path.c_str(), (longest + "b").c_str()), 0);
    EXPECT_EQ(c.set(path.c_str(), nullptr), 0);
    EXPECT_EQ(readKey(path, c.section, "INIPATH"), "/old");

    ASSERT_EQ(c.set(path.c_str(), longest.c_str()), 1);
    // Four extra bytes behind the size callers use hold markers. The longest folder has to come
    // back whole, with its terminator, without touching out[QV700_PATH_BUF].
    char out[QV700_PATH_BUF + 4];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(c.get(path.c_str(), out), 1);
    EXPECT_EQ(std::string(out), longest);
    EXPECT_EQ(out[QV700_PATH_BUF], '#');
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });
