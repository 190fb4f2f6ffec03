#pragma once
// Model information: the register and OES models the installation offers.
//
// Read once per process from the catalog <install>/resources/models/MODELS.INI
// (see docs/runtime.md for its format). Kinds: 1 register, 0 OES terminal.

#include <cstdint>

#include "rdl/Export.h"

struct Machine_Information {
    int32_t ModelNo;
    char IndentName[21];  // identifying name, also the name of the model's folders
    char ViewName[41];    // name shown to the user
    char Status;          // status character, not interpreted by the suite
    char Update[13];      // update text
    char RmCode[11];      // RM code
    uint32_t Value;       // 32-bit value that follows the RM code
    uint8_t IdCode;       // ID code
};

class QV700RDL_API CMdlInfo {
public:
    static constexpr int KindOes = 0;
    static constexpr int KindRegister = 1;

    // Number of models of a kind (InitECRInfo: register models).
    static int InitMcnInfo(int kind);
    static int InitECRInfo();

    // Lookups: 1 and `out` filled when found, else 0 and `out` zeroed.
    static int GetMcnInfo(int kind, int index, Machine_Information* out);
    static int GetMcnInfoForModelNo(int kind, int modelNo, Machine_Information* out);
    static int GetMcnInfoForIndentName(int kind, const char* indentName, Machine_Information* out);
    static int GetMcnInfoForIDCode(int kind, uint8_t idCode, Machine_Information* out);
    static int GetMcnInfoForRmCode(int kind, const char* rmCode, Machine_Information* out);

    // Model number of the default register model (0 when the catalog has none).
    static int GetDefaultActionECRId();
    // 1 when the register model can work with OES terminals.
    static int IsOESSupportECR(int modelNo);

    // Per model (register or OES, by number or identifying name): file
    // communication conversion flags (bit 0: convert character fields) and the
    // name of the 8-bit code page of its program text ("windows-1252" unless the
    // catalog says otherwise). Unknown models give 0 and "windows-1252".
    static uint32_t GetFileCommConv(int modelNo);
    static uint32_t GetFileCommConv(const char* indentName);
    static const char* GetCodePage(int modelNo);
    static const char* GetCodePage(const char* indentName);

    // Installation switches from the catalog.
    static int GetArabicRTLReading();
    static int GetOptionsAct();
    static int GetDetailSettingAct();

    // User options, kept in the data root.
    static int GetConvertArabic();
    static int SetConvertArabic(int on);
    static int GetDataFolder(char* out);  // "" when not set
    static int SetDataFolder(const char* folder);
    static int GetDefaultFont(char* out, int size);  // "" when not set
    static int SetDefaultFont(const char* font);
};
