#pragma once
// Archive save and open for the launcher and the command line: a store's
// whole programming as one archive file (CQV700cmnCrp), a compact archive
// with a record range of program file 4 (CQV700cmnCrz), and an archive opened
// back into the database.
//
// The front ends call the forms that take the store they work on
// (SaveStoreCrpFile, SaveStoreCrzFile, OpenStoreCrpFile); SaveCrpFile,
// SaveCrzFile and OpenCrpFile keep the classes' interface of the active
// store and pass it to them.

#include <string>

#include "QV700brc/EdbModel.h"
#include "QV700brc/Records.h"
#include "QV700crp/Export.h"
#include "QV700crp/ModelData.h"
#include "rdl/Export.h"

// What save and open share. Not used on its own.
class QV700CRP_API CQV700cmnCrpBase {
public:
    // Opens the archive at `path` into the database. In the single-store user
    // modes (0 and 2) the database becomes one store, numbered 1, of the
    // default register model with its shipped definitions and program files
    // and the archive's files; in every other mode the archive's files replace
    // those of the active store. The new state is made and checked in a
    // staging folder and swapped in by renames, so a failure, or the program
    // killed at any moment, leaves the old state or the new one (the next
    // archive entry or RecoverInterruptedOpen finishes a swap that was cut
    // short). The second and third arguments are not used. After a 0,
    // IsOpenInterrupted tells whether an open's swap waits to be settled (the
    // database is then not as it was); otherwise nothing was changed.
    int OpenCrpFile(std::string path, unsigned long reserved = 0, int* flag = nullptr);

    // What OpenStoreCrpFile did, for the front end's messages.
    struct StoreOpen {
        int storeNo = 0;        // the store that took the archive
        STORE_EDB store{};      // as read back after the open
        std::string readError;  // the store table could not be read back: why
        bool found = false;     // the store was read back
        bool marked = false;    // its data now counts as loaded
    };
    // The open as every front end runs it: the archive goes into store
    // `storeNo` (user mode 1) or into store 1 made afresh (the single-store
    // modes, `storeNo` unused), as OpenCrpFile describes; then the store is
    // read back and its data marked as loaded. 0 when the open failed
    // (IsOpenInterrupted as after OpenCrpFile). 1 when the archive is in:
    // `result` then tells whether the store could be read back and marked.
    int OpenStoreCrpFile(std::string path, int storeNo, StoreOpen* result);

    // The steps of an archive open, in order, for a program that names them
    // while the open runs.
    enum OpenStep {
        OpenStepCheck = 1,  // an earlier open settled, the archive's place checked
        OpenStepConvert,    // the converter reads the archive into program files
        OpenStepCopy,       // the other program files join them (shipped or the store's own)
        OpenStepVerify,     // packed and converted once more: they must make an archive again
        OpenStepSwap,       // the new programming put in place
    };
    // Called on the thread of the open as it reaches each step. One handler
    // per process, set while no open runs; null removes it.
    using OpenStepFn = void (*)(void* context, int step);
    static void SetOpenStepHandler(OpenStepFn fn, void* context);

    // Clears up after an archive open that was cut short: a staging folder
    // that had not reached its swap is removed, a swap that had begun is
    // carried through. Every archive entry calls it; a program that opens the
    // database calls it at start. 1 when nothing is left to do. 0 when the
    // open's journal is damaged, names anything but the database's own store
    // folders, or its swap could not be carried through: then nothing was
    // moved or removed, and the stores must not be used until
    // SettleInterruptedOpen has run.
    static int RecoverInterruptedOpen();
    // 1 while an interrupted open waits for SettleInterruptedOpen (and no
    // other program is opening an archive right now).
    static int IsOpenInterrupted();

    // What SettleInterruptedOpen did.
    enum OpenRecovery {
        RecoveryNothing = 1,  // no open was interrupted
        RecoveryFinished,     // the open was carried through: the archive is in
        RecoveryUndone,       // the open's work was removed: the stores are as before it
        RecoveryUndecided,    // neither can be told from the disk: nothing was moved
        RecoveryFailed,       // a folder or record could not be written
        RecoveryBusy,         // another program is opening an archive
    };
    // The recovery the user asks for (qv700 db recover, the launcher at
    // start). A valid journal is carried through; any other is not followed:
    // from the staging folder and the store folders in place, an open that
    // had set nothing aside is undone and one that had is finished, or the
    // answer says why neither can be decided. `report` receives the text to
    // show (module QV700crp).
    static int SettleInterruptedOpen(std::string* report);

    // Register model by RM code; answers the lookup's result.
    static int GetCrpModelDataFromRmCode(const char* rmCode, CRPMODELDATA* out);

    // Carries item (11, 5, 0), the register's 4-byte machine number, from
    // the program files in `sourceFolder` to those in `targetFolder`.
    int ConvertItem(const char* sourceFolder, const char* targetFolder, const char* definitionsPath,
                    const char* unused);
    // Carries the values of program file `fileNo` from an old model's layout
    // into a new model's: `outPath` (which must exist) receives the file at
    // `newPath` with every field that the old layout also has taken from the
    // file at `oldPath`. Records are numbered with five digits.
    int ConvertPgmFile(const char* oldPath, const char* newPath, const char* outPath, int fileNo,
                       const char* oldDefinitions, const char* newDefinitions);

protected:
    CQV700cmnCrpBase();

    // Reads store `storeNo`, its register model, its definitions copy and
    // MAINTE folder into the given buffers (261 bytes each). 0 when the
    // store, its model or its folders cannot be found.
    int PrepareSave(int storeNo, char* definitionsPath, char* programFolder);
    int OpenInto(std::string path, int storeNo);

    int m_nUserMode = 0;
    int m_nStoreNo = 0;
    char m_szCrpFilePath[QV700_PATH_BUF] = {};
    CQV700edbModel m_ModelList;
    STORE_EDB m_StoreEdb{};
    MODEL_EDB m_ModelEdb{};

private:
    int ReadHeader(CRPFILEHEADER* header);
    int ResetsDataBase() const { return m_nUserMode == 0 || m_nUserMode == 2; }
};

class QV700CRP_API CQV700cmnCrp : public CQV700cmnCrpBase {
public:
    CQV700cmnCrp();

    // Saves the active store as the archive at `path`. With an empty path the
    // user chooses one (a name without an extension gets ".crp"; an existing
    // file is replaced only after CRDS_PROMPT_OVERWRITE is answered Yes).
    // 0 on cancel or failure.
    int SaveCrpFile(std::string path);
    // Saves store `storeNo` as the archive at `path` (asks nothing). 0 on
    // failure: no such store, its files cannot be found, or the save failed
    // (the old archive, if any, stays).
    int SaveStoreCrpFile(int storeNo, const std::string& path);
};

class QV700CRP_API CQV700cmnCrz : public CQV700cmnCrpBase {
public:
    CQV700cmnCrz();

    // Saves the active store as a compact archive at `path`: every listed
    // file, program file 4 only with the records firstRecord .. lastRecord.
    int SaveCrzFile(const char* path, int firstRecord, int lastRecord);
    // The same for store `storeNo`.
    int SaveStoreCrzFile(int storeNo, const char* path, int firstRecord, int lastRecord);
};
