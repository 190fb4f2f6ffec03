/*
 * Decodes a BMP picture, uncompressed or run-length coded, into 8-bit grey levels, top row first
 * and cropped to the size asked for. The file is opened and measured, its header is read and
 * checked, and then the decoder turns pixels into grey through the palette, the colour masks or
 * the three colour bytes. The decoder relies on what the header step has settled: positive sizes,
 * a known depth and a pixel offset inside the file. Damaged pictures and unsupported kinds get
 * different codes.
 */
#include "BmpReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "Binary.h"
#include "LogoFailure.h"
#include "logoconv/Picmill.h"

namespace picmill {

namespace {

namespace fs = std::filesystem;

// Offsets stay within a long on every platform, so plain fseek will do; no
// logo's picture comes near this.
constexpr uint64_t kMaxFileSize = uint64_t{1} << 30;
constexpr uint64_t kFileHeaderSize = 14;
constexpr size_t kMaxInfoHeader = 124;
constexpr size_t kRleChunk = size_t{1} << 16;

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// Little-endian numbers, as the converter's binary has them.
using plinkw::get16;
using plinkw::get32;

// The weights add up to 1000, so white stays 255 and the result fits a byte for levels up to 255.
// The division cuts off: pure red gives 76245 / 1000 = 76.
uint8_t greyOf(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
}

[[noreturn]] void corrupt(int detail, const std::string& reason)
{
    fail(PICMILL_CORRUPT, "the picture is damaged: " + reason, detail);
}

// Owns the open file. The size is taken once, before opening, and the later bounds checks all go
// by that value.
class PictureFile {
public:
    explicit PictureFile(const std::string& path)
    {
        std::error_code ec;
        const uintmax_t size = fs::file_size(path, ec);
        if (ec)
            fail(PICMILL_UNREADABLE, "the size of \"" + path + "\" cannot be read", PICMILL_REASON_UNREADABLE);
        if (size > kMaxFileSize)
            fail(PICMILL_UNSUPPORTED, "\"" + path + "\" is larger than 1 GiB", PICMILL_REASON_TOO_LARGE);
        m_size = size;
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file)
            fail(PICMILL_UNREADABLE, "\"" + path + "\" cannot be opened", PICMILL_REASON_UNREADABLE);
    }
    // Runs only after a completed constructor, so m_file is not null here.
    ~PictureFile() { std::fclose(m_file); }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    uint64_t size() const { return m_size; }

    // Exactly `size` bytes from `offset`; the caller has checked that they lie
    // within the file, so a short read is a read failure.
    void read(uint64_t offset, void* data, size_t size)
    {
        if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(data, 1, size, m_file) != size)
            fail(PICMILL_UNREADABLE, "the picture cannot be read", PICMILL_REASON_UNREADABLE);
    }

private:
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

// The RLE data from the pixel offset to the end of the file, in chunks.
class ByteStream {
public:
    ByteStream(PictureFile& file, uint64_t from) : m_file(file), m_pos(from) {}

    // False when the data ends first.
    bool take(uint8_t* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            // Both counters start at 0, so the first byte asked for loads the first chunk.
            if (m_at == m_have) {
                if (m_pos >= m_file.size())
                    return false;
                // The last chunk is cut to what the file still holds, which keeps the read within
                // the file as PictureFile::read() requires.
                m_have = static_cast<size_t>(std::min<uint64_t>(m_buffer.size(), m_file.size() - m_pos));
                m_file.read(m_pos, m_buffer.data(), m_have);
                m_pos += m_have;
                m_at = 0;
            }
            out[i] = m_buffer[m_at++];
        }
        return true;
    }

private:
    PictureFile& m_file;
    uint64_t m_pos;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(kRleChunk);
    size_t m_at = 0;
    size_t m_have = 0;
};

// One colour of a 16- or 32-bit pixel: its mask, scaled to 0-255.
struct Channel {
    uint32_t mask = 0;
    // Position of the mask's lowest set bit: 0x03E0 gives a shift of 5 and a max of 31.
    int shift = 0;
    uint32_t max = 0;  // the largest value the mask holds; 0 for an empty mask

    uint32_t level(uint32_t pixel) const
    {
        if (!max)
            return 0;
        // 64 bits are needed because a mask may cover all 32 bits, and such a value times 255
        // would overflow. Adding half of max rounds to the nearest level: 16 of 31 gives (4080 +
        // 15) / 31 = 132.
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

// An empty mask is allowed and gives a channel whose level is 0 for any pixel; the caller rejects
// the case where all three are empty.
Channel makeChannel(uint32_t mask, int bpp)
{
    Channel c;
    if (!mask)
        return c;
    if (bpp == 16 && mask > 0xFFFF)
        corrupt(PICMILL_REASON_BAD_COLOURS, "a colour mask reaches beyond the 16 bits of a pixel");
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    // A single run shifted down is all ones, so adding 1 leaves no bit in common: 31 & 32 is 0. A
    // mask with a gap fails, as 5 & 6 is 4. A full 32-bit mask wraps to 0 and passes.
    if ((c.max & (c.max + 1)) != 0)
        corrupt(PICMILL_REASON_BAD_COLOURS, "a colour mask is not one run of bits");
    return c;
}

struct Header {
    int64_t width = 0;
    // The height without its sign; 64 bits wide so that -2^31 can be negated without overflow and
    // then be rejected by the range check.
    int64_t rows = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint64_t dataOffset = 0;
    Channel red, green, blue;
    std::vector<uint8_t> palette;  // grey level of each palette entry
};

// Reads and checks all that precedes the pixels. The order matters: the file size is compared
// before a part of the header is used, and the depth is known to be valid before masks and palette
// are worked out from it.
Header readHeader(PictureFile& file)
{
    const uint64_t fileSize = file.size();
    // Zeroed and large enough for the longest header accepted, so one read serves all kinds. A
    // shorter file leaves zeros behind, and the size checks below stop before those are taken for
    // header fields.
    uint8_t head[kFileHeaderSize + kMaxInfoHeader] = {};
    file.read(0, head, static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof head)));
    if (fileSize < 2)
        corrupt(PICMILL_REASON_CUT_OFF, "the file is empty or cut off");
    if (head[0] != 'B' || head[1] != 'M')
        fail(PICMILL_UNSUPPORTED, "the picture is not a BMP picture", PICMILL_REASON_NOT_BMP);
    // The 4 bytes after the file header give the length of the picture header, so at least 18
    // bytes are needed to go on.
    if (fileSize < kFileHeaderSize + 4)
        corrupt(PICMILL_REASON_CUT_OFF, "the file header is cut off");

    const uint64_t offBits = get32(head + 10);
    const uint32_t headerSize = get32(head + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        fail(PICMILL_UNSUPPORTED, "a BMP header of " + std::to_string(headerSize) + " bytes is not read here",
             PICMILL_REASON_HEADER_KIND);
    if (kFileHeaderSize + headerSize > fileSize)
        corrupt(PICMILL_REASON_CUT_OFF, "the picture header is cut off");

    const uint8_t* h = head + kFileHeaderSize;
    Header out;
    uint32_t planes = 0;
    uint32_t colours = 0;
    uint32_t entrySize = 4;
    if (headerSize == 12) {
        // The core header: 16-bit sizes, always bottom-up, 3-byte palette entries.
        out.width = get16(h + 4);
        out.rows = get16(h + 6);
        planes = get16(h + 8);
        out.bpp = get16(h + 10);
        entrySize = 3;
    } else {
        const int32_t height = static_cast<int32_t>(get32(h + 8));
        out.width = static_cast<int32_t>(get32(h + 4));
        // Widened before the sign is changed, since negating the smallest 32-bit number would
        // overflow.
        out.rows = height < 0 ? -static_cast<int64_t>(height) : height;
        out.topDown = height < 0;
        planes = get16(h + 12);
        out.bpp = get16(h + 14);
        out.compression = get32(h + 16);
        colours = get32(h + 32);
    }

    // Compressions and depths that are not read here are sorted out first as unsupported; the
    // contradictions checked after them count as damage.
    const uint32_t c = out.compression;
    if (c != kRgb && c != kRle8 && c != kRle4 && c != kBitFields && c != kAlphaBitFields)
        fail(PICMILL_UNSUPPORTED, "BMP compression " + std::to_string(c) + " is not read here",
             PICMILL_REASON_COMPRESSION);
    const int bpp = out.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        fail(PICMILL_UNSUPPORTED, std::to_string(bpp) + " bits per pixel are not read here", PICMILL_REASON_BIT_COUNT);
    if (planes != 1)
        corrupt(PICMILL_REASON_BAD_HEADER, "the header gives " + std::to_string(planes) + " planes, not 1");
    const bool rle = c == kRle8 || c == kRle4;
    const bool fields = c == kBitFields || c == kAlphaBitFields;
    if ((c == kRle8 && bpp != 8) || (c == kRle4 && bpp != 4) || (fields && bpp != 16 && bpp != 32))
        corrupt(PICMILL_REASON_BAD_HEADER,
                "its compression does not go with " + std::to_string(bpp) + " bits per pixel");
    // A height of -2^31 has no positive counterpart in the format.
    if (out.width <= 0 || out.rows <= 0 || out.rows > std::numeric_limits<int32_t>::max())
        corrupt(PICMILL_REASON_BAD_HEADER, "its width or height is zero or negative");
    // RLE data is drawn by rows counted from the bottom, so there is no top-down reading of it.
    if (rle && out.topDown)
        corrupt(PICMILL_REASON_BAD_HEADER, "a compressed picture cannot have its rows top-down");

    // Colour masks: inside a header of 52 bytes or more, else right after it.
    uint64_t tableAt = kFileHeaderSize + headerSize;
    if (fields) {
        uint8_t masks[12];
        if (headerSize >= 52) {
            std::copy(h + 40, h + 52, masks);
        } else {
            // The alpha kind stores four masks. The fourth is not read, but it must be stepped
            // over so that tableAt points behind it.
            const uint64_t size = c == kAlphaBitFields ? 16 : 12;
            if (tableAt + size > fileSize)
                corrupt(PICMILL_REASON_CUT_OFF, "its colour masks are cut off");
            file.read(tableAt, masks, sizeof masks);
            tableAt += size;
        }
        out.red = makeChannel(get32(masks), bpp);
        out.green = makeChannel(get32(masks + 4), bpp);
        out.blue = makeChannel(get32(masks + 8), bpp);
        // No colour in any mask: every pixel would read as black, whatever
        // the picture holds.
        if (!out.red.max && !out.green.max && !out.blue.max)
            corrupt(PICMILL_REASON_BAD_COLOURS, "its colour masks are all zero");
    } else if (bpp == 16) {
        // Without masks a 16-bit pixel holds 5 bits per colour, and its top bit is ignored.
        out.red = makeChannel(0x7C00, bpp);
        out.green = makeChannel(0x03E0, bpp);
        out.blue = makeChannel(0x001F, bpp);
    } else if (bpp == 32) {
        // The top byte of the pixel is ignored, so an alpha value there has no effect on the grey.
        out.red = makeChannel(0xFF0000, bpp);
        out.green = makeChannel(0xFF00, bpp);
        out.blue = makeChannel(0xFF, bpp);
    }

    // Keeps the offset between the end of the header data and the end of the file, so the decoder
    // can subtract it from the file size without wrapping.
    if (offBits < tableAt || offBits > fileSize)
        corrupt(PICMILL_REASON_BAD_HEADER, "its pixels do not start inside the file after the header");
    if (bpp <= 8) {
        const uint64_t full = uint64_t{1} << bpp;
        // A count of 0 means a full palette: at 4 bits that is 16 entries, or 64 bytes at 4 bytes
        // each.
        const uint64_t entries = colours ? colours : full;
        if (tableAt + entries * entrySize > offBits)
            corrupt(PICMILL_REASON_BAD_PALETTE,
                    "its palette of " + std::to_string(entries) + " colours does not fit before the pixels");
        // A header may claim more colours than the depth can address. They must fit before the
        // pixels, but the surplus is not read. With fewer colours the palette stays short, and
        // paletteGrey() catches pixels beyond it.
        const size_t used = static_cast<size_t>(std::min(entries, full));
        std::vector<uint8_t> bytes(used * entrySize);
        file.read(tableAt, bytes.data(), bytes.size());
        out.palette.resize(used);
        for (size_t i = 0; i < used; ++i) {
            const uint8_t* e = &bytes[i * entrySize];
            // Palette entries are stored blue, green, red.
            out.palette[i] = greyOf(e[2], e[1], e[0]);
        }
    }
    out.dataOffset = offBits;
    return out;
}

// Draws one picture into a buffer of the cropped size. It keeps references to the file and the
// header, so both must outlive it.
class Decoder {
public:
    Decoder(PictureFile& file, const Header& header, int maxWidth, int maxHeight) : m_file(file), m_h(header)
    {
        m_out.pictureWidth = static_cast<int32_t>(header.width);
        m_out.pictureHeight = static_cast<int32_t>(header.rows);
        // The picture is cropped, not scaled: the top left part is kept, and a smaller picture
        // keeps its own size. The full size is reported beside it.
        m_out.width = static_cast<int>(std::min<int64_t>(header.width, maxWidth));
        m_out.height = static_cast<int>(std::min<int64_t>(header.rows, maxHeight));
        // Starts white, which is what pixels skipped by RLE data keep.
        m_out.grey.assign(static_cast<size_t>(m_out.width) * m_out.height, 255);
    }

    GreyPicture run()
    {
        if (m_h.compression == kRle8 || m_h.compression == kRle4)
            decodeRle(m_h.compression == kRle4);
        else
            decodeRows();
        // Moves the result out, so run() serves once per decoder.
        return std::move(m_out);
    }

private:
    // The check is needed for short palettes: with 20 colours at 8 bits, a pixel of 200 would read
    // past the end.
    uint8_t paletteGrey(uint32_t index) const
    {
        if (index >= m_h.palette.size())
            corrupt(PICMILL_REASON_BAD_PALETTE, "a pixel uses colour " + std::to_string(index) + " of a palette of " +
                                                    std::to_string(m_h.palette.size()));
        return m_h.palette[index];
    }

    uint8_t fieldsGrey(uint32_t pixel) const
    {
        return greyOf(m_h.red.level(pixel), m_h.green.level(pixel), m_h.blue.level(pixel));
    }

    // Uncompressed: only the rows and bytes the logo shows are read.
    void decodeRows()
    {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32 * 4 =
        // 32 bytes, of which 30 are used. The width is at least 1, so the stride is never 0.
        const uint64_t stride = (static_cast<uint64_t>(m_h.width) * m_h.bpp + 31) / 32 * 4;
        // The division counts the whole rows the file holds: 100 bytes at a stride of 32 are 3
        // rows. Passing this check keeps the row reads below within the file.
        if (static_cast<uint64_t>(m_h.rows) > (m_file.size() - m_h.dataOffset) / stride)
            corrupt(PICMILL_REASON_CUT_OFF, "its pixels are cut off (the header claims more than the file holds)");
        // Just the bytes of the visible pixels, rounded up: 10 pixels at 1 bit take 2 bytes.
        const size_t rowBytes = (static_cast<size_t>(m_out.width) * m_h.bpp + 7) / 8;
        std::vector<uint8_t> row(rowBytes);
        for (int y = 0; y < m_out.height; ++y) {
            // y counts from the top, while a bottom-up file stores the lowest row first: of 5
            // rows, y = 0 is file row 4.
            const uint64_t fileRow = m_h.topDown ? static_cast<uint64_t>(y) : static_cast<uint64_t>(m_h.rows - 1 - y);
            m_file.read(m_h.dataOffset + fileRow * stride, row.data(), rowBytes);
            uint8_t* out = &m_out.grey[static_cast<size_t>(y) * m_out.width];
            for (int x = 0; x < m_out.width; ++x) {
                const uint8_t* p = row.data();
                switch (m_h.bpp) {
                    case 1:
                        // The leftmost pixel sits in the highest bit: x = 10 is byte 1, shifted
                        // right by 5.
                        out[x] = paletteGrey((p[x >> 3] >> (7 - (x & 7))) & 1);
                        break;
                    case 4:
                        // The even pixel of a pair is in the high half of the byte.
                        out[x] = paletteGrey((p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
                        break;
                    case 8:
                        out[x] = paletteGrey(p[x]);
                        break;
                    case 16:
                        out[x] = fieldsGrey(get16(p + 2 * x));
                        break;
                    case 24:
                        // The bytes of a pixel are blue, green, red.
                        out[x] = greyOf(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
                        break;
                    default:
                        out[x] = fieldsGrey(get32(p + 4 * x));
                        break;
                }
            }
        }
    }

    // A pixel of row `row` counted from the bottom, as RLE counts rows.
    void put(uint64_t x, uint64_t row, uint8_t grey)
    {
        // Callers make sure that row is below the row count, so this cannot wrap. Pixels outside
        // the crop are dropped here, yet the data for them is still decoded to keep the position
        // right.
        const uint64_t y = static_cast<uint64_t>(m_h.rows) - 1 - row;
        if (y < static_cast<uint64_t>(m_out.height) && x < static_cast<uint64_t>(m_out.width))
            m_out.grey[y * m_out.width + x] = grey;
    }

    // Every run is checked against its row and the picture before it is
    // drawn; pixels the data skips stay white. Each step takes at least two
    // bytes of the file, so a picture that claims a huge size ends with its
    // data.
    void decodeRle(bool rle4)
    {
        const uint64_t width = static_cast<uint64_t>(m_h.width);
        const uint64_t rows = static_cast<uint64_t>(m_h.rows);
        ByteStream in(m_file, m_h.dataOffset);
        // The drawing position. x may stand at width and row at rows, just past the end, after the
        // last pixel or row; it is drawing from there that fails.
        uint64_t x = 0;
        uint64_t row = 0;
        for (;;) {
            uint8_t pair[2];
            if (!in.take(pair, 2)) {
                // A missing end mark is accepted once the last row has been closed. A single byte
                // left over counts as the end too.
                if (row >= rows)
                    return;
                corrupt(PICMILL_REASON_CUT_OFF, "its RLE data ends before the end-of-picture mark");
            }
            const unsigned count = pair[0];
            const unsigned value = pair[1];
            if (count) {
                if (row >= rows || x + count > width)
                    corrupt(PICMILL_REASON_BAD_RLE, "an RLE run goes beyond its row");
                const uint8_t first = paletteGrey(rle4 ? value >> 4 : value);
                // A 4-bit run alternates between two colours: 5 pixels of 0x3A are 3, A, 3, A, 3.
                // The second colour is looked up only when it is drawn, so a run of one pixel does
                // not fail over an unused index.
                const uint8_t second = count > 1 ? paletteGrey(rle4 ? value & 0xF : value) : first;
                for (unsigned i = 0; i < count; ++i)
                    put(x + i, row, (i & 1) ? second : first);
                x += count;
            } else if (value == 0) {  // end of the row
                x = 0;
                // Closing the last row moves row to rows, which is allowed; a further row end is
                // not. In a picture of 10 rows, row 10 passes and 11 fails.
                if (++row > rows)
                    corrupt(PICMILL_REASON_BAD_RLE, "its RLE rows go beyond the picture");
            } else if (value == 1) {  // end of the picture
                return;
            } else if (value == 2) {  // skip right and up
                uint8_t delta[2];
                if (!in.take(delta, 2))
                    corrupt(PICMILL_REASON_CUT_OFF, "its RLE data is cut off");
                x += delta[0];
                row += delta[1];
                // A skip may land exactly on the edge, since an end mark can follow. Checking
                // after each skip also keeps both counters small.
                if (x > width || row > rows)
                    corrupt(PICMILL_REASON_BAD_RLE, "an RLE skip goes beyond the picture");
            } else {  // `value` pixels as they are, padded to 16 bits
                // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes, and the
                // padding read below makes it 4.
                const size_t bytes = rle4 ? (value + 1) / 2 : value;
                // Room for the longest case: 255 bytes of 8-bit pixels plus one of padding.
                uint8_t literal[256];
                if (!in.take(literal, bytes + (bytes & 1)))
                    corrupt(PICMILL_REASON_CUT_OFF, "its RLE data is cut off");
                if (row >= rows || x + value > width)
                    corrupt(PICMILL_REASON_BAD_RLE, "an RLE run goes beyond its row");
                for (unsigned i = 0; i < value; ++i) {
                    // As in uncompressed rows, the high half of a byte comes first.
                    const unsigned index = rle4 ? (literal[i / 2] >> ((i & 1) ? 0 : 4)) & 0xF : literal[i];
                    put(x + i, row, paletteGrey(index));
                }
                x += value;
            }
        }
    }

    PictureFile& m_file;
    const Header& m_h;
    GreyPicture m_out;
};

}  // namespace

// Gives the full, uncropped size from the header alone. Pixel data is not looked at, so a picture
// cut off there still has a size here though readBmp() rejects it. Both results are set only after
// the header has passed.
void readBmpSize(const std::string& path, int32_t* width, int32_t* height)
{
    PictureFile file(path);
    const Header header = readHeader(file);
    *width = static_cast<int32_t>(header.width);
    *height = static_cast<int32_t>(header.rows);
}

// Limits below 1 are raised to 1, so the grey buffer has at least one pixel.
GreyPicture readBmp(const std::string& path, int maxWidth, int maxHeight)
{
    PictureFile file(path);
    const Header header = readHeader(file);
    // The decoder is a temporary that refers to the two locals above, which live until it is done;
    // the picture is moved out of it.
    return Decoder(file, header, std::max(maxWidth, 1), std::max(maxHeight, 1)).run();
}

}  // namespace picmill
