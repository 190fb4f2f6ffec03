#include "Commands.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "CompareDlg.h"
#include "ConfigDlg.h"
#include "HistoryDlg.h"
#include "ManyStoresDlg.h"
#include "OptionDlg.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/SelectStore.h"
#include "QV700brc/SysMainte.h"
#include "QV700crp/CmnCsv.h"
#include "QV700csv/CsvExport.h"
#include "StCmn.h"
#include "WorkState.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/RecordDbProgress.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/UserNo.h"

namespace {

// The steps of the store database's backup, restore and clear in words. The
// record database reports steps done of a total: a backup copies the
// records, then each store folder, then puts the backup in place; a restore
// copies each store folder of the backup, then swaps the copies in; a clear
// moves each store folder aside, then clears the records.
enum class DbWork { Backup, Restore, Clear };

CRecordDbProgress::StepText DbStepText(DbWork work)
{
    QString first, each, last;
    switch (work) {
        case DbWork::Backup:
            first = QV700STcmn::StepText("CRDS_STEP_BACKUP_RECORDS");
            each = QV700STcmn::StepText("CRDS_STEP_BACKUP_FILES");
            last = QV700STcmn::StepText("CRDS_STEP_BACKUP_FINISH");
            break;
        case DbWork::Restore:
            each = first = QV700STcmn::StepText("CRDS_STEP_RESTORE_FILES");
            last = QV700STcmn::StepText("CRDS_STEP_RESTORE_FINISH");
            break;
        case DbWork::Clear:
            each = first = QV700STcmn::StepText("CRDS_STEP_INIT_FILES");
            last = QV700STcmn::StepText("CRDS_STEP_INIT_RECORDS");
            break;
    }
    return [first, each, last](int done, int total) {
        if (done >= total - 1)
            return last;
        return done == 0 ? first : each;
    };
}

}  // namespace

void StoreChangeFollowUp(QV700STcmn& view, bool toHolder)
{
    const qv700::st::ActiveStoreView active = qv700::st::ReadActiveStore();
    if (toHolder)
        view.StoreHolder().ChangeSelectedStore(active.branchNo, active.storeNo, active.modelNo);
    view.TellStoreBar(active.branchNo, active.storeNo, active.modelNo);
    view.SetState(active.state);
}

void RunOptionCommand(QV700STcmn& view)
{
    QWidget* mainWnd = view.GetMainWnd();
    COptionDlg dialog(mainWnd);
    if (dialog.exec() != QDialog::Accepted || !dialog.IsDataFolderChanged() || !mainWnd)
        return;
    // The database moved: the launcher closes once this command is over, and
    // starts again on the new folder.
    QPointer<QWidget> target(mainWnd);
    QTimer::singleShot(0, mainWnd, [target] {
        if (target)
            target->close();
    });
}

void RunHistoryCommand(QV700STcmn& view)
{
    const int storeNo = qv700::st::ActiveStoreOnRecord();
    if (storeNo == QV700_NO_USER)
        return;
    // A restore changes the store's files as an open would: not under an
    // editor that has them open.
    const int checked = qv700::st::OpenCheckStore(CUserNo::GetUserMode(), storeNo);
    CHistoryDlg dialog(
        storeNo, [&view, checked] { return view.EditorsClosed(checked) == 1; }, view.GetMainWnd());
    dialog.exec();
}

void RunCompareCommand(QV700STcmn& view)
{
    const int storeNo = qv700::st::ActiveStoreOnRecord();
    if (storeNo == QV700_NO_USER)
        return;
    const QString path = QV700STcmn::ChooseArchiveToRead();
    if (!path.isEmpty())
        ShowArchiveComparison(view.GetMainWnd(), storeNo, path);
}

namespace {

// The code page an 8-bit price list is read in: that of the active store's
// model (a list in UTF-8 is read as such whatever the store).
std::string ListCodePage(int storeNo)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!CQV700edbStore().GetStoreFromStoreNo(storeNo, &store) ||
        !CQV700edbModel().GetModelFromModelNo(store.RegModelNo, &model))
        return {};
    const char* codePage = CMdlInfo::GetCodePage(model.ModelNo);
    return codePage ? codePage : "";
}

}  // namespace

void RunPricesCommand(QV700STcmn& view)
{
    const int storeNo = qv700::st::ActiveStoreOnRecord();
    if (storeNo == QV700_NO_USER || !qv700::st::ManyStoresCommandsShown())
        return;
    EcrFileRequest request;
    request.filter = "CSV File (*.CSV)|*.CSV";
    request.defaultExt = "csv";
    std::string path;
    if (!GetEcrInteraction().ChooseOpenFile(request, &path) || path.empty())
        return;
    qv700::crp::PriceList list;
    std::string reason;
    if (!qv700::crp::ReadPriceList(path, ListCodePage(storeNo), &list, &reason)) {
        EcrMessage message;
        message.module = "QV700ST";
        message.key = "CRDS_MANY_LIST_UNREADABLE";
        message.text = LoadLangTextWith("QV700ST", "CRDS_MANY_LIST_UNREADABLE", {path, reason});
        message.caption = LoadLangText("QV700ST", "CRDD_DIALOG_MANY_PRICES");
        message.icon = ECR_ICON_STOP;
        GetEcrInteraction().MessageBox(message);
        return;
    }
    CManyStoresDlg dialog(CManyStoresDlg::ModePrices, storeNo, list, view.GetMainWnd());
    // The files change on disk, store by store; the view's state stays (the
    // editors read the files when they start).
    dialog.exec();
}

void RunCopySettingsCommand(QV700STcmn& view)
{
    const int storeNo = qv700::st::ActiveStoreOnRecord();
    if (storeNo == QV700_NO_USER || !qv700::st::ManyStoresCommandsShown())
        return;
    CManyStoresDlg dialog(CManyStoresDlg::ModeCopy, storeNo, {}, view.GetMainWnd());
    dialog.exec();
}

void RunConfigurationCommand(QV700STcmn& view)
{
    int branch = QV700_NO_USER, store = QV700_NO_USER, model = -1;
    view.StoreHolder().GetSelectedStore(branch, store, model, nullptr);
    CConfigDlg dialog(store, view.GetMainWnd());
    dialog.DoModal();
    if (store != QV700_NO_USER) {
        // The active store stays; its details may have changed.
        StoreChangeFollowUp(view, true);
        return;
    }
    // No store was active: the store last shown becomes active. Its number
    // counts as the table position here (store n at position n-1), as the
    // stores of a new database are numbered in table order.
    const int current = dialog.GetCurrentStoreNo();
    if (current == QV700_NO_USER)
        return;
    qv700::st::ActivateStoreAt(current - 1);
    StoreChangeFollowUp(view, true);
}

void RunSelectStoreCommand(QV700STcmn& view)
{
    STORE_EDB first{};
    int model = CQV700edbStore().GetStoreFromIndex(0, &first) ? first.RegModelNo : 0;
    int branch = QV700_NO_USER, store = QV700_NO_USER, third = QV700_NO_USER;
    CUserNo::GetActiveUser(&branch, &store, &third);
    const int multi = CUserNo::GetUserMode() == CUserNo::UserModeMulti ? 1 : 0;
    if (!view.StoreHolder().SelectStore(branch, store, model, multi, 0, 0, 0))
        return;
    view.TellStoreBar(branch, store, model);
    CUserNo::SetActiveUser(branch, store, QV700_NO_USER);
    view.SetState(qv700::st::StateOfStoreNo(store));
}

void RunSystemInitCommand(QV700STcmn& view)
{
    if (!view.EditorsClosed())
        return;
    const CRecordDbStepText steps(DbStepText(DbWork::Clear));
    if (!CQV700mntSysMainte(view.GetMainWnd()).ExecuteSystemInit())
        return;
    // Also after a failed clear: what is left is not trusted as loaded data.
    view.StoreHolder().ChangeSelectedStore(QV700_NO_USER, QV700_NO_USER, -1);
    view.TellStoreBar(QV700_NO_USER, QV700_NO_USER, -1);
    view.SetState(QV700STcmn::kStateNoData);
}

void RunSystemBackupCommand(QV700STcmn& view)
{
    const CRecordDbStepText steps(DbStepText(DbWork::Backup));
    CQV700mntSysMainte(view.GetMainWnd()).ExecuteSystemBackup();
}

void RunSystemRestoreCommand(QV700STcmn& view)
{
    if (!view.EditorsClosed())
        return;
    const CRecordDbStepText steps(DbStepText(DbWork::Restore));
    if (!CQV700mntSysMainte(view.GetMainWnd()).ExecuteSystemRestore())
        return;
    // The restore made the restored database's first store active.
    StoreChangeFollowUp(view, true);
}

void RunCsvImportCommand(QV700STcmn& view)
{
    // The import reports by itself; the launcher's state does not change.
    // Its questions (file list, file, range) are asked by the window's
    // thread while the import waits.
    const int storeNo = CUserNo::GetActiveStoreNo();
    CProgressRunner(view.GetMainWnd()).Run(QV700STcmn::StepText("CRDS_STEP_CSVIMPORT"), [storeNo] {
        return CQV700cmnCsv(-1, storeNo, nullptr, 0).ImportExecute();
    });
}

void RunCsvExportCommand(QV700STcmn& /*view*/)
{
    CQV700csvExport::ForStore(CUserNo::GetActiveStoreNo(), -1, 0).ExportExecute();
}
