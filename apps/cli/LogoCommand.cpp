// qv700 logo: the register's logos (program files 70 and 71 of the shipped
// models) with the logo editor's rules: the list of the definitions, a logo
// written as a 1-bit picture, a picture made into a logo's program file.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "CliSupport.h"
#include "Commands.h"
#include "GLogoMgr.h"
#include "ImgDots.h"
#include "PictureModule.h"
#include "PictureSource.h"
#include "basekit/TextCode.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/Module.h"

namespace qv700::cli {

namespace {

struct LogoRequest {
    StoreChoice choice;
    int fileNo = 0;
    std::string path;
    bool force = false;
    std::optional<int> scale;      // import: percent, as the picture dialog zooms
    std::string at;                // import: "X,Y", the picture's top-left dot
    std::optional<int> threshold;  // import: the grey below which a dot prints
    std::string dither;            // import: none, ordered, diffusion
    std::string format = "bmp";    // export: bmp, png
};

// "X,Y" in dots, each may be negative (the picture starts left of or above the logo).
bool parseAt(const std::string& text, int* x, int* y)
{
    // Only the first comma splits the text, so "1,2,3" fails on its second half "2,3". The outputs
    // are written as the parsing goes, so after a false return they may hold half a result.
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    try {
        size_t used = 0;
        *x = std::stoi(text.substr(0, comma), &used);
        // std::stoi stops quietly at the first character it can't use, so the count of used
        // characters must match: "12a,3" uses 2 of 3 and is refused.
        if (used != comma)
            return false;
        const std::string second = text.substr(comma + 1);
        *y = std::stoi(second, &used);
        // "-20,100000" passes, "-20,100001" does not.
        return used == second.size() && std::abs(*x) <= 100000 && std::abs(*y) <= 100000;
    } catch (const std::exception&) {
        // std::stoi throws on a half without a number, as in ",5", and on one too large for an
        // int. Both end as a plain false.
        return false;
    }
}

// The picture readers, loaded only for a command that reads a picture other
// than straight into the logo converter, or writes one other than a BMP: they
// bring Qt's image classes, which no other command needs. Once loaded they
// stay for the process (Qt's libraries do not unload cleanly).
class PictureFiles {
public:
    static const PictureFiles& Get()
    {
        static const PictureFiles files;
        return files;
    }

    bool IsLoaded() const { return m_load && m_encode; }
    bool Load(const std::string& path, CGreyPicture* picture, std::string* key) const
    {
        return m_load(path.c_str(), picture, key) != 0;
    }
    bool Encode(const CMonoPicture& dots, const char* format, std::string* bytes) const
    {
        return m_encode(&dots, format, bytes) != 0;
    }

private:
    PictureFiles() : m_module(AecrbsLoadModule(QV700GP_PICTURE_MODULE))
    {
        m_load = reinterpret_cast<PFN_QV700GPLoadGreyPicture>(AecrbsGetModuleProc(m_module, QV700GP_PICTURE_LOAD));
        m_encode =
            reinterpret_cast<PFN_QV700GPEncodeMonoPicture>(AecrbsGetModuleProc(m_module, QV700GP_PICTURE_ENCODE));
    }

    HAECRBSMODULE m_module = nullptr;  // never released, see above
    PFN_QV700GPLoadGreyPicture m_load = nullptr;
    PFN_QV700GPEncodeMonoPicture m_encode = nullptr;
};

// The picture readers, or false after the failure line.
const PictureFiles* pictureFiles(std::ostream& err)
{
    const PictureFiles& files = PictureFiles::Get();
    if (files.IsLoaded())
        return &files;
    fail(err, "CRDS_CLI_LOGO_NO_PICTURE_READER", {QV700GP_PICTURE_MODULE});
    return nullptr;
}

// A text of the logo editor (module QV700GP).
std::string editorText(const std::string& key)
{
    return LoadLangText("QV700GP", key.c_str());
}

// The picture placed, scaled and made into dots as the picture dialog does
// it, written as a 1-bit BMP of the logo's size to a temporary file; "" after
// the failure line.
std::string placedPicture(const LogoRequest& request, const CGLogoInfo& logo, std::ostream& err)
{
    int x = 0, y = 0;
    if (!request.at.empty() && !parseAt(request.at, &x, &y)) {
        fail(err, "CRDS_CLI_LOGO_BAD_PLACE", {request.at});
        return {};
    }
    CImgDotRule rule;
    rule.threshold = request.threshold.value_or(IMG_THRESHOLD_DEFAULT);
    if (!request.dither.empty())
        ImgDitherFromName(request.dither, &rule.dither);  // the option's check lets only the names through
    const PictureFiles* pictures = pictureFiles(err);
    if (!pictures)
        return {};
    const std::string source = absolute(request.path);
    CGreyPicture picture;
    std::string key;
    if (!pictures->Load(source, &picture, &key)) {
        fail(err, "CRDS_CLI_LOGO_BAD_PICTURE", {source, editorText(key)});
        return {};
    }
    CImgPlacement place;
    place.Reset(picture.width, picture.height);
    place.SetScale(request.scale.value_or(IMG_SCALE_DEFAULT));
    place.MoveBy(x, y);
    char folder[QV700_PATH_BUF] = {}, path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder) || !CBasePath::CreateTempFileName(folder, "LGI", ".bmp", path) ||
        !ImgWriteBmp(ImgLogoDots(picture, place, logo.m_nWidth, logo.m_nHeight, rule), path)) {
        if (*path)
            std::remove(path);
        fail(err, "CRDS_CLI_LOGO_BAD_PICTURE", {source, editorText("CRDS_ERR_CREATEIMGFILE")});
        return {};
    }
    return path;
}

// The editor's reason for a failure, in its own words.
std::string reason(const CGLogoMgr& logos)
{
    return editorText(logos.GetLastError());
}

// The logos of the store's register; false after the failure line.
bool loadLogos(const StoreChoice& choice, CGLogoMgr& logos, MODEL_EDB* model, std::ostream& err)
{
    STORE_EDB store{};
    if (!resolveStore(choice, &store, model, err))
        return false;
    if (!logos.LoadLogoList(store.StoreNo, model->ModelIndentName)) {
        fail(err, "CRDS_CLI_LOGO_LIST_FAILED", {std::to_string(store.StoreNo), reason(logos)});
        return false;
    }
    return true;
}

// The list index of the request's file; -1 after the failure line.
int logoIndex(const LogoRequest& request, CGLogoMgr& logos, std::ostream& err)
{
    MODEL_EDB model{};
    if (!loadLogos(request.choice, logos, &model, err))
        return -1;
    // The index counts in the list that this manager has loaded, so the caller must go on with the
    // same object.
    const int index = logos.FindFileNo(request.fileNo);
    if (index < 0)
        fail(err, "CRDS_CLI_LOGO_NOT_A_LOGO", {std::to_string(request.fileNo)});
    return index;
}

int listLogos(const LogoRequest& request, std::ostream& out, std::ostream& err)
{
    CGLogoMgr logos;
    MODEL_EDB model{};
    if (!loadLogos(request.choice, logos, &model, err))
        return 1;
    const std::string codePage = CMdlInfo::GetCodePage(model.ModelNo);
    for (int i = 0; i < logos.GetCount(); ++i) {
        const CGLogoInfo& logo = logos.GetAt(i);
        std::string title;
        if (!EcrTextToUtf8(logo.m_strTitle, codePage.c_str(), &title))
            title = logo.m_strTitle;
        // A tab or line break of a title would start a column or a row of
        // its own; the definitions keep the title as it is.
        for (char& c : title)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        out << logo.m_nFileNo << '\t' << title << '\t' << logo.m_nWidth << '\t' << logo.m_nHeight << '\n';
    }
    return 0;
}

int exportLogo(const LogoRequest& request, std::ostream& out, std::ostream& err)
{
    CGLogoMgr logos;
    const int index = logoIndex(request, logos, err);
    if (index < 0)
        return 1;
    const std::string target = absolute(request.path);
    if (!mayWrite(target, request.force, err))
        return 1;
    const auto failed = [&](const std::string& why) {
        return fail(err, "CRDS_CLI_LOGO_EXPORT_FAILED", {std::to_string(request.fileNo), target, why});
    };
    if (request.format == "bmp") {
        if (!logos.ConvertToBitmap(index, target))
            return failed(reason(logos));
        out << target << '\n';
        return 0;
    }
    // Another format: the logo's BMP in a temporary file, read back and
    // written again in that format as a whole.
    const PictureFiles* pictures = pictureFiles(err);
    if (!pictures)
        return 1;
    char folder[QV700_PATH_BUF] = {}, bmp[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder) || !CBasePath::CreateTempFileName(folder, "LGE", ".bmp", bmp)) {
        if (*bmp)
            std::remove(bmp);
        return failed(editorText("CRDS_ERR_CREATEIMGFILE"));
    }
    const bool converted = logos.ConvertToBitmap(index, bmp);
    CGreyPicture picture;
    std::string key;
    const bool read = converted && pictures->Load(bmp, &picture, &key);
    std::remove(bmp);
    if (!converted)
        return failed(reason(logos));
    std::string bytes;
    if (!read || !pictures->Encode(ImgToDots(picture, CImgDotRule{}), request.format.c_str(), &bytes))
        return failed(editorText(key.empty() ? "CRDS_ERR_CONVERT" : key));
    AecrbsSetFileFault(ECR_FAULT_NONE);
    if (!AecrbsWriteFileAtomic(target.c_str(), bytes.data(), bytes.size()))
        return failed(editorText(AecrbsFileFaultKey("CRDS_ERR_CONVERT")));
    out << target << '\n';
    return 0;
}

// Straight into the logo converter, as the logo editor's result is: a BMP
// taken as it is. Anything else (another picture format, a place, a scale, a
// threshold, a dithering) goes through the picture readers and the picture
// dialog's rules first.
bool throughReaders(const LogoRequest& request, const std::string& source)
{
    return request.scale || !request.at.empty() || request.threshold || !request.dither.empty() ||
           !ImgIsBmpFile(source);
}

int importLogo(const LogoRequest& request, std::ostream&, std::ostream& err)
{
    CGLogoMgr logos;
    const int index = logoIndex(request, logos, err);
    if (index < 0)
        return 1;
    std::string source = absolute(request.path);
    if (!mayRead(source, err))
        return 1;
    const bool placed = throughReaders(request, source);
    if (placed) {
        source = placedPicture(request, logos.GetAt(index), err);
        if (source.empty())
            return 1;
    }
    const bool ok = logos.ConvertToPgmFile(index, source);
    if (placed)
        std::remove(source.c_str());
    if (!ok)
        return fail(err, "CRDS_CLI_LOGO_IMPORT_FAILED",
                    {absolute(request.path), std::to_string(request.fileNo), reason(logos)});
    return 0;
}

}  // namespace

void AddLogoCommands(CLI::App& app, Context& ctx)
{
    auto* logo = addGroup(app, "logo", "The register's logos, as pictures");
    auto list = std::make_shared<LogoRequest>();
    auto* listCommand = logo->add_subcommand("list", "The logos: program file number, title, width and height in dots");
    addStoreOption(*listCommand, list->choice);
    ctx.add(listCommand, [list](std::ostream& out, std::ostream& err) { return listLogos(*list, out, err); });

    auto exp = std::make_shared<LogoRequest>();
    auto* exportCommand = logo->add_subcommand(
        "export", "Write a logo as a black-and-white picture (a printed dot black, one bit a dot)");
    exportCommand->add_option("FILE_NO", exp->fileNo, "The logo's program file number")->required();
    exportCommand->add_option("OUT", exp->path, "The picture file to write")->required();
    exportCommand->add_option("--format", exp->format, "The picture's format: bmp (the default) or png")
        ->transform(CLI::IsMember({"bmp", "png"}, CLI::ignore_case));
    addStoreOption(*exportCommand, exp->choice);
    addForceFlag(*exportCommand, exp->force);
    ctx.add(exportCommand, [exp](std::ostream& out, std::ostream& err) { return exportLogo(*exp, out, err); });

    auto imp = std::make_shared<LogoRequest>();
    auto* importCommand = logo->add_subcommand(
        "import",
        "Make a picture (BMP, PNG, JPEG, GIF, PBM, PGM, PPM, ...) the logo: placed at the top left, cut or filled "
        "with white to the logo's size; a dot prints where the picture is darker than the threshold");
    importCommand->add_option("FILE_NO", imp->fileNo, "The logo's program file number")->required();
    importCommand->add_option("PICTURE", imp->path, "The picture file")->required();
    importCommand->add_option("--scale", imp->scale, "The picture's size in percent, 10 to 200 in steps of 5")
        ->check(CLI::Range(IMG_SCALE_MIN, IMG_SCALE_MAX));
    importCommand->add_option("--at", imp->at, "The dot of the logo where the picture's top left goes, X,Y");
    importCommand
        ->add_option("--threshold", imp->threshold,
                     "The grey level (0 black to 255 white) below which a dot prints; default 128")
        ->check(CLI::Range(IMG_THRESHOLD_MIN, IMG_THRESHOLD_MAX));
    importCommand
        ->add_option("--dither", imp->dither,
                     "Greys as patterns of dots: none (the default), ordered (an even pattern) or diffusion (for "
                     "photos)")
        ->transform(CLI::IsMember({"none", "ordered", "diffusion"}, CLI::ignore_case));
    addStoreOption(*importCommand, imp->choice);
    ctx.add(importCommand, [imp](std::ostream& out, std::ostream& err) { return importLogo(*imp, out, err); });
}

}  // namespace qv700::cli
