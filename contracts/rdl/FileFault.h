#pragma once
// Why a file operation failed, so that the message a user gets names the
// real cause: a full disk is not a damaged archive, and a folder the user may
// not write to is not a value that does not fit.
//
// Every writer of the suite (whole-file replacements, the archive's files,
// the converters' outputs) records the cause of its failure here, per thread.
// An operation clears it when it starts; where it reports a failed write it
// asks AecrbsFileFaultKey for the message that names the cause.
//
// Test seam: the environment variable QV700_TEST_FILE_FAULT makes writes fail
// as the system would: "nospace", "permission" or "readonly" fails every
// write; "nospace:N" (and so on) only the N-th write the process starts
// (counted afresh whenever the text changes). No program of the suite sets it.

#include "rdl/Export.h"

enum EcrFileFault : int {
    ECR_FAULT_NONE = 0,
    ECR_FAULT_NOSPACE,     // the disk (or the user's quota) is full
    ECR_FAULT_PERMISSION,  // the user may not write there
    ECR_FAULT_READONLY,    // a read-only disk or file
    ECR_FAULT_DAMAGED,     // the input read is damaged or of another kind
    ECR_FAULT_OTHER,       // any other failure of a write
};

// The cause recorded last in this thread (ECR_FAULT_NONE after a clear).
QV700RDL_API int AecrbsGetFileFault();
// Records a cause; ECR_FAULT_NONE clears.
QV700RDL_API void AecrbsSetFileFault(int fault);
// Records the cause of a failed write from the system's error number (errno,
// or the value of a std::error_code of the system category): ENOSPC and
// EDQUOT no space, EACCES and EPERM no permission, EROFS read-only, anything
// else (0 too) other. Answers the cause.
QV700RDL_API int AecrbsNoteWriteError(int error);
// For a writer about to write or replace a file: the system error number the
// test seam asks this write to fail with, 0 to go on.
QV700RDL_API int AecrbsWriteFaultSeam();
// The message key that names the recorded cause of a failed write
// ("CRDS_ERR_CAUSE_NOSPACE", "_PERMISSION", "_READONLY", "_OTHER", texts of
// module "Basekit"), or `key` when no write failed (no cause, or damaged input).
QV700RDL_API const char* AecrbsFileFaultKey(const char* key);
