#include "PgmImage.h"

#include <filesystem>
#include <system_error>

#include "PictureSource.h"
#include "QV700crp/ConverterCall.h"
#include "UTBmcv.h"
#include "logoconv/Picmill.h"
#include "rdl/BasePath.h"
#include "rdl/Module.h"
#include "rdl/PgmChange.h"

namespace fs = std::filesystem;

namespace {

// The converter's command buffer: a longer command is refused, never cut.
constexpr size_t kCommandBuffer = 908;

void removeFile(const std::string& path)
{
    // With an error code the removal does not throw, and its failure is ignored.
    std::error_code ec;
    if (!path.empty())
        fs::remove(path, ec);
}

}  // namespace

CPgmImage::CPgmImage() = default;
CPgmImage::~CPgmImage() = default;

void CPgmImage::SetSourceFiles(const std::vector<std::string>& paths)
{
    // Paths add up over calls, so an object used again also passes on its earlier bitmaps.
    m_sourceBitmaps.insert(m_sourceBitmaps.end(), paths.begin(), paths.end());
}

bool CPgmImage::Fail(const char* key)
{
    m_strError = key;
    return false;
}

bool CPgmImage::RunConverter(char letter, const std::string& textPath)
{
    const fs::path binary = m_strBinaryPath;
    // A double quote would end an argument of the command early; the
    // definitions must exist, or setting the folder would create a file.
    std::error_code ec;
    for (const std::string& s : {textPath, m_strBinaryPath, m_strDefinitionsPath})
        if (s.empty() || s.find('"') != std::string::npos)
            return Fail("CRDS_ERR_CONVERT");
    if (!fs::is_regular_file(m_strDefinitionsPath, ec))
        return Fail("CRDS_ERR_INIFILE");
    // The converter reads the binary file's folder from a copy of the
    // definitions; the store's own file is not written.
    CQV700crpAutoPgmFolder folder(m_strDefinitionsPath, binary.parent_path().string());
    if (folder.Definitions().empty() || folder.Definitions().find('"') != std::string::npos)
        return Fail("CRDS_ERR_CONVERT");
    const std::string command = std::string(1, letter) + " \"" + textPath + "\" \"" + binary.filename().string() +
                                "\" -lc -d\"" + folder.Definitions() + "\" -T";
    if (command.size() >= kCommandBuffer)
        return Fail("CRDS_ERR_CONVERT");
    switch (RunConverterCommand(command.c_str())) {
        case CONVERTER_DONE:
            return true;
        case CONVERTER_NOT_LOADED:
        case CONVERTER_NO_ENTRY:
            return Fail("CRDS_ERR_OPEN_P_LINKW");
        default:
            return Fail("CRDS_ERR_CONVERT");
    }
}

bool CPgmImage::PgmFromBitmap()
{
    HAECRBSMODULE module = AecrbsLoadModule(PICMILL_MODULE);
    auto entry = module ? reinterpret_cast<PFN_PicmillMultiFile>(AecrbsGetModuleProc(module, PICMILL_ENTRY)) : nullptr;
    if (!entry) {
        AecrbsFreeModule(module);
        return Fail("CRDS_ERR_OPEN_CVPICMILL");
    }
    std::vector<const char*> paths;
    bool any = false;
    for (const std::string& s : m_sourceBitmaps) {
        paths.push_back(s.c_str());
        any = any || !s.empty();
    }
    if (!any) {
        AecrbsFreeModule(module);
        return Fail("CRDS_ERR_NO_SOURCEFILENAME");
    }
    const int result = entry(paths.data(), static_cast<int>(paths.size()), m_strBinaryPath.c_str(),
                             m_strHadPath.c_str(), 0, m_nWidth, m_nHeight, m_nOption);
    // Why a picture was refused, asked before the module goes.
    auto lastReason = reinterpret_cast<PFN_PicmillLastReason>(AecrbsGetModuleProc(module, PICMILL_REASON_ENTRY));
    const int reason = result != PICMILL_OK && lastReason ? lastReason() : PICMILL_REASON_NONE;
    AecrbsFreeModule(module);
    if (result != PICMILL_OK)
        return Fail(ImgPicmillKey(result, reason).c_str());
    // The converter writes the program file in this program's scratch
    // folder; the change gateway puts it in place of the store's own.
    CProcessScratch scratch;
    const fs::path text =
        scratch.GetPath()[0] ? fs::path(scratch.GetPath()) / fs::path(m_strTextPath).filename() : fs::path();
    const bool received = !text.empty() && RunConverter('R', text.string());
    removeFile(m_strBinaryPath);
    if (!received) {
        removeFile(text.string());
        return false;
    }
    if (!AecrbsPgmFileCopy(text.string().c_str(), m_strTextPath.c_str())) {
        removeFile(text.string());
        return Fail("CRDS_ERR_CONVERT");
    }
    removeFile(text.string());
    return true;
}

bool CPgmImage::BitmapFromPgm()
{
    if (!RunConverter('S', m_strTextPath))
        return false;
    UTBmcv converter(m_nWidth, m_nHeight);
    if (!converter.Convert(m_strBinaryPath, m_strTargetBitmap))
        return Fail(converter.GetError().c_str());
    removeFile(m_strBinaryPath);
    return true;
}
