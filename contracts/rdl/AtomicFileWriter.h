#pragma once
// The one streaming writer of whole files: the bytes go to a new temporary
// file beside the target, which is renamed over the target on Commit, so a
// crash or a full disk leaves either the old or the new file, never half of
// one. Destroyed without a successful Commit, it removes the temporary file
// and leaves the target as it was.
//
// Every failure records its cause (rdl/FileFault.h), and Open passes the
// runtime's write fault seam (AecrbsWriteFaultSeam) once. A store's working
// program file (rdl/PgmChange.h) is put in place only through the change
// gateway: its fault point and its observer, as AecrbsPgmFileMoveIn does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "rdl/Export.h"

class QV700RDL_API CAtomicFileWriter {
public:
    enum Flags : int {
        // Push the data to the disk before the rename and the folder's entry
        // after it (the store's own files); scratch files need only the
        // rename's atomicity.
        Durable = 1,
        // A target that may not be written (read-only) is refused, as an
        // exclusive create over it would be, and the new file keeps the old
        // one's permissions.
        LikeTarget = 2,
    };

    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file beside `target` (whose folder must exist).
    // 1 on success; 0 with the cause recorded.
    int Open(const std::string& target, int flags);
    bool IsOpen() const { return m_file != nullptr; }
    // Buffered. 0 once a write failed (the first failure is kept).
    int Write(const void* data, size_t size);
    // Overwrites bytes already written (a header completed at the end).
    int Patch(uint64_t offset, const void* data, size_t size);
    // Flushes and closes the temporary file (pushed to the disk when
    // durable), the target's permissions given to it (LikeTarget). Commit
    // does it when it was not done; between the two, TempPath() is the
    // finished file. 1 on success; 0 with the cause recorded, the temporary
    // file removed.
    int Finish();
    // Renames the finished file over the target. 1 on success; 0 with the
    // cause recorded, the temporary file removed and the target untouched.
    int Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const std::string& Target() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }
    // The system's words for the first failure ("" when there was none or
    // the gateway refused it), and whether it was the rename that failed.
    const std::string& ErrorText() const { return m_errorText; }
    bool ReplaceFailed() const { return m_replaceFailed; }

private:
    int Failed(int error);

    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    int m_flags = 0;
    bool m_replacing = false;
    unsigned m_permissions = 0;
    bool m_finished = false;
    bool m_writeFailed = false;
    int m_error = 0;  // the system error of the first failed write
    std::string m_errorText;
    bool m_replaceFailed = false;
};
