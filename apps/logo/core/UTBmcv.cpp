#include "UTBmcv.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "rdl/BasePath.h"

namespace fs = std::filesystem;

namespace {

void put16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

UTBmcv::UTBmcv(int width, int height)
    : m_width(width),
      // A width that is no multiple of 8 still gets its last dots: the
      // binary's rows hold them in one more byte.
      m_bytesPerRow(width > 0 ? (width + 7) / 8 : 0),
      m_height(height)
{
}

UTBmcv::~UTBmcv() = default;

int UTBmcv::DataStart(const std::string& binary)
{
    return binary.size() > static_cast<size_t>(kHeaderMark) && binary[kHeaderMark] == 'H' ? kLongDataStart
                                                                                          : kShortDataStart;
}

std::string UTBmcv::MakeBitmap(const uint8_t* data) const
{
    const size_t rowSize = static_cast<size_t>(BitmapRowSize());
    const size_t imageSize = rowSize * static_cast<size_t>(m_height);
    std::string bmp(kBitmapHeaderSize + imageSize, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, static_cast<uint32_t>(kBitmapHeaderSize + imageSize));
    put32(bmp, 10, kBitmapHeaderSize);
    put32(bmp, 14, 40);
    put32(bmp, 18, static_cast<uint32_t>(m_width));
    put32(bmp, 22, static_cast<uint32_t>(m_height));
    put16(bmp, 26, 1);
    put16(bmp, 28, 1);
    put32(bmp, 34, static_cast<uint32_t>(imageSize));
    // Palette: index 0 black (a printed dot), index 1 white.
    put32(bmp, 58, 0x00FFFFFF);
    for (int r = 0; r < m_height; ++r) {
        const uint8_t* row = data + static_cast<size_t>(r) * m_bytesPerRow;
        char* out = bmp.data() + kBitmapHeaderSize + static_cast<size_t>(m_height - 1 - r) * rowSize;
        for (int b = 0; b < m_bytesPerRow; ++b)
            out[b] = static_cast<char>(~row[b] & 0xFF);
    }
    return bmp;
}

int UTBmcv::Fail(const char* key)
{
    m_error = key;
    return 0;
}

int UTBmcv::Convert(const std::string& binaryPath, const std::string& bitmapPath)
{
    std::error_code ec;
    if (!fs::is_regular_file(binaryPath, ec))
        return Fail("CRDS_ERR_NO_SOURCEFILENAME");
    if (m_width < 1 || m_height < 1)
        return Fail("CRDS_ERR_CONVERT");
    const uint64_t dataSize = static_cast<uint64_t>(m_bytesPerRow) * static_cast<uint64_t>(m_height);
    const uintmax_t fileSize = fs::file_size(binaryPath, ec);
    // A file longer than the largest header and the logo is not this logo's.
    if (ec || fileSize > kShortDataStart + dataSize)
        return Fail("CRDS_ERR_CONVERT");
    std::ifstream in(binaryPath, std::ios::binary);
    if (!in)
        return Fail("CRDS_ERR_CONVERT");
    const std::string binary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = static_cast<size_t>(DataStart(binary));
    // Fewer dot rows than the logo has, none at all included, is no picture
    // of it: a bitmap is never reported written when it was not.
    if (in.bad() || binary.size() < start + dataSize)
        return Fail("CRDS_ERR_CONVERT");
    const std::string bmp = MakeBitmap(reinterpret_cast<const uint8_t*>(binary.data() + start));
    if (bitmapPath.empty() || !AecrbsWriteFileAtomic(bitmapPath.c_str(), bmp.data(), bmp.size()))
        return Fail("CRDS_ERR_CONVERT");
    return 1;
}
