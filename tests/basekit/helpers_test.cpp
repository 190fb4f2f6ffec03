/*
 * Exercises the small text helpers with tables of input and expected output: trimming, quote
 * removal, fixed-point formatting and IP address conversion. Where a helper exists both for a
 * buffer changed in place and for a std::string, the two forms are held to the same rule.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "basekit/Helpers.h"

// Only spaces at the end go: leading and inner ones stay, and a text of nothing but spaces becomes
// empty.
TEST(BasekitHelpers, DeleteSpaceRemovesOnlyThePadding)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"COFFEE    ", "COFFEE"}, {"  TWO WORDS  ", "  TWO WORDS"}, {"    ", ""}, {"", ""}, {"X", "X"}};
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.in);
        DeleteSpace(buffer);
        EXPECT_STREQ(buffer, c.out);
        EXPECT_EQ(DeleteSpace(std::string(c.in)), c.out);
    }
}

TEST(BasekitHelpers, DeleteDoubleQuotationRemovesEveryQuote)
{
    char buffer[] = "\"A\"\"B\" C\"";
    DeleteDoubleQuotation(buffer);
    EXPECT_STREQ(buffer, "AB C");
    EXPECT_EQ(DeleteDoubleQuotation(std::string("\"\"")), "");
}

// The value is an integer scaled by the number of decimals, so -5 with 2 gives -0.05, with zeros
// filled in behind the sign. A negative count acts as 0 and 12 is cut to 9 places. The smallest
// 64-bit value is included because its negation does not fit the type.
TEST(BasekitHelpers, CurrencyAndPercentTexts)
{
    struct Case {
        int64_t value;
        int decimals;
        const char* text;
    } cases[] = {
        {12345, 2, "123.45"},
        {-5, 2, "-0.05"},
        {7, 0, "7"},
        {100000, 3, "100.000"},
        {0, 2, "0.00"},
        {5, -1, "5"},
        {1, 12, "0.000000001"},
        {std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCurrencyText(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(GetCurrencyText(250, 2, "$"), "$2.50");
    EXPECT_EQ(GetPercentText(125000, 4), "12.5000%");
}

TEST(CEcrSocket, IpAddressTextAndValue)
{
    uint32_t value = 0;
    ASSERT_EQ(CEcrSocket::ChangeIpAddress("192.168.1.20", &value), 1);
    // The first part lands in the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14.
    EXPECT_EQ(value, 0xC0A80114u);
    // Fifteen characters for the longest address plus the terminator.
    char text[16];
    ASSERT_EQ(CEcrSocket::ChangeIpAddress(value, text), 1);
    EXPECT_STREQ(text, "192.168.1.20");
    ASSERT_EQ(CEcrSocket::ChangeIpAddress(0xFFFFFFFFu, text), 1);
    EXPECT_STREQ(text, "255.255.255.255");

    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "a.b.c.d", "1.2.3.4 ", "0001.2.3.4"}) {
        // 77 is a marker: a refused text must leave the caller's value untouched, even when its
        // first parts were readable.
        value = 77;
        EXPECT_EQ(CEcrSocket::ChangeIpAddress(bad, &value), 0) << bad;
        EXPECT_EQ(value, 77u);
    }
}
