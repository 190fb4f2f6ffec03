// The history's states as programmings to compare (QV700crp/Compare.h).

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QV700crp/Compare.h"
#include "rdl/LangText.h"
#include "rdl/PgmHistory.h"

namespace qv700::crp {

namespace {

bool refuse(std::string* reason, const char* key, std::initializer_list<std::string> args)
{
    if (reason)
        *reason = LoadLangTextWith("QV700crp", key, args);
    return false;
}

}  // namespace

bool ReadHistoryFiles(long long id, bool before, ProgramFiles* out, std::string* reason)
{
    PgmHistoryEntry entry;
    if (!AecrbsHistoryEntry(id, &entry))
        return refuse(reason, "CRDS_COMPARE_ERR_HISTORY", {std::to_string(id)});
    if (!ReadStoreFiles(entry.storeNo, out, reason))
        return false;
    // The files that changed from that moment on are rebuilt; every other
    // one is as it is now.
    std::vector<PgmHistoryFile> since;
    if (!AecrbsHistoryFilesSince(id, &since))
        return refuse(reason, "CRDS_COMPARE_ERR_HISTORY", {std::to_string(id)});
    std::set<std::pair<int, int>> files;
    for (const PgmHistoryFile& file : since)
        files.emplace(file.oes, file.fileNo);
    if (before)
        for (const PgmHistoryFile& file : entry.files)
            files.emplace(file.oes, file.fileNo);
    for (const auto& [oes, fileNo] : files) {
        std::string bytes;
        int exists = 0;
        if (!AecrbsHistoryFileAt(id, before ? 1 : 0, oes, fileNo, &bytes, &exists))
            return refuse(reason, "CRDS_COMPARE_ERR_HISTORY_FILE", {std::to_string(fileNo), std::to_string(id)});
        if (exists)
            out->files[{oes, fileNo}] = std::move(bytes);
        else
            out->files.erase({oes, fileNo});
    }
    if (reason)
        reason->clear();
    return true;
}

std::vector<FieldChange> CompareHistoryEntry(long long id, const CompareOptions& options, std::string* reason)
{
    ProgramFiles states[2];
    if (!ReadHistoryFiles(id, true, &states[0], reason) || !ReadHistoryFiles(id, false, &states[1], reason))
        return {};
    return ComparePrograms(states[0], states[1], options, reason);
}

}  // namespace qv700::crp
