#pragma once
// Where a store's program files live, and their names.
//
//   MAINTE folder   <database>/STORE%03d/<ECR|OES>/MAINTE     (the store's working copies)
//   DEFAULT folder  <models>/<ECR|OES>/<identifying name>/DEFAULT  (the model's shipped files)
//   file name       FILE%03dP.TXT (or .DAT)
//
// CQV700txtPgmFile is the register variant, CQV700txtOesPgmFile the OES
// terminal variant; they differ only in which model and folders they use.

#include <string>

#include "QV700brc/Records.h"
#include "QV700txt/Export.h"
#include "rdl/Export.h"

class CQV700iniRegOesFILEINF;
class CQV700iniRegOesPGMFILES;

// The three paths an editor needs for one terminal kind of a store: the
// store's definitions copy, its MAINTE folder (not created) and the model's
// DEFAULT folder. 0 when the store number is below 1 or the definitions path
// cannot be formed; the buffers (261 bytes each) may then be partly filled.
QV700TXT_API int GetStorePathInfo(int storeNo, const MODEL_EDB& model, int oes, char* definitionsPath, char* maintePath,
                                  char* defaultPath);

class QV700TXT_API CQV700txtRegOesPgmFile {
public:
    CQV700txtRegOesPgmFile();
    CQV700txtRegOesPgmFile(const CQV700txtRegOesPgmFile&) = default;
    CQV700txtRegOesPgmFile& operator=(const CQV700txtRegOesPgmFile&) = default;
    virtual ~CQV700txtRegOesPgmFile();

    virtual void AbstractDummy() = 0;
    // Definitions objects of this terminal kind; owned by the caller.
    virtual CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* modelIndentName, int storeNo) = 0;
    virtual CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* definitionsPath) = 0;
    virtual CQV700iniRegOesPGMFILES* NewCQV700iniRegOesPGMFILES(const char* modelIndentName, int storeNo) = 0;
    virtual int CreateRegOesModelNoDirName(char* out) = 0;
    virtual int GetRegOesPath(char* out) = 0;
    virtual void AddDefDirName(char* path) = 0;

    // MAINTE folder of the store (created with every missing level when
    // `create` is 1). 0 without a store.
    int GetMaintePath(char* out, int create);
    // DEFAULT folder of the model.
    void GetDefaultPath(char* out);

    void CreatePgmFileName(int fileNo, char* out, int withExt);
    void CreatePgmFileName(int fileNo, char* out, int withExt, int datExt, int withFolder);
    void CreatePgmFileName(int fileNo, char* out, const char* definitionsPath, int withExt);
    // Full paths; 1 when the file exists (the path is filled either way).
    int CreateDefaultFullPath(int fileNo, char* out);
    int CreateMainteFullPath(int fileNo, char* out);

    static void ConvFileNoToString(int fileNo, char* out, int digits);
    static void ConvFieldNoToString(int fieldNo, char* out);
    static int ConvFileNoToInt(const char* text);
    static int ConvFieldNoToInt(const char* text);
    static int GetFileNoFromFileName(const char* path);

    // Copies the model's default of one file (-1: every listed file) into the
    // MAINTE folder; existing files only when `overwrite` is non-zero.
    int CopyPgmFileDefaultToMainte(int fileNo, int overwrite);
    // Compares two program text files of one file number; tells the user when
    // their kinds differ or a data file got smaller.
    int DiffPgmFile(int fileNo, char* firstPath, char* secondPath, std::string caption);

    int GetStoreNo() const { return m_storeNo; }
    const STORE_EDB& GetStoreRecord() const;
    const MODEL_EDB& GetModelRecord() const;

protected:
    // Notes the store and its MAINTE path. Its store and model records (and
    // the DEFAULT path they give) are read from the store database when
    // something first needs them: most uses want only the working folder, and
    // a database read is dear next to a path.
    void Load(int storeNo, bool oes);
    void ReadRecords() const;

    int m_storeNo = -1;
    bool m_oes = false;
    mutable bool m_recordsRead = false;
    mutable STORE_EDB m_store{};
    mutable MODEL_EDB m_model{};
    char m_maintePath[QV700_PATH_BUF] = {};
    mutable char m_defaultPath[QV700_PATH_BUF] = {};
};

class QV700TXT_API CQV700txtPgmFile : public CQV700txtRegOesPgmFile {
public:
    CQV700txtPgmFile() = default;
    explicit CQV700txtPgmFile(int storeNo) { Load(storeNo, false); }

    void AbstractDummy() override {}
    CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* modelIndentName, int storeNo) override;
    CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* definitionsPath) override;
    CQV700iniRegOesPGMFILES* NewCQV700iniRegOesPGMFILES(const char* modelIndentName, int storeNo) override;
    int CreateRegOesModelNoDirName(char* out) override;
    int GetRegOesPath(char* out) override;
    void AddDefDirName(char* path) override;
};

class QV700TXT_API CQV700txtOesPgmFile : public CQV700txtRegOesPgmFile {
public:
    CQV700txtOesPgmFile() = default;
    explicit CQV700txtOesPgmFile(int storeNo) { Load(storeNo, true); }

    void AbstractDummy() override {}
    CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* modelIndentName, int storeNo) override;
    CQV700iniRegOesFILEINF* NewCQV700iniRegOesFILEINF(const char* definitionsPath) override;
    CQV700iniRegOesPGMFILES* NewCQV700iniRegOesPGMFILES(const char* modelIndentName, int storeNo) override;
    int CreateRegOesModelNoDirName(char* out) override;
    int GetRegOesPath(char* out) override;
    void AddDefDirName(char* path) override;
};
