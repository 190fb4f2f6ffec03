// qv700 logo: the register's logos (program files 70 and 71 of the shipped
// models) with the logo editor's rules: the list of the definitions, a logo
// written as a 1-bit bitmap, a picture made into a logo's program file.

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
#include "PictureModule.h"
#include "basekit/TextCode.h"
#include "rdl/BasePath.h"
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
    std::optional<int> scale;  // import: percent, as the picture dialog zooms
    std::string at;            // import: "X,Y", the picture's top-left dot
};

// "X,Y" in dots, each may be negative (the picture starts left of or above the logo).
bool parseAt(const std::string& text, int* x, int* y)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    try {
        size_t used = 0;
        *x = std::stoi(text.substr(0, comma), &used);
        if (used != comma)
            return false;
        const std::string second = text.substr(comma + 1);
        *y = std::stoi(second, &used);
        return used == second.size() && std::abs(*x) <= 100000 && std::abs(*y) <= 100000;
    } catch (const std::exception&) {
        return false;
    }
}

// The picture readers, loaded only for a command that reads a picture: they
// bring Qt's image classes, which no other command needs.
class PictureFiles {
public:
    PictureFiles() : m_module(AecrbsLoadModule(QV700GP_PICTURE_MODULE))
    {
        m_load = reinterpret_cast<PFN_QV700GPLoadMonoPicture>(AecrbsGetModuleProc(m_module, QV700GP_PICTURE_LOAD));
        m_save = reinterpret_cast<PFN_QV700GPSaveMonoPicture>(AecrbsGetModuleProc(m_module, QV700GP_PICTURE_SAVE));
    }
    ~PictureFiles() { AecrbsFreeModule(m_module); }
    PictureFiles(const PictureFiles&) = delete;
    PictureFiles& operator=(const PictureFiles&) = delete;

    bool IsLoaded() const { return m_load && m_save; }
    bool Load(const std::string& path, CMonoPicture* picture) const { return m_load(path.c_str(), picture) != 0; }
    bool Save(const CMonoPicture& picture, const std::string& path) const
    {
        return m_save(&picture, path.c_str()) != 0;
    }

private:
    HAECRBSMODULE m_module = nullptr;
    PFN_QV700GPLoadMonoPicture m_load = nullptr;
    PFN_QV700GPSaveMonoPicture m_save = nullptr;
};

// The picture placed and scaled in the logo as the picture dialog does it,
// written to a temporary picture of the logo's size; "" when it cannot be.
std::string placedPicture(const LogoRequest& request, const CGLogoInfo& logo, std::ostream& err)
{
    int x = 0, y = 0;
    const int scale = request.scale.value_or(IMG_SCALE_DEFAULT);
    if (!request.at.empty() && !parseAt(request.at, &x, &y)) {
        fail(err, "CRDS_CLI_LOGO_BAD_PLACE", {request.at});
        return {};
    }
    const PictureFiles pictures;
    if (!pictures.IsLoaded()) {
        fail(err, "CRDS_CLI_LOGO_NO_PICTURE_READER", {QV700GP_PICTURE_MODULE});
        return {};
    }
    CMonoPicture picture;
    if (!pictures.Load(absolute(request.path), &picture)) {
        fail(err, "CRDS_CLI_LOGO_BAD_PICTURE", {absolute(request.path)});
        return {};
    }
    CImgPlacement place;
    place.Reset(picture.width, picture.height);
    place.SetScale(scale);
    place.MoveBy(x, y);
    char folder[QV700_PATH_BUF] = {}, path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder) || !CBasePath::CreateTempFileName(folder, "LGI", ".bmp", path) ||
        !pictures.Save(ComposeLogo(picture, place, logo.m_nWidth, logo.m_nHeight), path)) {
        if (*path)
            std::remove(path);
        fail(err, "CRDS_CLI_LOGO_BAD_PICTURE", {absolute(request.path)});
        return {};
    }
    return path;
}

// The editor's reason for a failure, in its own words.
std::string reason(const CGLogoMgr& logos)
{
    return LoadLangText("QV700GP", logos.GetLastError().c_str());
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
    if (!logos.ConvertToBitmap(index, target))
        return fail(err, "CRDS_CLI_LOGO_EXPORT_FAILED", {std::to_string(request.fileNo), target, reason(logos)});
    out << target << '\n';
    return 0;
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
    const bool placed = request.scale || !request.at.empty();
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
    auto* exportCommand = logo->add_subcommand("export", "Write a logo as a black-and-white BMP picture");
    exportCommand->add_option("FILE_NO", exp->fileNo, "The logo's program file number")->required();
    exportCommand->add_option("OUT", exp->path, "The BMP file to write")->required();
    addStoreOption(*exportCommand, exp->choice);
    addForceFlag(*exportCommand, exp->force);
    ctx.add(exportCommand, [exp](std::ostream& out, std::ostream& err) { return exportLogo(*exp, out, err); });

    auto imp = std::make_shared<LogoRequest>();
    auto* importCommand = logo->add_subcommand(
        "import", "Make a BMP picture the logo (placed at the top left, cut or filled with white to the logo's size)");
    importCommand->add_option("FILE_NO", imp->fileNo, "The logo's program file number")->required();
    importCommand->add_option("PICTURE", imp->path, "The BMP picture")->required();
    importCommand->add_option("--scale", imp->scale, "The picture's size in percent, 10 to 200 in steps of 5")
        ->check(CLI::Range(IMG_SCALE_MIN, IMG_SCALE_MAX));
    importCommand->add_option("--at", imp->at, "The dot of the logo where the picture's top left goes, X,Y");
    addStoreOption(*importCommand, imp->choice);
    ctx.add(importCommand, [imp](std::ostream& out, std::ostream& err) { return importLogo(*imp, out, err); });
}

}  // namespace qv700::cli
