#pragma once
// Which program file the detail editor opens: the file named on its command
// line (it must be a working copy of the active store), or the file a
// settings program's switch names for the store's model.

#include <string>
#include <string_view>

// The definitions section that maps the settings programs' switches (without
// their "/", any letter case) to program files: "PC=20" opens file 20 for /PC.
inline constexpr const char* DETAIL_SWITCH_SECTION = "DETAIL_SWITCHES";

// The program file `option` names in the definitions file at `definitionsPath`
// (a store's copy), 0 when the model maps no such switch (or the value is no
// file number). A store's copy made before the section existed has none of
// its keys: then the model's shipped definitions at `shippedPath` decide.
int DetailFileOfSwitch(const char* definitionsPath, std::string_view option, const char* shippedPath = nullptr);

// The program file number of `path` when it names a program text file
// (FILEnnnP.TXT, any letter case) inside `mainteFolder` itself, 0 otherwise.
// Both are compared as the system resolves them (links, "..", letter case
// where the system ignores it), so a path cannot reach another store's or
// another folder's file.
int DetailFileOfPath(const std::string& path, const std::string& mainteFolder);
