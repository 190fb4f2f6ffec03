// The logo converter's picture reader: the fuzzed bytes are a BMP file, read
// to the grey levels of the part a logo can show.

#include <cstdlib>
#include <string>

#include "BmpReader.h"
#include "FuzzSupport.h"
#include "LogoFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qv700fuzz::writeInput("fuzz.bmp", data, size);
    try {
        const picmill::GreyPicture picture = picmill::readBmp(path, 384, 128);
        if (picture.width < 0 || picture.height < 0 || picture.width > 384 || picture.height > 128 ||
            picture.grey.size() != static_cast<size_t>(picture.width) * picture.height)
            std::abort();  // more than the limits, or not the size told
    } catch (const picmill::Failure&) {
        // A refused picture: the converter answers its code.
    }
    return 0;
}
