// The pack text splitter: the fuzzed bytes are a pack text file (through a
// pass-through converter) split into program text files with the register
// model's shipped definitions. Whatever the pack says, nothing may be written
// outside the program folder but FILEnnnP.TXT files.

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "FuzzSupport.h"
#include "QV700crp/Archive.h"
#include "basekit/Interaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    static const std::string definitions =
        qv700fuzz::scratchCopy("resources/models/ECR/QV710/QV710.INI", "defs/QV710.INI");
    static const fs::path folder = qv700fuzz::scratch() / "pgm";
    static const bool ready = qv700fuzz::residentModule(QV700_PASS_CONVERTER_DIR, "P_LINKW");
    if (!ready)
        std::abort();
    qv700fuzz::emptyFolder(folder);
    const std::string input = qv700fuzz::writeInput("in/pack.bin", data, size);
    {
        CQV700crpArchive archive(definitions.c_str(), folder.string().c_str(), 0);
        archive.UnPackBinFile(input.c_str(), 0);
    }
    static const std::regex programFile("FILE[0-9]{3}P\\.TXT");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!entry.is_regular_file() || !std::regex_match(entry.path().filename().string(), programFile))
            std::abort();
    for (const auto& entry : fs::directory_iterator(qv700fuzz::scratch(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "data" && name != "defs" && name != "pgm" && name != "in")
            std::abort();  // something written beside the program folder
    }
    return 0;
}
