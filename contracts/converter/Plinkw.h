#pragma once
// The converter between pack text files and the register's binary form
// (component "P_LINKW", loaded at run time).
//
// Commands (the only two it accepts):
//   S "<pack text file>" "<binary file name>" -lc -d"<definitions file>" -T
//       reads the pack text file and writes the binary file into the folder
//       that the definitions file's [CF] FOLDER_AUTOPGM names;
//   R "<pack text file>" "<binary file name>" -lc -d"<definitions file>" -T
//       reads the binary file from that folder and writes the pack text file.
// Answers 0 on success and a non-zero code on any failure; writes its log
// "ECR.LOG" into the current directory.

extern "C" {
typedef int (*PFN_InitP_LINKW)(const char* command, int reserved);
}

inline constexpr const char* PLINKW_MODULE = "P_LINKW";
inline constexpr const char* PLINKW_ENTRY = "InitP_LINKW";
