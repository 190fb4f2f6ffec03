/*
 * Settles how the bytes of a CSV file are to be read and hands back its text without the
 * byte-order mark. DecodeText looks for a mark first and falls back on ValidUtf8 only when there
 * is none. UTF-16 is rewritten as UTF-8 by Utf16ToUtf8, so later code meets either UTF-8 or code
 * page bytes. Both helpers refuse malformed input instead of repairing it, and a zero character in
 * the result fails the decoding in every encoding.
 */
#include "CsvEncoding.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace qv700::csv {

bool ValidUtf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            // The mask picks the top bit of each of the eight bytes, so byte order does not
            // matter. One set bit sends the whole block to the byte-wise code below.
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and F5
        // upwards would pass 10FFFF, so none of them may lead.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which reads p[1] to p[more]: a sequence cut off by the end of
        // the text is refused.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // E0 80 80 gives 0, below the 0x800 a three-byte form needs, and is refused as overlong;
        // ED A0 80 gives D800, a surrogate.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// UTF-16 text (after its byte-order mark) as UTF-8; false when it is not
// well-formed.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* out)
{
    if (bytes.size() % 2)
        return false;
    out->clear();
    out->reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size() / 2;
    auto unit = [&](size_t i) -> unsigned {
        return bigEndian ? (p[2 * i] << 8 | p[2 * i + 1]) : (p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (size_t i = 0; i < n; ++i) {
        unsigned cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= n || unit(i + 1) < 0xDC00 || unit(i + 1) > 0xDFFF)
                return false;
            // D83D DE00 gives 10000 + F400 + 200 = 1F600 (hexadecimal).
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | cp >> 6);
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | cp >> 12);
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | cp >> 18);
            *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

std::string DecodeText(std::string_view file, std::string_view* text, std::string* decoded, Encoding* encoding,
                       int* nulRow)
{
    *nulRow = 0;
    *text = file;
    *encoding = Encoding::Utf8;
    if (text->substr(0, 3) == "\xEF\xBB\xBF") {
        text->remove_prefix(3);
        if (!ValidUtf8(*text))
            return "CRDS_ERR_FORMAT";
    } else if (text->substr(0, 2) == "\xFF\xFE" || text->substr(0, 2) == "\xFE\xFF") {
        // The encoding stays Utf8 because the text now lies in *decoded, which must outlive *text.
        if (!Utf16ToUtf8(text->substr(2), (*text)[0] == '\xFE', decoded))
            return "CRDS_ERR_FORMAT";
        *text = *decoded;
    } else if (!ValidUtf8(*text)) {
        *encoding = Encoding::CodePage;
    }
    // Not a text file (UTF-16 without its mark, typically), or a NUL inside a
    // value: the row it stands in is told.
    if (const size_t nul = text->find('\0'); nul != std::string_view::npos) {
        // Rows are counted by line feeds: a zero after two of them is in row 3.
        const std::string_view before = text->substr(0, nul);
        *nulRow = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
        return "CRDS_ERR_FORMAT";
    }
    return {};
}

}  // namespace qv700::csv
