/*
 * Reads the logos of a register model from its definitions and converts each between its program
 * file and a bitmap. LoadLogoList fills m_list and creates the two path helpers; FillImage
 * dereferences those helpers, so a load must come before any conversion. Each conversion hands a
 * fresh CPgmImage the paths and size and lets it do the pixel work. A failure leaves its language
 * key in m_strError and gives 0; success gives 1 and does not reset the key.
 */
#include "GLogoMgr.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "PgmImage.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/Profile.h"
#include "rdl/UserNo.h"

namespace {

constexpr const char* kModule = "QV700GP";
// G_LOGO values are read through a buffer of this size.
constexpr int kLogoValueBuffer = 2048;

// Fields at every comma; an empty field after the last comma is none.
std::vector<std::string> splitFields(const std::string& value)
{
    // Empty fields between commas are kept so that later fields hold their positions: "a,,b" gives
    // three fields, while "a,b," gives two.
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t comma; (comma = value.find(',', at)) != std::string::npos; at = comma + 1)
        fields.push_back(value.substr(at, comma - at));
    if (at < value.size())
        fields.push_back(value.substr(at));
    return fields;
}

// The numbered title of the k-th logo (from 1); the text's "%d" takes the
// number. The text is a language text, never a format handed to printf.
std::string numberedTitle(int number)
{
    // The module's own text wins and Basekit is asked only when that is empty. Just the first "%d"
    // is replaced; a text without one comes back unchanged for every number.
    std::string text = LoadXmlResString(kModule, "CRDS_IM_GLOGOTITLE");
    if (text.empty())
        text = LoadLangText("Basekit", "CRDS_IM_GLOGOTITLE");
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace

CGLogoMgr::CGLogoMgr() = default;
CGLogoMgr::~CGLogoMgr() = default;

int CGLogoMgr::Fail(const std::string& key)
{
    m_strError = key;
    return 0;
}

const CGLogoInfo& CGLogoMgr::GetAt(int index) const
{
    // Tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("logo index out of range");
    return m_list[static_cast<size_t>(index)];
}

int CGLogoMgr::FindFileNo(int fileNo) const
{
    // When a number is listed twice the first entry wins. The -1 for no match must not go on to
    // GetAt, which throws on it.
    for (int i = 0; i < GetCount(); ++i)
        if (m_list[static_cast<size_t>(i)].m_nFileNo == fileNo)
            return i;
    return -1;
}

int CGLogoMgr::LoadLogoList()
{
    // Store number, store record, model record: a break anywhere in this chain ends here, before
    // the other overload clears the list, so the earlier entries and helpers survive.
    const int storeNo = CUserNo::GetActiveStoreNo();
    STORE_EDB store{};
    MODEL_EDB model{};
    if (storeNo == QV700_NO_USER || !CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) ||
        CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model) != 1)
        return Fail("CRDS_ERR_INIFILE");
    return LoadLogoList(storeNo, model.ModelIndentName);
}

int CGLogoMgr::LoadLogoList(int storeNo, const char* modelIndentName)
{
    // Cleared before anything can fail, so a failed load never mixes entries of two models.
    m_list.clear();
    m_pFileInf = std::make_unique<CQV700iniFILEINF>(modelIndentName ? modelIndentName : "", storeNo);
    m_pPgmFile = std::make_unique<CQV700txtPgmFile>(storeNo);
    char definitions[QV700_PATH_BUF] = {};
    if (!m_pFileInf->GetDbIniFilePath(definitions))
        return Fail("CRDS_ERR_INIFILE");
    for (int k = 0; k < m_pFileInf->GetLogoFilesValueCount(); ++k) {
        int fileNo = 0;
        m_pFileInf->GetLogoFilesValueFromIndex(k, &fileNo);
        char key[32];
        // The number is padded to four digits: file 7 is looked up as FILE0007.
        std::snprintf(key, sizeof key, "FILE%04d", fileNo);
        char value[kLogoValueBuffer] = {};
        QV700GetPrivateProfileString("G_LOGO", key, "", value, sizeof value, definitions);
        const std::string text = value;
        const std::vector<std::string> fields = splitFields(text);
        if (text.find(',') == std::string::npos || fields.size() < 5)
            return Fail("CRDS_ERR_INIFILE");
        // The count in field 3 says how far on the title stands. At least 1 is required, as 0
        // would make the count field itself the title.
        const int count = std::atoi(fields[3].c_str());
        if (count < 1)
            return Fail("CRDS_ERR_INIFILE");
        CGLogoInfo info;
        info.m_nFileNo = fileNo;
        info.m_nWidth = std::atoi(fields[0].c_str());
        info.m_nHeight = std::atoi(fields[1].c_str());
        // "128,64,0,1,Shop" has count 1, so the title is field 4, "Shop". With count 2 it would be
        // field 5, which that entry lacks, and the numbered title steps in. The number is the
        // place in the list, not the file number.
        const size_t titleAt = 3 + static_cast<size_t>(count);
        info.m_strTitle = titleAt < fields.size() ? fields[titleAt] : numberedTitle(k + 1);
        m_list.push_back(info);
    }
    return 1;
}

int CGLogoMgr::FillImage(int index, CPgmImage* image)
{
    const CGLogoInfo& info = GetAt(index);
    char text[QV700_PATH_BUF] = {};
    char binary[QV700_PATH_BUF] = {};
    // The two names differ only in the fourth argument, 0 for the text file and 1 for the binary
    // one. The buffers start zeroed, so a name that was not made shows as an empty string in the
    // check below.
    m_pPgmFile->CreatePgmFileName(info.m_nFileNo, text, 1, 0, 1);
    m_pPgmFile->CreatePgmFileName(info.m_nFileNo, binary, 1, 1, 1);
    image->m_strTextPath = text;
    image->m_strBinaryPath = binary;
    char definitions[QV700_PATH_BUF] = {};
    if (!m_pFileInf->GetDbIniFilePath(definitions) || !text[0] || !binary[0])
        return Fail("CRDS_ERR_INIFILE");
    image->m_strDefinitionsPath = definitions;
    // <model folder>\<model>_<file>.HAD; empty when the folder is unknown.
    char folder[QV700_PATH_BUF] = {};
    // The .HAD path is optional: without a folder, or when the name cannot be added, it stays
    // unset and the conversion still goes on. The name is appended to the folder in place.
    char model[21] = {};
    m_pFileInf->GetModelIndentName(model);
    if (m_pFileInf->GetModelInstallPath(folder)) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%d%s", model, info.m_nFileNo, ".HAD");
        if (AecrbsAddPath(folder, name))
            image->m_strHadPath = folder;
    }
    image->m_nWidth = info.m_nWidth;
    image->m_nHeight = info.m_nHeight;
    image->m_nOption = 0;
    return 1;
}

int CGLogoMgr::ConvertToPgmFile(int index, const std::string& bitmapPath)
{
    CPgmImage image;
    if (!FillImage(index, &image))
        return 0;
    image.SetSourceFiles({bitmapPath});
    // Cleared first, so that a fault noted by earlier file work is not reported as the cause of
    // this conversion's failure.
    AecrbsSetFileFault(ECR_FAULT_NONE);
    // A write that failed names its cause (a full disk is no damaged picture).
    if (!image.PgmFromBitmap())
        return Fail(AecrbsFileFaultKey(image.m_strError.c_str()));
    return 1;
}

int CGLogoMgr::ConvertToBitmap(int index, const std::string& bitmapPath)
{
    CPgmImage image;
    if (!FillImage(index, &image))
        return 0;
    // The opposite direction: the program file paths from FillImage are now the source and the
    // bitmap is the target.
    image.m_strTargetBitmap = bitmapPath;
    AecrbsSetFileFault(ECR_FAULT_NONE);
    if (!image.BitmapFromPgm())
        return Fail(AecrbsFileFaultKey(image.m_strError.c_str()));
    return 1;
}
