// The compact read of many records, the write of many values as one change,
// the fixed-point reading shared by the number edits and the command line, and
// the code-page texts.

#include <gtest/gtest.h>

#include "PgmHandleFixture.h"
#include "basekit/Helpers.h"
#include "basekit/PgmItemTable.h"
#include "basekit/TextCode.h"

using pgmtest::PgmHandleTest;

// Reads the same records twice, once into plain entries and once into the compact table, and
// compares them cell by cell, so the plain read is the yardstick for the table.
TEST_F(PgmHandleTest, ItemTableHoldsWhatGetPGMItemsReads)
{
    tagPGMITEMFINDDATA finds[5] = {Find(2, 1), Find(2, 2), Find(2, 3), Find(2, 8), Find(2, 6)};
    finds[4].nItemNo = -1;  // undefined entries are skipped
    // One buffer per find, four entries each, because the read below covers four records. The
    // buffers belong to the test; results only points into them.
    std::vector<tagPGMITEMDATA> columns[5];
    tagPGMITEMDATA* results[5];
    for (int i = 0; i < 5; ++i) {
        columns[i].resize(4);
        results[i] = columns[i].data();
    }
    // Start record 2 and count 4 give records 2 to 5, so row k holds record k + 2.
    ASSERT_EQ(m_handle.GetPGMItems(finds, 5, 2, 4, results), 1);
    CPgmItemTable table;
    ASSERT_EQ(m_handle.GetPGMItemTable(finds, 5, 2, 4, &table), 1);
    ASSERT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(table.GetFirstRecord(), 2);
    // The skipped entry keeps its column: index 4 stays addressable and answers undefined. The
    // loops below therefore stop at column 3.
    EXPECT_FALSE(table.IsDefined(4));
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            const tagPGMITEMDATA& e = columns[i][static_cast<size_t>(k)];
            EXPECT_EQ(table.GetKind(i, k), e.nKind) << i << "/" << k;
            EXPECT_EQ(table.GetValue(i, k), e.dwValue) << i << "/" << k;
            // Text is compared for text items and for invalid numbers, whose stored characters are
            // all there is to show. For a valid number only kind and value are compared.
            if (finds[i].nForm == PGMITEM_FORM_TEXT || e.nKind == PGMITEM_KIND_INVALID) {
                EXPECT_EQ(table.GetText(i, k), std::string(e.szText)) << i << "/" << k;
            }
        }
    }
    // Record 3's price is "EEEEEE": no number, kept as stored.
    EXPECT_EQ(table.GetText(1, 1), "EEEEEE");
    // The listed records alone, in the order given: row k is records[k].
    const int listed[] = {5, 2, 3};
    CPgmItemTable some;
    ASSERT_EQ(m_handle.GetPGMItemTableOf(finds, 5, listed, 3, &some), 1);
    ASSERT_EQ(some.GetRowCount(), 3);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
            // The first table starts at record 2, so listed[k] - 2 is its row: records 5, 2 and 3
            // are rows 3, 0 and 1.
            EXPECT_EQ(some.GetKind(i, k), table.GetKind(i, listed[k] - 2)) << i << "/" << k;
            EXPECT_EQ(some.GetValue(i, k), table.GetValue(i, listed[k] - 2)) << i << "/" << k;
            EXPECT_EQ(some.GetText(i, k), table.GetText(i, listed[k] - 2)) << i << "/" << k;
        }
    // Record 2 exists and 9 does not. One bad number fails the whole read, and the three rows held
    // from the read above are gone.
    const int beyond[] = {2, 9};
    EXPECT_EQ(m_handle.GetPGMItemTableOf(finds, 4, beyond, 2, &some), 0);
    EXPECT_EQ(some.GetRowCount(), 0);
    // A range beyond the file fails and leaves the table empty.
    EXPECT_EQ(m_handle.GetPGMItemTable(finds, 4, 4, 5, &table), 0);
    EXPECT_EQ(table.GetRowCount(), 0);
}

// A refused batch must leave the file's text exactly as it was, even when its first write alone
// would be valid.
TEST_F(PgmHandleTest, ItemWritesAreOneChangeOrNone)
{
    auto write = [&](int item, int record, uint32_t value) {
        tagPGMITEMWRITE w{};
        w.find = Find(2, item, record);
        w.nRecordNo = record;
        w.value.nKind = PGMITEM_FORM_NUMBER;
        w.value.dwValue = value;
        return w;
    };
    auto name = [&](int record, const char* text) {
        tagPGMITEMWRITE w{};
        w.find = Find(2, 1, record);
        w.nRecordNo = record;
        w.value.nKind = PGMITEM_FORM_TEXT;
        std::snprintf(w.value.szText, sizeof w.value.szText, "%s", text);
        return w;
    };
    // Taken once and compared after each case, so a change leaking from one refused batch also
    // shows in the later ones.
    const std::string before = MainteText(2);
    struct Case {
        const char* what;
        std::vector<tagPGMITEMWRITE> writes;
    };
    // Most cases put a good write first, so that applying writes one by one would be noticed. The
    // price 1234567 has seven digits where the stored field, seen above as "EEEEEE", has six.
    const Case refused[] = {
        {"a price beyond its digits", {write(2, 1, 7), write(2, 2, 1234567)}},
        {"a tax status outside its list", {write(2, 1, 7), write(3, 4, 5)}},
        {"a record beyond the file", {write(2, 1, 7), write(2, 6, 7)}},
        {"one field, two values", {write(2, 1, 7), write(2, 1, 8)}},
        {"a name with a comma", {name(1, "A,B")}},
        {"another file",
         {write(2, 1, 7),
          [&] {
              tagPGMITEMWRITE w{};
              // File 36 instead of file 2: a batch may not span two files.
              w.find = Find(36, 2);
              w.nRecordNo = 1;
              w.value.nKind = PGMITEM_FORM_NUMBER;
              return w;
          }()}},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(m_handle.SetPGMItemWrites(c.writes.data(), static_cast<int>(c.writes.size())), 0) << c.what;
        EXPECT_EQ(MainteText(2), before) << c.what;
    }
    // The first and last writes are the same field with the same value. Such a repeat is accepted;
    // only differing values for one field are refused.
    const std::vector<tagPGMITEMWRITE> ok = {write(2, 1, 7), write(2, 4, 7), name(5, "SODA"), write(2, 1, 7)};
    ASSERT_EQ(m_handle.SetPGMItemWrites(ok.data(), static_cast<int>(ok.size())), 1);
    uint32_t price = 0;
    const tagPGMITEMFINDDATA f = Find(2, 2);
    ASSERT_EQ(m_handle.GetPGMItem(&f, 4, &price, 4), 1);
    EXPECT_EQ(price, 7u);
    char text[16] = {};
    const tagPGMITEMFINDDATA n = Find(2, 1);
    ASSERT_EQ(m_handle.GetPGMItem(&n, 5, text, static_cast<int>(sizeof text)), 1);
    EXPECT_STREQ(text, "SODA");
}

TEST(FixedPointText, ReadsAsTheNumberEditsDo)
{
    struct Case {
        const char* text;
        int integer, fraction;
        int state;
        uint32_t value;
    };
    // The value is scaled by the fraction digits: with two of them " 12 " gives 12 * 100 = 1200
    // and ".5" gives 50. Text without any digit is incomplete, not invalid. The last two rows sit
    // on either side of the 32-bit limit.
    const Case cases[] = {
        {"1.50", 4, 2, FIXEDPOINT_NUMBER, 150},
        {" 12 ", 4, 2, FIXEDPOINT_NUMBER, 1200},
        {".5", 4, 2, FIXEDPOINT_NUMBER, 50},
        {"0012.3", 4, 2, FIXEDPOINT_NUMBER, 1230},
        {"EUR 3", 4, 2, FIXEDPOINT_NUMBER, 300},
        {"12345", 4, 2, FIXEDPOINT_INVALID, 0},
        {"1.505", 4, 2, FIXEDPOINT_INVALID, 0},
        {"-1", 4, 2, FIXEDPOINT_INVALID, 0},
        {"1,5", 4, 2, FIXEDPOINT_INVALID, 0},
        {"", 4, 2, FIXEDPOINT_INCOMPLETE, 0},
        {".", 4, 2, FIXEDPOINT_INCOMPLETE, 0},
        {"1.5", 6, 0, FIXEDPOINT_INVALID, 0},
        {"4294967295", 10, 0, FIXEDPOINT_NUMBER, 4294967295u},
        {"4294967296", 10, 0, FIXEDPOINT_INVALID, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        // The prefix "EUR" is passed for every case, so it is optional: "1.50" and "EUR 3" both
        // read as numbers.
        EXPECT_EQ(ParseFixedPointText(c.text, c.integer, c.fraction, "EUR", "", &value), c.state) << c.text;
        if (c.state == FIXEDPOINT_NUMBER) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TextCode, ModelTextAndUtf8)
{
    std::string text;
    // Byte E9 is one character in windows-1252 and becomes the two bytes C3 A9 in UTF-8.
    ASSERT_EQ(EcrTextToUtf8("Caf\xE9", "windows-1252", &text), 1);
    EXPECT_EQ(text, "Caf\xC3\xA9");
    std::string bytes;
    ASSERT_EQ(EcrTextFromUtf8("Caf\xC3\xA9", "windows-1252", &bytes), 1);
    EXPECT_EQ(bytes, "Caf\xE9");
    // Arabic letters in windows-1256 and back.
    ASSERT_EQ(EcrTextFromUtf8("\xD8\xAE\xD8\xA8\xD8\xB2", "windows-1256", &bytes), 1);
    // text still holds the earlier word here, so the comparison passes only if this call really
    // writes its result.
    ASSERT_EQ(EcrTextToUtf8(bytes, "windows-1256", &text), 1);
    EXPECT_EQ(text, "\xD8\xAE\xD8\xA8\xD8\xB2");
    // A character the code page lacks is refused, nothing replaced.
    bytes = "kept";
    // D0 96 is a Cyrillic letter, which windows-1252 has no byte for. The output string must keep
    // its old content on failure.
    EXPECT_EQ(EcrTextFromUtf8("\xD0\x96", "windows-1252", &bytes), 0);
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(EcrTextToUtf8("x", "no-such-code-page", &text), 0);
}
