#pragma once
// Replacing a store's working copy of a program file with a program text file
// prepared elsewhere (a normalised CSV file, or the same file of another
// store).
//
// CQV700txtImport asks the user, through the interaction seam, whether every
// value of every record or only the base fields ("FILE_IMPORT" /
// "BASEFIELDS") are to be read, and copies accordingly:
//   data file ("FILE_INF" / "DATAFILES")  the source replaces the target whole
//                                         (a source of records alone keeps the
//                                         target's header lines)
//   all records                           the records are copied into the
//                                         target, which keeps its header lines
//                                         and its size
//   base fields                           only the base fields' values are
//                                         copied, record by record
// The target is replaced atomically, and only after the whole copy worked.
// A caller that checks the result later (the CSV import) makes a backup
// first and deletes or recovers it afterwards:
//
//   CQV700txtImport import(fileNo, dataFile, storeNo, model, source, target, oes);
//   if (!import.ImportCreateBkup()) ...          // nothing was touched
//   if (import.ImportExecute() && checked) import.ImportDeleteBkup();
//   else if (import.GetDetailResult() == 1) import.ImportDeleteBkup();  // cancelled
//   else import.ImportRecoverBkup();             // the old file is back
// A backup that outlives its import is settled by RecoverInterruptedImport.
//
// CQV700txtDbImport takes the source from another store that the user picks.

#include <cstdint>
#include <string>
#include <vector>

#include "QV700brc/Records.h"
#include "QV700txt/Export.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/Export.h"

class QV700TXT_API CQV700txtImport {
public:
    // Outcome of the last ImportExecute (GetDetailResult).
    static constexpr int DetailSuccess = 0;
    static constexpr int DetailCancelled = 1;  // the range dialog was cancelled
    // The files do not share one layout: field count or record length differ,
    // or the records do not match the file's layout in the definitions.
    static constexpr int DetailLayoutMismatch = 2;
    static constexpr int DetailFailed = 3;  // any other failure

    // Paths longer than 260 characters and model names longer than 20 are not
    // cut (a cut path names another file): they are kept empty, and the
    // import then fails.
    CQV700txtImport(int fileNo, int wholeFile, int storeNo, const char* modelIndentName, const char* source,
                    const char* target, int oes);

    // The source is this program text in memory (the CSV import's normalised
    // records), not the file at the source path, which then only names where
    // the text came from. One ImportExecute uses it up.
    void SetSourceText(PgmTextBuffer text) { m_sourceText = std::move(text); }

    // The range answered in advance (1 every record, 0 the base fields
    // only), by a front end that asked the user itself or took it from its
    // options: ImportExecute then asks nothing. A base-fields answer where
    // that choice is not offered reads nothing, as a dialog answer would.
    void SetRange(int allRecords) { m_presetRange = allRecords ? 1 : 0; }

    // Asks for the range and copies. 1 on success, else 0 (GetDetailResult
    // tells why). The target is unchanged unless the answer is 1.
    int ImportExecute();
    int GetDetailResult() const { return m_detailResult; }

    // The backup is the target path with ".BAK" appended.
    // Copies the target to its backup (an older backup is replaced).
    int ImportCreateBkup();
    // Deletes the backup; 1 when it was deleted.
    int ImportDeleteBkup();
    // Puts the backup back in place of the target, in one step: when that
    // fails (no backup, a target that cannot be replaced) both stay as they
    // are and the answer is 0.
    int ImportRecoverBkup();
    // The backup path of this import ("" when it would not fit a path).
    std::string GetBackupPath() const;

    // A backup left beside `target` means an import that never ended (the
    // program was killed, the machine went off): it is settled here, at the
    // next start. While the target is still what that import left (the same
    // bytes as the backup, or the modification time the import gave the
    // backup after writing the target) the backup is put back, so the file is
    // exactly as before the import; a target changed since by another
    // program is kept and the backup dropped. Leftovers of a backup copy cut
    // short go too. 1 when nothing is left to settle.
    // The caller holds the target's import lock (ImportLockPath).
    static int RecoverInterruptedImport(const char* target);
    // The same for every program file of a folder (FILEnnnP.TXT.BAK) whose
    // import lock is free: a backup of an import still running in another
    // program is its own and is left alone.
    static int RecoverInterruptedImports(const char* folder);
    // The file an import of `target` locks (CFileLock) from before it
    // settles an earlier backup until it is done: <data root>/LOCK/IMPORT-
    // and a hash of the target's path. "" when no path can be formed.
    static std::string ImportLockPath(const char* target);

    const char* GetSourcePath() const { return m_source; }
    const char* GetTargetPath() const { return m_target; }

private:
    // One base field: its number, the offset of its value in a target record
    // and the value's width in characters.
    struct BaseField {
        int fieldNo = 0;
        uint32_t position = 0;
        uint32_t width = 0;
    };

    int SelectRange(int& allRecords);
    int IsRangeAllOnly();
    int ImportFile(int allRecords, const char* source, const char* target);
    // Data files: the source replaces the target whole; a source without
    // header lines takes over the target's.
    int CopyWholeFile(const char* source, const char* target);
    int ReadAllRange(const char* source, const char* target);
    int ReadBaseRange(const char* source, const char* target);
    // Fills the base field list for records whose number is `recordNumberWidth`
    // digits wide; 1 when the file has at least one base field. Also notes the
    // record length the file's layout gives.
    int CreateBaseFieldInfo(unsigned long recordNumberWidth);
    // Loads the source into `from`: the text set, else the file.
    int ReadSource(CQV700txtPgmFileRW& from);

    int m_fileNo = 0;
    int m_wholeFile = 0;
    int m_storeNo = 0;
    int m_baseFieldCount = 0;
    int m_presetRange = -1;  // -1: ask
    int m_detailResult = DetailFailed;
    char m_modelIndentName[QV700EDB_MODEL_INDENT_SIZE] = {};
    char m_source[QV700_PATH_BUF] = {};
    char m_target[QV700_PATH_BUF] = {};
    std::vector<BaseField> m_baseFields;
    PgmTextBuffer m_sourceText;
    int m_oes = 0;
    // Record length of the layout in the definitions, for the record-number
    // width CreateBaseFieldInfo was given (0 when unknown).
    uint32_t m_layoutRecordLength = 0;
};

class QV700TXT_API CQV700txtDbImport {
public:
    // The active store's working copy of the file is the target.
    CQV700txtDbImport(int fileNo, int oes);
    // The given store and target.
    CQV700txtDbImport(int fileNo, int storeNo, const char* target, int oes);

    // Lets the user pick the source store, then imports the same file of that
    // store. 0 when nothing was picked, the store has no such file, or the
    // import failed or was cancelled (GetDetailResult).
    int ImportExecute();
    int GetDetailResult() const { return m_detailResult; }

private:
    int m_oes = 0;
    int m_fileNo = 0;
    int m_storeNo = 0;
    int m_modelNo = 0;
    char m_target[QV700_PATH_BUF] = {};
    int m_detailResult = CQV700txtImport::DetailFailed;
};
