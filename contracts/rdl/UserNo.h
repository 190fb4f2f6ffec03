#pragma once
// The active user (branch, store, third number) and the user mode.
//
// Both are kept in the data root and shared by every program of the suite.
// 999 means "none". Writes replace the file atomically, so a reader in another
// process sees the old or the new value, never a mix.

#include "rdl/Export.h"

inline constexpr int QV700_NO_USER = 999;

class QV700RDL_API CUserNo {
public:
    // User modes. Mode 1 keeps many stores (store database managed by the user);
    // every other mode keeps one store, numbered 1.
    static constexpr int UserModeSingle = 0;
    static constexpr int UserModeMulti = 1;
    static constexpr int UserModeDealer = 2;

    // Active user; missing values read as 999. Answers 1 on success.
    static int GetActiveUser(int* branchNo, int* storeNo, int* thirdNo);
    static int SetActiveUser(int branchNo, int storeNo, int thirdNo);
    static int GetActiveStoreNo();   // 999 when no store is active
    static int GetActiveBranchNo();  // 999 when no branch is active

    // The user mode (default 1 on a new data root).
    static int GetUserMode();
    // Same, and its text form (the name a single-mode program gives store 1),
    // cut to size - 1 characters.
    static int GetUserMode(char* text, int size);
    static int SetUserMode(int mode);

    // Decimal text of a number, at most 3 characters; `out` holds 4 bytes.
    static void ConvStoreNoToString(int no, char* out);
    static void ConvBranchNoToString(int no, char* out);
    static void ConvRegisterNoToString(int no, char* out);
    static void ConvRegScanNoToString(int no, char* out);
};
