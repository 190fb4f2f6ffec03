/*
 * Reads a BMP through the logo converter's module into grey levels, and turns a black-and-white
 * picture into a 1-bit BMP. Reading loads the module for one call and runs its reader twice, first
 * for the size and then for the pixels, with the size limits checked in between. A refusal travels
 * back as a language key, worked out while the module is still loaded. Writing packs the dots into
 * the row layout UTBmcv takes and leaves the file format to that class.
 */
#include "PictureSource.h"

#include <fstream>

#include "UTBmcv.h"
#include "logoconv/Picmill.h"
#include "rdl/BasePath.h"
#include "rdl/Module.h"

namespace {

// The logo converter, loaded for one read and released afterwards.
class PicmillReader {
public:
    PicmillReader() : m_module(AecrbsLoadModule(PICMILL_MODULE))
    {
        m_read = reinterpret_cast<PFN_PicmillReadPicture>(AecrbsGetModuleProc(m_module, PICMILL_READ_ENTRY));
        m_reason = reinterpret_cast<PFN_PicmillLastReason>(AecrbsGetModuleProc(m_module, PICMILL_REASON_ENTRY));
    }
    ~PicmillReader() { AecrbsFreeModule(m_module); }
    // A copy would free the same module a second time in its destructor.
    PicmillReader(const PicmillReader&) = delete;
    PicmillReader& operator=(const PicmillReader&) = delete;

    bool IsLoaded() const { return m_read && m_reason; }
    // PicmillReadPicture; on a refusal *key says why.
    bool Read(const std::string& path, int* width, int* height, unsigned char* grey, std::string* key) const
    {
        // The reason is asked straight after the refused read, while the module that holds it is
        // still loaded; the key is a string of its own and outlives it.
        const int code = m_read(path.c_str(), width, height, grey);
        if (code == PICMILL_OK)
            return true;
        *key = ImgPicmillKey(code, m_reason());
        return false;
    }

private:
    HAECRBSMODULE m_module = nullptr;
    PFN_PicmillReadPicture m_read = nullptr;
    PFN_PicmillLastReason m_reason = nullptr;
};

}  // namespace

bool ImgPictureFits(int64_t width, int64_t height)
{
    // The sides are tested before the product, so the 64-bit multiplication cannot overflow. At
    // the full width of 16384, 1953 rows (31,997,952 pixels) fit and 1954 (32,014,336) do not.
    return width >= 1 && height >= 1 && width <= IMG_PICTURE_MAX_SIDE && height <= IMG_PICTURE_MAX_SIDE &&
           width * height <= IMG_PICTURE_MAX_PIXELS;
}

bool ImgIsBmpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char mark[2] = {};
    // A file that cannot be opened or is shorter than two bytes fails the read and counts as no
    // BMP.
    return in.read(mark, 2) && mark[0] == 'B' && mark[1] == 'M';
}

int ImgReadBmpPicture(const std::string& path, CGreyPicture* picture, std::string* key)
{
    const PicmillReader reader;
    if (!reader.IsLoaded()) {
        *key = "CRDS_ERR_OPEN_CVPICMILL";
        return 0;
    }
    int width = 0, height = 0;
    // Without a buffer this call serves for the size alone, so that the limits are checked before
    // memory is taken for the pixels.
    if (!reader.Read(path, &width, &height, nullptr, key))
        return 0;
    if (!ImgPictureFits(width, height)) {
        *key = "CRDS_ERR_PIC_TOO_LARGE";
        return 0;
    }
    // Filled apart from *picture, which is only replaced once both reads have succeeded.
    CGreyPicture read;
    read.grey.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    if (!reader.Read(path, &width, &height, read.grey.data(), key))
        return 0;
    read.width = width;
    read.height = height;
    // At() relies on exactly width x height bytes, so the buffer follows the size the second read
    // gave.
    read.grey.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    *picture = std::move(read);
    return 1;
}

std::string ImgPicmillKey(int code, int reason)
{
    // A known reason wins over the result code, being the more exact; any other value falls
    // through to the code.
    switch (reason) {
        case PICMILL_REASON_UNREADABLE:
            return "CRDS_ERR_PIC_UNREADABLE";
        case PICMILL_REASON_NOT_BMP:
            return "CRDS_ERR_PIC_NOT_PICTURE";
        case PICMILL_REASON_TOO_LARGE:
            return "CRDS_ERR_PIC_TOO_LARGE";
        case PICMILL_REASON_HEADER_KIND:
            return "CRDS_ERR_PIC_BMP_HEADER";
        case PICMILL_REASON_BIT_COUNT:
            return "CRDS_ERR_PIC_BMP_BITS";
        case PICMILL_REASON_COMPRESSION:
            return "CRDS_ERR_PIC_BMP_COMPRESSION";
        case PICMILL_REASON_CUT_OFF:
            return "CRDS_ERR_PIC_CUT_OFF";
        case PICMILL_REASON_BAD_HEADER:
            return "CRDS_ERR_PIC_BAD_HEADER";
        case PICMILL_REASON_BAD_COLOURS:
            return "CRDS_ERR_PIC_BAD_MASKS";
        case PICMILL_REASON_BAD_PALETTE:
            return "CRDS_ERR_PIC_BAD_PALETTE";
        case PICMILL_REASON_BAD_RLE:
            return "CRDS_ERR_PIC_BAD_RLE";
        default:
            break;
    }
    switch (code) {
        case PICMILL_NO_SOURCE:
            return "CRDS_ERR_NO_SOURCEFILENAME";
        case PICMILL_BAD_DESCRIPTION:
        case PICMILL_SIZE_MISMATCH:
        case PICMILL_BAD_DEFINITIONS:
            return "CRDS_ERR_LOGO_DESCRIPTION";
        default:
            return "CRDS_ERR_CONVERT";
    }
}

std::string ImgEncodeBmp(const CMonoPicture& dots)
{
    const UTBmcv bmcv(dots.width, dots.height);
    const size_t rowBytes = static_cast<size_t>(bmcv.BytesPerRow());
    // One bit a dot, leftmost in the high bit: the dot at x = 10 goes to byte 1 as 0x80 >> 2 =
    // 0x20. MakeBitmap inverts the bits, so dots and unused bits left at 0 come out white.
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(dots.height), 0);
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x)
            if (dots.At(x, y))
                rows[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
    return bmcv.MakeBitmap(rows.data());
}

int ImgWriteBmp(const CMonoPicture& dots, const std::string& path)
{
    // An empty picture is refused here because ImgEncodeBmp does not check the size itself.
    if (dots.width < 1 || dots.height < 1 || path.empty())
        return 0;
    const std::string bmp = ImgEncodeBmp(dots);
    return AecrbsWriteFileAtomic(path.c_str(), bmp.data(), bmp.size()) ? 1 : 0;
}
