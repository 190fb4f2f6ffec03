// A stand-in for the converter, for the archive tests: its "binary file" is
// the pack text file itself, so a test can read what was packed and hand in
// any pack it likes as an archive. It writes into a log what it was asked
// (QV700_FAKE_LOG), answers QV700_FAKE_RESULT (default 0), writes "ECR.LOG"
// into the current directory as the converter does, and with
// QV700_FAKE_REENTER set tries a second conversion while it runs.
// Built without the entry (FAKE_NO_ENTRY) it stands for a broken converter.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "QV700crp/Archive.h"
#include "rdl/Profile.h"

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace fs = std::filesystem;

#if !defined(FAKE_NO_ENTRY)
namespace {

void log(const std::string& line)
{
    if (const char* path = std::getenv("QV700_FAKE_LOG"))
        std::ofstream(path, std::ios::app) << line << '\n';
}

}  // namespace

FAKE_EXPORT int InitP_LINKW(const char* command, int)
{
    const std::string cmd = command ? command : "";
    std::vector<std::string> quoted;
    for (size_t at = cmd.find('"'); at != std::string::npos;) {
        const size_t end = cmd.find('"', at + 1);
        if (end == std::string::npos)
            break;
        quoted.push_back(cmd.substr(at + 1, end - at - 1));
        at = cmd.find('"', end + 1);
    }
    std::error_code ec;
    log("cmd " + cmd);
    log("cwd " + fs::current_path(ec).string());
    std::ofstream("ECR.LOG") << "fake converter log\n";
    if (quoted.size() != 3)
        return 2;
    char folder[1024] = {};
    QV700GetPrivateProfileString("CF", "FOLDER_AUTOPGM", "", folder, sizeof folder, quoted[2].c_str());
    log(std::string("autopgm ") + folder);
    if (std::getenv("QV700_FAKE_REENTER")) {
        CQV700crpArchive inner;
        log("reenter " + std::to_string(inner.CallConverterDLL(command)));
    }
    if (const char* result = std::getenv("QV700_FAKE_RESULT"); result && std::atoi(result) != 0)
        return std::atoi(result);
    const fs::path binary = fs::path(folder) / quoted[1];
    if (cmd[0] == 'S')
        fs::copy_file(quoted[0], binary, fs::copy_options::overwrite_existing, ec);
    else if (cmd[0] == 'R')
        fs::copy_file(binary, quoted[0], fs::copy_options::overwrite_existing, ec);
    else
        return 3;
    return ec ? 4 : 0;
}
#else
FAKE_EXPORT int SomethingElse()
{
    return 0;
}
#endif
