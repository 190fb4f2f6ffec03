#include "StCmn.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/MntSysInit.h"
#include "QV700brc/SelectModel.h"
#include "QV700brc/SelectStore.h"
#include "QV700crp/Crp.h"
#include "QV700txt/PgmFile.h"
#include "SdCardDlg.h"
#include "SdCardPath.h"
#include "basekit/Helpers.h"
#include "basekit/widgets/WaitCursor.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

namespace {

constexpr const char* kModule = "QV700ST";

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// The register model `modelNo` of the installation's register model table.
int LookUpRegModel(int modelNo, MODEL_EDB* out)
{
    return CQV700edbModel().GetModelFromModelNo(modelNo, out);
}

// Copies `text` into a record field of `size` bytes, cut to fit.
void SetField(char* field, size_t size, const char* text)
{
    const size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace

QV700STcmn::QV700STcmn()
{
    m_strAppName = QString::fromStdString(LoadXmlResString(kModule, "CRDS_APPNAME"));
    if (m_strAppName.isEmpty())
        m_strAppName = QCoreApplication::applicationName();
}

QV700STcmn::~QV700STcmn() = default;

int QV700STcmn::Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons, bool foreground) const
{
    const std::string caption = m_strAppName.toStdString();
    return EcrMessageBox(kModule, key, caption.c_str(), icon, buttons, foreground);
}

int QV700STcmn::CheckSavePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 1;
    if (info.isDir()) {
        Message("CRDS_ERR_PGMFILE_DIRECTORY", ECR_ICON_EXCLAMATION);
        return 0;
    }
    // Read-only: no write bit at all (the file attribute on Windows). The
    // mode bits, not the process's own access: an administrator may write
    // anything, yet the user asked for this file to stay as it is.
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))) {
        Message("CRDS_ERR_PGMFILE_READONLY", ECR_ICON_EXCLAMATION);
        return 0;
    }
    return 1;
}

bool QV700STcmn::IsModified() const
{
    char mainte[QV700_PATH_BUF] = {};
    CQV700txtPgmFile pgm(CUserNo::GetActiveStoreNo());
    if (!pgm.GetMaintePath(mainte, 0))
        return false;
    const QDir folder(QString::fromStdString(mainte));
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("FILE*P.TXT")}, QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(),
                       [this](const QFileInfo& file) { return file.lastModified().toSecsSinceEpoch() > m_nTimeStamp; });
}

int QV700STcmn::SavePrompt()
{
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti || m_nState != kStateLoaded || !IsModified())
        return 1;
    const int answer = Message("CRDS_PROMPT_SAVE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_YESNOCANCEL, true);
    if (answer == ECR_ANSWER_NO)
        return 1;
    if (answer != ECR_ANSWER_YES)
        return 0;
    if (m_strArchivePath.isEmpty())
        return SaveAs();
    const QString path = m_strArchivePath;
    if (!CheckSavePath(path))
        return 0;
    return SaveFile(path);
}

int QV700STcmn::SaveFile(const QString& path)
{
    CWaitCursor wait;
    // An empty path would make the archive library ask for a file itself.
    const int saved = !path.isEmpty() && CQV700cmnCrp().SaveCrpFile(path.toStdString()) == 1;
    wait.End();
    if (!saved) {
        Message("CRDS_ERR_SAVECRP", ECR_ICON_STOP);
        return 0;
    }
    m_nTimeStamp = Now();
    m_strArchivePath = path;
    SetState(kStateLoaded);
    return 1;
}

QString QV700STcmn::ChooseSaveFile()
{
    EcrFileRequest request;
    request.filter = GetFilterCrp();
    request.defaultExt = GetFilterCrpExt();
    request.defaultName = m_strArchivePath.toStdString();
    request.confirmOverwrite = true;
    std::string chosen;
    if (!GetEcrInteraction().ChooseSaveFile(request, &chosen) || chosen.empty())
        return {};
    return QString::fromStdString(chosen);
}

int QV700STcmn::SaveAs()
{
    const QString path = ChooseSaveFile();
    if (path.isEmpty())
        return 0;
    if (!SaveFile(path))
        return 0;
    SetTitle(path);
    return 1;
}

void QV700STcmn::OnFileOpen()
{
    if (!SavePrompt())
        return;
    const int userMode = CUserNo::GetUserMode();
    // After a message about the card the dialog comes up again.
    for (;;) {
        CSdCardDlg dialog(false, GetMainWnd());
        if (dialog.exec() != QDialog::Accepted)
            return;
        CWaitCursor wait;
        const int defaultModelNo = CMdlInfo::GetDefaultActionECRId();
        int storeNo = CUserNo::GetActiveStoreNo();
        MODEL_EDB defaultModel{};
        LookUpRegModel(defaultModelNo, &defaultModel);
        // Outside multi-store mode the working store is started afresh before
        // the archive is chosen, and stays so when the user gives up.
        const bool reinit = userMode != CUserNo::UserModeMulti;
        if (reinit)
            ReinitWorkingStore(defaultModel);
        // The holder still shows the store it had before the reset. On a new
        // database it shows none: the card is then read with the store and
        // model the reset has just made, else no card could ever be opened.
        MODEL_EDB model{};
        if (!StoreHolder().GetModelForSelectedStore(&model, 0) && reinit) {
            model = defaultModel;
            if (storeNo == QV700_NO_USER)
                storeNo = 1;
        }

        QString path;
        if (dialog.GetMode() == CSdCardDlg::kModeDrive) {
            path = GetSdCardArchivePath(dialog.GetDrive(), model, storeNo);
            const QFileInfo info(path);
            const char* key = nullptr;
            EcrMsgIcon icon = ECR_ICON_EXCLAMATION;
            if (path.isEmpty()) {
                key = "CRDS_ERR_ENVIRONMENT";
                icon = ECR_ICON_STOP;
            } else if (!info.exists()) {
                key = "CRDS_ERR_INVALID_PGMFILES";
            } else if (info.isDir()) {
                key = "CRDS_ERR_PGMFILE_DIRECTORY";
            }
            if (key) {
                wait.End();
                Message(key, icon);
                continue;
            }
        } else {
            EcrFileRequest request;
            request.filter = GetFilterCrpAll();
            request.defaultExt = GetFilterCrpExt();
            std::string chosen;
            if (!GetEcrInteraction().ChooseOpenFile(request, &chosen) || chosen.empty())
                return;
            path = QString::fromStdString(chosen);
        }
        if (OpenArchive(path)) {
            SetTitle(path);
            m_nTimeStamp = Now();
        }
        return;
    }
}

int QV700STcmn::OpenArchive(const QString& path)
{
    m_strArchivePath.clear();
    CWaitCursor wait;
    const int userMode = CUserNo::GetUserMode();
    int flag = 0;
    if (CQV700cmnCrp().OpenCrpFile(path.toStdString(), static_cast<unsigned long>(userMode), &flag) != 1) {
        wait.End();
        Message("CRDS_ERR_OPENCRP", ECR_ICON_STOP);
        return 0;
    }
    m_strArchivePath = path;

    int branchNo = QV700_NO_USER;
    int storeNo = QV700_NO_USER;
    int thirdNo = QV700_NO_USER;
    CUserNo::GetActiveUser(&branchNo, &storeNo, &thirdNo);
    CQV700edbStore stores;
    STORE_EDB store{};
    if (!stores.GetStoreFromStoreNo(storeNo, &store) || !LookUpRegModel(store.RegModelNo, &m_regModel)) {
        // The archive was read but no store of a known model took it: the
        // user must hear that the open did not work.
        wait.End();
        Message("CRDS_ERR_OPENCRP", ECR_ICON_STOP);
        return 0;
    }
    store.ReadedData = '1';
    stores.UpdateStore(store);
    SetState(kStateLoaded);
    return 1;
}

void QV700STcmn::OnFileSave()
{
    for (;;) {
        CSdCardDlg dialog(true, GetMainWnd());
        if (dialog.exec() != QDialog::Accepted)
            return;
        LookUpRegModel(CMdlInfo::GetDefaultActionECRId(), &m_regModel);
        const int storeNo = CUserNo::GetActiveStoreNo();

        QString path;
        if (dialog.GetMode() == CSdCardDlg::kModeDrive) {
            path = GetSdCardArchivePath(dialog.GetDrive(), m_regModel, storeNo);
            if (path.isEmpty()) {
                Message("CRDS_ERR_ENVIRONMENT", ECR_ICON_STOP);
                continue;
            }
            if (!CheckSavePath(path))
                continue;
        } else {
            path = ChooseSaveFile();
            if (path.isEmpty())
                return;
        }
        CWaitCursor wait;
        if (SaveFile(path)) {
            m_strArchivePath = path;
            SetTitle(path);
        }
        return;
    }
}

void QV700STcmn::OnFileNew()
{
    if (!SavePrompt())
        return;
    int modelNo = 0;
    if (!CSelectModel(GetMainWnd()).Select(0, modelNo))
        return;
    CWaitCursor wait;
    m_strArchivePath.clear();
    LookUpRegModel(modelNo, &m_regModel);
    m_oesModel = MODEL_EDB{};
    ReinitWorkingStore(m_regModel);
    SetState(kStateLoaded);
    SetTitle(QString());
    m_nTimeStamp = Now();
}

void QV700STcmn::OnFileSaveAs()
{
    SaveAs();
}

int QV700STcmn::ReinitWorkingStore(const MODEL_EDB& model)
{
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti)
        return 0;
    // A failed clear leaves the database whole; adding store 1 then fails.
    CQV700mntSysInit().ClearDataBase();

    STORE_EDB store{};
    store.StoreNo = 1;
    char name[256] = {};
    CUserNo::GetUserMode(name, sizeof name);
    SetField(store.StoreName, sizeof store.StoreName, name);
    store.BranchNo = 0;
    store.RegModelNo = model.ModelNo;
    store.OesModelNo = 0;
    SetField(store.ChangeBusinessDay, sizeof store.ChangeBusinessDay, "0000");
    AecrbsGetNowDateTime(store.Update);
    if (CQV700edbStore().AddStore(store) != 1)
        return 0;

    if (CQV700iniReg(model.ModelIndentName, 1, 0).CopyDefaultIniFileToDbIniFile(0) != 1)
        return 0;
    if (CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1) != 1)
        return 0;
    CUserNo::SetActiveUser(0, 1, QV700_NO_USER);
    return 1;
}
