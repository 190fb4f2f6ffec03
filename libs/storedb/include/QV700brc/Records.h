#pragma once
// Records of the store database.
//
// Texts are 8-bit strings ended by a zero byte; a width includes the
// terminator. Records are plain data and are passed whole by value.

#include <cstdint>

// Capacities of the tables.
inline constexpr int QV700EDB_STORE_MAX = 64;         // stores in "STORE"
inline constexpr int QV700EDB_BRANCH_MAX = 64;        // branches in "BRANCH"
inline constexpr int QV700EDB_MODEL_MAX = 10;         // register or OES models kept
inline constexpr int QV700EDB_MACHINE_MAX = 32;       // registers (or OES terminals) of one store
inline constexpr int QV700EDB_STORE_MANAGE_MAX = 64;  // store blocks of "REGISTER" / "OES"
inline constexpr int QV700EDB_MACHINE_RECORD_MAX = QV700EDB_STORE_MANAGE_MAX * QV700EDB_MACHINE_MAX;

// Field widths.
inline constexpr int QV700EDB_NAME_SIZE = 41;
inline constexpr int QV700EDB_COMMENT_SIZE = 251;
inline constexpr int QV700EDB_BUSINESSDAY_SIZE = 5;
inline constexpr int QV700EDB_UPDATE_SIZE = 13;
inline constexpr int QV700EDB_IPADDR_SIZE = 16;
// Model texts keep at most 20, 40 and 12 characters, plus their terminator.
inline constexpr int QV700EDB_MODEL_INDENT_SIZE = 21;
inline constexpr int QV700EDB_MODEL_VIEW_SIZE = 41;
inline constexpr int QV700EDB_MODEL_UPDATE_SIZE = 13;

// One store ("STORE"). StoreNo 0 marks an empty record.
struct STORE_EDB {
    int32_t StoreNo;
    char StoreName[QV700EDB_NAME_SIZE];
    char Clerk[QV700EDB_NAME_SIZE];
    char Comment[QV700EDB_COMMENT_SIZE];
    int32_t OesModelNo;  // 0: no OES terminals
    char OesSelType;     // kept, not interpreted
    int32_t BranchNo;    // 0: no branch
    int32_t RegModelNo;
    char RegSelType;                                    // kept, not interpreted
    int32_t ScanStartNo;                                // kept, not interpreted
    char ChangeBusinessDay[QV700EDB_BUSINESSDAY_SIZE];  // "hhmm", "0000" for a new store
    char Update[QV700EDB_UPDATE_SIZE];                  // AecrbsGetNowDateTime form
    char ReadedData;                                    // '1' once an archive was opened into the store
};

// One branch ("BRANCH"). Numbers run 1..count; 0 is the pseudo-branch "not used".
struct BRANCH_EDB {
    int32_t BranchNo;
    char BranchName[QV700EDB_NAME_SIZE];
    char Clerk[QV700EDB_NAME_SIZE];
    char Comment[QV700EDB_COMMENT_SIZE];
    char Update[QV700EDB_UPDATE_SIZE];
};

// One register or OES model, taken from the model information.
struct MODEL_EDB {
    int32_t ModelNo;
    char ModelIndentName[QV700EDB_MODEL_INDENT_SIZE];  // also the name of the model's folders
    char ModelViewName[QV700EDB_MODEL_VIEW_SIZE];      // name shown to the user
    char ModelStatus;                                  // '0' initially, not interpreted
    char Update[QV700EDB_MODEL_UPDATE_SIZE];
};

// One register or OES terminal of a store ("REGISTER" / "OES").
struct MACHINE_EDB {
    int32_t StoreNo;
    int32_t MachineNo;                     // key "RegNo" / "OesNo"
    char MachineName[QV700EDB_NAME_SIZE];  // key "RegName" / "OesName"
    char OperateStatus;                    // '1' in operation (IPAddr kept), '0' otherwise
    char IPAddr[QV700EDB_IPADDR_SIZE];     // dotted IPv4 text
    char Update[QV700EDB_UPDATE_SIZE];
};

// The machines of one store in machine order. The first entry's StoreNo names
// the store owning the block; 0 there marks a free block.
struct STORE_MANAGE {
    MACHINE_EDB Machine[QV700EDB_MACHINE_MAX];
};
