/*
 * Encodes and checks the two headers of the register's binary file, and computes the CRC-32 sums
 * that protect them and the data. The encoders start from zeroed bytes and the decoders insist on
 * zeros in the reserved places, so both sides must agree on the offsets below. Sums can be joined
 * without reading data again: a block's sum is made from the sum of its header and the sum of its
 * data, and Crc32::append adds a known sum to a running one. The tables for this are computed at
 * compile time.
 */
#include "Binary.h"

#include <algorithm>
#include <cstring>

namespace plinkw {

namespace {

// Slicing-by-8 tables: the PLU file alone is megabytes. A block's data is
// summed once; its sum counts for the whole file too (crc32Combine).
struct CrcTables {
    // t[s][i] is the effect of byte i followed by s zero bytes, which lets eight bytes be looked
    // up separately and joined by XOR.
    uint32_t t[8][256];
};

constexpr CrcTables makeTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables.t[0][i] = c;
    }
    // One more zero byte is one more step of the bytewise CRC, so each table follows from the one
    // before; t[0] must be complete first.
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            tables.t[s][i] = (tables.t[s - 1][i] >> 8) ^ tables.t[0][tables.t[s - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kCrc = makeTables();

// Offsets in the file header.
constexpr size_t kOffVersion = 8;
constexpr size_t kOffHeaderSize = 10;
constexpr size_t kOffBlockHeaderSize = 12;
constexpr size_t kOffIdentNo = 14;
constexpr size_t kOffFileCount = 16;
constexpr size_t kOffTotalSize = 20;
constexpr size_t kOffModelName = 24;  // 21 bytes, zero-padded
constexpr size_t kOffReserved = 45;   // zero up to the content CRC
// The fields join without gaps: the name ends at 24 + 21 = 45, zeros run up to 116, and the two
// 4-byte fields from there lead to 124, where the header CRC fills the last 4 of 128 bytes.
constexpr size_t kOffContentCrc = 116;
constexpr size_t kOffReserved2 = 120;
constexpr size_t kOffHeaderCrc = 124;

// Offsets in the block header.
constexpr size_t kBOffFlags = 1;
constexpr size_t kBOffWidth = 2;
constexpr size_t kBOffDeclaredWidth = 3;
constexpr size_t kBOffFileNo = 4;
constexpr size_t kBOffReserved = 6;
constexpr size_t kBOffRecordCount = 8;
constexpr size_t kBOffFirstRecord = 12;
constexpr size_t kBOffRecordLength = 16;
constexpr size_t kBOffDeclaredCount = 20;
constexpr size_t kBOffDataLength = 24;
constexpr size_t kBOffLayoutCrc = 28;
constexpr size_t kBOffReserved2 = 32;
constexpr size_t kBOffCrc = 36;

bool allZero(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

}  // namespace

void Crc32::update(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = m_state;
    while (size >= 8) {
        // The running state affects only the first four bytes. The first byte has seven more
        // behind it in the group, so it uses t[7], and the last uses t[0]. get32 builds the number
        // from single bytes, so alignment and byte order of the machine do not matter.
        const uint32_t lo = c ^ get32(p);
        const uint32_t hi = get32(p + 4);
        c = kCrc.t[7][lo & 0xFF] ^ kCrc.t[6][(lo >> 8) & 0xFF] ^ kCrc.t[5][(lo >> 16) & 0xFF] ^ kCrc.t[4][lo >> 24] ^
            kCrc.t[3][hi & 0xFF] ^ kCrc.t[2][(hi >> 8) & 0xFF] ^ kCrc.t[1][(hi >> 16) & 0xFF] ^ kCrc.t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    // The remaining 0 to 7 bytes go one at a time, so splitting the input over several calls does
    // not change the result.
    while (size--)
        c = (c >> 8) ^ kCrc.t[0][(c ^ *p++) & 0xFF];
    m_state = c;
}

uint32_t crc32(const void* data, size_t size)
{
    Crc32 crc;
    crc.update(data, size);
    return crc.value();
}

namespace {

// a * b modulo the CRC polynomial, both as the reflected CRC holds them.
constexpr uint32_t multModP(uint32_t a, uint32_t b)
{
    // In the reflected form bit 31 stands for x^0 and bit 0 for x^31. The loop goes through a from
    // bit 31 down, multiplies b by x at each step and ends at the last set bit of a. So a must not
    // be 0; callers pass powers of x there, which never are, and put a CRC only in b.
    uint32_t m = 1u << 31;
    uint32_t p = 0;
    for (;;) {
        if (a & m) {
            p ^= b;
            if ((a & (m - 1)) == 0)
                break;
        }
        m >>= 1;
        b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
    }
    return p;
}

// x^(2^k) modulo the polynomial, k = 0..31.
struct PowerTable {
    uint32_t x2n[32];
};

constexpr PowerTable makePowers()
{
    PowerTable t{};
    uint32_t p = 1u << 30;  // x^1
    t.x2n[0] = p;
    // Squaring x^(2^(n-1)) gives x^(2^n), so each entry follows from the previous one.
    for (int n = 1; n < 32; ++n)
        t.x2n[n] = p = multModP(p, p);
    return t;
}

constexpr PowerTable kPowers = makePowers();

}  // namespace

uint32_t crc32Combine(uint32_t crcA, uint32_t crcB, size_t sizeB)
{
    // crcA shifted over sizeB zero bytes: times x^(8 sizeB).
    uint32_t shift = 1u << 31;  // x^0
    // k starts at 3 because a byte is 2^3 bits. For sizeB = 5, binary 101, entries 3 and 5 are
    // used: x^8 times x^32 is x^40, or 8 * 5 bits. The index may wrap at 32 since x^(2^32) equals
    // x modulo this polynomial. With sizeB 0 the shift stays x^0 and crcA is unchanged.
    for (unsigned k = 3; sizeB; sizeB >>= 1, ++k)
        if (sizeB & 1)
            shift = multModP(kPowers.x2n[k & 31], shift);
    return multModP(shift, crcA) ^ crcB;
}

void Crc32::append(uint32_t crc, size_t size)
{
    // m_state holds the complement of the finished CRC, so it is inverted for the combination and
    // back again.
    m_state = ~crc32Combine(~m_state, crc, size);
}

bool isValidModelName(const std::string& name)
{
    if (name.empty() || name.size() > kModelNameMax)
        return false;
    // Bytes above 0x7F are refused whether char is signed or not: they are then either below 0x20
    // or above 0x7E.
    for (char c : name)
        if (c < 0x20 || c > 0x7E || c == '"')
            return false;
    return true;
}

std::array<uint8_t, kFileHeaderSize> encodeFileHeader(const FileHeader& h)
{
    std::array<uint8_t, kFileHeaderSize> b{};
    std::memcpy(b.data(), kMagic.data(), kMagic.size());
    put16(&b[kOffVersion], kFormatVersion);
    put16(&b[kOffHeaderSize], kFileHeaderSize);
    put16(&b[kOffBlockHeaderSize], kBlockHeaderSize);
    put16(&b[kOffIdentNo], h.identNo);
    put32(&b[kOffFileCount], h.fileCount);
    put32(&b[kOffTotalSize], h.totalSize);
    // At most 20 bytes are copied, so the 21st stays zero and ends the name, as decodeFileHeader
    // requires.
    std::memcpy(&b[kOffModelName], h.modelName.data(), std::min(h.modelName.size(), kModelNameMax));
    put32(&b[kOffContentCrc], h.contentCrc);
    // Must come last, because it sums bytes 0 to 123 as they finally stand.
    put32(&b[kOffHeaderCrc], crc32(b.data(), kOffHeaderCrc));
    return b;
}

bool decodeFileHeader(const uint8_t* b, FileHeader& h, std::string& reason)
{
    // The order of checks decides the reason given: a foreign file is told from a damaged one, and
    // the version is believed only once the CRC fits. The caller must supply all 128 bytes.
    if (std::memcmp(b, kMagic.data(), kMagic.size()) != 0) {
        reason = "it does not start with the mark of a program binary file (foreign file)";
        return false;
    }
    if (get32(&b[kOffHeaderCrc]) != crc32(b, kOffHeaderCrc)) {
        reason = "the checksum of its file header is wrong (damaged file)";
        return false;
    }
    const uint16_t version = get16(&b[kOffVersion]);
    if (version != kFormatVersion) {
        reason = "its format version " + std::to_string(version) + " is not known here (version " +
                 std::to_string(kFormatVersion) + " is)";
        return false;
    }
    if (get16(&b[kOffHeaderSize]) != kFileHeaderSize || get16(&b[kOffBlockHeaderSize]) != kBlockHeaderSize ||
        !allZero(&b[kOffReserved], kOffContentCrc - kOffReserved) || get32(&b[kOffReserved2]) != 0) {
        reason = "its file header holds values this format does not use";
        return false;
    }
    h.identNo = get16(&b[kOffIdentNo]);
    h.fileCount = get32(&b[kOffFileCount]);
    h.totalSize = get32(&b[kOffTotalSize]);
    h.contentCrc = get32(&b[kOffContentCrc]);
    const uint8_t* name = &b[kOffModelName];
    // The search covers all 21 bytes. "ABC" gives length 3 and the other 18 bytes must be zero;
    // without any zero the length is 21 and the name is refused.
    const size_t length = static_cast<size_t>(std::find(name, name + kModelNameMax + 1, 0) - name);
    h.modelName.assign(reinterpret_cast<const char*>(name), std::min(length, kModelNameMax));
    // An empty name is accepted only in a file that holds no program files.
    const bool nameOk = length <= kModelNameMax && allZero(&b[kOffModelName + length], kModelNameMax + 1 - length) &&
                        (isValidModelName(h.modelName) || (h.modelName.empty() && h.fileCount == 0));
    if (h.identNo > 999 || !nameOk || h.totalSize < kFileHeaderSize) {
        reason = "its file header is not valid (identification number, model name or size)";
        return false;
    }
    return true;
}

// Bytes 36 to 39 hold h.crc and are outside the sum, so a header can be encoded first, summed with
// blockCrc or blockCrcOf, and given its CRC afterwards.
std::array<uint8_t, kBlockHeaderSize> encodeBlockHeader(const BlockHeader& h)
{
    std::array<uint8_t, kBlockHeaderSize> b{};
    b[0] = 'H';
    b[kBOffFlags] = h.flags;
    b[kBOffWidth] = h.width;
    b[kBOffDeclaredWidth] = h.declaredWidth;
    put16(&b[kBOffFileNo], h.fileNo);
    put32(&b[kBOffRecordCount], h.recordCount);
    put32(&b[kBOffFirstRecord], h.firstRecord);
    put32(&b[kBOffRecordLength], h.recordLength);
    put32(&b[kBOffDeclaredCount], h.declaredCount);
    put32(&b[kBOffDataLength], h.dataLength);
    put32(&b[kBOffLayoutCrc], h.layoutCrc);
    put32(&b[kBOffCrc], h.crc);
    return b;
}

uint32_t blockCrc(const uint8_t* headerBytes, const uint8_t* data, size_t size)
{
    return blockCrcOf(headerBytes, crc32(data, size), size);
}

uint32_t blockCrcOf(const uint8_t* headerBytes, uint32_t dataCrc, size_t size)
{
    return crc32Combine(crc32(headerBytes, kBOffCrc), dataCrc, size);
}

bool decodeBlockHeader(const uint8_t* b, BlockHeader& h, std::string& reason)
{
    if (b[0] != 'H') {
        reason = "its block header does not start with 'H'";
        return false;
    }
    // The fields are filled before they are checked, so h must not be used after a false answer.
    // The CRC is only read here; checking it needs the data as well.
    h.flags = b[kBOffFlags];
    h.width = b[kBOffWidth];
    h.declaredWidth = b[kBOffDeclaredWidth];
    h.fileNo = get16(&b[kBOffFileNo]);
    h.recordCount = get32(&b[kBOffRecordCount]);
    h.firstRecord = get32(&b[kBOffFirstRecord]);
    h.recordLength = get32(&b[kBOffRecordLength]);
    h.declaredCount = get32(&b[kBOffDeclaredCount]);
    h.dataLength = get32(&b[kBOffDataLength]);
    h.layoutCrc = get32(&b[kBOffLayoutCrc]);
    h.crc = get32(&b[kBOffCrc]);
    if ((h.flags & ~kFlagsKnown) || get16(&b[kBOffReserved]) != 0 || get32(&b[kBOffReserved2]) != 0) {
        reason = "its block header holds values this format does not use";
        return false;
    }
    // A shared header line exists only in a group of the new layout.
    if ((h.flags & kFlagShared) && (h.flags & (kFlagHeaderNew | kFlagFileNew)) != (kFlagHeaderNew | kFlagFileNew)) {
        reason = "its block header marks a shared header line outside a group";
        return false;
    }
    // The product is taken in 64 bits: 65536 records of 65536 bytes would wrap to 0 in 32 bits and
    // match a data length of 0.
    if (h.fileNo > 999 || h.recordLength == 0 ||
        static_cast<uint64_t>(h.recordCount) * h.recordLength != h.dataLength) {
        reason = "its block header is not valid (file number, record length or data length)";
        return false;
    }
    if (h.recordCount == 0) {
        if (h.width != 0 || h.firstRecord != 0) {
            reason = "its block header is not valid (record numbers without records)";
            return false;
        }
    } else {
        // limit becomes 10^width, the count of numbers that fit. With width 3, 10 records from 990
        // reach 1000 and pass, 11 do not. A large width wraps limit, but any width above 9 is
        // refused anyway.
        uint64_t limit = 1;
        for (int i = 0; i < h.width; ++i)
            limit *= 10;
        if (h.width < 1 || h.width > 9 || static_cast<uint64_t>(h.firstRecord) + h.recordCount > limit) {
            reason = "its block header is not valid (record numbers do not fit their width)";
            return false;
        }
    }
    return true;
}

}  // namespace plinkw
