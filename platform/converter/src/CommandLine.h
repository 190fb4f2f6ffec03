#pragma once
// The converter's two command lines:
//   S "<pack text file>" "<binary file name>" -lc -d"<definitions file>" -T
//   R "<pack text file>" "<binary file name>" -lc -d"<definitions file>" -T

#include <string>

namespace plinkw {

struct Command {
    char letter = 0;  // 'S' or 'R'
    std::string packPath;
    std::string binaryName;
    std::string definitionsPath;
};

// Splits and checks a command line; throws a usage failure with the reason.
// Arguments are quoted or bare (bare ones end at a blank); the options may come
// in any order, each exactly once. The binary file name must be a plain name.
Command parseCommand(const char* text);

// A file name without any folder: no separator, no drive, no "..".
bool isPlainFileName(const std::string& name);

}  // namespace plinkw
