// Carrying programming from one model's files to another's. Exported for
// outside callers; the suite's programs do not use them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FileIo.h"
#include "QV700crp/Crp.h"
#include "QV700ini/FileSections.h"
#include "basekit/PgmHandle.h"

using namespace qv700::crp;

namespace {

// Records of files carried over are numbered with five digits: the first
// value's opening quote is at position 6.
constexpr size_t kFirstField = 6;

// Asks the definitions file twice: first for the number of fields, to size the vector, then for
// the fields themselves. The list is cut to the count the second call returns, and is empty when
// the first count is zero or negative.
std::vector<FIELD_INFO> fieldList(const char* definitions, int fileNo)
{
    CQV700iniFILExxxx file(definitions);
    const int count = file.GetPGMFieldCnt(fileNo);
    std::vector<FIELD_INFO> fields(count > 0 ? count : 0);
    if (count > 0)
        fields.resize(file.GetPGMFileField(fileNo, fields.data(), count, 0));
    return fields;
}

}  // namespace

int CQV700cmnCrpBase::ConvertItem(const char* sourceFolder, const char* targetFolder, const char* definitionsPath,
                                  const char*)
{
    CPgmHandle handle;
    tagPGMITEMFINDDATA find{};
    uint32_t value = 0;
    // Everything is read from the source folder before the target is named, so a failure here
    // leaves the target untouched.
    if (!handle.SetIniFilePath(definitionsPath) || !handle.SetPgmFilePath(sourceFolder) ||
        !handle.GetPGMItemFindData(&find, 11, 5, 0) || !handle.GetPGMItem(&find, find.nKeyRecord, &value, 4))
        return 0;
    // The same handle now points at the target folder, and the find result from the source is
    // reused, so the value goes to the same key record there.
    return handle.SetPgmFilePath(targetFolder) && handle.SetPGMItem(&find, find.nKeyRecord, &value, 4) ? 1 : 0;
}

int CQV700cmnCrpBase::ConvertPgmFile(const char* oldPath, const char* newPath, const char* outPath, int fileNo,
                                     const char* oldDefinitions, const char* newDefinitions)
{
    // The output must already exist as a file. The null checks come first because IsFile takes a
    // std::string, which must not be built from a null pointer.
    if (!oldPath || !newPath || !outPath || !oldDefinitions || !newDefinitions || !IsFile(outPath))
        return 0;
    const std::vector<FIELD_INFO> oldFields = fieldList(oldDefinitions, fileNo);
    const std::vector<FIELD_INFO> newFields = fieldList(newDefinitions, fileNo);
    // Padding depends on the field's kind in the new layout, hence the new definitions.
    CQV700iniFIELDINF kinds(newDefinitions);

    // Where each old field's value starts, by field number.
    struct Place {
        int fieldNo;
        size_t pos;
        size_t length;
    };
    std::vector<Place> oldPlaces;
    size_t pos = kFirstField;
    for (const FIELD_INFO& f : oldFields) {
        oldPlaces.push_back({f.fieldNo, pos, static_cast<size_t>(std::max(f.length, 0))});
        // Two quotes and a comma surround each value. With lengths 4 and 2, the opening quotes are
        // at 6 and 6 + 4 + 3 = 13.
        pos += static_cast<size_t>(std::max(f.length, 0)) + 3;
    }

    LineReader oldFile(oldPath);
    LineReader newFile(newPath);
    if (!oldFile.IsOpen() || !newFile.IsOpen())
        return 0;
    // Only a temporary file is written until Commit, so each return before it leaves outPath as it
    // was.
    AtomicWriter out(outPath, true);
    if (!out.IsOpen())
        return 0;
    std::string oldLine, line;
    for (int n = 1; oldFile.Next(oldLine) && newFile.Next(line); ++n) {
        if (n > 3) {
            size_t newPos = kFirstField;
            for (const FIELD_INFO& f : newFields) {
                const size_t length = static_cast<size_t>(std::max(f.length, 0));
                const auto old = std::find_if(oldPlaces.begin(), oldPlaces.end(),
                                              [&](const Place& p) { return p.fieldNo == f.fieldNo; });
                // A field the old layout lacks, or that either line is too
                // short for, keeps the new file's value.
                if (old != oldPlaces.end() && old->pos + 1 < oldLine.size() && newPos + 1 + length <= line.size()) {
                    std::string value = oldLine.substr(old->pos + 1, std::min(old->length, length));
                    if (value.size() < length) {
                        // An old value 12 going into four places becomes 12 and two blanks in a
                        // character field, 12EE in a bar code field and 0012 in others.
                        const size_t missing = length - value.size();
                        if (f.attribute == QV700INI_ATTR_CHAR)
                            value.append(missing, ' ');
                        else if (kinds.IsBarCodeField(f.fieldNo))
                            value.append(missing, 'E');
                        else
                            value.insert(0, missing, '0');
                    }
                    // The value now has exactly the field's length, so the line keeps its size and
                    // the later positions stay right.
                    line.replace(newPos + 1, length, value);
                }
                newPos += length + 3;
            }
        }
        out.WriteLine(line);
    }
    // Next also returns false on a read error, so the end of the loop alone does not prove that
    // both files were read whole.
    if (oldFile.Failed() || newFile.Failed())
        return 0;
    return out.Commit() ? 1 : 0;
}
