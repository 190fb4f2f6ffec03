#pragma once
// CQV700crpArchive drives every conversion between a store's program text
// files and the register's binary form:
//
//   save: program text files -> pack text file "PgmFile.txt" -> converter "S"
//         -> binary file "PgmFile.bin" -> copy to the archive (.crp) file
//   open: archive -> "PgmFile.bin" -> converter "R" -> "PgmFile.txt"
//         -> program text files
//
// An archive file is the converter's binary file byte for byte. The pack
// and binary files live in the process's own scratch folder
// (CProcessScratch, inside the temporary folder), so two programs converting
// at once never share them; the object owns them and deletes them when it is
// destroyed. An object serves one chain and is then destroyed.
//
// Every operation answers 1 on success and 0 on failure; a failing step ends
// its chain. No message is shown except the converter's two
// (CRDS_ERR_LOADCONVDLL, CRDS_ERR_CONVPGMFILE).

#include <cstdint>
#include <string>

#include "QV700crp/Export.h"
#include "QV700crp/ModelData.h"
#include "QV700csv/ArchiveBase.h"
#include "rdl/BasePath.h"
#include "rdl/Export.h"

struct _TextPgmFile_Convert_Information;
namespace qv700::crp {
class LineReader;
class ArchiveOpen;
}  // namespace qv700::crp

class QV700CRP_API CQV700crpArchive : public CQV700csvArchiveBase {
public:
    CQV700crpArchive();
    // The store's definitions copy and the folder of its program text files
    // (the MAINTE folder). `modeFlag` is kept for the caller (0, or 1 for an
    // OES terminal); no conversion reads it.
    CQV700crpArchive(const char* definitionsPath, const char* programFolder, int modeFlag);
    // Copies every field, the temporary paths included.
    CQV700crpArchive(const CQV700crpArchive& other);
    CQV700crpArchive& operator=(const CQV700crpArchive& other);
    // Deletes the temporary binary and pack files this object still names.
    ~CQV700crpArchive() override;

    // Chains.
    // Every file of the definitions' archive list (fileNo -1) or file fileNo
    // alone, written as the archive at `archivePath` (its folder is created).
    int PackCrpFile(const char* archivePath, const char* modelIndentName, int fileNo);
    // A compact archive: every listed file, program file 4 only with the
    // records firstRecord .. lastRecord (none when either is 0).
    int PackCrzFile(const char* archivePath, const char* modelIndentName, int firstRecord, int lastRecord);
    // Program file fileNo (-1: every listed file) into the binary file at
    // `binPath`, which stays the caller's. The second argument is not used.
    int PackBinFile(const char* binPath, const char* option, int fileNo) override;
    // The archive at `archivePath` into the program folder.
    int UnPackCrpFile(const char* archivePath);
    // The caller's binary file into the program folder; after file 4 or every
    // file, the stock fix-up (ConvertFILE004InitValue) runs too.
    int UnPackBinFile(const char* binPath, int fileNo);

    // Item (14, 1, 1) of the program folder's files: every value made only of
    // 'E' characters becomes as many '0' characters.
    int ConvertFILE004InitValue();

    // Runs the converter with `command` (RunConverterCommand, in the
    // program's scratch folder). Only one call at a time in a process: a
    // call made while another runs fails with CRDS_ERR_LOADCONVDLL, as a
    // missing converter does. A failing conversion shows CRDS_ERR_CONVPGMFILE
    // and keeps the converter's log as "ECR.LOG" of the database folder; a
    // successful one deletes it.
    int CallConverterDLL(const char* command);

    CRPMODELDATA* GetCrpModelData() { return &m_ModelData; }

    // Model identification (answers the lookup's result; `out` is filled when
    // it is non-zero). Register models by identifying name; OES models by
    // identifying name, ID code or number.
    static int GetCrpModelDataFromIndentName(const char* indentName, CRPMODELDATA* out);
    static int GetOes92ModelDataFromIndentName(const char* indentName, CRPMODELDATA* out);
    static int GetOesModelFromIDCode(uint8_t idCode, CRPMODELDATA* out);
    static int GetOesModelFromModelNo(int modelNo, CRPMODELDATA* out);
    // The model an archive's file header names (the converter's binary
    // file, docs/converter.md), "" when the file has no such header.
    static std::string GetArchiveModelName(const char* path);

    // "PgmFile.bin" / "PgmFile.txt" in the process's scratch folder (which
    // lives while an archive object does); `out` holds 261 bytes.
    static int CreateBinaryFilePath(char* out);
    static int CreateTextPackFilePath(char* out);

    // Binary-file utilities. Whole-file writes replace their target
    // atomically.
    // Appends `source` to the existing `destination`.
    int AppendFile(const char* destination, const char* source);
    // The first `length` bytes of `source` (fewer when it is shorter) as a new
    // `destination`.
    int DivFileFromTop(const char* source, unsigned length, const char* destination);
    // Only for files of ID code type 26, which no file has: answers 0.
    int DivFileFromNext(const char* source, unsigned offset, const char* destination);
    // The machine ID at byte 379 of the file; 0 (and *id 0) when the file
    // cannot be read or is shorter than 384 bytes.
    int GetNextMacID(const char* path, uint8_t* id);
    int GetIDCodeType(const char* path);                          // 0
    int AnalyzeDivIDRecOffset(const char* path, uint8_t idCode);  // 0
    int GetDivIDRecOffset(const char* path);                      // 0
    int AppendDivIDRec(const char* path, uint8_t idCode);         // 1

private:
    // The archive open checks an archive step by step before it changes
    // anything.
    friend class CQV700cmnCrpBase;
    friend class qv700::crp::ArchiveOpen;

    // Pack text file (see docs/archive.md).
    int ConvertPgmFileToPackTextFile(int fileNo, int firstRecord, int lastRecord, int rangeFlag);
    int ConvertPackTextFileToPgmFile();
    int ConvertPackTextFileToPgmFile_OldType(qv700::crp::LineReader& pack, _TextPgmFile_Convert_Information* info,
                                             std::string& line);
    int ConvertPackTextFileToPgmFile_NewType(qv700::crp::LineReader& pack, _TextPgmFile_Convert_Information* info,
                                             std::string& line);
    int OpenPgmFile(_TextPgmFile_Convert_Information* info, const std::string& header, const std::string& fileLine);
    int ClosePgmFile(_TextPgmFile_Convert_Information* info);

    // Steps of the chains.
    int ConvertPackTextFileToBinaryFile(const char* binPath);
    int ConvertBinaryFileToPackTextFile();
    int ConvertBinaryFileToCrpFile(const char* unused1, int unused2);
    int ConvertCrpFileToBinaryFile();
    // The converter command `letter` on the pack and binary paths, given a
    // copy of the definitions whose FOLDER_AUTOPGM names the binary file's
    // folder.
    int RunConverter(char letter);

    // File communication conversion flags of the model of the definitions.
    uint32_t GetFileCommConvFlags() const;

    char m_szCrpFilePath[QV700_PATH_BUF] = {};
    char m_szIniFilePath[QV700_PATH_BUF] = {};
    char m_szBinFilePath[QV700_PATH_BUF] = {};
    char m_szPackFilePath[QV700_PATH_BUF] = {};
    char m_szPgmFolderPath[QV700_PATH_BUF] = {};
    CRPMODELDATA m_ModelData{};
    int m_nModeFlag = 0;
    // Keeps the scratch folder of the temporary files while the object lives.
    CProcessScratch m_scratch;
};
