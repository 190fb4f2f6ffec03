// The entry of the converter: InitP_LINKW(command, reserved). It answers 0 on
// success and a code of Converter.h on failure, and leaves ECR.LOG in the
// current directory either way: the command, what was converted or why not.

#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>

#include "CommandLine.h"
#include "Converter.h"
#include "Definitions.h"
#include "Files.h"
#include "converter/Plinkw.h"
#include "rdl/BasePath.h"

#if defined(_WIN32)
#define PLINKW_EXPORT __declspec(dllexport)
#else
#define PLINKW_EXPORT __attribute__((visibility("default")))
#endif

namespace plinkw {

namespace {

// The binary file's full path: the definitions' folder and the plain name.
std::string binaryPath(const Definitions& defs, const std::string& name)
{
    const std::string folder = defs.binaryFolder();
    char path[QV700_PATH_BUF] = {};
    if (folder.size() > static_cast<size_t>(QV700_MAX_PATH))
        fail(kDefinitions, "the folder of [CF] FOLDER_AUTOPGM is longer than 260 characters");
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    if (!AecrbsAddPath(path, name.c_str()))
        fail(kDefinitions,
             "the folder of [CF] FOLDER_AUTOPGM and the file name together are longer than 260 characters");
    return path;
}

void run(const char* command, Notes& notes)
{
    const Command cmd = parseCommand(command);
    Definitions defs(cmd.definitionsPath);
    const std::string binary = binaryPath(defs, cmd.binaryName);
    const std::string pack = nativePath(cmd.packPath);
    if (cmd.letter == 'S') {
        notes.push_back("S: \"" + pack + "\" -> \"" + binary + "\"");
        packToBinary(pack, binary, defs, notes);
    } else {
        notes.push_back("R: \"" + binary + "\" -> \"" + pack + "\"");
        binaryToPack(binary, pack, defs, notes);
    }
}

// The log is written whole at the end; a log that cannot be written does not
// change the result.
void writeLog(const std::string& text)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::current_path(ec);
    path = ec ? std::filesystem::path("ECR.LOG") : path / "ECR.LOG";
    AecrbsWriteFileAtomic(path.string().c_str(), text.data(), text.size());
}

}  // namespace

}  // namespace plinkw

extern "C" PLINKW_EXPORT int InitP_LINKW(const char* command, int /*reserved*/)
{
    using namespace plinkw;
    int code = kOk;
    std::string reason;
    Notes notes;
    try {
        run(command, notes);
    } catch (const Failure& f) {
        code = f.code;
        reason = f.reason;
    } catch (const std::bad_alloc&) {
        code = kInternal;
        reason = "out of memory";
    } catch (const std::exception& e) {
        code = kInternal;
        reason = e.what();
    } catch (...) {
        code = kInternal;
        reason = "unexpected failure";
    }

    try {
        char now[13] = {};
        AecrbsGetNowDateTime(now);
        std::string log = std::string("P_LINKW ") + now + "\r\ncommand: " + (command ? command : "(none)") + "\r\n";
        for (const std::string& note : notes)
            log += note + "\r\n";
        log +=
            code == kOk ? std::string("result 0: done\r\n") : "error " + std::to_string(code) + ": " + reason + "\r\n";
        writeLog(log);
    } catch (...) {
        // Only the log is lost.
    }
    return code;
}

// The entry has the type the suite looks it up by.
static_assert(std::is_same_v<decltype(&InitP_LINKW), PFN_InitP_LINKW>);
