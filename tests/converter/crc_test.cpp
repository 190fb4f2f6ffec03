// The converter's checksums: a block's data is summed once and its sum
// combined with the sums before it, which must give exactly the sum of the
// bytes read one after the other (the register checks them).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Binary.h"

using plinkw::Crc32;
using plinkw::crc32;
using plinkw::crc32Combine;

TEST(ConverterCrc, CombinedSumsAreTheSumsOfTheJoinedBytes)
{
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);  // the check value of CRC-32

    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 70000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    for (const size_t cut :
         {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{36}, size_t{4096}, size_t{65537}, bytes.size()}) {
        SCOPED_TRACE(cut);
        const std::string a = bytes.substr(0, cut), b = bytes.substr(cut);
        const uint32_t whole = crc32(bytes.data(), bytes.size());
        EXPECT_EQ(crc32Combine(crc32(a.data(), a.size()), crc32(b.data(), b.size()), b.size()), whole);
        Crc32 streamed;
        streamed.update(a.data(), a.size());
        streamed.append(crc32(b.data(), b.size()), b.size());
        EXPECT_EQ(streamed.value(), whole);
    }
}
