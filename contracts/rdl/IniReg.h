#pragma once
// Access to one model definitions file, the base of every definitions section.
//
// Bound either to a file by full path, or by (model identifying name, store
// number, OES flag) to the store's own copy of the model's definitions file:
//   <database>/STORE%03d/<ECR|OES>/<identifying name>.INI
// The model's shipped definitions file is
//   <install>/resources/models/<ECR|OES>/<identifying name>/<identifying name>.INI

#include "rdl/Export.h"

class QV700RDL_API CQV700iniReg {
public:
    CQV700iniReg();
    // The definitions file at `path` (cut to 260 characters).
    CQV700iniReg(const char* path, int oes);
    // The copy that belongs to store `userNo` (no path when userNo < 1).
    CQV700iniReg(const char* modelIndentName, int userNo, int oes);
    virtual ~CQV700iniReg();

    CQV700iniReg(const CQV700iniReg&) = default;
    CQV700iniReg& operator=(const CQV700iniReg&) = default;

    // Full path of the bound file; 0 when there is none.
    int GetDbIniFilePath(char* out) const;
    // Copies the model's shipped definitions file over the store's copy,
    // creating the store's folders. With failIfExists 1 an existing copy is kept
    // and the call fails. Only for objects bound by model and store.
    int CopyDefaultIniFileToDbIniFile(int failIfExists);

    // Identifying name of the model: given at construction, or the bound file's
    // name without its extension.
    int GetModelIndentName(char* out) const;  // out: 21 bytes
    // <install>/resources/models/<ECR|OES>/<identifying name>
    int GetModelInstallPath(char* out) const;
    // The model's shipped definitions file.
    int GetDefaultIniFilePath(char* out) const;

    // Private-profile reads and writes on the bound file (see Profile.h).
    int GetKeyValueString(const char* section, const char* key, const char* def, char* out, int size) const;
    int GetKeyValueInt(const char* section, const char* key, int def) const;
    int SetKeyValueString(const char* section, const char* key, const char* value) const;

    // Key names for a file or field number: the three-digit decimal number
    // ("%03d"); `out` holds at least 12 bytes.
    static void CreateFileNoKeyName(int fileNo, char* out);
    static void CreateFieldNoKeyName(int fieldNo, char* out);

    int IsOes() const { return m_oes; }
    int GetUserNo() const { return m_userNo; }

protected:
    char m_szIniFilePath[QV700_PATH_BUF] = {};
    char m_szModelIndentName[21] = {};
    int m_userNo = -1;
    int m_oes = 0;
};
