#pragma once
// Picture files for the logo editor's tests, written with Qt's image classes
// (the programs under test read them with their own readers): a photo-like
// colour picture, GIF pictures (which Qt reads but does not write), and BMP
// and PNG pictures to be refused.

#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "logoconv/BmpWriter.h"

namespace logotest {

// An 8 x 4 white BMP (palette black, white) of `bpp` bits, for breaking.
inline std::string SmallBmp(int bpp, bmptest::Packing packing = bmptest::Packing::Plain,
                            std::array<uint32_t, 3> masks = {})
{
    bmptest::Picture p{8, 4, {{0, 0, 0}, {255, 255, 255}}, std::vector<uint8_t>(32, 1)};
    return bmptest::writeBmp(p, {"", bpp, packing, false, 40, false, masks});
}

// `s` with the number at `at` (of `bytes` bytes) replaced.
inline std::string PatchedBmp(std::string s, size_t at, uint32_t value, int bytes = 4)
{
    if (bytes == 2)
        bmptest::put16(s, at, value);
    else
        bmptest::put32(s, at, value);
    return s;
}

// A small photo-like colour picture: a sky growing lighter towards a soft
// sun, hills in three shades, a lake reflecting the sky. Smooth gradients
// and edges, so dithering has greys to work on.
inline QImage PhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    const double sunX = width * 0.72, sunY = height * 0.30, sunR = height * 0.16;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
            // Sky: deep blue at the top to pale orange at the horizon.
            double r = 40 + 200 * fy, g = 70 + 150 * fy, b = 160 + 60 * fy;
            const double d = std::hypot(x - sunX, y - sunY);
            const double glow = std::exp(-d / (height * 0.35));
            r += 80 * glow;
            g += 60 * glow;
            if (d < sunR)
                r = g = b = 255 - 30 * (d / sunR);
            const double far = height * (0.55 + 0.06 * std::sin(fx * 9.0) + 0.03 * std::sin(fx * 23.0));
            const double near = height * (0.68 + 0.08 * std::sin(fx * 5.0 + 1.3));
            if (fy * height > far) {
                r = 110 - 40 * fy;
                g = 120 - 30 * fy;
                b = 140 - 20 * fy;
            }
            if (fy * height > near) {
                const double shade = 0.5 + 0.5 * std::sin(fx * 40.0 + fy * 12.0);
                r = 40 + 30 * shade;
                g = 70 + 40 * shade;
                b = 30 + 10 * shade;
            }
            if (fy > 0.86) {  // the lake: the sky again, darker and rippled
                const double ripple = 0.85 + 0.15 * std::sin(x * 0.9 + y * 2.1);
                r = (40 + 200 * (1.7 - fy)) * ripple * 0.8;
                g = (70 + 150 * (1.7 - fy)) * ripple * 0.8;
                b = (160 + 60 * (1.7 - fy)) * ripple * 0.9;
            }
            auto clamp = [](double v) { return static_cast<int>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); };
            image.setPixel(x, y, qRgb(clamp(r), clamp(g), clamp(b)));
        }
    }
    return image;
}

// A GIF picture of `width` x `height` palette indices (rows from the top)
// over `colours` (at most 4); `transparent` is the index shown as
// transparent, or -1. Its LZW data only ever holds single pixels (a clear
// code before every second one), which every reader takes.
inline std::string GifPicture(int width, int height, const std::vector<QRgb>& colours,
                              const std::vector<uint8_t>& indices, int transparent = -1)
{
    std::string s = "GIF89a";
    auto put16 = [&s](int v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(width);
    put16(height);
    s += static_cast<char>(0x81);  // a global table of 4 colours
    s += '\0';
    s += '\0';
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : qRgb(0, 0, 0);
        s += static_cast<char>(qRed(c));
        s += static_cast<char>(qGreen(c));
        s += static_cast<char>(qBlue(c));
    }
    if (transparent >= 0) {
        s += "\x21\xF9\x04";
        s += static_cast<char>(0x01);
        put16(0);
        s += static_cast<char>(transparent);
        s += '\0';
    }
    s += ',';
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    s += '\0';
    // Codes of 3 bits: 4 clears, 5 ends, 0-3 the pixels.
    constexpr int kMinCodeSize = 2, kClear = 4, kEnd = 5;
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](int c) {
        bits |= static_cast<uint32_t>(c) << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            code(kClear);
        code(indices[i]);
    }
    code(kEnd);
    if (count > 0)
        data += static_cast<char>(bits & 0xFF);
    s += static_cast<char>(kMinCodeSize);
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        s += static_cast<char>(block.size());
        s += block;
    }
    s += '\0';
    s += ';';
    return s;
}

// A PNG file that claims a picture of `width` x `height` pixels and holds
// only the start of its pixel data.
inline std::string PngClaiming(uint32_t width, uint32_t height)
{
    auto be32 = [](uint32_t v) {
        std::string b;
        for (int i = 3; i >= 0; --i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto chunk = [&be32](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : body) {
            crc ^= c;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc ^ 0xFFFFFFFFu);
    };
    const std::string header = be32(width) + be32(height) + std::string("\x08\x02\0\0\0", 5);  // 8 bits, RGB
    // The first bytes of a zlib stream, then nothing.
    return std::string("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", std::string("\x78\x9C\x62", 3));
}

inline QString QPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

}  // namespace logotest
