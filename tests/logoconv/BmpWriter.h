/*
 * Builds a complete BMP file in memory from a picture of colour indices and a description of the
 * wanted form. writeBmp first makes the palette or mask table, then the pixel data, and the
 * headers last, because they hold the sizes and the offset of the parts before them. RLE rows come
 * from rleRow, other rows are packed in place, with toMask placing colour levels for 16 and 32
 * bits. Nothing is checked or shared between calls: the caller must give indices that exist in the
 * colour list and a form whose fields fit together.
 */
#pragma once
// A small BMP writer for the logo converter's tests: a picture of colour
// indices written in any of the forms the converter reads (palettes of 1, 4
// and 8 bits, 16/24/32-bit colours, bit fields, RLE8 and RLE4 with or without
// skipped white spans, bottom-up or top-down rows, core or info headers).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

struct Rgb {
    uint8_t r, g, b;
};

// The grey level the converter compares with the threshold.
inline double greyOf(Rgb c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// AlphaBitFields: bit fields with a fourth (alpha) mask, which the converter
// does not read.
enum class Packing { Plain, Rle, BitFields, AlphaBitFields };

// Tests fill this by position, as in Form{"", 8, Packing::Rle}, so a new field belongs at the end
// and the order must stay.
struct Form {
    const char* name;
    int bpp = 24;
    Packing packing = Packing::Plain;
    bool topDown = false;
    int headerSize = 40;                 // 12 (core), 40, 108, 124
    bool skips = false;                  // RLE: index 0 spans skipped, white rows ended early
    std::array<uint32_t, 3> masks = {};  // bit fields: red, green, blue
};

// Colour indices, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    // Also the source of true colours for forms without a palette, so each index must be below the
    // size of this list.
    std::vector<Rgb> colours;
    std::vector<uint8_t> index;

    uint8_t at(int x, int y) const { return index[static_cast<size_t>(y) * width + x]; }
    Rgb colour(int x, int y) const { return colours[at(x, y)]; }
};

// Low byte first, as BMP stores its numbers. The string must already reach past the last byte
// written, since nothing here makes it longer.
inline void put16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}

inline void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

inline void append32(std::string& s, uint32_t v)
{
    s.append(4, '\0');
    put32(s, s.size() - 4, v);
}

// An 8-bit colour level into the bits of a mask, rounded.
inline uint32_t toMask(uint8_t level, uint32_t mask)
{
    // An empty mask has no lowest set bit, and the search below would not end properly.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // 64 bits, because a level times a wide mask can exceed 32. For level 128 and mask 0x03E0 the
    // shift is 5 and max is 31: (128 * 31 + 127) / 255 = 16, which goes back up as 0x0200.
    const uint64_t max = mask >> shift;
    return static_cast<uint32_t>((level * max + 127) / 255) << shift;
}

inline std::array<uint32_t, 3> masksOf(const Form& f)
{
    if (f.packing == Packing::BitFields || f.packing == Packing::AlphaBitFields)
        return f.masks;
    // Without explicit masks, 16-bit pixels have five bits for each colour and the top bit unused.
    if (f.bpp == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0xFF00, 0xFF};
}

// One row as RLE8 or RLE4 (runs of one colour or two alternating
// colours, literal spans padded to 16 bits, 0 0 ends a row, 0 2 dx dy skips).
inline std::string rleRow(const std::vector<uint8_t>& row, bool rle4, bool skips)
{
    const size_t w = row.size();
    auto runAt = [&](size_t at) {
        size_t k = 1;
        // For RLE4 each pixel is compared with the first or second of the run by parity, so 1 2 1
        // 2 1 counts as one run of 5. Any two RLE4 pixels therefore make a run of 2, which is why
        // callers look for 3 or more. The limit of 255 keeps the count in one byte.
        while (at + k < w && k < 255 && row[at + k] == row[at + (rle4 ? k % 2 : 0)])
            ++k;
        return k;
    };
    auto whiteAt = [&](size_t at) {
        size_t z = at;
        while (z < w && row[z] == 0)
            ++z;
        return z - at;
    };
    auto run = [&](size_t at, size_t k) {
        // The first colour goes into the high half of the byte. A run of one pixel has no second
        // colour, and reading it could pass the end of the row.
        const uint8_t value = rle4 ? static_cast<uint8_t>(row[at] << 4 | (k > 1 ? row[at + 1] : 0)) : row[at];
        return std::string{static_cast<char>(k), static_cast<char>(value)};
    };
    std::string out;
    size_t x = 0;
    while (x < w) {
        if (skips) {
            const size_t white = whiteAt(x);
            // White up to the end of the row is not written, the row's end mark stands for it. A
            // row of white only leaves here with nothing in the output.
            if (x + white == w)
                break;
            if (white >= 3) {
                for (size_t left = white; left > 0;) {
                    // A skip distance is one byte, so 300 white pixels become skips of 255 and 45.
                    const size_t d = std::min<size_t>(left, 255);
                    // The braces make a string of these byte values, so the zero bytes are kept
                    // instead of ending it.
                    out += std::string{0, 2, static_cast<char>(d), 0};
                    left -= d;
                }
                x += white;
                continue;
            }
        }
        const size_t k = runAt(x);
        if (k >= 3) {
            out += run(x, k);
            x += k;
            continue;
        }
        size_t end = x + 1;
        // A literal span grows until a run of 3 or more, a skippable white span or 255 pixels, so
        // that those are left to the next turn of the outer loop.
        while (end < w && end - x < 255 && runAt(end) < 3 && !(skips && whiteAt(end) >= 3))
            ++end;
        const size_t n = end - x;
        // Spans of 1 or 2 cannot be literals: after a 0 byte, the values 0, 1 and 2 mean end of
        // row, end of picture and skip.
        if (n >= 3) {
            std::string bytes;
            for (size_t i = 0; i < n; ++i) {
                // RLE4 literals hold two pixels in a byte: an even position opens a byte with the
                // high half, the odd one after it fills the low half.
                if (!rle4)
                    bytes += static_cast<char>(row[x + i]);
                else if (i % 2 == 0)
                    bytes += static_cast<char>(row[x + i] << 4);
                else
                    bytes.back() = static_cast<char>(bytes.back() | row[x + i]);
            }
            // The count stays that of the pixels, without the padding: 5 RLE4 pixels take 3 bytes
            // and one zero.
            if (bytes.size() % 2)
                bytes += '\0';
            out += std::string{0, static_cast<char>(n)} + bytes;
        } else if (rle4) {
            // One or two RLE4 pixels fit a single run, as its byte names two colours.
            out += run(x, n);
        } else {
            for (size_t i = 0; i < n; ++i)
                out += run(x + i, 1);
        }
        x = end;
    }
    // A row of white only is skipped upwards, the rest of a row ended.
    if (skips && whiteAt(0) == w)
        out += std::string{0, 2, 0, 1};
    else
        out += std::string{0, 0};
    return out;
}

inline std::string writeBmp(const Picture& p, const Form& f)
{
    const bool palette = f.bpp <= 8;
    const bool core = f.headerSize == 12;
    const std::array<uint32_t, 3> masks = masksOf(f);

    // Palette, or the masks after a 40-byte header.
    std::string table;
    if (palette) {
        // A core header has no field for the number of colours, so its palette has to be full;
        // missing entries are black. Its entries are 3 bytes long, those of the other headers 4.
        const size_t entries = core ? (size_t{1} << f.bpp) : p.colours.size();
        for (size_t i = 0; i < entries; ++i) {
            const Rgb c = i < p.colours.size() ? p.colours[i] : Rgb{0, 0, 0};
            table += std::string{static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
            if (!core)
                table += '\0';
        }
    } else if (f.packing != Packing::Plain && f.headerSize == 40) {
        for (uint32_t m : masks)
            append32(table, m);
        if (f.packing == Packing::AlphaBitFields)
            append32(table, f.bpp == 32 ? 0xFF000000 : 0);
    }

    // Rows in file order.
    std::string data;
    for (int i = 0; i < p.height; ++i) {
        // Bottom-up files begin with the last row: with a height of 4, i = 0 takes row 3.
        const int y = f.topDown ? i : p.height - 1 - i;
        std::vector<uint8_t> indices(p.index.begin() + static_cast<ptrdiff_t>(y) * p.width,
                                     p.index.begin() + static_cast<ptrdiff_t>(y + 1) * p.width);
        if (f.packing == Packing::Rle) {
            data += rleRow(indices, f.bpp == 4, f.skips);
            continue;
        }
        std::string row;
        uint32_t bits = 0;
        int used = 0;
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.colours[indices[x]];
            if (palette) {
                // The leftmost pixel ends up in the highest bits. With 1, 4 or 8 bits per pixel
                // the count meets 8 exactly.
                bits = bits << f.bpp | indices[x];
                used += f.bpp;
                if (used == 8) {
                    row += static_cast<char>(bits);
                    bits = 0;
                    used = 0;
                }
            } else if (f.bpp == 24) {
                row += std::string{static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
            } else {
                uint32_t v = toMask(c.r, masks[0]) | toMask(c.g, masks[1]) | toMask(c.b, masks[2]);
                if (f.packing == Packing::AlphaBitFields && f.bpp == 32)
                    v |= 0x80000000;  // half transparent: the converter takes no notice
                for (int b = 0; b < f.bpp / 8; ++b)
                    row += static_cast<char>(v >> (8 * b));
            }
        }
        // The last byte of a row may be partly filled: 10 pixels of 1 bit leave 2 bits, moved up
        // by 6 so that they come first.
        if (used)
            row += static_cast<char>(bits << (8 - used));
        // Rows take a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes, padded to 12.
        row.resize((row.size() + 3) / 4 * 4, '\0');
        data += row;
    }
    // RLE data closes with the end-of-picture mark, after the last row's own end.
    if (f.packing == Packing::Rle)
        data += std::string{0, 1};

    std::string header(static_cast<size_t>(f.headerSize), '\0');
    put32(header, 0, static_cast<uint32_t>(f.headerSize));
    if (core) {
        // The sizes are 16 bits wide here, with no sign to mark top-down rows, so a top-down form
        // needs one of the longer headers.
        put16(header, 4, static_cast<uint32_t>(p.width));
        put16(header, 6, static_cast<uint32_t>(p.height));
        put16(header, 8, 1);
        put16(header, 10, static_cast<uint32_t>(f.bpp));
    } else {
        put32(header, 4, static_cast<uint32_t>(p.width));
        // A negative height tells the reader that the top row comes first, which must agree with
        // the row order chosen above.
        put32(header, 8, static_cast<uint32_t>(f.topDown ? -p.height : p.height));
        put16(header, 12, 1);
        put16(header, 14, static_cast<uint32_t>(f.bpp));
        uint32_t compression = 0;
        if (f.packing == Packing::Rle)
            compression = f.bpp == 8 ? 1 : 2;
        else if (f.packing == Packing::BitFields)
            compression = 3;
        else if (f.packing == Packing::AlphaBitFields)
            compression = 6;
        put32(header, 16, compression);
        put32(header, 20, static_cast<uint32_t>(data.size()));
        put32(header, 24, 2835);
        put32(header, 28, 2835);
        put32(header, 32, palette ? static_cast<uint32_t>(p.colours.size()) : 0);
        // The longer headers have room for the masks inside, so the table after them holds none.
        if (f.headerSize >= 108) {
            for (int i = 0; i < 3; ++i)
                put32(header, 40 + 4 * i, masks[i]);
            put32(header, 56, 0x73524742);  // 'sRGB'
        }
    }

    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The pixels start after both headers and the table: with a 40-byte header and 16 colours, 14
    // + 40 + 64 = 118.
    const size_t offBits = 14 + header.size() + table.size();
    put32(file, 2, static_cast<uint32_t>(offBits + data.size()));
    put32(file, 10, static_cast<uint32_t>(offBits));
    return file + header + table + data;
}

}  // namespace bmptest
