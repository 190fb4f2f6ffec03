/*
 * Exercises CPgmHandle against small definitions files and program text files written to disk. A
 * handle is bound to its definitions and folders first; GetPGMItemFindData then turns a file, item
 * and record number into a descriptor, and the reads, writes and searches use that descriptor to
 * locate a quoted field in a fixed-length record. The PgmHandleTest cases share the fixture's
 * bound m_handle, while the DataRootTest cases bind handles of their own. Successful writes are
 * mostly checked against the whole file text, so a byte changed outside the target field fails the
 * test, and refused writes must leave the text as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PgmHandleFixture.h"
#include "basekit/PgmHandle.h"
#include "support/TestDataRoot.h"

using pgmtest::PgmHandleTest;
using qv700test::DataRootTest;
using qv700test::readFile;
using qv700test::writeFile;

// ---------------------------------------------------------------------------
// Binding

TEST_F(DataRootTest, SetIniFilePathTakesOnlyDefinitionsFiles)
{
    // Sections decide the answer: [PGMFILES] alone is enough, and so is a FILE section with four
    // or five digits and ALL_FIELD_NUM, in either letter case. Neither [FILE_INF] nor the
    // two-digit [FILE12] makes a definitions file.
    struct Case {
        const char* name;
        const char* content;  // null: no file
        int answer;
    } cases[] = {
        {"missing.ini", nullptr, 0},
        {"empty.ini", "", 0},
        {"settings.ini", "[CF]\r\nFOLDER_AUTOPGM=AUTOPGM\r\n", 0},
        {"fileinf.ini", "[FILE_INF]\r\nDATAFILES=4\r\n[FILE12]\r\nX=1\r\n", 0},
        {"pgmfiles.ini", "[PGMFILES]\r\n001=DEPT\r\n", 1},
        {"layout.ini", "[CF]\r\n[file0002]\r\nALL_FIELD_NUM=1\r\n", 1},
        {"wide.ini", "[FILE12345]\r\nALL_FIELD_NUM=1\r\n", 1},
    };
    for (const Case& c : cases) {
        const auto path = dataRoot() / c.name;
        // An empty string is not null, so empty.ini is created with no bytes while missing.ini
        // stays absent.
        if (c.content)
            writeFile(path, c.content);
        // A new handle for each case, because a refused path keeps the earlier binding and
        // ProfileExist would then still answer 1 for it.
        CPgmHandle handle;
        EXPECT_EQ(handle.SetIniFilePath(path.string().c_str()), c.answer) << c.name;
        EXPECT_EQ(handle.ProfileExist(), c.answer) << c.name;
    }

    CPgmHandle handle;
    const auto good = dataRoot() / "pgmfiles.ini";
    ASSERT_EQ(handle.SetIniFilePath(good.string().c_str()), 1);
    // A refused path keeps the binding the handle had.
    EXPECT_EQ(handle.SetIniFilePath(dataRoot().string().c_str()), 0);  // a folder
    EXPECT_EQ(handle.SetIniFilePath(std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(handle.SetIniFilePath(nullptr), 0);
    char path[QV700_PATH_BUF];
    // Three refusals lie between the binding and this call, so the path read back shows that none
    // of them replaced or cleared it.
    ASSERT_EQ(handle.GetIniFilePath(path), 1);
    EXPECT_EQ(path, good.string());
    std::filesystem::remove(good);
    // The answer follows the disk and not the moment of binding: it turns to 0 once the file is
    // gone, with no new call of SetIniFilePath.
    EXPECT_EQ(handle.ProfileExist(), 0);
}

// ---------------------------------------------------------------------------
// Find data

struct FindCase {
    // The record is the one asked for, which need not be the one answered. Item 8 of file 2 is
    // fixed to record 3, so asking for record 1 gives 3 both as record and as key record.
    int file, item, record;
    // Offsets follow from the widths. The first value starts at 2, after a comma and a quote, and
    // each later one starts three characters (quote, comma, quote) after the previous value ends.
    // In file 2 this gives 2, then 2+8+3 = 13, 13+6+3 = 22 and 22+2+3 = 27.
    std::array<int32_t, 10> members;
};

// Combines the bound handle of PgmHandleTest with one FindCase per run, so a failing item is
// reported by itself.
class FindDataTest : public PgmHandleTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindDataTest, DescribesTheItem)
{
    const FindCase& c = GetParam();
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(m_handle.GetPGMItemFindData(&find, c.file, c.item, c.record), 1);
    int32_t members[10];
    // Copies the first 40 bytes of the structure as ten 32-bit integers, so the order and size of
    // its members are tested along with their values. Inserting or reordering a member breaks
    // these cases.
    std::memcpy(members, &find, sizeof members);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(members[i], c.members[static_cast<size_t>(i)]) << "member " << i;
}

// Members: item, per record, record, record count, file, form, key record,
// digits, offset after the record number, width.
INSTANTIATE_TEST_SUITE_P(Items, FindDataTest,
                         ::testing::Values(FindCase{2, 1, 4, {1, 1, 4, 5, 2, 0, 4, 8, 2, 8}},
                                           FindCase{2, 2, 1, {2, 1, 1, 5, 2, 1, 1, 6, 13, 6}},
                                           FindCase{2, 3, 1, {3, 1, 1, 5, 2, 1, 1, 1, 22, 2}},
                                           FindCase{2, 4, 2, {4, 1, 2, 5, 2, 2, 2, 1, 27, 2}},
                                           FindCase{2, 5, 1, {5, 1, 1, 5, 2, 1, 1, 4, 32, 4}},
                                           FindCase{2, 6, 1, {6, 1, 1, 5, 2, 0, 1, 10, 39, 12}},
                                           FindCase{2, 8, 1, {8, 0, 3, 5, 2, 1, 3, 8, 59, 8}},
                                           FindCase{36, 1, 7, {1, 0, 1, 2, 36, 1, 1, 12, 2, 12}},
                                           FindCase{14, 1, 1, {1, 1, 1, 4, 14, 1, 1, 4, 2, 4}},
                                           // Defined, but no program text file: no records.
                                           FindCase{3, 1, 1, {1, 1, 1, 0, 3, 0, 1, 8, 2, 8}}));

TEST_F(PgmHandleTest, UndefinedItemsHaveNoFindData)
{
    // Besides the malformed item 7, the cases take item 0, an item past the last one, a file
    // without definitions and a negative file number.
    const struct {
        int file, item;
    } cases[] = {{2, 7} /* malformed FnnI */, {2, 0}, {2, 9}, {99, 1}, {-1, 1}};
    for (const auto& c : cases) {
        tagPGMITEMFINDDATA find;
        // The fill pattern shows that a failed call overwrites the whole structure: leftover 0x55
        // bytes in any member would make the comparison with zeros and item number -1 fail.
        std::memset(&find, 0x55, sizeof find);
        EXPECT_EQ(m_handle.GetPGMItemFindData(&find, c.file, c.item, 1), 0) << c.file << "/" << c.item;
        tagPGMITEMFINDDATA expected{};
        expected.nItemNo = -1;
        EXPECT_EQ(std::memcmp(&find, &expected, sizeof find), 0);
    }
    CPgmHandle unbound;
    tagPGMITEMFINDDATA find;
    EXPECT_EQ(unbound.GetPGMItemFindData(&find, 2, 1, 1), 0);
}

// ---------------------------------------------------------------------------
// One item

TEST_F(PgmHandleTest, GetPGMItemReadsNumbersAndTexts)
{
    // Items 3 and 4 are stored two characters wide with a leading zero, so the value 6 is read
    // from a field such as \"06\".
    const struct {
        int item, record;
        uint32_t value;
    } numbers[] = {{2, 1, 150}, {3, 2, 6}, {4, 1, 1}, {5, 2, 9999}, {8, 3, 20240305}};
    for (const auto& c : numbers) {
        const tagPGMITEMFINDDATA find = Find(2, c.item, c.record);
        uint32_t value = 0;
        // The size goes in as the room in the buffer and comes back as the bytes delivered. A
        // number takes exactly four.
        int size = 4;
        ASSERT_EQ(m_handle.GetPGMItem(&find, c.record, &value, &size), 1) << c.item;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(size, 4);
    }
    const struct {
        int item, record;
        // Texts come back without their padding blanks: COFFEE is stored with two blanks after it,
        // milk tea fills all eight characters, and a field of blanks gives an empty string.
        const char* text;
    } texts[] = {{1, 1, "COFFEE"}, {1, 4, "milk tea"}, {6, 1, "ESPRESSO"}, {6, 2, ""}};
    for (const auto& c : texts) {
        const tagPGMITEMFINDDATA find = Find(2, c.item, c.record);
        char text[256];
        int size = sizeof text;
        ASSERT_EQ(m_handle.GetPGMItem(&find, c.record, text, &size), 1) << c.text;
        EXPECT_STREQ(text, c.text);
        // For texts the size that comes back leaves out the terminating zero, although the buffer
        // must have room for it.
        EXPECT_EQ(size, static_cast<int>(std::strlen(c.text)));
    }
}

TEST_F(PgmHandleTest, GetPGMItemRefusesWhatItCannotGive)
{
    // A size of 4 asks for a number, while another size on a numeric item asks for raw bytes at
    // two digits per byte. Five bytes would be ten digits, and the price of item 2 has six.
    const struct {
        const char* why;
        int item, record, size;
    } cases[] = {
        {"no number in the field", 2, 3, 4},
        {"fixed-record item at another record", 8, 1, 4},
        {"record 0", 1, 0, 64},
        {"beyond the last record", 1, 6, 64},
        {"text longer than the buffer", 1, 1, 6},  // "COFFEE" and its zero need 7
        {"raw bytes not filling the field", 2, 1, 5},
        {"no buffer size", 2, 1, 0},
    };
    for (const auto& c : cases) {
        tagPGMITEMFINDDATA find = Find(2, c.item);
        char buffer[64];
        // The buffer is filled with a marker so that a partial copy made before the refusal would
        // show. The size variable must keep its value as well.
        std::memset(buffer, '#', sizeof buffer);
        int size = c.size;
        EXPECT_EQ(m_handle.GetPGMItem(&find, c.record, buffer, &size), 0) << c.why;
        EXPECT_EQ(size, c.size) << c.why;
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << c.why;
    }
    // Find data of an undefined item, or changed by the caller.
    tagPGMITEMFINDDATA find{};
    m_handle.GetPGMItemFindData(&find, 2, 7, 1);
    uint32_t value = 0;
    EXPECT_EQ(m_handle.GetPGMItem(&find, 1, &value, 4), 0);
    find = Find(2, 2);
    // The real width is 6. Eight characters from the start of the price would take in the closing
    // quote and the comma, so find data that disagree with the definitions are refused and not
    // followed.
    find.nWidth = 8;
    EXPECT_EQ(m_handle.GetPGMItem(&find, 1, &value, 4), 0);
}

// One successful write. Either value or text is used, as number tells, and field is the complete
// stored field with its leading zeros or trailing blanks.
struct WriteCase {
    const char* name;
    int item, record;
    bool number;
    uint32_t value;
    std::string text;
    std::string field;  // expected field text
};

class SetItemTest : public PgmHandleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SetItemTest, WritesOnlyTheFieldsBytes)
{
    const WriteCase& c = GetParam();
    const tagPGMITEMFINDDATA find = Find(2, c.item, c.record);
    // The expected text is taken before the write and patched at one field. As field has the full
    // width, the replacement keeps the file's length, and the comparison afterwards covers all
    // other records and the header.
    std::string expected = MainteText(2);
    expected.replace(PluOffset(find, c.record), c.field.size(), c.field);

    const int written = c.number ? m_handle.SetPGMItem(&find, c.record, &c.value, 4)
                                 : m_handle.SetPGMItem(&find, c.record, c.text.data(), static_cast<int>(c.text.size()));
    ASSERT_EQ(written, 1);
    EXPECT_EQ(MainteText(2), expected);

    // Reading back checks that the padding is undone: 75 stored as 000075 returns 75, and BAGEL
    // with three blanks returns BAGEL.
    if (c.number) {
        uint32_t value = 0;
        ASSERT_EQ(m_handle.GetPGMItem(&find, c.record, &value, 4), 1);
        EXPECT_EQ(value, c.value);
    } else {
        char text[256];
        // This call passes the size by value, so it cannot report the length. The text has to be
        // measured by its terminating zero.
        ASSERT_EQ(m_handle.GetPGMItem(&find, c.record, text, static_cast<int>(sizeof text)), 1);
        EXPECT_EQ(std::string(text), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetItemTest,
    ::testing::Values(WriteCase{"Price", 2, 1, true, 123456, "", "123456"},
                      WriteCase{"PriceZero", 2, 2, true, 0, "", "000000"},
                      WriteCase{"PriceIntoNonNumericField", 2, 3, true, 75, "", "000075"},
                      WriteCase{"TaxStatusFromList", 3, 1, true, 6, "", "06"},
                      WriteCase{"YesNo", 4, 2, true, 1, "", "01"},
                      WriteCase{"NumberWithoutDescription", 5, 1, true, 9999, "", "9999"},
                      WriteCase{"FixedRecordItem", 8, 3, true, 99999999, "", "99999999"},
                      WriteCase{"Name", 1, 1, false, 0, "BAGEL", "BAGEL   "},
                      WriteCase{"NameFillingTheField", 1, 3, false, 0, "8 CHARS!", "8 CHARS!"},
                      WriteCase{"EmptyName", 1, 2, false, 0, "", "        "},
                      WriteCase{"EightBitName", 1, 5, false, 0, "\xC7\xE1\xE3\xC7\xC1", "\xC7\xE1\xE3\xC7\xC1   "},
                      WriteCase{"TextShorterThanItsField", 6, 1, false, 0, "0123456789", "0123456789  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PgmHandleTest, SetPGMItemRefusesAndLeavesTheFileAlone)
{
    // Digits and width are separate limits. Item 6 is 12 characters wide but takes only 10, so an
    // 11-character text is refused although it would fit. Quotes, commas and line ends are refused
    // because they are the separators of the text format.
    const struct {
        const char* why;
        int item, record;
        bool number;
        uint32_t value;
        std::string text;
    } cases[] = {
        {"seven digits for six", 2, 1, true, 1000000, ""},
        {"not an allowed value", 3, 1, true, 4, ""},
        {"yes/no other than 0 and 1", 4, 1, true, 2, ""},
        {"more digits than the field", 5, 1, true, 10000, ""},
        {"text beyond the item's characters", 6, 1, false, 0, "0123456789A"},
        {"text beyond the field", 1, 1, false, 0, "NINE CHAR"},
        {"double quote", 1, 1, false, 0, "A\"B"},
        {"comma", 1, 1, false, 0, "1,5L"},
        {"carriage return", 1, 1, false, 0, "A\rB"},
        {"line feed", 1, 1, false, 0, "A\nB"},
        {"record 0", 2, 0, true, 1, ""},
        {"beyond the last record", 2, 6, true, 1, ""},
        {"fixed-record item at another record", 8, 1, true, 1, ""},
    };
    // Read once, before the loop: since no case may change the file, the same text serves for all
    // of them, and damage from one case would also show in the next.
    const std::string before = MainteText(2);
    for (const auto& c : cases) {
        const tagPGMITEMFINDDATA find = Find(2, c.item);
        const int written = c.number
                                ? m_handle.SetPGMItem(&find, c.record, &c.value, 4)
                                : m_handle.SetPGMItem(&find, c.record, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(written, 0) << c.why;
        EXPECT_EQ(MainteText(2), before) << c.why;
    }
    // Raw bytes that do not fill the field; find data of no item.
    const tagPGMITEMFINDDATA price = Find(2, 2);
    // Five bytes stand for ten digits and cannot fill a price of six exactly.
    const uint8_t bytes[5] = {};
    EXPECT_EQ(m_handle.SetPGMItem(&price, 1, bytes, 5), 0);
    tagPGMITEMFINDDATA undefined{};
    m_handle.GetPGMItemFindData(&undefined, 2, 7, 1);
    const uint32_t one = 1;
    EXPECT_EQ(m_handle.SetPGMItem(&undefined, 1, &one, 4), 0);
    EXPECT_EQ(MainteText(2), before);
}

TEST_F(PgmHandleTest, UpdateStampIsSixRawBytes)
{
    const tagPGMITEMFINDDATA find = Find(36, 1, 1);
    // Each byte becomes two hexadecimal digits in the order given, so 09 07 14 05 03 24 is stored
    // as 090714050324: second, minute, hour, day, month, year.
    const uint8_t stamp[6] = {0x09, 0x07, 0x14, 0x05, 0x03, 0x24};  // 2024-03-05 14:07:09
    ASSERT_EQ(m_handle.SetPGMItem(&find, find.nKeyRecord, stamp, 6), 1);
    // The whole file is rebuilt here, which also shows that the second item of record 1 and all of
    // record 2 are untouched.
    EXPECT_EQ(MainteText(36), pgmtest::header(36) +
                                  pgmtest::record(1, 4, std::array<std::string, 2>{"090714050324", "0000"}) +
                                  pgmtest::record(2, 4, std::array<std::string, 2>{"000000000000", "0042"}));
    uint8_t back[6] = {};
    int size = 6;
    ASSERT_EQ(m_handle.GetPGMItem(&find, find.nKeyRecord, back, &size), 1);
    EXPECT_EQ(std::memcmp(back, stamp, 6), 0);
    // As a number it does not fit 32 bits.
    uint32_t value = 0;
    // Read as decimal, 090714050324 is about 90.7 thousand million, far above the 32-bit maximum
    // of 4294967295, so the call fails instead of giving a truncated number.
    EXPECT_EQ(m_handle.GetPGMItem(&find, find.nKeyRecord, &value, 4), 0);
    // Hexadecimal letters are raw bytes too.
    const uint8_t high[6] = {0xAB, 0xCD, 0xEF, 0x00, 0xFF, 0x10};
    ASSERT_EQ(m_handle.SetPGMItem(&find, 1, high, 6), 1);
    size = 6;
    ASSERT_EQ(m_handle.GetPGMItem(&find, 1, back, &size), 1);
    EXPECT_EQ(std::memcmp(back, high, 6), 0);
    EXPECT_NE(MainteText(36).find("\"ABCDEF00FF10\""), std::string::npos);
}

TEST_F(PgmHandleTest, DefaultFolderIsReadAndNeverWritten)
{
    // One descriptor serves both folders, since it describes the layout. Which copy of the file is
    // read depends on the method called.
    const tagPGMITEMFINDDATA price = Find(2, 2, 2);
    uint32_t value = 0;
    ASSERT_EQ(m_handle.GetDefPGMItem(&price, 2, &value, 4), 1);
    EXPECT_EQ(value, 10u);
    ASSERT_EQ(m_handle.GetPGMItem(&price, 2, &value, 4), 1);
    EXPECT_EQ(value, 99u);

    // The default text is saved before the write, because the same descriptor was just used to
    // read that folder and a mix-up of the two would show here.
    const std::string defaults = readFile(m_default / "FILE002P.TXT");
    const uint32_t newPrice = 500;
    ASSERT_EQ(m_handle.SetPGMItem(&price, 2, &newPrice, 4), 1);
    EXPECT_EQ(readFile(m_default / "FILE002P.TXT"), defaults);

    const tagPGMITEMFINDDATA name = Find(2, 1);
    std::vector<tagPGMITEMDATA> names(5);
    tagPGMITEMDATA* results[] = {names.data()};
    // The last argument, 1, selects the default folder. The other calls of GetPGMItems leave it
    // out and read the working file.
    ASSERT_EQ(m_handle.GetPGMItems(&name, 1, 1, 5, results, 1), 1);
    EXPECT_STREQ(names[4].szText, "DEPT 5");

    CPgmHandle noDefault(m_handle);
    ASSERT_EQ(noDefault.SetDefaultPgmFilePath(""), 1);
    EXPECT_EQ(noDefault.GetDefPGMItem(&price, 2, &value, 4), 0);
    // Only the default folder of the copy was changed, so the ordinary read still works through
    // the bindings copied from m_handle. Its value is 500 by now, which is why just success is
    // tested.
    EXPECT_EQ(noDefault.GetPGMItem(&price, 2, &value, 4), 1);  // the copy keeps the rest
}

// ---------------------------------------------------------------------------
// Many items and records

TEST_F(PgmHandleTest, GetPGMItemsReadsEveryItemOfEveryRecord)
{
    // One descriptor per column. Item 7 is deliberately left in the list, so that a caller may
    // pass the items of a file without filtering out undefined ones.
    std::vector<tagPGMITEMFINDDATA> finds(8);
    for (int item = 1; item <= 8; ++item)
        m_handle.GetPGMItemFindData(&finds[static_cast<size_t>(item - 1)], 2, item, 1);
    ASSERT_EQ(finds[6].nItemNo, -1);  // item 7 is skipped
    // Results are arranged by item and then by record: columns[i][r] belongs to item i+1 and
    // record r+1, and each column needs room for all five records.
    std::vector<std::vector<tagPGMITEMDATA>> columns(8, std::vector<tagPGMITEMDATA>(5));
    std::vector<tagPGMITEMDATA*> results;
    for (auto& column : columns)
        results.push_back(column.data());
    // The skipped item needs no result array. A null pointer here also proves that nothing is
    // stored for it.
    results[6] = nullptr;
    ASSERT_EQ(m_handle.GetPGMItems(finds.data(), 8, 1, 5, results.data()), 1);

    for (int r = 0; r < 5; ++r) {
        const pgmtest::PluRow& row = pgmtest::kMainteRows[static_cast<size_t>(r)];
        for (int i = 0; i < 8; ++i) {
            if (i == 6)
                continue;
            const tagPGMITEMDATA& got = columns[static_cast<size_t>(i)][static_cast<size_t>(r)];
            const bool text = finds[static_cast<size_t>(i)].nForm == PGMITEM_FORM_TEXT;
            // Item 8 lives in record 3 alone, so its value from that row is expected for all five
            // records.
            std::string stored = i == 7 ? pgmtest::kMainteRows[2][7] : row[static_cast<size_t>(i)];
            // For a field of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
            // whole string is erased. That is the empty text expected for item 6 of record 2.
            if (text)
                stored.erase(stored.find_last_not_of(' ') + 1);
            // szText carries the stored characters even where they are no number, and for numbers
            // it keeps the leading zeros. Only texts lose their trailing blanks.
            EXPECT_EQ(got.szText, stored) << r << "/" << i;
            if (i == 1 && r == 2) {  // "EEEEEE" holds no number
                EXPECT_EQ(got.nKind, PGMITEM_KIND_INVALID);
                EXPECT_EQ(got.dwValue, 0u);
            } else {
                EXPECT_EQ(got.nKind, finds[static_cast<size_t>(i)].nForm) << r << "/" << i;
                EXPECT_EQ(got.dwValue, text ? 0u : std::stoul(stored)) << r << "/" << i;
            }
        }
    }

    // A range in the middle; ranges beyond the file; items of two files.
    std::vector<tagPGMITEMDATA> two(2);
    tagPGMITEMDATA* one[] = {two.data()};
    // The third and fourth arguments are the first record and the number of records, so 4 and 2
    // read records 4 and 5. Starting at 5 with the same count would need a record 6 and is refused
    // as a whole.
    ASSERT_EQ(m_handle.GetPGMItems(&finds[1], 1, 4, 2, one), 1);
    EXPECT_EQ(two[0].dwValue, 1000u);
    EXPECT_EQ(two[1].dwValue, 1u);
    EXPECT_EQ(m_handle.GetPGMItems(&finds[1], 1, 0, 2, one), 0);
    EXPECT_EQ(m_handle.GetPGMItems(&finds[1], 1, 5, 2, one), 0);
    // A count of zero is a success with nothing to do, unlike a start at record 0.
    EXPECT_EQ(m_handle.GetPGMItems(&finds[1], 1, 1, 0, one), 1);
    // All items of one call must belong to the same file.
    const tagPGMITEMFINDDATA mixed[] = {finds[1], Find(36, 2)};
    tagPGMITEMDATA* both[] = {two.data(), two.data()};
    EXPECT_EQ(m_handle.GetPGMItems(mixed, 2, 1, 1, both), 0);
}

TEST_F(PgmHandleTest, SetPGMItemsWritesAllOrNothing)
{
    // The columns are items 1, 2 and 4, a text, a number and a yes/no value, so each form takes
    // part in the joint write.
    const tagPGMITEMFINDDATA finds[] = {Find(2, 1), Find(2, 2), Find(2, 4)};
    std::vector<std::vector<tagPGMITEMDATA>> columns(3, std::vector<tagPGMITEMDATA>(5));
    tagPGMITEMDATA* results[] = {columns[0].data(), columns[1].data(), columns[2].data()};
    ASSERT_EQ(m_handle.GetPGMItems(finds, 3, 1, 5, results), 1);

    // Writing back what was read changes nothing, the field without a number
    // included.
    const std::string before = MainteText(2);
    // Record 3 holds EEEEEE as its price and was read with the invalid kind. It is accepted
    // because its text is still what the file holds.
    ASSERT_EQ(m_handle.SetPGMItems(finds, 3, 1, 5, results), 1);
    EXPECT_EQ(MainteText(2), before);

    for (int r = 0; r < 5; ++r) {
        std::snprintf(columns[0][static_cast<size_t>(r)].szText, PGMITEM_FIELD_MAX + 1, "ITEM %d", r + 1);
        columns[0][static_cast<size_t>(r)].nKind = PGMITEM_FORM_TEXT;
        columns[1][static_cast<size_t>(r)].dwValue = 1000u * static_cast<uint32_t>(r + 1);
        // The kind must be set along with the value: record 3 came back as invalid, and with that
        // kind its text would count and not the new number.
        columns[1][static_cast<size_t>(r)].nKind = PGMITEM_FORM_NUMBER;
        columns[2][static_cast<size_t>(r)].dwValue = static_cast<uint32_t>(r % 2);
        columns[2][static_cast<size_t>(r)].nKind = PGMITEM_FORM_YESNO;
    }
    // One bad value anywhere: nothing is written.
    columns[1][3].dwValue = 1000000;
    // The bad price, seven digits for a field of six, stands in record 4 of the second column.
    // Values before it are valid, so an unchanged file shows that checking is finished before
    // writing starts.
    EXPECT_EQ(m_handle.SetPGMItems(finds, 3, 1, 5, results), 0);
    EXPECT_EQ(MainteText(2), before);
    // Back to the valid price of record 4, so that the next refusal can come only from the unknown
    // kind.
    columns[1][3].dwValue = 4000;
    columns[0][4].nKind = 77;  // no such kind
    EXPECT_EQ(m_handle.SetPGMItems(finds, 3, 1, 5, results), 0);
    EXPECT_EQ(MainteText(2), before);
    columns[0][4].nKind = PGMITEM_FORM_NUMBER;  // a number for a text item
    EXPECT_EQ(m_handle.SetPGMItems(finds, 3, 1, 5, results), 0);
    EXPECT_EQ(MainteText(2), before);
    columns[0][4].nKind = PGMITEM_FORM_TEXT;

    ASSERT_EQ(m_handle.SetPGMItems(finds, 3, 1, 5, results), 1);
    std::vector<pgmtest::PluRow> rows = pgmtest::kMainteRows;
    for (int r = 0; r < 5; ++r) {
        char name[16], price[16];
        // ITEM 1 has six characters and the field eight, hence the two blanks. rows holds stored
        // fields and not values, so prices have six digits and yes/no values two.
        std::snprintf(name, sizeof name, "ITEM %d  ", r + 1);
        std::snprintf(price, sizeof price, "%06d", 1000 * (r + 1));
        rows[static_cast<size_t>(r)][0] = name;
        rows[static_cast<size_t>(r)][1] = price;
        // Index 3 is item 4, since the row is counted from 0. Items 3 and 5 to 8 keep their
        // original fields.
        rows[static_cast<size_t>(r)][3] = r % 2 ? "01" : "00";
    }
    EXPECT_EQ(MainteText(2), pgmtest::pluFile(rows));
}

TEST_F(PgmHandleTest, SetPGMItemsRefusesTwoValuesForOneField)
{
    const std::string before = MainteText(2);
    // A fixed-record item over three records, and one item given twice.
    const tagPGMITEMFINDDATA fixed = Find(2, 8);
    std::vector<tagPGMITEMDATA> values(3);
    for (auto& v : values) {
        v.nKind = PGMITEM_FORM_NUMBER;
        v.dwValue = 7;
    }
    // With 7, 7 and 8 all aimed at the one field in record 3, no order of writing would be right,
    // so the call is refused.
    values[2].dwValue = 8;
    tagPGMITEMDATA* one[] = {values.data()};
    EXPECT_EQ(m_handle.SetPGMItems(&fixed, 1, 1, 3, one), 0);
    EXPECT_EQ(MainteText(2), before);

    const tagPGMITEMFINDDATA twice[] = {Find(2, 2), Find(2, 2)};
    std::vector<tagPGMITEMDATA> other = values;
    // The two columns now hold 7, 7, 8 and 7, 7, 7. They agree on records 1 and 2 and differ on
    // record 3, which is enough to refuse the call.
    other[2].dwValue = 7;
    tagPGMITEMDATA* pair[] = {values.data(), other.data()};
    EXPECT_EQ(m_handle.SetPGMItems(twice, 2, 1, 3, pair), 0);
    EXPECT_EQ(MainteText(2), before);

    // Once the three values are equal there is no conflict, and repeating a value for the same
    // field is allowed.
    values[2].dwValue = 7;
    ASSERT_EQ(m_handle.SetPGMItems(&fixed, 1, 1, 3, one), 1);
    uint32_t value = 0;
    ASSERT_EQ(m_handle.GetPGMItem(&fixed, 3, &value, 4), 1);
    EXPECT_EQ(value, 7u);
}

TEST_F(PgmHandleTest, InitialValuesBecomeZerosThroughTheirText)
{
    // The unpack turns every field of item (14, 1) made only of 'E' into '0's.
    const tagPGMITEMFINDDATA find = Find(14, 1, 1);
    ASSERT_EQ(find.nRecordCount, 4);
    std::vector<tagPGMITEMDATA> values(4);
    tagPGMITEMDATA* results[] = {values.data()};
    ASSERT_EQ(m_handle.GetPGMItems(&find, 1, 1, find.nRecordCount, results), 1);
    // The kind is left as invalid throughout. For such an entry SetPGMItems goes by szText, which
    // may be the unchanged stored text or a proper number of the item's digits.
    EXPECT_EQ(values[0].nKind, PGMITEM_KIND_INVALID);
    EXPECT_EQ(values[2].nKind, PGMITEM_FORM_NUMBER);
    // Only a field made up wholly of E matches. E1E2 does not, so it goes back unchanged.
    const std::string allE(static_cast<size_t>(find.nDigits), 'E');
    for (tagPGMITEMDATA& v : values)
        if (v.szText == allE)
            std::memset(v.szText, '0', static_cast<size_t>(find.nDigits));
    ASSERT_EQ(m_handle.SetPGMItems(&find, 1, 1, find.nRecordCount, results), 1);
    std::string expected = pgmtest::header(14);
    // Records 1 and 4 turn from EEEE to 0000, while E1E2 and 0012 stay as they were.
    const char* after[] = {"0000", "E1E2", "0012", "0000"};
    for (int r = 1; r <= 4; ++r)
        expected += pgmtest::record(r, 5, std::array<std::string, 1>{after[r - 1]});
    EXPECT_EQ(MainteText(14), expected);

    // A changed text must still be a number of the item's digits.
    std::strcpy(values[1].szText, "E1E3");
    // E1E3 is neither the text in the file nor four decimal digits, so the invalid kind cannot be
    // used to store arbitrary characters.
    EXPECT_EQ(m_handle.SetPGMItems(&find, 1, 1, 4, results), 0);
    EXPECT_EQ(MainteText(14), expected);
}

// ---------------------------------------------------------------------------
// Search

TEST_F(PgmHandleTest, SearchPGMItemFindsTheNextRecordBeginningWithTheText)
{
    const tagPGMITEMFINDDATA name = Find(2, 1);
    // The start record itself is searched: from 4, ignoring case, milk tea in record 4 is found. A
    // start outside the file is no error; upward from 99 begins at the last record and downward
    // from 0 at the first.
    const struct {
        int start;
        const char* text;
        int down, exact, answer;
    } cases[] = {
        {1, "MILK", 1, 1, 3},
        {4, "MILK", 1, 1, PGMITEM_SEARCH_NOTFOUND},
        {4, "MILK", 1, 0, 4},  // letters in either case
        {5, "MILK", 0, 1, 3},
        {2, "MILK", 0, 1, PGMITEM_SEARCH_NOTFOUND},
        {6, "WATER", 1, 1, PGMITEM_SEARCH_NOTFOUND},  // below the last row
        {99, "WATER", 0, 1, 5},
        {0, "COFFEE", 1, 1, 1},
        {1, "TEA ", 1, 1, 2},  // padding blanks count
        {1, "COFFEE  X", 1, 1, PGMITEM_SEARCH_NOTFOUND},
        {1, "", 1, 1, PGMITEM_SEARCH_FAILED},
    };
    // The length passed includes the terminating zero, which does not count as a character to
    // match. An empty text is a failed call and not a search without a result.
    for (const auto& c : cases)
        EXPECT_EQ(
            m_handle.SearchPGMItem(&name, c.start, c.text, static_cast<int>(std::strlen(c.text)) + 1, c.down, c.exact),
            c.answer)
            << c.start << " " << c.text << " " << c.down << c.exact;
    const tagPGMITEMFINDDATA fixed = Find(2, 8);
    // A fixed-record item has its value in one record, so there is no column to search and the
    // answer is failure, not \"not found\".
    EXPECT_EQ(m_handle.SearchPGMItem(&fixed, 1, "2024", 5, 1, 1), PGMITEM_SEARCH_FAILED);
    // Only `size` bytes of the text are looked at.
    EXPECT_EQ(m_handle.SearchPGMItem(&name, 1, "WATERMELON", 5, 1, 1), 5);
}

// ---------------------------------------------------------------------------
// Files that are not what the definitions describe

TEST_F(PgmHandleTest, FilesThatDoNotMatchTheirLayoutAreRefused)
{
    std::vector<pgmtest::PluRow> longer = pgmtest::kMainteRows;
    for (auto& row : longer)
        row[0] += " ";  // one character more in every record
    std::string brokenQuote = pgmtest::pluFile(pgmtest::kMainteRows);
    // The index skips the header, record 1 and the four digits of record 2. At 4 stands the comma
    // and at 5 the opening quote that is replaced.
    brokenQuote[pgmtest::header(2).size() + pgmtest::kPluRecordLength + 4 + 1] = '\'';  // record 2, item 1
    std::string numbering = pgmtest::pluFile(pgmtest::kMainteRows);
    // Position 3 is the last digit of the record number, so 0002 becomes 0003 while the record
    // keeps its length.
    numbering[pgmtest::header(2).size() + pgmtest::kPluRecordLength + 3] = '3';  // record 2 numbered 0003

    const struct {
        const char* why;
        std::string content;
        // Damage inside record 2 does not stop a single read of record 1, but a range that
        // includes record 2 fails. A wrong record length shifts every position, so then record 1
        // is refused too.
        int record1;  // GetPGMItem of record 1 still reads
    } cases[] = {
        {"record length", pgmtest::pluFile(longer), 0},
        {"quote around a field", brokenQuote, 1},
        {"record numbers", numbering, 1},
        {"no records", pgmtest::header(2), 0},
    };
    // Taken while the file was still intact. The calls below succeed or fail by the file as it is
    // now, not by the record count stored in these find data.
    const tagPGMITEMFINDDATA name = Find(2, 1);
    for (const auto& c : cases) {
        writeFile(Mainte(2), c.content);
        std::vector<tagPGMITEMDATA> values(5);
        tagPGMITEMDATA* results[] = {values.data()};
        EXPECT_EQ(m_handle.GetPGMItems(&name, 1, 1, 5, results), 0) << c.why;
        EXPECT_EQ(m_handle.SetPGMItem(&name, 2, "X", 1), 0) << c.why;
        EXPECT_EQ(readFile(Mainte(2)), c.content) << c.why;
        char text[64];
        // Run last in each case, after the refused write, so it also shows that record 1 is still
        // readable then.
        EXPECT_EQ(m_handle.GetPGMItem(&name, 1, text, static_cast<int>(sizeof text)), c.record1) << c.why;
    }
    std::filesystem::remove(Mainte(2));
    char text[64];
    EXPECT_EQ(m_handle.GetPGMItem(&name, 1, text, static_cast<int>(sizeof text)), 0);
    tagPGMITEMFINDDATA find{};
    ASSERT_EQ(m_handle.GetPGMItemFindData(&find, 2, 1, 1), 1);
    // The definitions still describe the item without its program text file, so the call succeeds
    // and reports no records.
    EXPECT_EQ(find.nRecordCount, 0);
}

TEST_F(PgmHandleTest, SixDigitRecordNumbersAndTrailingLines)
{
    std::string text = pgmtest::header(2);
    for (size_t i = 0; i < pgmtest::kMainteRows.size(); ++i)
        text += pgmtest::record(static_cast<int>(i) + 1, 6, pgmtest::kMainteRows[i]);
    text += std::string(74, 'x') + "\r\n";  // as long as a record but not one
    writeFile(Mainte(2), text);
    const tagPGMITEMFINDDATA price = Find(2, 2, 5);
    // The extra line has 74 + 2 = 76 bytes, the length of a record with six-digit numbers, so a
    // count by file size alone would give 6.
    EXPECT_EQ(price.nRecordCount, 5);
    uint32_t value = 0;
    ASSERT_EQ(m_handle.GetPGMItem(&price, 5, &value, 4), 1);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(m_handle.GetPGMItem(&price, 6, &value, 4), 0);
    const uint32_t newPrice = 777;
    ASSERT_EQ(m_handle.SetPGMItem(&price, 5, &newPrice, 4), 1);
    std::string expected = text;
    // Record 5 begins after four records of 76 bytes. Its price follows the 6 digits of the record
    // number and the item offset 13, the same offset as with four-digit numbers.
    expected.replace(pgmtest::header(2).size() + 4 * 76 + 6 + 13, 6, "000777");
    EXPECT_EQ(readFile(Mainte(2)), expected);
}

// Definitions whose field lengths add up beyond any record: summed in 32 bits
// the positions would wrap, and a record of the short length the wrapped sum
// claims would pass the layout check while a later item pointed outside it.
TEST_F(DataRootTest, LayoutsBeyondAnyRecordAreRefused)
{
    // Fields of the given total text length (each a value, its quotes and a
    // comma: 2 * FnnL + 3), as FnnL values of at most 1,000,000.
    auto lengthsFor = [](uint64_t total) {
        constexpr uint64_t kLargest = 2 * 1'000'000 + 3;
        // Rounded up, so that no field needs more than the largest length. For 40,000,001 this
        // gives 20.
        uint64_t n = (total + kLargest - 1) / kLargest;
        // Each field measures 2L + 3, an odd number, so the count must be odd exactly when the
        // total is. For 40,000,001 the 20 fields become 21.
        if (n % 2 != total % 2)
            ++n;
        // What remains after three characters per field is two per byte of length: (40,000,001 -
        // 63) / 2 = 19,999,969 bytes to share out.
        uint64_t bytes = (total - 3 * n) / 2;
        std::vector<uint64_t> lengths;
        for (uint64_t i = n; i > 0; --i) {
            // Dividing the rest by the fields still to come spreads the remainder, so the lengths
            // differ by at most one and add up exactly.
            lengths.push_back(bytes / i);
            bytes -= bytes / i;
        }
        return lengths;
    };
    auto definitions = [](const std::vector<std::vector<uint64_t>>& groups) {
        // Between the groups an item of four digits.
        std::string fields;
        int count = 0;
        auto add = [&](uint64_t length) {
            ++count;
            char key[96];
            std::snprintf(key, sizeof key, "F%02dN=%d\r\nF%02dL=%llu\r\n", count, 100 + count, count,
                          static_cast<unsigned long long>(length));
            fields += key;
        };
        // A length of 2 bytes gives an item of four digits, which with its quotes and comma takes
        // 7 characters. Three such items make the 21 characters of the short record.
        add(2);
        for (const auto& group : groups) {
            for (uint64_t length : group)
                add(length);
            // The item after each group is the one whose position depends on the sum of all the
            // long fields before it.
            add(2);
        }
        return "[PGMFILES]\r\n005=WRAP\r\n\r\n[FILE0005]\r\nALL_FIELD_NUM=" + std::to_string(count) + "\r\n" + fields;
    };
    const uint64_t k2to31 = uint64_t{1} << 31;
    const struct {
        const char* why;
        std::string ini;
    } cases[] = {
        // 2^31 + 1 characters before the second item and 2^31 - 1 after it:
        // the record measures 4 + 21 + 2 characters as if only three items of
        // four digits were there, and the second item's position is negative.
        {"wraps 32 bits", definitions({lengthsFor(k2to31 + 1), lengthsFor(k2to31 - 1)})},
        {"beyond sane bounds", definitions({lengthsFor(40'000'001)})},
    };
    std::string file = "\"C\",\"n:P0005:\"\r\n\"H\",\"TEST\"\r\n\"F\",\"FILE005P.TXT\"\r\n";
    // A record of 4 + 3 * 7 + 2 = 27 bytes, which is just what the wrapped sum would ask for. The
    // file itself therefore gives no reason to refuse it.
    file += "0001,\"1111\",\"2222\",\"3333\"\r\n";
    int n = 0;
    for (const auto& c : cases) {
        const auto folder = dataRoot() / ("case" + std::to_string(++n));
        writeFile(folder / "WRAP.INI", c.ini);
        writeFile(folder / "FILE005P.TXT", file);
        CPgmHandle handle;
        // Binding succeeds, since the sections are those of a definitions file. The layout is
        // refused when an item is asked for.
        ASSERT_EQ(handle.SetIniFilePath((folder / "WRAP.INI").string().c_str()), 1) << c.why;
        ASSERT_EQ(handle.SetPgmFilePath(folder.string().c_str()), 1) << c.why;
        // Item 1 comes before the long fields and has a valid position of its own, yet it is
        // refused too: the layout is judged as a whole.
        for (int item : {1, 2, 3}) {
            tagPGMITEMFINDDATA find{};
            EXPECT_EQ(handle.GetPGMItemFindData(&find, 5, item, 1), 0) << c.why << " item " << item;
        }
        EXPECT_EQ(readFile(folder / "FILE005P.TXT"), file) << c.why;
    }
}
