// "FILE%04d": the programmable fields of a program file as editors and
// converters see them, and their write-back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/FileSections.h"

using qv700test::DefinitionsTest;
using qv700test::readKey;

namespace {


// The title member may be full without a terminator.
std::string titleOf(const FIELD_INFO& f)
{
    // The search stops at the end of the member, so a full title gives all its characters, where a
    // plain C-string read would run on into the members behind it.
    const void* zero = std::memchr(f.title, '\0', sizeof f.title);
    return std::string(f.title, zero ? static_cast<size_t>(static_cast<const char*>(zero) - f.title) : sizeof f.title);
}

// Entries filled with a marker, so that an untouched entry shows.
std::vector<FIELD_INFO> markedEntries(size_t n)
{
    std::vector<FIELD_INFO> v(n);
    for (FIELD_INFO& f : v) {
        std::memset(&f, 0x5A, sizeof f);
        // Set after the fill. Tests look at this member alone to tell whether an entry was
        // written, since field indices are positive.
        f.index = -7;
    }
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// PGM_FIELD_NUM and the section names

namespace {

// One definitions file and the count expected for fileNo. Both layers are held to the same number.
struct CountCase {
    const char* name;
    const char* text;
    int fileNo;
    int count;
};

// The section name pads the number to four digits but does not cut a longer one: file 12 reads
// [FILE0012] and gets 2 although [FILE12] comes first, and file 12345 gets 3, not the 1 of
// [FILE1234]. A missing, empty or negative value counts as 0.
const CountCase kCounts[] = {
    {"Plain", "[FILE0005]\nPGM_FIELD_NUM=12\n", 5, 12},
    {"LeadingDigits", "[FILE0005]\nPGM_FIELD_NUM=7 fields\n", 5, 7},
    {"Missing", "[FILE0005]\nALL_FIELD_NUM=12\n", 5, 0},
    {"Empty", "[FILE0005]\nPGM_FIELD_NUM=\n", 5, 0},
    {"Negative", "[FILE0005]\nPGM_FIELD_NUM=-3\n", 5, 0},
    {"FourDigits", "[FILE12]\nPGM_FIELD_NUM=1\n[FILE0012]\nPGM_FIELD_NUM=2\n", 12, 2},
    {"FiveDigits", "[FILE1234]\nPGM_FIELD_NUM=1\n[FILE12345]\nPGM_FIELD_NUM=3\n", 12345, 3},
};

class FieldCountTest : public DefinitionsTest, public ::testing::WithParamInterface<CountCase> {};

}  // namespace

TEST_P(FieldCountTest, ReadsTheProgrammableFieldCount)
{
    const CountCase& c = GetParam();
    const std::string path = writeDefinitions(c.text);
    EXPECT_EQ(CQV700iniFILExxxx(path.c_str()).GetPGMFieldCnt(c.fileNo), c.count);
    EXPECT_EQ(CQV700iniOesFILExxxx(path.c_str()).GetPGMFieldCnt(c.fileNo), c.count);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Count, FieldCountTest, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Attribute, length and mask of one field: F03N=17,P with F03L and F03M

namespace {

// Input for field 3 of file 2, whose field number is 17, and the values expected from it. A
// fieldInf may hold several lines, to put 17 into two lists at once.
struct FieldCase {
    const char* name;
    const char* fieldInf;  // keys of "FIELD_INF"
    const char* byteLength;
    const char* mask;  // F03M, or null for none
    // Expected kind, as the cases pair them: 0 plain number, 1 QTYFIELDS, 2 CHARFIELDS, 3
    // PRICEFIELDS, 4 BITFIELDS, 5 PLUCODEFIELDS.
    int attribute;
    // Counted in mask characters, not bytes: a character field has one per byte, the other kinds
    // two, so F03L=3 gives 3 or 6.
    int length;
    std::string expectedMask;
};

// Where 17 stands in two lists, the cases fix which kind wins: quantity, character, price, PLU
// code, then bit. Masks are aligned to the right end: "99" on length 6 is filled up to "FFFF99",
// while "123456" on length 4 loses its left part and leaves "3456". A length of 600 bytes would
// need 1200 characters and is held to 1023, that is 1021 fill characters and "12".
const FieldCase kFields[] = {
    {"Price", "PRICEFIELDS=17", "3", nullptr, 3, 6, "FFFFFF"},
    {"Character", "CHARFIELDS=4,17", "3", nullptr, 2, 3, "FFF"},
    {"QuantityBeforeCharacter", "CHARFIELDS=17\nQTYFIELDS=17", "3", nullptr, 1, 6, "FFFFFF"},
    {"CharacterBeforePrice", "PRICEFIELDS=17\nCHARFIELDS=17", "3", nullptr, 2, 3, "FFF"},
    {"PriceBeforePluCode", "PLUCODEFIELDS=17\nPRICEFIELDS=17", "3", nullptr, 3, 6, "FFFFFF"},
    {"PluCodeBeforeBit", "BITFIELDS=17\nPLUCODEFIELDS=17", "3", nullptr, 5, 6, "FFFFFF"},
    {"Bit", "BITFIELDS=17", "1", nullptr, 4, 2, "FF"},
    {"BarCodeIsAPlainNumber", "BARCODEFIELDS=17", "2", nullptr, 0, 4, "FFFF"},
    {"PlainNumber", "QTYFIELDS=18", "3", nullptr, 0, 6, "FFFFFF"},
    {"MaskAtTheRightEnd", "", "3", "99", 0, 6, "FFFF99"},
    {"LongMaskKeepsItsRightEnd", "CHARFIELDS=17", "4", "123456", 2, 4, "3456"},
    {"EmptyMask", "", "3", "", 0, 6, "FFFFFF"},
    {"MaskOfExactLength", "CHARFIELDS=17", "2", "AB", 2, 2, "AB"},
    {"NoLength", "", "", "9", 0, 0, ""},
    {"LengthHeldToTheMask", "", "600", "12", 0, 1023, std::string(1021, 'F') + "12"},
};

class FieldTest : public DefinitionsTest, public ::testing::WithParamInterface<FieldCase> {};

}  // namespace

TEST_P(FieldTest, TakesKindLengthAndMaskFromTheDefinitions)
{
    const FieldCase& c = GetParam();
    // Fields 1 and 2 are decoys: one has no token and the other has X, so the scan must pass over
    // both and put field 3 into the first entry. The title is keyed by the field number in three
    // digits, not by the index.
    std::string text = std::string("[FIELD_INF]\n") + c.fieldInf + "\n[FIELD_TITLES]\n017=\"Unit price\"\n" +
                       "[FILE0002]\nF01N=1\nF02N=2,X\nF03N=17,P\nF03L=" + c.byteLength + "\n";
    // A null mask leaves the key out, while "" writes an empty key. Both must give the plain fill.
    if (c.mask)
        text += std::string("F03M=") + c.mask + "\n";
    const std::string path = writeDefinitions(text);

    std::vector<FIELD_INFO> out = markedEntries(2);
    // The capacity bounds the field index that is looked at, so it must be at least 3 here. Two
    // entries are enough because just one field matches.
    ASSERT_EQ(CQV700iniFILExxxx(path.c_str()).GetPGMFileField(2, out.data(), 5, 0), 1);
    const FIELD_INFO& f = out[0];
    EXPECT_EQ(f.index, 3);
    EXPECT_EQ(f.fieldNo, 17);
    EXPECT_EQ(f.attribute, c.attribute);
    EXPECT_EQ(f.length, c.length);
    EXPECT_EQ(titleOf(f), "Unit price");
    EXPECT_EQ(std::string(f.mask), c.expectedMask);
    // Zero-padded behind the texts.
    EXPECT_EQ(f.mask[QV700INI_FIELD_MASK_SIZE - 1], '\0');
    EXPECT_EQ(f.title[QV700INI_FIELD_TITLE_SIZE - 1], '\0');
    // Neither F03D nor F03E is in the file, so both flags take their default of 1.
    EXPECT_EQ(f.display, 1);
    EXPECT_EQ(f.edit, 1);
    EXPECT_EQ(f.reserved, 0);
    EXPECT_EQ(out[1].index, -7);
}

INSTANTIATE_TEST_SUITE_P(Field, FieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The scan

namespace {

// Index 1 not programmable, 2 and 3 programmable, 4 only an unrelated token,
// 5 missing, 6 programmable but behind the gap.
constexpr const char* kScanFile =
    "[FIELD_TITLES]\n002=Name\n"
    "[FILE0009]\nPGM_FIELD_NUM=3\n"
    "F01N=1\nF01L=2\n"
    "F02N=2,P\nF02L=2\nF02D=off\nF02M=1\n"
    "F03N=3, X ,P2\nF03L=2\nF03E=Off\n"
    "F04N=4,Q,p\nF04L=2\n"
    "F06N=6,P\nF06L=2\n";

// A capacity and a display filter, with the field indices expected back in order.
struct ScanCase {
    const char* name;
    int capacity;
    int displayedOnly;
    std::vector<int> indices;
};

// The token P2 makes index 3 programmable, but the lower-case p of index 4 does not count. The
// missing F05N ends the scan, so index 6 stays unseen even with capacity 10. Capacity 1 reaches
// index 1 alone, which is not programmable, and so gives nothing.
const ScanCase kScans[] = {
    {"EveryProgrammableFieldUpToTheGap", 10, 0, {2, 3}},
    {"OnlyTheIndicesUpToTheCapacity", 2, 0, {2}},
    {"CapacityOne", 1, 0, {}},
    {"DisplayedOnly", 10, 1, {3}},
    {"NoCapacity", 0, 0, {}},
};

class ScanTest : public DefinitionsTest, public ::testing::WithParamInterface<ScanCase> {};

}  // namespace

TEST_P(ScanTest, FollowsTheScanRules)
{
    const ScanCase& c = GetParam();
    const std::string path = writeDefinitions(kScanFile);
    // Eight entries are fewer than the largest capacity of 10, but the file yields at most two
    // fields, so a marked entry is left behind the last one filled.
    std::vector<FIELD_INFO> out = markedEntries(8);
    const int count = CQV700iniFILExxxx(path.c_str()).GetPGMFileField(9, out.data(), c.capacity, c.displayedOnly);
    ASSERT_EQ(count, static_cast<int>(c.indices.size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)].index, c.indices[static_cast<size_t>(i)]);
    // Nothing past the entries filled is touched.
    EXPECT_EQ(out[static_cast<size_t>(count)].index, -7);
}

INSTANTIATE_TEST_SUITE_P(Scan, ScanTest, ::testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, ScannedFieldsCarryTheirFlags)
{
    const std::string path = writeDefinitions(kScanFile);
    std::vector<FIELD_INFO> out(3);
    const CQV700iniFILExxxx layout(path.c_str());
    ASSERT_EQ(layout.GetPGMFileField(9, out.data(), 3, 0), 2);
    EXPECT_EQ(out[0].fieldNo, 2);
    // F02D is written "off" and F03E below "Off": the flag values are compared without regard to
    // case.
    EXPECT_EQ(out[0].display, 0);
    EXPECT_EQ(out[0].edit, 1);
    EXPECT_EQ(titleOf(out[0]), "Name");
    // Two bytes of a plain number make four characters, and the mask "1" takes the rightmost one.
    EXPECT_STREQ(out[0].mask, "FFF1");
    EXPECT_EQ(out[1].fieldNo, 3);
    EXPECT_EQ(out[1].display, 1);
    EXPECT_EQ(out[1].edit, 0);
    // [FIELD_TITLES] has no 003, which gives an empty title and not an error.
    EXPECT_EQ(titleOf(out[1]), "");

    // With displayedOnly every entry returned is shown, and says so.
    ASSERT_EQ(layout.GetPGMFileField(9, out.data(), 3, 1), 1);
    // Field 2 is hidden, so field 3 moves up to the first entry: results are packed, not placed by
    // index.
    EXPECT_EQ(out[0].fieldNo, 3);
    EXPECT_EQ(out[0].display, 1);

    // A null buffer and a file number without a section both give 0 fields.
    EXPECT_EQ(layout.GetPGMFileField(9, nullptr, 3, 0), 0);
    EXPECT_EQ(layout.GetPGMFileField(8, out.data(), 3, 0), 0);
}

TEST_F(DefinitionsTest, DataFileFieldsHaveNoLengthAndNoMask)
{
    // DATAFILES names file 4. Its F01L, F01M and F02L are there to be ignored, while the kind is
    // still taken from FIELD_INF.
    const std::string path = writeDefinitions(
        "[FILE_INF]\nDATAFILES=3,4\n[FIELD_INF]\nPRICEFIELDS=1\n"
        "[FILE0004]\nF01N=1,P\nF01L=4\nF01M=12\nF02N=2,P\nF02L=8\n");
    std::vector<FIELD_INFO> out = markedEntries(2);
    ASSERT_EQ(CQV700iniOesFILExxxx(path.c_str()).GetPGMFileField(4, out.data(), 2, 0), 2);
    for (const FIELD_INFO& f : out) {
        EXPECT_EQ(f.length, 0);
        // The member is compared over its full size, so it must be zeroed throughout and not
        // merely start with a terminator.
        EXPECT_EQ(std::string(f.mask, sizeof f.mask), std::string(sizeof f.mask, '\0'));
    }
    EXPECT_EQ(out[0].attribute, 3);
}

TEST_F(DefinitionsTest, TitlesFillTheirMemberWithoutATerminator)
{
    // The first title is exactly as long as the member and must survive whole. The second has 400
    // characters and is cut to 256.
    const std::string path = writeDefinitions("[FIELD_TITLES]\n001=" + std::string(256, 't') +
                                              "\n002=" + std::string(400, 'u') + "\n[FILE0001]\nF01N=1,P\nF02N=2,P\n");
    std::vector<FIELD_INFO> out(2);
    ASSERT_EQ(CQV700iniFILExxxx(path.c_str()).GetPGMFileField(1, out.data(), 2, 0), 2);
    EXPECT_EQ(titleOf(out[0]), std::string(256, 't'));
    EXPECT_EQ(titleOf(out[1]), std::string(256, 'u'));
    EXPECT_EQ(out[0].display, 1);  // the member after the title is intact
}

// ---------------------------------------------------------------------------
// Write-back

TEST_F(DefinitionsTest, WritesEditFlagMaskAndOptionallyTheDisplayFlag)
{
    const std::string path = writeDefinitions(
        "[FIELD_INF]\nCHARFIELDS=3\n"
        "[FILE0009]\nF01N=1\nF01L=2\nF02N=2,P\nF02L=3\nF02D=OFF\n"
        "F03N=3,P\nF03L=4\nF03M=AB\n");
    CQV700iniFILExxxx layout(path.c_str());
    std::vector<FIELD_INFO> fields(2);
    // Capacity 4 covers indices 1 to 3. Index 1 has no P, which leaves two entries for indices 2
    // and 3.
    ASSERT_EQ(layout.GetPGMFileField(9, fields.data(), 4, 0), 2);
    fields[0].edit = 0;
    std::strcpy(fields[0].mask, "12");
    fields[1].display = 0;
    // Six characters for a character field of length 4, so the left two have to go.
    std::strcpy(fields[1].mask, "XYZ123");

    // The last argument decides whether the display flags are written; here they are not. The call
    // also changes the caller's entries: each mask comes back fitted to its length, "12" as
    // "FFFF12" and "XYZ123" as "Z123".
    layout.SetPGMFileField(9, fields.data(), 2, 0);
    EXPECT_STREQ(fields[0].mask, "FFFF12");
    EXPECT_STREQ(fields[1].mask, "Z123");
    EXPECT_EQ(readKey(path, "FILE0009", "F02E"), "OFF");
    EXPECT_EQ(readKey(path, "FILE0009", "F02M"), "FFFF12");
    EXPECT_EQ(readKey(path, "FILE0009", "F03E"), "ON");
    EXPECT_EQ(readKey(path, "FILE0009", "F03M"), "Z123");
    EXPECT_EQ(readKey(path, "FILE0009", "F02D"), "OFF");
    // The entry's display is 0 by now, yet no F03D key appears, because this call was not asked to
    // write it.
    EXPECT_EQ(readKey(path, "FILE0009", "F03D"), "<missing>");

    fields[0].display = 1;
    layout.SetPGMFileField(9, fields.data(), 2, 1);
    EXPECT_EQ(readKey(path, "FILE0009", "F02D"), "ON");
    EXPECT_EQ(readKey(path, "FILE0009", "F03D"), "OFF");

    // Read back into fresh entries, so the values must come from the file and not from the array
    // that was written.
    std::vector<FIELD_INFO> reread(2);
    ASSERT_EQ(layout.GetPGMFileField(9, reread.data(), 4, 0), 2);
    EXPECT_EQ(reread[0].edit, 0);
    EXPECT_EQ(reread[0].display, 1);
    EXPECT_STREQ(reread[0].mask, "FFFF12");
    EXPECT_EQ(reread[1].display, 0);
    EXPECT_STREQ(reread[1].mask, "Z123");
}

TEST_F(DefinitionsTest, WriteBackSkipsEntriesWithoutAnIndexAndBoundsTheMask)
{
    const std::string path = writeDefinitions("[FILE0001]\nF01N=1,P\n");
    std::vector<FIELD_INFO> fields(3);
    fields[0].index = 0;
    fields[1].index = -1;
    // The file has no F12N. The write goes by the entry's index alone and creates the F12 keys.
    fields[2].index = 12;
    // Longer than the mask member can hold. The write must go by the smaller bound: 1023
    // characters and a terminator.
    fields[2].length = 5000;
    std::memset(fields[2].mask, 'x', sizeof fields[2].mask);  // no terminator
    CQV700iniFILExxxx(path.c_str()).SetPGMFileField(1, fields.data(), 3, 1);
    const std::string text = qv700test::readFile(path);
    // These are the starts of the keys that indices 0 and -1 would have produced.
    EXPECT_EQ(text.find("F00"), std::string::npos);
    EXPECT_EQ(text.find("F-1"), std::string::npos);
    EXPECT_EQ(readKey(path, "FILE0001", "F12M"), std::string(1023, 'x'));
    EXPECT_EQ(fields[2].mask[1023], '\0');
    // A null array with a count of 3 must simply return.
    CQV700iniFILExxxx(path.c_str()).SetPGMFileField(1, nullptr, 3, 1);
}

TEST_F(DefinitionsTest, BitFieldsBecomePlainNumbers)
{
    std::vector<FIELD_INFO> fields(4);
    // The count passed below is 3, so the fourth entry is a bit field just behind the range and
    // has to stay 4.
    const int attributes[] = {4, 2, 4, 4};
    for (size_t i = 0; i < 4; ++i)
        fields[i].attribute = attributes[i];
    CQV700iniFILExxxx layout(writeDefinitions("").c_str());
    // The definitions are empty and file 99 has no section, so the change depends on the entries
    // alone.
    layout.ChgBitInfoAttribute(99, fields.data(), 3);
    EXPECT_EQ(fields[0].attribute, 0);
    EXPECT_EQ(fields[1].attribute, 2);
    EXPECT_EQ(fields[2].attribute, 0);
    EXPECT_EQ(fields[3].attribute, 4);
    layout.ChgBitInfoAttribute(0, nullptr, 3);
}
