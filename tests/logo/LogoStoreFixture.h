#pragma once
// The logo editor's tests: store 1 on QV710 (support/OneStoreFixture.h), the
// bytes of 1-bit bitmaps as UTBmcv writes them, and the dot rows of a logo's
// program text file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/OneStoreFixture.h"

namespace logotest {

namespace fs = std::filesystem;

inline uint32_t get32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

inline uint16_t get16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Dot (x, y), y from the top, of a bitmap UTBmcv wrote: true when printed
// (palette index 0, black).
inline bool printedAt(const std::string& bmp, int x, int y)
{
    const int height = static_cast<int>(get32(bmp, 22));
    const size_t rowSize = get32(bmp, 34) / static_cast<uint32_t>(height);
    const size_t at = get32(bmp, 10) + static_cast<size_t>(height - 1 - y) * rowSize + static_cast<size_t>(x / 8);
    return !(static_cast<uint8_t>(bmp[at]) & (0x80 >> (x % 8)));
}

// The dot rows of a logo's program text file, as bytes, top row first: the
// hexadecimal value of each record line.
inline std::vector<std::string> dotRows(const std::string& text)
{
    std::vector<std::string> rows;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = text.substr(at, end - at);
        const size_t quote = line.find(",\"");
        if (line.empty() || line[0] == '"' || quote == std::string::npos)
            continue;
        const std::string hex = line.substr(quote + 2, line.size() - quote - 3);
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        rows.push_back(bytes);
    }
    return rows;
}

// Dot x of row y of those rows: true when printed.
inline bool dotAt(const std::vector<std::string>& rows, int x, int y)
{
    return static_cast<uint8_t>(rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)]) & (0x80 >> (x % 8));
}

class LogoStoreTest : public qv700test::OneStoreTest {
protected:
    fs::path MainteFolder() const { return Mainte(70).parent_path(); }
    fs::path Binary(int fileNo) const { return MainteFolder() / ("FILE0" + std::to_string(fileNo) + "P.DAT"); }
};

}  // namespace logotest
