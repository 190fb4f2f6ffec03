// The converter's binary reader ("R"): the fuzzed bytes are a binary file,
// read with the register model's shipped definitions into a pack text file.

#include <string>

#include "Converter.h"
#include "Definitions.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string definitions =
        qv700fuzz::scratchCopy("resources/models/ECR/QV710/QV710.INI", "defs/QV710.INI");
    static const std::string pack = (qv700fuzz::scratch() / "PgmFile.txt").string();
    const std::string binary = qv700fuzz::writeInput("PgmFile.bin", data, size);
    try {
        // Layouts are read once per definitions object, as in one conversion.
        plinkw::Definitions defs(definitions);
        plinkw::Notes notes;
        plinkw::binaryToPack(binary, pack, defs, notes);
    } catch (const plinkw::Failure&) {
        // A refused file: the converter answers its code.
    }
    return 0;
}
