#pragma once
// The logo editor's logos: which program files of the store's register model
// are logos, their sizes and titles (definitions FILE_INF / LOGO and
// G_LOGO), and the conversions of each between its program file and a
// bitmap. Every failing operation answers 0 and keeps a language key
// (module "QV700GP", then "Basekit") for the caller to show.

#include <memory>
#include <string>
#include <vector>

#include "QV700ini/FileSections.h"
#include "QV700txt/PgmFile.h"

class CPgmImage;

struct CGLogoInfo {
    int m_nFileNo = 0;
    int m_nReserved = 0;
    std::string m_strTitle;  // 8-bit text of the model's code page
    std::string m_strSourceBitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CGLogoMgr {
public:
    CGLogoMgr();
    virtual ~CGLogoMgr();
    CGLogoMgr(const CGLogoMgr&) = delete;
    CGLogoMgr& operator=(const CGLogoMgr&) = delete;

    // The logos of the active store's register model.
    int LoadLogoList();
    // The logos of store `storeNo` on register model `modelIndentName`. A
    // failure keeps the entries read before it.
    int LoadLogoList(int storeNo, const char* modelIndentName);

    // `bitmapPath` into the program file of entry `index`.
    int ConvertToPgmFile(int index, const std::string& bitmapPath);
    // The picture of entry `index` written to `bitmapPath`.
    int ConvertToBitmap(int index, const std::string& bitmapPath);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    // Throws std::invalid_argument for an index outside the list.
    const CGLogoInfo& GetAt(int index) const;
    // The list index of program file `fileNo`; -1 when it is no logo.
    int FindFileNo(int fileNo) const;
    const std::string& GetLastError() const { return m_strError; }

private:
    int Fail(const std::string& key);
    // The paths and size of entry `index` into `image`; 0 with the error key.
    int FillImage(int index, CPgmImage* image);

    std::vector<CGLogoInfo> m_list;
    std::string m_strError = "CRDS_ERR_UNKNOWN";
    std::unique_ptr<CQV700iniFILEINF> m_pFileInf;
    std::unique_ptr<CQV700txtPgmFile> m_pPgmFile;
};
