#pragma once
// The register's binary file (docs/converter.md):
//   file header, 128 bytes;
//   per program file a block: a 40-byte block header starting with 'H', then
//   the file's records packed by its layout.
// Numbers are little-endian. A binary of one program file has 'H' at 128 and
// its records at 168, and is exactly 168 bytes longer than its records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plinkw {

inline constexpr size_t kFileHeaderSize = 128;
inline constexpr size_t kBlockHeaderSize = 40;
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr std::array<uint8_t, 8> kMagic = {'Q', 'V', '7', '0', '0', 'B', 'I', 'N'};
inline constexpr size_t kModelNameMax = 20;

// Block flags: which tags lines 2 and 3 of the file carry, and whether the file
// shares the header line of the file before it (the new layout's group).
inline constexpr uint8_t kFlagHeaderNew = 0x01;  // "h" instead of "H"
inline constexpr uint8_t kFlagFileNew = 0x02;    // "f" instead of "F"
inline constexpr uint8_t kFlagShared = 0x04;     // no header line of its own
inline constexpr uint8_t kFlagsKnown = kFlagHeaderNew | kFlagFileNew | kFlagShared;

struct FileHeader {
    uint16_t identNo = 0;  // number of the pack's line 1, "C","n:P0%03d:"
    uint32_t fileCount = 0;
    uint32_t totalSize = 0;   // bytes of the whole file
    std::string modelName;    // the name of every header line, at most 20 characters
    uint32_t contentCrc = 0;  // CRC-32 of every byte after the file header
};

struct BlockHeader {
    uint8_t flags = 0;
    uint8_t width = 0;          // record-number width; 0 when there are no records
    uint8_t declaredWidth = 0;  // record-number width written in the file line
    uint16_t fileNo = 0;
    uint32_t recordCount = 0;
    uint32_t firstRecord = 0;    // number of the first record
    uint32_t recordLength = 0;   // bytes per packed record
    uint32_t declaredCount = 0;  // record count written in the file line
    uint32_t dataLength = 0;     // recordCount * recordLength
    uint32_t layoutCrc = 0;      // CRC-32 of the record layout the data was packed by
    uint32_t crc = 0;            // CRC-32 of header bytes 0..35 and the data
};

// The file header's bytes, its own CRC (bytes 124..127) computed.
std::array<uint8_t, kFileHeaderSize> encodeFileHeader(const FileHeader& h);
// The block header's bytes with h.crc as given (it covers the data as well,
// so the caller computes it: see blockCrc).
std::array<uint8_t, kBlockHeaderSize> encodeBlockHeader(const BlockHeader& h);
// CRC of a block: header bytes 0..35, then the data.
uint32_t blockCrc(const uint8_t* headerBytes, const uint8_t* data, size_t size);
// The same from the CRC of the data alone (crc32 of `size` bytes), so that a
// block's data, summed for the block and for the whole file, is read once.
uint32_t blockCrcOf(const uint8_t* headerBytes, uint32_t dataCrc, size_t size);

// Decode and check everything a header can check by itself; on a fault answer
// false with a reason.
bool decodeFileHeader(const uint8_t* bytes, FileHeader& h, std::string& reason);
bool decodeBlockHeader(const uint8_t* bytes, BlockHeader& h, std::string& reason);

// A model name as header lines may carry it: 1 to 20 printable ASCII
// characters, no double quote.
bool isValidModelName(const std::string& name);

// CRC-32 (IEEE 802.3, reflected, as zip uses), streamed.
class Crc32 {
public:
    void update(const void* data, size_t size);
    // As update with `size` bytes whose own CRC (crc32) is `crc`.
    void append(uint32_t crc, size_t size);
    uint32_t value() const { return ~m_state; }

private:
    uint32_t m_state = 0xFFFFFFFFu;
};

uint32_t crc32(const void* data, size_t size);
// The CRC of A then B from the CRCs of A and B and the length of B.
uint32_t crc32Combine(uint32_t crcA, uint32_t crcB, size_t sizeB);

inline void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace plinkw
