#pragma once
// Shared pieces of the converter: result codes, the failure it throws inside
// and the two conversions. Nothing here leaves the library; the entry turns a
// failure into its code and a line of ECR.LOG.

#include <string>
#include <vector>

namespace plinkw {

// Result codes of InitP_LINKW (docs/converter.md).
enum Result : int {
    kOk = 0,
    kUsage = 1,         // command line
    kDefinitions = 2,   // definitions file, its folder key or a record layout
    kInput = 3,         // the file to read is missing or cannot be read
    kOutput = 4,        // the file to write cannot be written
    kPackFormat = 5,    // a pack line does not follow its layout
    kBinaryFormat = 6,  // the binary file is foreign, truncated or damaged
    kInternal = 7,      // out of memory or another unexpected failure
};

struct Failure {
    int code;
    std::string reason;
};

[[noreturn]] inline void fail(int code, std::string reason)
{
    throw Failure{code, std::move(reason)};
}

class Definitions;

// Lines of the log that a successful conversion adds (what it did).
using Notes = std::vector<std::string>;

// "S": the pack text file `packPath` into the binary file `binaryPath`.
void packToBinary(const std::string& packPath, const std::string& binaryPath, Definitions& defs, Notes& notes);
// "R": the binary file `binaryPath` into the pack text file `packPath`.
void binaryToPack(const std::string& binaryPath, const std::string& packPath, Definitions& defs, Notes& notes);

}  // namespace plinkw
