#pragma once
// CPgmImage: one conversion between a logo's program text file and a bitmap.
//
//   bitmap -> program file:  Picmill (bitmap -> binary logo file), then the
//                            converter's R (binary -> program text file)
//   program file -> bitmap:  the converter's S (program text file -> binary),
//                            then UTBmcv (binary -> 1-bit bitmap)
//
// The binary logo file lies in the MAINTE folder beside the program text
// file: the converter is given its plain name, with the definitions'
// FOLDER_AUTOPGM set to that folder for the call. Both outside components
// are loaded for the call and released afterwards.

#include <string>
#include <vector>

class CPgmImage {
public:
    CPgmImage();
    virtual ~CPgmImage();

    // Appends every path to the source bitmaps.
    void SetSourceFiles(const std::vector<std::string>& paths);

    // Picmill, then (only after it succeeded) R. The binary file is deleted
    // in either case; the program text file is replaced only by a whole,
    // successful conversion.
    bool PgmFromBitmap();
    // S, then (only after it succeeded) UTBmcv; the binary file is deleted
    // after a success and kept after a failure.
    bool BitmapFromPgm();

    std::string m_strBinaryPath;       // MAINTE\FILEnnnP.DAT
    std::string m_strDefinitionsPath;  // the store's definitions copy
    std::string m_strHadPath;          // <model folder>\<model>_<file>.HAD
    std::string m_strTextPath;         // MAINTE\FILEnnnP.TXT
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nOption = 0;
    std::string m_strTargetBitmap;
    std::string m_strError = "CRDS_ERR_CONVERT";
    std::vector<std::string> m_sourceBitmaps;

private:
    // The converter's `letter` on the text and binary files; false with the
    // error key set.
    // `textPath`: the program text file the converter reads ('S') or writes ('R').
    bool RunConverter(char letter, const std::string& textPath);
    bool Fail(const char* key);
};
