// Archive inspect, as `qv700 archive inspect FILE` runs it: the fuzzed bytes
// are an archive file, checked against its model and converted with the real
// converter into program text files in a scratch folder, each then read.

#include <cstdlib>
#include <sstream>
#include <string>

#include "Commands.h"
#include "FuzzSupport.h"
#include "basekit/Interaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = qv700fuzz::residentModule(QV700_CONVERTER_DIR, "P_LINKW");
    if (!ready)
        std::abort();
    static std::ostringstream messages;
    static CStreamInteraction interaction(messages);
    SetEcrInteraction(&interaction);
    const std::string path = qv700fuzz::writeInput("in/archive.crp", data, size);
    std::ostringstream out, err;
    qv700::cli::inspectArchive(path, out, err);
    messages.str({});
    return 0;
}
