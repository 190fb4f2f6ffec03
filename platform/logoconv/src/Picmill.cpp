// The entry of the logo converter: PicmillMultiFile. It reads the first
// source picture there is, fits it to the logo's dots as the hardware
// description says and writes the binary form of the logo file, which the
// converter's R command reads (docs/logoconv.md). A failure answers its code
// and writes nothing.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "Binary.h"
#include "BmpReader.h"
#include "Converter.h"
#include "Definitions.h"
#include "Description.h"
#include "Files.h"
#include "LogoFailure.h"
#include "logoconv/Picmill.h"
#include "rdl/BasePath.h"

#if defined(_WIN32)
#define PICMILL_EXPORT __declspec(dllexport)
#else
#define PICMILL_EXPORT __attribute__((visibility("default")))
#endif

namespace picmill {

namespace {

namespace fs = std::filesystem;

// Record numbers as the shipped logo files write them: 0001 up to 4096 rows.
constexpr uint8_t kNumberWidth = 4;
static_assert(kMaxLogoDots < 10000);

// The first path that names an existing file; empty when there is none.
std::string firstSource(const char* const* paths, int count)
{
    for (int i = 0; paths && i < count; ++i) {
        if (!paths[i] || !paths[i][0])
            continue;
        const std::string path = plinkw::nativePath(paths[i]);
        std::error_code ec;
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return {};
}

// The record layout of the logo file in the model's definitions beside the
// description: one row of dots a record, all of it hexadecimal.
plinkw::Layout logoLayout(const std::string& definitions, const Description& d)
{
    plinkw::Layout layout;
    try {
        plinkw::Definitions defs(definitions);
        layout = defs.layout(d.fileNo);
    } catch (const plinkw::Failure& f) {
        fail(PICMILL_BAD_DEFINITIONS, f.reason);
    }
    if (layout.recordLength != static_cast<uint32_t>(d.bytesPerRow))
        fail(PICMILL_BAD_DEFINITIONS, "the records of program file " + std::to_string(d.fileNo) + " hold " +
                                          std::to_string(layout.recordLength) + " bytes, the logo's rows " +
                                          std::to_string(d.bytesPerRow));
    for (const plinkw::Field& f : layout.fields)
        if (f.isChar)
            fail(PICMILL_BAD_DEFINITIONS,
                 "program file " + std::to_string(d.fileNo) + " has a character field, no room for dots");
    return layout;
}

// One bit a dot, the leftmost dot in the high bit, the top row first; dots
// the picture does not reach stay unset (not printed).
std::vector<uint8_t> packDots(const GreyPicture& picture, const Description& d)
{
    std::vector<uint8_t> rows(static_cast<size_t>(d.bytesPerRow) * d.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = &rows[static_cast<size_t>(y) * d.bytesPerRow];
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) < d.threshold)
                row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return rows;
}

// The converter's binary of one program file ("Writing a binary elsewhere"
// in docs/converter.md): old-layout header and file lines, one record a row.
std::vector<uint8_t> logoBinary(const Description& d, const plinkw::Layout& layout, const std::vector<uint8_t>& rows)
{
    using namespace plinkw;
    BlockHeader block;
    block.width = kNumberWidth;
    block.declaredWidth = kNumberWidth;
    block.fileNo = static_cast<uint16_t>(d.fileNo);
    block.recordCount = static_cast<uint32_t>(d.height);
    block.firstRecord = 1;
    block.recordLength = layout.recordLength;
    block.declaredCount = block.recordCount;
    block.dataLength = static_cast<uint32_t>(rows.size());
    block.layoutCrc = layout.crc;
    auto blockBytes = encodeBlockHeader(block);
    put32(&blockBytes[36], blockCrc(blockBytes.data(), rows.data(), rows.size()));

    FileHeader file;
    file.identNo = static_cast<uint16_t>(d.fileNo);
    file.fileCount = 1;
    file.totalSize = static_cast<uint32_t>(kFileHeaderSize + kBlockHeaderSize + rows.size());
    file.modelName = d.model;
    Crc32 content;
    content.update(blockBytes.data(), blockBytes.size());
    content.update(rows.data(), rows.size());
    file.contentCrc = content.value();
    const auto fileBytes = encodeFileHeader(file);

    std::vector<uint8_t> out(file.totalSize);
    std::copy(fileBytes.begin(), fileBytes.end(), out.begin());
    std::copy(blockBytes.begin(), blockBytes.end(), out.begin() + kFileHeaderSize);
    std::copy(rows.begin(), rows.end(), out.begin() + kFileHeaderSize + kBlockHeaderSize);
    return out;
}

void convert(const char* const* paths, int count, const char* binaryPath, const char* hadPath, int width, int height,
             int option)
{
    if (!binaryPath || !*binaryPath || !hadPath || !*hadPath || width < 1 || height < 1 || option != 0)
        fail(PICMILL_BAD_ARGUMENT, "a path is missing, a size is below 1 or the option is not 0");
    const std::string source = firstSource(paths, count);
    if (source.empty())
        fail(PICMILL_NO_SOURCE, "none of the source pictures exists");

    const std::string had = plinkw::nativePath(hadPath);
    const Description d = readDescription(had);
    if (d.width != width || d.height != height)
        fail(PICMILL_SIZE_MISMATCH, "the logo of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " dots is not the description's " + std::to_string(d.width) + " x " +
                                        std::to_string(d.height));
    const plinkw::Layout layout = logoLayout((fs::path(had).parent_path() / (d.model + ".INI")).string(), d);
    const std::vector<uint8_t> bytes = logoBinary(d, layout, packDots(readBmp(source, d.width, d.height), d));
    if (!AecrbsWriteFileAtomic(plinkw::nativePath(binaryPath).c_str(), bytes.data(), bytes.size()))
        fail(PICMILL_OUTPUT, "the binary logo file cannot be written");
}

// The reason of the last refusal, per thread (PicmillLastReason).
thread_local int t_lastReason = PICMILL_REASON_NONE;

// Runs one entry: its code, and its reason kept for PicmillLastReason.
template <typename F>
int answer(F&& work)
{
    t_lastReason = PICMILL_REASON_NONE;
    try {
        work();
        return PICMILL_OK;
    } catch (const Failure& f) {
        t_lastReason = f.detail;
        return f.code;
    } catch (...) {  // out of memory, or a failure of the platform
        return PICMILL_INTERNAL;
    }
}

}  // namespace

}  // namespace picmill

extern "C" PICMILL_EXPORT int PicmillMultiFile(const char* const* paths, int count, const char* binaryPath,
                                               const char* hadPath, int /*reserved*/, int width, int height, int option)
{
    return picmill::answer([&] { picmill::convert(paths, count, binaryPath, hadPath, width, height, option); });
}

extern "C" PICMILL_EXPORT int PicmillCheckPicture(const char* path)
{
    using namespace picmill;
    return answer([&] {
        const std::string source = firstSource(&path, 1);
        if (source.empty())
            fail(PICMILL_NO_SOURCE, "no such picture");
        // The largest logo: the converter never reads more of a picture.
        readBmp(source, kMaxLogoDots, kMaxLogoDots);
    });
}

extern "C" PICMILL_EXPORT int PicmillReadPicture(const char* path, int* width, int* height, unsigned char* grey)
{
    using namespace picmill;
    return answer([&] {
        const std::string source = firstSource(&path, 1);
        if (source.empty())
            fail(PICMILL_NO_SOURCE, "no such picture");
        if (!width || !height || (grey && (*width < 1 || *height < 1)))
            fail(PICMILL_BAD_ARGUMENT, "no size to answer, or a part to read below 1 pixel");
        if (!grey) {
            int32_t w = 0, h = 0;
            readBmpSize(source, &w, &h);
            *width = w;
            *height = h;
            return;
        }
        const GreyPicture picture = readBmp(source, *width, *height);
        std::copy(picture.grey.begin(), picture.grey.end(), grey);
        *width = picture.width;
        *height = picture.height;
    });
}

extern "C" PICMILL_EXPORT int PicmillLastReason()
{
    return picmill::t_lastReason;
}

// The entries have the types the suite looks them up by.
static_assert(std::is_same_v<decltype(&PicmillMultiFile), PFN_PicmillMultiFile>);
static_assert(std::is_same_v<decltype(&PicmillCheckPicture), PFN_PicmillCheckPicture>);
static_assert(std::is_same_v<decltype(&PicmillReadPicture), PFN_PicmillReadPicture>);
static_assert(std::is_same_v<decltype(&PicmillLastReason), PFN_PicmillLastReason>);
