#pragma once
// Sections that list a model's program files and switch its features.
//
// Read operations are const; Set... operations write the key to the file at
// once. Lists and MODELFUNCTION flags are a snapshot taken at construction;
// single-key reads (switches, paths, names, titles) see every earlier write.
// Out-buffers have the sizes given below (Section.h: kPathBufferSize 1024,
// kNameBufferSize 257). A null out-pointer is skipped; a null text is not
// written (the key stays as it was).

#include "QV700ini/Section.h"

// "CF": keys handed to the converter with the definitions file. Takes char*
// for the path or name.
class QV700INI_API CQV700iniRegOesCF : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(CF, char*);

    // "BTNSTATE", "ALLDATA": switches, a missing key reads as ON.
    int GetButtonState() const;
    void SetButtonState(int on);
    int GetStateAllData() const;
    void SetStateAllData(int on);

    // Folder paths, default empty; `out` holds 1024 bytes.
    void GetPath_FOLDER_AUTOPGM(char* out) const;
    void SetPath_FOLDER_AUTOPGM(char* path);
    // Writes a copy of the definitions file `from` as `to` with FOLDER_AUTOPGM
    // set to `path`; `from` is not written. 1 when the copy was written.
    static int CopyWithPath_FOLDER_AUTOPGM(const char* from, const char* to, const char* path);
    void GetPath_FOLDER_X(char* out) const;
    void SetPath_FOLDER_X(char* path);
    void GetPath_FOLDER_Y(char* out) const;
    void SetPath_FOLDER_Y(char* path);

private:
    void Initialize() {}
};
QV700INI_SECTION_LAYERS(CF, char*);

// "CRP_FILES": the program files of an archive, in pack order.
class QV700INI_API CQV700iniRegOesCRPFILES : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(CRPFILES, const char*);
    QV700INI_NUMBER_LIST_READ(, m_files)                 // "FILES"
    QV700INI_NUMBER_LIST_READ(Individual, m_individual)  // "INDIVIDUAL"

    // "BTNSTATE": switch, a missing key reads as ON.
    int GetCrpButtonState() const;
    void SetCrpButtonState(int on);
    // "INIPATH": path, default empty; `out` holds 1024 bytes.
    void GetCrpIniPath(char* out) const;
    void SetCrpIniPath(char* path);

private:
    void Initialize();
    CSplitData m_files;
    CSplitData m_individual;
};
QV700INI_SECTION_LAYERS(CRPFILES, const char*);

// "TCP/IP": one key "ECR%02d" per register; written only.
class QV700INI_API CQV700iniRegOesTCPIP : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(TCPIP, const char*);

    // Writes `text` unchanged under "ECR%02d" of `no` (3 -> ECR03, 123 -> ECR123).
    void SetValue(int no, const char* text);

private:
    void Initialize() {}
};
QV700INI_SECTION_LAYERS(TCPIP, const char*);

// "MODELFUNCTION": feature switches of the model, read once. A flag is 1 only
// for "ON" (any letter case); missing keys, "OFF" and "GRAYOUT" give 0.
class QV700INI_API CQV700iniRegOesMODELFUNCTION : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(MODELFUNCTION, const char*);

    int IsTouchKeyModel() const { return m_touchKey; }              // "TOUCHKEY"
    int IsCrzFileModel() const { return m_crzFile; }                // "CRZFILE"
    int IsCustomersSetupModel() const { return m_customersSetup; }  // "CUSTOMERSSETUP"
    int IsRegConnectModel() const { return m_regConnect; }          // "REGCONNECT"
    int IsDetailSetupModel() const { return m_detailSetup; }        // "DETAILSETUP"
    int IsBinEditModel() const { return m_binEdit; }                // "BINEDIT"

private:
    void Initialize();
    int m_touchKey = 0;
    int m_crzFile = 0;
    int m_customersSetup = 0;
    int m_regConnect = 0;
    int m_detailSetup = 0;
    int m_binEdit = 0;
};
QV700INI_SECTION_LAYERS(MODELFUNCTION, const char*);

// "PGMFILES": the model's program files, one key per file number ("%03d"),
// value = the name shown to the user. The list is made of the key names.
class QV700INI_API CQV700iniRegOesPGMFILES : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(PGMFILES, const char*);
    QV700INI_NUMBER_LIST_READ(, m_files)

    // File number at `index` and its name (`name` holds 257 bytes). An index
    // outside the list gives file number 0 and an empty name.
    void GetValueFromIndex(int index, int* fileNo, char* name) const;
    // Name of a file, default empty; `name` holds 257 bytes.
    void GetValueFromFileNo(int fileNo, char* name) const;
    // Writes the name in double quotes, so its blanks survive. The list of
    // this object stays as it was.
    void SetValue(int fileNo, const char* name);

private:
    void Initialize();
    CSplitData m_files;
};
QV700INI_SECTION_LAYERS(PGMFILES, const char*);

// "PGMFILES_EZ": the program files of the simplified editor list.
class QV700INI_API CQV700iniRegOesPGMFILE_EZ : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(PGMFILE_EZ, const char*);
    QV700INI_NUMBER_LIST(, IsEZFile, m_files)

private:
    void Initialize();
    CSplitData m_files;
};
QV700INI_SECTION_LAYERS(PGMFILE_EZ, const char*);

// "PGMICONTITLE": icon titles of program files, one key per file number
// ("%03d"). The list is made of the key names.
class QV700INI_API CQV700iniRegOesPGMICONTITLE : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(PGMICONTITLE, const char*);

    int GetValueCount() const { return m_files.GetCount(); }
    // File number at `index` and its title (`title` holds 257 bytes). An index
    // outside the list gives file number 0 and an empty title.
    void GetValueFromIndex(int index, int* fileNo, char* title) const;
    // Title of a file, default empty; `title` holds 257 bytes.
    void GetValueFromFileNo(int fileNo, char* title) const;
    // 1 when the file has a title key in the file now (even an empty one).
    int SearchValue(int fileNo) const;
    // Writes the title in double quotes; the list of this object stays.
    void SetValue(int fileNo, const char* title);

private:
    void Initialize();
    CSplitData m_files;
};
QV700INI_SECTION_LAYERS(PGMICONTITLE, const char*);

// "QV700DT_POPUPMENU": files for which the detail tool offers no context menu.
class QV700INI_API CQV700iniRegOesQV700DT_POPUPMENU : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(QV700DT_POPUPMENU, const char*);
    QV700INI_NUMBER_LIST(, IsPopupMenu, m_menuOffFiles)  // "MENUOFFFILES"

private:
    void Initialize();
    CSplitData m_menuOffFiles;
};
QV700INI_SECTION_LAYERS(QV700DT_POPUPMENU, const char*);

// Section "QV700DT_SRFILE" (no final S): the detail tool's send and receive
// file lists.
class QV700INI_API CQV700iniRegOesQV700DT_SRFILES : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(QV700DT_SRFILES, const char*);
    QV700INI_NUMBER_LIST(SendFiles, IsSendFile, m_sendFiles)  // "SENDFILES"
    QV700INI_NUMBER_LIST(RecvFiles, IsRecvFile, m_recvFiles)  // "RECVFILES"

private:
    void Initialize();
    CSplitData m_sendFiles;
    CSplitData m_recvFiles;
};
QV700INI_SECTION_LAYERS(QV700DT_SRFILES, const char*);
