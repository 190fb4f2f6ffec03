#pragma once
// The launcher's rules for the history of a store's programming and for a
// comparison with an archive, without windows: the rows of the history list,
// the question before a restore, the rows of a field-by-field list, the
// counts per file, and the comparison of the working store with an archive
// that the preview before an open and Tools > Compare with archive show.
// Texts are the user's language (module "QV700ST"), UTF-8.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QV700crp/Compare.h"
#include "rdl/PgmHistory.h"

namespace qv700::st {

// The titles of a store's program files as its definitions name them, for
// the register and, when the store has one, the OES terminal.
class CProgramFileTitles {
public:
    explicit CProgramFileTitles(int storeNo);
    // "PLUs"; a file of the OES terminal "OES: PLUs"; a file the definitions
    // do not name "File 42".
    std::string Title(int oes, int fileNo) const;
    // Every file the definitions name, by (oes, file number): the register's
    // first, each in number order.
    const std::map<std::pair<int, int>, std::string>& Named() const { return m_titles; }

private:
    std::map<std::pair<int, int>, std::string> m_titles;
};

// A file title as the lists show it: an OES terminal's file is told from
// the register's by its prefix.
std::string FileLabel(int oes, const std::string& title);

// The store as the windows name it: "Store 1, Corner Shop" ("Store 1" when
// it has no record).
std::string StoreCaption(int storeNo);

// A recorded time ("YYYY-MM-DD hh:mm:ss") as the windows show it: kept left
// to right inside text that reads right to left (an embedding around it;
// nothing changes in left-to-right text).
std::string TimeText(const std::string& time);

// One line of the history list.
struct HistoryRow {
    long long id = 0;
    std::string time;  // TimeText of the recorded time
    std::string program;
    std::string description;
    std::string note;
    std::string files;  // the titles of the files it changed, "PLUs, Menu information"
};

// The program of an entry in the user's words ("Item editor"); a change
// found made outside the suite says so; an unknown program by its name.
std::string HistoryProgramName(const PgmHistoryEntry& entry);

// The history list: the entries (oldest first, as the history gives them)
// newest first.
std::vector<HistoryRow> HistoryRows(const std::vector<PgmHistoryEntry>& entries, const CProgramFileTitles& titles);

// "PLUs (3 records), Menu information (1 record)": the files a restore
// changes, with the lines that change in each.
std::string RestoreFileList(const std::vector<PgmHistoryFile>& files, const CProgramFileTitles& titles);

// The question before bringing the store back to its state after `entry`,
// with what the dry run found: the files that change and that the restore
// is itself a change that can be undone.
std::string RestoreQuestion(const PgmHistoryEntry& entry, const std::vector<PgmHistoryFile>& files,
                            const CProgramFileTitles& titles);

// One line of a field-by-field list.
struct ChangeRow {
    std::string file;  // FileLabel of the file's title
    int recordNo = 0;
    std::string name;   // the record's name, "" when its file has none
    std::string field;  // the field's title; a record on one side only: "Record added" / "Record removed"
    std::string before, after;
    qv700::crp::ChangeKind kind = qv700::crp::ChangeKind::Field;
};
std::vector<ChangeRow> ChangeRows(const std::vector<qv700::crp::FieldChange>& changes);

// What changed in one file: the records touched and the fields changed (a
// record added or removed counts as a record, not as fields).
struct FileChangeCount {
    int oes = 0;
    int fileNo = 0;
    std::string file;  // FileLabel of the file's title
    int records = 0;
    int fields = 0;
};
// One count per file, in the order of the changes (register first).
std::vector<FileChangeCount> CountChanges(const std::vector<qv700::crp::FieldChange>& changes);

// A store's working programming (a) against an archive's (b), the archive
// read as an open would read it, with the store's definitions; nothing is
// changed. `compared` false with the reason when either side cannot be read
// or compared. A message the archive's reading would show meanwhile (the
// converter's, on a damaged archive) is not shown: its text goes into the
// reason, after the comparison's own, so the user hears it once, with the
// rest.
struct ArchiveComparison {
    bool compared = false;
    std::string reason;
    std::vector<qv700::crp::FieldChange> changes;
};
ArchiveComparison CompareStoreWithArchive(int storeNo, const std::string& archivePath);

}  // namespace qv700::st
