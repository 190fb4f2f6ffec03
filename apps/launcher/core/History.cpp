/*
 * Turns history entries and the differences between a store and an archive into rows, counts and
 * sentences in the user's language. For the history, CProgramFileTitles reads a store's file
 * titles once, and HistoryRows, RestoreFileList and RestoreQuestion take their names from it. For
 * a comparison, CompareStoreWithArchive delivers the changes that ChangeRows and CountChanges
 * take; these carry their own file titles. Both sides use FileLabel to mark OES files alike.
 */
#include "History.h"

#include <algorithm>
#include <cctype>

#include "InteractionRelay.h"

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700ini/ModelSections.h"
#include "basekit/TextCode.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"

namespace qv700::st {

namespace {

constexpr const char* kTextModule = "QV700ST";

std::string Say(const char* key, std::initializer_list<std::string> args = {})
{
    return LoadLangTextWith(kTextModule, key, args);
}

// Joins the parts with the list separator of the user's language.
std::string Join(const std::vector<std::string>& parts)
{
    const std::string separator = Say("CRDS_HIST_LIST_SEPARATOR");
    std::string text;
    // The separator goes in front of a part once there is text before it, so a single part stands
    // alone and an empty list gives an empty text.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Takes the messages that only inform (an OK button alone) while it lives,
// instead of showing them.
class CMessageCollector : public CInteractionRelay {
public:
    const std::vector<std::string>& Texts() const { return m_texts; }

    int MessageBox(const EcrMessage& message) override
    {
        // A message with a choice of buttons needs a real answer from the user, so it goes on to
        // the base class. One with OK alone can be answered here at once.
        if (message.buttons != ECR_BUTTONS_OK)
            return CInteractionRelay::MessageBox(message);
        m_texts.push_back(message.text);
        return ECR_ANSWER_OK;
    }

private:
    std::vector<std::string> m_texts;
};

}  // namespace

// If the store is not found the map stays empty, and Title then names every file by its number.
CProgramFileTitles::CProgramFileTitles(int storeNo)
{
    STORE_EDB store{};
    if (!CQV700edbStore().GetStoreFromStoreNo(storeNo, &store))
        return;
    // Pass 0 reads the register model's titles and pass 1 the OES model's. A model number of 0
    // means that the store has no OES model; a model that is not found only skips its own pass.
    for (int oes = 0; oes < 2; ++oes) {
        MODEL_EDB model{};
        const bool found =
            oes ? store.OesModelNo != 0 && CQV700edbOesModel().GetModelFromModelNo(store.OesModelNo, &model)
                : CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model);
        if (!found)
            continue;
        const auto list = qv700::ini::NewSection<CQV700iniRegOesPGMFILES>(oes, model.ModelIndentName, storeNo);
        // Titles are 8-bit text of the model's code page.
        const char* codePage = CMdlInfo::GetCodePage(model.ModelIndentName);
        for (int i = 0; i < list->GetValueCount(); ++i) {
            int fileNo = 0;
            char title[qv700::ini::kNameBufferSize] = {};
            list->GetValueFromIndex(i, &fileNo, title);
            std::string text;
            // A title that cannot be converted is kept with its original bytes, not dropped.
            if (!EcrTextToUtf8(title, codePage, &text))
                text = title;
            // Leaving out empty titles lets Title fall back to the file number instead of showing
            // a blank.
            if (!text.empty())
                m_titles[{oes, fileNo}] = text;
        }
    }
}

std::string CProgramFileTitles::Title(int oes, int fileNo) const
{
    // Any nonzero `oes` becomes 1, because the constructor enters its keys with 0 and 1 only.
    const auto found = m_titles.find({oes ? 1 : 0, fileNo});
    return FileLabel(oes, found != m_titles.end() ? found->second : Say("CRDS_HIST_FILE_NO", {std::to_string(fileNo)}));
}

std::string FileLabel(int oes, const std::string& title)
{
    return oes ? Say("CRDS_HIST_FILE_OES", {title}) : title;
}

std::string StoreCaption(int storeNo)
{
    STORE_EDB store{};
    // A store that is missing or has no name is shown by its number alone.
    if (CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) && store.StoreName[0])
        return Say("CRDS_HIST_STORE_NAMED", {std::to_string(storeNo), store.StoreName});
    return Say("CRDS_HIST_STORE", {std::to_string(storeNo)});
}

std::string TimeText(const std::string& time)
{
    // LEFT-TO-RIGHT EMBEDDING ... POP DIRECTIONAL FORMATTING: the blank
    // between date and time would otherwise take the paragraph's direction
    // and put the time before the date.
    return "\u202A" + time + "\u202C";
}

std::string HistoryProgramName(const PgmHistoryEntry& entry)
{
    // Tested first, so a change from outside is shown as such even if the entry names a program.
    if (entry.outside)
        return Say("CRDS_HIST_PROGRAM_OUTSIDE");
    if (entry.program.empty())
        return {};
    // One key per program of the suite; qv700 and QV700 alike.
    std::string key = "CRDS_HIST_PROGRAM_" + entry.program;
    // Taking the character as unsigned matters: toupper is undefined for the negative values that
    // a plain char can hold.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string name = LoadXmlResString(kTextModule, key.c_str());
    // A program without a text of its own appears under the name recorded in the entry.
    return name.empty() ? entry.program : name;
}

std::vector<HistoryRow> HistoryRows(const std::vector<PgmHistoryEntry>& entries, const CProgramFileTitles& titles)
{
    std::vector<HistoryRow> rows;
    rows.reserve(entries.size());
    // Runs backwards, so the last entry becomes the first row. With three entries row 0 is entry
    // 2, so a row has to be traced back by its id and not by its position.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        HistoryRow row;
        row.id = entry->id;
        row.time = TimeText(entry->time);
        row.program = HistoryProgramName(*entry);
        row.description = AecrbsHistoryDescription(*entry);
        row.note = entry->note;
        std::vector<std::string> files;
        for (const PgmHistoryFile& file : entry->files)
            files.push_back(titles.Title(file.oes, file.fileNo));
        row.files = Join(files);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string RestoreFileList(const std::vector<PgmHistoryFile>& files, const CProgramFileTitles& titles)
{
    std::vector<std::string> parts;
    for (const PgmHistoryFile& file : files) {
        const std::string title = titles.Title(file.oes, file.fileNo);
        // The order of the tests decides: a file absent afterwards counts as removed whatever it
        // was before, and the record count is used only for a file present on both sides. A count
        // of 1 has its own wording; 0 takes the plural text.
        if (!file.existsAfter)
            parts.push_back(Say("CRDS_HIST_FILE_REMOVED", {title}));
        else if (!file.existedBefore)
            parts.push_back(Say("CRDS_HIST_FILE_ADDED", {title}));
        else if (file.records == 1)
            parts.push_back(Say("CRDS_HIST_FILE_RECORD", {title}));
        else
            parts.push_back(Say("CRDS_HIST_FILE_RECORDS", {title, std::to_string(file.records)}));
    }
    return Join(parts);
}

std::string RestoreQuestion(const PgmHistoryEntry& entry, const std::vector<PgmHistoryFile>& files,
                            const CProgramFileTitles& titles)
{
    return Say("CRDS_HIST_RESTORE_ASK", {TimeText(entry.time), AecrbsHistoryDescription(entry)}) + "\n\n" +
           Say("CRDS_HIST_RESTORE_FILES", {RestoreFileList(files, titles)}) + "\n\n" + Say("CRDS_HIST_RESTORE_UNDO");
}

std::vector<ChangeRow> ChangeRows(const std::vector<qv700::crp::FieldChange>& changes)
{
    using qv700::crp::ChangeKind;
    const std::string added = Say("CRDS_HIST_RECORD_ADDED");
    const std::string removed = Say("CRDS_HIST_RECORD_REMOVED");
    std::vector<ChangeRow> rows;
    rows.reserve(changes.size());
    for (const qv700::crp::FieldChange& change : changes) {
        ChangeRow row;
        row.file = FileLabel(change.oes, change.fileTitle);
        row.recordNo = change.recordNo;
        row.name = change.recordName;
        // A record added or removed as a whole has no single field to name, so this column says
        // what happened to it instead.
        row.field = change.kind == ChangeKind::RecordAdded     ? added
                    : change.kind == ChangeKind::RecordRemoved ? removed
                                                               : change.fieldTitle;
        row.before = change.before;
        row.after = change.after;
        row.kind = change.kind;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Expects the changes of a file to lie next to each other, since each is compared only with the
// last count; a file that came up again later would get a second entry. Field changes in records
// 3, 3 and 7 give 2 records and 3 fields.
std::vector<FileChangeCount> CountChanges(const std::vector<qv700::crp::FieldChange>& changes)
{
    std::vector<FileChangeCount> counts;
    int lastRecord = -1;
    for (const qv700::crp::FieldChange& change : changes) {
        if (counts.empty() || counts.back().oes != change.oes || counts.back().fileNo != change.fileNo) {
            counts.push_back({change.oes, change.fileNo, FileLabel(change.oes, change.fileTitle), 0, 0});
            // Forgets the previous file's record, so that a new file starting with the same record
            // number still has it counted.
            lastRecord = -1;
        }
        FileChangeCount& count = counts.back();
        // The changes come in record order within a file.
        if (change.recordNo != lastRecord)
            ++count.records;
        lastRecord = change.recordNo;
        // A record added or removed counts under `records` but not as a changed field.
        count.fields += change.kind == qv700::crp::ChangeKind::Field ? 1 : 0;
    }
    return counts;
}

ArchiveComparison CompareStoreWithArchive(int storeNo, const std::string& archivePath)
{
    ArchiveComparison result;
    qv700::crp::ProgramFiles store, archive;
    if (!qv700::crp::ReadStoreFiles(storeNo, &store, &result.reason))
        return result;
    {
        // Lives only while the archive is read, so messages from the comparison below are not held
        // back. The collected texts join the reason if reading fails and are dropped if it
        // succeeds.
        CMessageCollector messages;
        if (!qv700::crp::ReadArchiveFiles(archivePath, storeNo, &archive, &result.reason)) {
            for (const std::string& text : messages.Texts())
                result.reason += (result.reason.empty() ? "" : "\n") + text;
            return result;
        }
    }
    result.changes = qv700::crp::ComparePrograms(store, archive, qv700::crp::CompareOptions{}, &result.reason);
    // Success is judged by the reason alone: any text in it means that the comparison does not
    // count as done.
    result.compared = result.reason.empty();
    return result;
}

}  // namespace qv700::st
