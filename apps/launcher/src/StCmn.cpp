#include "StCmn.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <string>

#include "App.h"
#include "CardDefinitions.h"
#include "CompareDlg.h"
#include "EditorLocks.h"
#include "InteractionRelay.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/SelectModel.h"
#include "QV700brc/SelectStore.h"
#include "QV700crp/Crp.h"
#include "SavedWork.h"
#include "SdCardDlg.h"
#include "SdCardPath.h"
#include "WorkState.h"
#include "basekit/Helpers.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WaitCursor.h"
#include "rdl/BasePath.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

using qv700::st::LookUpRegModel;

namespace {

constexpr const char* kModule = "QV700ST";

// Counts the messages shown while it lives.
class CMessageCount : public qv700::st::CInteractionRelay {
public:
    int Count() const { return m_nCount; }

    int MessageBox(const EcrMessage& message) override
    {
        ++m_nCount;
        return CInteractionRelay::MessageBox(message);
    }

private:
    int m_nCount = 0;
};

// The progress window of an archive open, naming the steps the archive
// library reports while it lives.
class COpenSteps {
public:
    explicit COpenSteps(QWidget* parent) : m_runner(parent)
    {
        // In the order of the library's steps; looked up before the work.
        for (const char* key : {"CRDS_STEP_CRP_CHECK", "CRDS_STEP_CRP_CONVERT", "CRDS_STEP_CRP_COPY",
                                "CRDS_STEP_CRP_VERIFY", "CRDS_STEP_CRP_SWAP"})
            m_texts.append(QV700STcmn::StepText(key));
        CQV700cmnCrpBase::SetOpenStepHandler(&COpenSteps::Reached, this);
    }
    ~COpenSteps() { CQV700cmnCrpBase::SetOpenStepHandler(nullptr, nullptr); }
    COpenSteps(const COpenSteps&) = delete;
    COpenSteps& operator=(const COpenSteps&) = delete;

    CProgressRunner& Runner() { return m_runner; }

private:
    // On the worker thread.
    static void Reached(void* context, int step)
    {
        auto* self = static_cast<COpenSteps*>(context);
        const int index = step - CQV700cmnCrpBase::OpenStepCheck;
        // The check is the window's first text already.
        if (index > 0 && index < self->m_texts.size())
            self->m_runner.SetStep(self->m_texts[index]);
    }

    CProgressRunner m_runner;
    QStringList m_texts;
};

}  // namespace

QV700STcmn::QV700STcmn()
{
    m_strAppName = QString::fromStdString(LoadXmlResString(kModule, "CRDS_APPNAME"));
    if (m_strAppName.isEmpty())
        m_strAppName = QCoreApplication::applicationName();
}

QV700STcmn::~QV700STcmn() = default;

QString QV700STcmn::StepText(const char* key)
{
    return QString::fromStdString(LoadXmlResString(kModule, key));
}

int QV700STcmn::Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons, bool foreground) const
{
    const std::string caption = m_strAppName.toStdString();
    return EcrMessageBox(kModule, key, caption.c_str(), icon, buttons, foreground);
}

int QV700STcmn::CheckSavePath(const QString& path)
{
    const QFileInfo info(path);
    // A card with its lock switch set is mounted read-only: nothing on it
    // can be replaced or made.
    if (IsOnReadOnlyVolume(path)) {
        Message("CRDS_ERR_PGMFILE_READONLY", ECR_ICON_EXCLAMATION);
        return 0;
    }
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
    return qv700::st::ProgramFilesChangedSince(CUserNo::GetActiveStoreNo(), m_nTimeStamp);
}

QStringList QV700STcmn::RunningEditors(int storeNo)
{
    QStringList running;
    for (const std::string& name : qv700::st::EditorLockNames())
        if (CEcrSingleInstance::IsHeld(QString::fromStdString(name)))
            running.append(QString::fromStdString(name));
    running += CEcrSingleInstance::HeldLocks(QString::fromStdString(qv700::st::DetailEditorLockPrefix(storeNo)));
    return running;
}

int QV700STcmn::EditorsClosed(int storeNo) const
{
    if (RunningEditors(storeNo).isEmpty())
        return 1;
    Message("CRDS_ERR_EDITORS_RUNNING", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OK, true);
    return 0;
}

bool QV700STcmn::HasUnsavedData() const
{
    return qv700::st::IsUnsavedWork(CUserNo::GetUserMode(), m_nState, IsModified());
}

int QV700STcmn::SavePrompt()
{
    if (!HasUnsavedData())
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
    if (!path.isEmpty() && IsOnReadOnlyVolume(path)) {
        Message("CRDS_ERR_PGMFILE_READONLY", ECR_ICON_EXCLAMATION);
        return 0;
    }
    // An empty path would make the archive library ask for a file itself.
    const bool onCard = !path.isEmpty() && !SdCardOfPath(path).isEmpty();
    const QString flushing = StepText("CRDS_STEP_FLUSHCARD");
    CProgressRunner runner(GetMainWnd());
    const int saved = runner.Run(StepText("CRDS_STEP_SAVECRP"), [&] {
        if (path.isEmpty() || CQV700cmnCrp().SaveStoreCrpFile(CUserNo::GetActiveStoreNo(), path.toStdString()) != 1)
            return 0;
        // On a card the archive must really be there before the user takes
        // the card out: the file, its folder and the card's volume are
        // flushed; a failed flush is a failed save.
        if (!onCard)
            return 1;
        runner.SetStep(flushing);
        return FlushToCard(path) ? 1 : 0;
    });
    if (!saved) {
        Message(AecrbsFileFaultKey("CRDS_ERR_SAVECRP"), ECR_ICON_STOP);
        return 0;
    }
    m_strArchivePath = path;
    qv700::st::RememberArchiveFolder(path.toStdString());
    MarkSaved();
    SetState(kStateLoaded);
    if (onCard)
        Message("CRDS_TXT_SDCARD_SAVED", ECR_ICON_INFORMATION);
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

std::string QV700STcmn::CardDefinitions()
{
    // The store the holder shows gives the model, the active store the copy
    // of its definitions.
    MODEL_EDB model{};
    const bool shown = StoreHolder().GetModelForSelectedStore(&model, 0);
    return qv700::st::CardDefinitions(shown ? &model : nullptr, CUserNo::GetActiveStoreNo(), CUserNo::GetUserMode());
}

void QV700STcmn::OnFileOpen()
{
    // In multi-store mode the archive goes into the active store's files
    // only; otherwise the whole database is started afresh.
    if (!EditorsClosed(qv700::st::OpenCheckStore(CUserNo::GetUserMode(), CUserNo::GetActiveStoreNo())))
        return;
    if (!SavePrompt())
        return;
    // Nothing is reset here: the archive library resets the working store
    // itself once the archive has proved readable, so giving up on the way
    // keeps the data the user has.
    for (;;) {
        CSdCardDlg dialog(false, GetMainWnd());
        if (dialog.exec() != QDialog::Accepted)
            return;

        QString path;
        if (dialog.GetMode() == CSdCardDlg::kModeDrive) {
            CWaitCursor wait;
            const std::string definitions = CardDefinitions();
            if (definitions.empty()) {
                // Only multi-store mode without a usable active store gets
                // here; the card dialog again would not help.
                wait.End();
                Message("CRDS_ERR_NOSTORE", ECR_ICON_STOP);
                return;
            }
            path = GetSdCardArchivePath(dialog.GetDrive(), definitions.c_str());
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
            path = ChooseArchiveToRead();
            if (path.isEmpty())
                return;
        }
        if (!PreviewOpen(path))
            return;
        CWaitCursor wait;
        if (OpenArchive(path)) {
            SetTitle(path);
            MarkSaved();
        }
        return;
    }
}

QString QV700STcmn::ChooseArchiveToRead()
{
    EcrFileRequest request;
    request.filter = GetFilterCrpAll();
    request.defaultExt = GetFilterCrpExt();
    request.initialFolder = qv700::st::LastArchiveFolder();
    std::string chosen;
    if (!GetEcrInteraction().ChooseOpenFile(request, &chosen) || chosen.empty())
        return {};
    return QString::fromStdString(chosen);
}

int QV700STcmn::PreviewOpen(const QString& path)
{
    // Nothing on this PC to replace: no store is active yet (a new database).
    const int storeNo = qv700::st::ActiveStoreOnRecord();
    if (storeNo == QV700_NO_USER)
        return 1;
    return PreviewArchiveOpen(GetMainWnd(), storeNo, path) ? 1 : 0;
}

int QV700STcmn::OpenArchive(const QString& path)
{
    m_strArchivePath.clear();
    CWaitCursor wait;
    // In multi-store mode the archive goes into the active store.
    const int storeNo = CUserNo::GetActiveStoreNo();
    CQV700cmnCrp::StoreOpen result;
    int opened = 0;
    int explained = 0;
    {
        // Counted on this thread: the runner hands the worker's messages to
        // it.
        CMessageCount count;
        COpenSteps steps(GetMainWnd());
        opened = steps.Runner().Run(StepText("CRDS_STEP_CRP_CHECK"), [&] {
            return CQV700cmnCrp().OpenStoreCrpFile(path.toStdString(), storeNo, &result) == 1;
        });
        explained = count.Count();
    }
    if (!opened) {
        wait.End();
        // A swap that could not be carried through has changed the stores:
        // they are settled now, or the program ends as at its start.
        if (CQV700cmnCrp::IsOpenInterrupted()) {
            if (!CQV700STApp::SettleInterruptedOpen())
                QCoreApplication::quit();
            return 0;
        }
        // The archive library (or its converter) has said what went wrong:
        // a second, vaguer message would only confuse.
        if (!explained)
            Message(AecrbsFileFaultKey("CRDS_ERR_OPENCRP"), ECR_ICON_STOP);
        return 0;
    }
    m_strArchivePath = path;
    qv700::st::RememberArchiveFolder(path.toStdString());

    if (!result.found || !LookUpRegModel(result.store.RegModelNo, &m_regModel)) {
        // The archive was read but no store of a known model took it: the
        // user must hear that the open did not work.
        wait.End();
        Message("CRDS_ERR_OPENCRP", ECR_ICON_STOP);
        return 0;
    }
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
    m_strArchivePath.clear();
    LookUpRegModel(modelNo, &m_regModel);
    m_oesModel = MODEL_EDB{};
    const MODEL_EDB model = m_regModel;
    CProgressRunner(GetMainWnd()).Run(StepText("CRDS_STEP_NEWDATA"), [&] {
        return qv700::st::ReinitWorkingStore(model);
    });
    SetState(kStateLoaded);
    SetTitle(QString());
    MarkSaved();
}

void QV700STcmn::MarkSaved()
{
    m_nTimeStamp = qv700::st::Now();
    qv700::st::KeepSavedWork({m_nTimeStamp, m_strArchivePath.toStdString()});
}

bool QV700STcmn::ResumeUnsavedWork()
{
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti)
        return false;
    const std::optional<qv700::st::SavedWork> kept = qv700::st::KeptSavedWork();
    if (!kept)
        return false;
    STORE_EDB store{};
    if (!CQV700edbStore().GetStoreFromStoreNo(CUserNo::GetActiveStoreNo(), &store))
        return false;
    m_nTimeStamp = kept->stamp;
    if (!IsModified() ||
        Message("CRDS_PROMPT_UNSAVED_START", ECR_ICON_QUESTION, ECR_BUTTONS_YESNO, true) != ECR_ANSWER_YES) {
        m_nTimeStamp = 0;
        return false;
    }
    // Go on with the changes: they stay unsaved, so the save prompt asks
    // before the next open or the exit.
    LookUpRegModel(store.RegModelNo, &m_regModel);
    m_strArchivePath = QString::fromStdString(kept->archivePath);
    SetState(kStateLoaded);
    SetTitle(m_strArchivePath);
    return true;
}

void QV700STcmn::OnFileSaveAs()
{
    SaveAs();
}
