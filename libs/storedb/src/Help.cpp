#include "QV700brc/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "QV700brc/EdbStore.h"
#include "QV700brc/Records.h"
#include "basekit/Interaction.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

namespace {

constexpr const char* kModule = "QV700brc";
constexpr const char* kToolManual = "QV700MAN.pdf";
constexpr const char* kDocumentFolder = "DOCUMENT";
constexpr const char* kPgmFileManual = "ECR.htm";
// The register family whose program files have their own manual pages.
constexpr int kRegisterFamilyModelNo = 301;

// Hands the file to the desktop. Without a GUI application there is no desktop
// session to open it in, so that counts as "nothing could open it".
int openWithDesktop(const char* path)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path))) ? 1 : 0;
}

CQV700hlp::Opener& opener()
{
    static CQV700hlp::Opener current;
    return current;
}

// <install>/DOCUMENT/<parts...>, one part at a time.
int installDocumentPath(char* path, std::initializer_list<const char*> parts)
{
    if (!CBasePath::GetInstallPath(path) || !AecrbsAddPath(path, kDocumentFolder)) {
        path[0] = '\0';
        return 0;
    }
    for (const char* part : parts) {
        if (!AecrbsAddPath(path, part)) {
            path[0] = '\0';
            return 0;
        }
    }
    return 1;
}

int activeRegisterModelNo()
{
    const int storeNo = CUserNo::GetActiveStoreNo();
    // No store active: no need to open the store table.
    if (storeNo < 1 || storeNo == QV700_NO_USER)
        return 0;
    CQV700edbStore stores;
    STORE_EDB store{};
    return stores.GetStoreFromStoreNo(storeNo, &store) ? store.RegModelNo : 0;
}

}  // namespace

int CQV700hlp::CreateHelpToolManualPath(char* path)
{
    if (!path)
        return 0;
    // A manual in the data root wins: a user can drop in a newer one without
    // writing to the installation.
    char candidate[QV700_PATH_BUF] = {};
    if (AecrbsGetQV700AppDataRootPath(candidate) && AecrbsAddPath(candidate, kToolManual)) {
        std::error_code ec;
        const std::filesystem::path file(candidate);
        if (std::filesystem::exists(file, ec) && !std::filesystem::is_directory(file, ec)) {
            std::memcpy(path, candidate, std::strlen(candidate) + 1);
            return 1;
        }
    }
    return installDocumentPath(path, {kToolManual});
}

int CQV700hlp::CreateHelpPgmFileManualPath(int /*page*/, char* path)
{
    if (!path)
        return 0;
    const char* family = activeRegisterModelNo() == kRegisterFamilyModelNo ? "DT_KA" : "DT_KB";
    return installDocumentPath(path, {family, kPgmFileManual});
}

int CQV700hlp::CreateHelpFullPath(int page, char* path)
{
    if (page == QV700HLP_TOOL_MANUAL)
        return CreateHelpToolManualPath(path);
    return CreateHelpPgmFileManualPath(page, path);
}

void CQV700hlp::SetOpener(Opener open)
{
    opener() = std::move(open);
}

void CQV700hlp::ShowHelpToolManual(QWidget* owner)
{
    ShowHelp(owner, QV700HLP_TOOL_MANUAL);
}

void CQV700hlp::ShowHelpPgmFileManual(QWidget* owner, int page)
{
    // Always this manual, also when given the tool manual's page number.
    ShowHelp(owner, page == QV700HLP_TOOL_MANUAL ? 0 : page);
}

void CQV700hlp::ShowHelp(QWidget* /*owner*/, int page)
{
    char path[QV700_PATH_BUF] = {};
    const char* key = "CRDS_ERROR_RUN_HELP";
    if (CreateHelpFullPath(page, path)) {
        std::error_code ec;
        // A missing manual is never handed on: the desktop would accept the
        // request and fail later, out of our sight.
        if (std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
            const Opener& open = opener();
            if (open ? open(path) : openWithDesktop(path))
                return;
            // The file is there, so nothing on this computer could show it.
            key = "CRDS_ERR_HELP_NOASSOC";
        }
    }
    const std::string caption = LoadLangText(kModule, "CRDS_HELP");
    EcrMessageBox(kModule, key, caption.c_str(), ECR_ICON_STOP, ECR_BUTTONS_OK, true);
}
