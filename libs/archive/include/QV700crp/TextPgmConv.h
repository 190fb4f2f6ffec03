#pragma once
// Character-code conversion of one program text file for models that keep
// Arabic text: Windows-1256 on the PC, IBM-864 with presentation forms on the
// register. Only the character fields change; record numbers and every other
// field keep their bytes. The code pages themselves are the Arabic library's
// ("Bidixpc", loaded from EnterConvProc to ExitConvProc).
//
// Use: EnterConvProc once per pack or split, then per file StartConvProc,
// ConvCommFile, EndConvProc, and finally ExitConvProc.

#include <cstdint>
#include <string>

#include "QV700crp/Export.h"
#include "QV700ini/FileRecords.h"
#include "arabic/Bidixpc.h"
#include "rdl/Module.h"

class QV700CRP_API CTextPgmConv {
public:
    // Widest character field converted, in characters.
    static constexpr int MaxFieldWidth = 512;

    CTextPgmConv();
    virtual ~CTextPgmConv();
    CTextPgmConv(const CTextPgmConv&) = delete;
    CTextPgmConv& operator=(const CTextPgmConv&) = delete;

    // Keeps the model's file communication conversion flags and the direction
    // (0 PC to register, 1 register to PC). With bit 0 set, loads the Arabic
    // library; when it or one of its entries is missing, bit 0 is cleared
    // again, so that every ConvCommFile fails.
    void EnterConvProc(unsigned long flags, int direction);
    // Frees the library and clears bit 0.
    void ExitConvProc();
    // Source and target of the next conversion; one pair of surrounding
    // double quotes is removed.
    void StartConvProc(std::string source, std::string target);
    // Reads the source whole, converts it with the layout `info` (GetFileDef
    // of the file; the text offsets and widths are kept in its reserved
    // members) and writes the target whole. 1 on success.
    int ConvCommFile(Record_Information* info);
    // Deletes the temporary file of the conversion: the target when packing,
    // the source when splitting.
    void EndConvProc();

private:
    int GetTxtPgmFileData(std::string path, char** data, int* size);
    int SetTxtPgmFileData(std::string path, char* data, int size);
    int GetConvFldInfo(Record_Information* info, char* data, int size);
    int ConvData(Record_Information* info, char* data);
    void AdjustArabic(char* text, int width, int* length);

    std::string m_source;
    std::string m_target;
    uint32_t m_flags = 0;
    PFN_Bidix_Win1256_to_Ibm864 m_codePage = nullptr;  // the direction's code-page entry
    PFN_Bidix_Format_Ibm864 m_format = nullptr;
    PFN_Bidix_Format_SetRevSpaceFlag m_revSpace = nullptr;
    int m_direction = 0;
    HAECRBSMODULE m_module = nullptr;
};
