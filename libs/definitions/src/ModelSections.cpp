/*
 * Typed access to the sections of a definitions file, one class per section, built on the shared
 * helpers that read and write a single key. Initialize loads number lists and function flags into
 * members, while switches, paths, names and titles are read from the file at each call. Setters
 * write straight to the file and leave the loaded lists as they were, so access by index follows
 * the last Initialize. Call Initialize before using an index; access by file number does not need
 * it.
 */
#include "QV700ini/ModelSections.h"

#include <cstdio>

#include "rdl/Profile.h"

using namespace qv700::ini;

namespace {

constexpr const char* kCF = "CF";
constexpr const char* kCrpFiles = "CRP_FILES";
constexpr const char* kTcpIp = "TCP/IP";
constexpr const char* kModelFunction = "MODELFUNCTION";
constexpr const char* kPgmFiles = "PGMFILES";
constexpr const char* kPgmIconTitle = "PGMICONTITLE";

// Key name of a program file number ("%03d").
struct FileNoKey {
    // The text lives inside the object, so a temporary FileNoKey(n).text is valid until the end of
    // the full expression that uses it. Don't keep the pointer longer.
    explicit FileNoKey(int fileNo) { CQV700iniReg::CreateFileNoKeyName(fileNo, text); }
    char text[16] = {};
};

// Paths are written as they are; a null path leaves the key alone (a null
// value would delete it).
void writePath(const CQV700iniReg& ini, const char* section, const char* key, const char* path)
{
    if (path)
        ini.SetKeyValueString(section, key, path);
}

// A name or title of a key-name list section by list index. Outside the list
// there is no file: number 0 and an empty text, without looking up key "000".
void textFromIndex(const CQV700iniReg& ini, const char* section, const CSplitData& files, int index, int* fileNo,
                   char* text)
{
    // Both bounds are tested before GetAt. With three files, indexes 0 to 2 are in the list, while
    // -1 and 3 give number 0.
    const bool inList = index >= 0 && index < files.GetCount();
    const int no = inList ? files.GetAt(index) : 0;
    if (fileNo)
        *fileNo = no;
    // Either output may be null. A caller that wants only the number passes no text and costs no
    // file access.
    if (!text)
        return;
    // The caller's buffer must hold kNameBufferSize bytes, since ReadText can fill it up to that
    // size.
    if (inList)
        ReadText(ini, section, FileNoKey(no).text, text, kNameBufferSize);
    else
        text[0] = '\0';
}

// A null text leaves the key as it is. The test is needed here because WriteQuoted turns null into
// an empty quoted value, which would overwrite the stored name.
void writeQuotedText(const CQV700iniReg& ini, const char* section, int fileNo, const char* text)
{
    if (text)
        WriteQuoted(ini, section, FileNoKey(fileNo).text, text);
}

}  // namespace

// ---- CF

int CQV700iniRegOesCF::GetButtonState() const
{
    // A missing key counts as on, and so does a present value other than OFF.
    return ReadSwitch(*this, kCF, "BTNSTATE", 1);
}

void CQV700iniRegOesCF::SetButtonState(int on)
{
    WriteSwitch(*this, kCF, "BTNSTATE", on);
}

int CQV700iniRegOesCF::GetStateAllData() const
{
    return ReadSwitch(*this, kCF, "ALLDATA", 1);
}

void CQV700iniRegOesCF::SetStateAllData(int on)
{
    WriteSwitch(*this, kCF, "ALLDATA", on);
}

// The buffer must have room for kPathBufferSize bytes; a missing key gives an empty text.
void CQV700iniRegOesCF::GetPath_FOLDER_AUTOPGM(char* out) const
{
    ReadText(*this, kCF, "FOLDER_AUTOPGM", out, kPathBufferSize);
}

void CQV700iniRegOesCF::SetPath_FOLDER_AUTOPGM(char* path)
{
    writePath(*this, kCF, "FOLDER_AUTOPGM", path);
}

// Works on the two files named by the caller, not on the file this object reads. A null path
// answers 0 before anything is copied.
int CQV700iniRegOesCF::CopyWithPath_FOLDER_AUTOPGM(const char* from, const char* to, const char* path)
{
    return path ? QV700CopyPrivateProfileWithString(from, kCF, "FOLDER_AUTOPGM", path, to) : 0;
}

void CQV700iniRegOesCF::GetPath_FOLDER_X(char* out) const
{
    ReadText(*this, kCF, "FOLDER_X", out, kPathBufferSize);
}

void CQV700iniRegOesCF::SetPath_FOLDER_X(char* path)
{
    writePath(*this, kCF, "FOLDER_X", path);
}

void CQV700iniRegOesCF::GetPath_FOLDER_Y(char* out) const
{
    ReadText(*this, kCF, "FOLDER_Y", out, kPathBufferSize);
}

void CQV700iniRegOesCF::SetPath_FOLDER_Y(char* path)
{
    writePath(*this, kCF, "FOLDER_Y", path);
}

// ---- CRP_FILES

void CQV700iniRegOesCRPFILES::Initialize()
{
    // Both lists are comma-separated values of one key each, unlike the sections whose key names
    // are the file numbers.
    m_files = ReadNumberList(*this, kCrpFiles, "FILES");
    m_individual = ReadNumberList(*this, kCrpFiles, "INDIVIDUAL");
}

int CQV700iniRegOesCRPFILES::GetCrpButtonState() const
{
    return ReadSwitch(*this, kCrpFiles, "BTNSTATE", 1);
}

void CQV700iniRegOesCRPFILES::SetCrpButtonState(int on)
{
    WriteSwitch(*this, kCrpFiles, "BTNSTATE", on);
}

void CQV700iniRegOesCRPFILES::GetCrpIniPath(char* out) const
{
    ReadText(*this, kCrpFiles, "INIPATH", out, kPathBufferSize);
}

void CQV700iniRegOesCRPFILES::SetCrpIniPath(char* path)
{
    writePath(*this, kCrpFiles, "INIPATH", path);
}

// ---- TCP/IP

void CQV700iniRegOesTCPIP::SetValue(int no, const char* text)
{
    // Null leaves the entry alone. The text is written without added quotes, unlike program names
    // and titles.
    if (!text)
        return;
    char key[16] = {};
    // Two digits are a minimum: 3 gives ECR03 and 120 gives ECR120. Even the longest int fits the
    // 16 bytes.
    std::snprintf(key, sizeof key, "ECR%02d", no);
    SetKeyValueString(kTcpIp, key, text);
}

// ---- MODELFUNCTION

void CQV700iniRegOesMODELFUNCTION::Initialize()
{
    // Defaults "OFF" and "GRAYOUT" both read as 0 under the ON-only rule.
    m_touchKey = ReadOnSwitch(*this, kModelFunction, "TOUCHKEY");
    m_crzFile = ReadOnSwitch(*this, kModelFunction, "CRZFILE");
    m_customersSetup = ReadOnSwitch(*this, kModelFunction, "CUSTOMERSSETUP");
    m_regConnect = ReadOnSwitch(*this, kModelFunction, "REGCONNECT");
    m_detailSetup = ReadOnSwitch(*this, kModelFunction, "DETAILSETUP");
    m_binEdit = ReadOnSwitch(*this, kModelFunction, "BINEDIT");
}

// ---- PGMFILES

void CQV700iniRegOesPGMFILES::Initialize()
{
    // The key names themselves are the file numbers, so the list follows the entries present in
    // the section.
    m_files = ReadKeyNameList(*this, kPgmFiles);
}

void CQV700iniRegOesPGMFILES::GetValueFromIndex(int index, int* fileNo, char* name) const
{
    textFromIndex(*this, kPgmFiles, m_files, index, fileNo, name);
}

// Looks the number up in the file without consulting m_files, so it also finds entries written
// after Initialize. An unknown number gives an empty name.
void CQV700iniRegOesPGMFILES::GetValueFromFileNo(int fileNo, char* name) const
{
    ReadText(*this, kPgmFiles, FileNoKey(fileNo).text, name, kNameBufferSize);
}

void CQV700iniRegOesPGMFILES::SetValue(int fileNo, const char* name)
{
    writeQuotedText(*this, kPgmFiles, fileNo, name);
}

// ---- PGMFILES_EZ

void CQV700iniRegOesPGMFILE_EZ::Initialize()
{
    // Here the numbers come from the value of one key, not from key names.
    m_files = ReadNumberList(*this, "PGMFILES_EZ", "FILES");
}

// ---- PGMICONTITLE

void CQV700iniRegOesPGMICONTITLE::Initialize()
{
    m_files = ReadKeyNameList(*this, kPgmIconTitle);
}

void CQV700iniRegOesPGMICONTITLE::GetValueFromIndex(int index, int* fileNo, char* title) const
{
    textFromIndex(*this, kPgmIconTitle, m_files, index, fileNo, title);
}

void CQV700iniRegOesPGMICONTITLE::GetValueFromFileNo(int fileNo, char* title) const
{
    ReadText(*this, kPgmIconTitle, FileNoKey(fileNo).text, title, kNameBufferSize);
}

// Tells a missing title from an empty one, which GetValueFromFileNo returns alike as empty text.
int CQV700iniRegOesPGMICONTITLE::SearchValue(int fileNo) const
{
    return HasKey(*this, kPgmIconTitle, FileNoKey(fileNo).text);
}

// A title for a new number can be read by number at once, but gets an index only after the next
// Initialize.
void CQV700iniRegOesPGMICONTITLE::SetValue(int fileNo, const char* title)
{
    writeQuotedText(*this, kPgmIconTitle, fileNo, title);
}

// ---- QV700DT_POPUPMENU

void CQV700iniRegOesQV700DT_POPUPMENU::Initialize()
{
    m_menuOffFiles = ReadNumberList(*this, "QV700DT_POPUPMENU", "MENUOFFFILES");
}

// ---- QV700DT_SRFILE

void CQV700iniRegOesQV700DT_SRFILES::Initialize()
{
    // Send and receive lists are independent; a number may stand in both.
    m_sendFiles = ReadNumberList(*this, "QV700DT_SRFILE", "SENDFILES");
    m_recvFiles = ReadNumberList(*this, "QV700DT_SRFILE", "RECVFILES");
}
