#pragma once
// Two programmings compared field by field, as a shop owner reads them.
//
// A programming is a set of program text files by terminal and file number
// (ProgramFiles): a store's working files as they are now, or the files an
// archive holds. ComparePrograms lists every field whose stored digits differ,
// each value shown as CQV700txtFieldValues shows it in the version it comes
// from: a price with that version's decimal places (its own general settings),
// a link by the name of the linked record in that version, a secret masked
// unless asked for. Each version is written into a folder of the process's
// scratch folder for the time of the call, and read there with a program-item
// handle bound to its store's definitions (docs/archive.md, "Comparing
// programmings").
//
// Records whose lines are the same byte for byte cost nothing beyond that
// comparison: only records that differ are read into values.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV700crp/Export.h"

namespace qv700::crp {

// A programming as bytes: program files by terminal (0 register, 1 OES) and file number.
struct ProgramFiles {
    int storeNo = 0;  // the store whose definitions describe the files (titles, layout, units)
    std::map<std::pair<int, int>, std::string> files;  // (oes, fileNo) -> the file's bytes; absent: no such file
    // Only some of the store's files (an archive holds the register's archive
    // list alone): a file it lacks is left out of a comparison, not taken
    // for a file without records.
    bool partial = false;
};

// What one change is.
enum class ChangeKind : int {
    Field,          // a field's value changed
    RecordAdded,    // the record is in the second version only
    RecordRemoved,  // the record is in the first version only
};

struct FieldChange {
    int oes = 0;
    int fileNo = 0;
    std::string fileTitle;      // the definitions' file title
    int recordNo = 0;           // 1-based record number as the editors and `qv700 records` number them
    std::string recordName;     // the record's name (its name item) where the file has one, else ""
    std::string fieldTitle;     // the definitions' field title, as `csv export --titles` writes it; "" for a record
    std::string before, after;  // in the user's units (UTF-8)
    ChangeKind kind = ChangeKind::Field;
    int fieldIndex = 0;  // the field's place in the record, from 1 (its item number); 0 for a record
};

struct CompareOptions {
    bool showSecrets = false;
};

// The store's working program files as they are now: every file its
// definitions list, for the register and (when the store has one) the OES
// terminal. False with the reason (UTF-8, the user's language) when the store
// or a file cannot be read.
QV700CRP_API bool ReadStoreFiles(int storeNo, ProgramFiles* out, std::string* reason);

// An archive file's program files (split as the archive open splits it,
// without touching any store), described by store `storeNo`'s definitions;
// the archive's model must be that store's model, else refused with the
// reason. The result is partial: an archive holds register files only.
QV700CRP_API bool ReadArchiveFiles(const std::string& archivePath, int storeNo, ProgramFiles* out, std::string* reason);

// Every changed field from `a` to `b`, in file, record, field order. A record
// on one side only is one change of its own (RecordAdded, RecordRemoved); a
// file on one side only is a file without records on the other (unless that
// side is partial). Titles and layouts come from `b`'s store. On failure (a
// version that cannot be written to the scratch folder or read against its
// layout, two stores of different models) the answer is empty and `reason`
// says why; `reason` is empty after a comparison.
QV700CRP_API std::vector<FieldChange> ComparePrograms(const ProgramFiles& a, const ProgramFiles& b,
                                                      const CompareOptions& options, std::string* reason);

// A store's programming just after history entry `id` (rdl/PgmHistory.h),
// or just before it (`before`): the store's working files with those the
// history rebuilds for that moment. False with the reason when there is no
// such entry or a file cannot be rebuilt.
QV700CRP_API bool ReadHistoryFiles(long long id, bool before, ProgramFiles* out, std::string* reason);

// What history entry `id` changed, field by field (its state before against
// its state after).
QV700CRP_API std::vector<FieldChange> CompareHistoryEntry(long long id, const CompareOptions& options,
                                                          std::string* reason);

// One file's two versions (either may be empty = file absent), each with the
// store's other working files as they are now (its general settings, the
// files its links name).
QV700CRP_API std::vector<FieldChange> CompareFile(int storeNo, int oes, int fileNo, std::string_view a,
                                                  std::string_view b, const CompareOptions& options,
                                                  std::string* reason);

}  // namespace qv700::crp
