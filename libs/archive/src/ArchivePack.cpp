// The pack text file: a store's program text files back to back, without
// their identification lines, as the converter reads and writes them.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FileIo.h"
#include "QV700crp/Archive.h"
#include "QV700crp/TextPgmConv.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "basekit/PgmHandle.h"
#include "rdl/BasePath.h"

using namespace qv700::crp;

// State of one split: the file being written and its conversion.
struct _TextPgmFile_Convert_Information {
    uint32_t flags = 0;
    CTextPgmConv* conv = nullptr;
    CQV700iniRegOesFILEINF* fileInf = nullptr;
    Record_Information info;
    int needConv = 0;
    std::string tempPath;               // S_FILEnnnP.TXT while the file needs conversion
    std::string finalPath;              // FILEnnnP.TXT
    std::unique_ptr<AtomicWriter> out;  // the open output file; null when none
    std::string groupHeader;            // header line of the current "h" group
    int newGroup = 0;
};

namespace {

constexpr const char* kTagOld = "\"H\",";
constexpr const char* kTagNew = "\"h\",";
constexpr const char* kTagNewFile = "\"f\",";

bool startsWith(const std::string& line, const char* tag)
{
    return line.compare(0, std::strlen(tag), tag) == 0;
}

// A file line of either layout, bare ones included.
bool isFileLine(const std::string& line)
{
    return startsWith(line, "\"F\",") || startsWith(line, kTagNewFile) || line == "\"F\"" || line == "\"f\"";
}

std::string identificationLine(int fileNo)
{
    char line[32];
    std::snprintf(line, sizeof line, "\"C\",\"n:P0%03d:\"", fileNo);
    return line;
}

// <folder>\<prefix>FILE%03dP.TXT; empty when it does not fit a path buffer.
std::string programFilePath(const char* folder, const char* prefix, int fileNo)
{
    char name[40];
    std::snprintf(name, sizeof name, "%sFILE%03dP.TXT", prefix, fileNo);
    char path[QV700_PATH_BUF] = {};
    if (!PutPath(folder, path) || !path[0] || !AecrbsAddPath(path, name))
        return {};
    return path;
}

// The file number a file line names by its characters 6 to 12: exactly "FILE"
// and three digits, so that a pack can only ever name a program file of the
// program folder. -1 for anything else.
int fileNoOfFileLine(const std::string& fileLine)
{
    if (fileLine.size() < 12 || fileLine.compare(5, 4, "FILE") != 0)
        return -1;
    int no = 0;
    for (size_t i = 9; i < 12; ++i) {
        const unsigned char c = static_cast<unsigned char>(fileLine[i]);
        if (!std::isdigit(c))
            return -1;
        no = no * 10 + (c - '0');
    }
    return no;
}

bool needsConversion(uint32_t flags, const CQV700iniRegOesFILEINF& fileInf, int fileNo, Record_Information* info)
{
    *info = Record_Information{};
    return (flags & 1) && fileInf.GetFileDef(fileNo, info) == 1 && fileInf.CkFileCommConv(info) != 0;
}

}  // namespace

int CQV700crpArchive::ConvertPgmFileToPackTextFile(int fileNo, int firstRecord, int lastRecord, int rangeFlag)
{
    if (!CreateTextPackFilePath(m_szPackFilePath))
        return 0;
    RemoveFile(m_szPackFilePath);
    AtomicWriter pack(m_szPackFilePath, false);
    if (!pack.IsOpen())
        return 0;

    int rangeFile = -1;
    if (fileNo >= 0 && rangeFlag == 1) {
        rangeFile = fileNo;
        fileNo = -1;
    }
    pack.WriteLine(identificationLine(fileNo > 0 ? fileNo : 92));

    CQV700iniOesCRPFILES list(m_szIniFilePath);
    const int count = fileNo > 0 ? 1 : list.GetValueCount();
    // A pack without any program file is no archive of a store.
    if (count < 1)
        return 0;
    CQV700iniOesFILEINF fileInf(m_szIniFilePath);
    const uint32_t flags = GetFileCommConvFlags();
    CTextPgmConv conv;
    conv.EnterConvProc(flags, 0);

    bool ok = true;
    std::string line;
    for (int i = 0; i < count && ok; ++i) {
        int no = fileNo;
        if (fileNo <= 0)
            list.GetValueFromIndex(i, &no);
        Record_Information info;
        const bool convert = needsConversion(flags, fileInf, no, &info);
        const bool ranged = no == rangeFile;
        const std::string source = programFilePath(m_szPgmFolderPath, "", no);
        if (source.empty()) {
            ok = false;
            break;
        }
        std::string readPath = source;
        if (convert) {
            readPath = programFilePath(m_szPgmFolderPath, "S_", no);
            conv.StartConvProc(source, readPath);
            if (readPath.empty() || !conv.ConvCommFile(&info)) {
                conv.EndConvProc();
                ok = false;
                break;
            }
        }
        {
            LineReader in(readPath);
            // The identification line is written again by the split; header
            // and file line go into the pack as they are.
            std::string header, fileLine;
            ok = in.IsOpen() && in.Next(line) && in.Next(header) && in.Next(fileLine);
            if (ok) {
                pack.WriteLine(header);
                pack.WriteLine(fileLine);
                if (!ranged) {
                    // Every record as it is: copied in blocks.
                    ok = in.CopyRestAsLines(pack);
                } else {
                    const bool none = firstRecord == 0 || lastRecord == 0;
                    for (int k = 1; !none && in.Next(line); ++k) {
                        if (k > lastRecord)
                            break;
                        if (k >= firstRecord)
                            pack.WriteLine(line);
                    }
                    ok = !in.Failed();
                }
            }
        }
        if (convert)
            conv.EndConvProc();
    }
    conv.ExitConvProc();
    return ok && pack.Commit() ? 1 : 0;
}

int CQV700crpArchive::ConvertPackTextFileToPgmFile()
{
    if (!m_szPackFilePath[0] || !m_szPgmFolderPath[0])
        return 0;
    LineReader pack(m_szPackFilePath);
    std::string line;
    if (!pack.IsOpen() || !pack.Next(line))
        return 0;

    CQV700iniOesFILEINF fileInf(m_szIniFilePath);
    CTextPgmConv conv;
    _TextPgmFile_Convert_Information state;
    state.flags = GetFileCommConvFlags();
    state.conv = &conv;
    state.fileInf = &fileInf;
    conv.EnterConvProc(state.flags, 1);

    bool newLayout = false;
    bool ok = true;
    while (ok && pack.Next(line)) {
        if (startsWith(line, kTagOld)) {
            newLayout = false;
        } else if (startsWith(line, kTagNew)) {
            newLayout = true;
            state.newGroup = 1;
        }
        ok = (newLayout ? ConvertPackTextFileToPgmFile_NewType(pack, &state, line)
                        : ConvertPackTextFileToPgmFile_OldType(pack, &state, line)) == 1;
    }
    ok = ok && !pack.Failed();
    ok = ok && ClosePgmFile(&state) == 1;
    if (!ok) {
        // The file being written is dropped; files completed before stay.
        state.out.reset();
        RemoveFile(state.tempPath);
    }
    conv.ExitConvProc();
    return ok ? 1 : 0;
}

int CQV700crpArchive::ConvertPackTextFileToPgmFile_OldType(LineReader& pack, _TextPgmFile_Convert_Information* info,
                                                           std::string& line)
{
    if (!startsWith(line, kTagOld)) {
        // A record line belongs to the open file; before the first header
        // line there is none, and the pack is not a valid one. A file line
        // here follows no header line: no record, a damaged pack.
        if (!info->out || isFileLine(line))
            return 0;
        info->out->WriteLine(line);
        return 1;
    }
    if (!ClosePgmFile(info))
        return 0;
    std::string fileLine;
    if (!pack.Next(fileLine) || fileLine == "\"F\"")
        return 0;
    return OpenPgmFile(info, line, fileLine);
}

int CQV700crpArchive::ConvertPackTextFileToPgmFile_NewType(LineReader& pack, _TextPgmFile_Convert_Information* info,
                                                           std::string& line)
{
    if (!startsWith(line, kTagNew) && !startsWith(line, kTagNewFile)) {
        if (!info->out || isFileLine(line))
            return 0;
        info->out->WriteLine(line);
        return 1;
    }
    if (!ClosePgmFile(info))
        return 0;
    std::string fileLine;
    if (info->newGroup) {
        info->newGroup = 0;
        info->groupHeader = line;
        if (!pack.Next(fileLine))
            return 0;
    } else {
        fileLine = line;
    }
    if (fileLine == "\"f\"")
        return 0;
    return OpenPgmFile(info, info->groupHeader, fileLine);
}

int CQV700crpArchive::OpenPgmFile(_TextPgmFile_Convert_Information* info, const std::string& header,
                                  const std::string& fileLine)
{
    const int no = fileNoOfFileLine(fileLine);
    if (no < 0)
        return 0;
    info->finalPath = programFilePath(m_szPgmFolderPath, "", no);
    info->needConv = needsConversion(info->flags, *info->fileInf, no, &info->info) ? 1 : 0;
    info->tempPath = info->needConv ? programFilePath(m_szPgmFolderPath, "S_", no) : std::string();
    const std::string& written = info->needConv ? info->tempPath : info->finalPath;
    if (written.empty())
        return 0;
    // The store's own files are pushed to the disk; the S_FILE stage is only
    // the converter's input.
    info->out = std::make_unique<AtomicWriter>(written, !info->needConv);
    if (!info->out->IsOpen()) {
        info->out.reset();
        return 0;
    }
    info->out->WriteLine(identificationLine(no));
    info->out->WriteLine(header);
    info->out->WriteLine(fileLine);
    return 1;
}

int CQV700crpArchive::ClosePgmFile(_TextPgmFile_Convert_Information* info)
{
    if (!info->out)
        return 1;
    const bool written = info->out->Commit();
    info->out.reset();
    if (!written) {
        RemoveFile(info->tempPath);
        return 0;
    }
    if (!info->needConv)
        return 1;
    // The complete S_FILE becomes the program file in the PC's code page.
    info->conv->StartConvProc(info->tempPath, info->finalPath);
    const int ok = info->conv->ConvCommFile(&info->info);
    info->conv->EndConvProc();
    info->tempPath.clear();
    info->needConv = 0;
    return ok;
}

int CQV700crpArchive::ConvertFILE004InitValue()
{
    CPgmHandle handle;
    if (!handle.SetIniFilePath(m_szIniFilePath) || !handle.SetPgmFilePath(m_szPgmFolderPath))
        return 0;
    tagPGMITEMFINDDATA find{};
    if (!handle.GetPGMItemFindData(&find, 14, 1, 1))
        return 0;
    const int width = find.nWidth;
    // The values are compared in texts of at most 259 characters.
    if (width <= 0 || width >= 260 || find.nRecordCount < 0)
        return 0;
    const int count = find.nRecordCount;
    std::vector<tagPGMITEMDATA> values(count > 0 ? count : 1);
    tagPGMITEMDATA* results[1] = {values.data()};
    if (!handle.GetPGMItems(&find, 1, 1, count, results))
        return 0;
    const std::string filler(width, 'E');
    const std::string zeros(width, '0');
    bool changed = false;
    for (int r = 0; r < count; ++r) {
        tagPGMITEMDATA& v = values[r];
        if (filler == v.szText) {
            std::memcpy(v.szText, zeros.c_str(), zeros.size() + 1);
            v.nKind = PGMITEM_FORM_TEXT;  // written as its text: the zeros
            changed = true;
        }
    }
    if (changed && !handle.SetPGMItems(&find, 1, 1, count, results))
        return 0;
    return 1;
}
