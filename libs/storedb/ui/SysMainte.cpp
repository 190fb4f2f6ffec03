/*
 * Shows the dialogs for backing up, restoring and clearing the database, and runs the chosen
 * operation. Each Execute method opens one modal dialog; its OK button leads to accept(), which
 * checks the folder where one is needed, asks for confirmation and hands the job to RunOperation.
 * That runs the job on a worker thread while the progress window is shown, and a message then
 * reports the outcome. The Execute methods return 1 once the user has confirmed and the job has
 * run, even when it failed, and 0 when the dialog was cancelled.
 */
#include "QV700brc/SysMainte.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "DialogParts.h"
#include "QV700brc/MntSysInit.h"
#include "SysMainteDlg.h"
#include "basekit/Interaction.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/RecordDbProgress.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/RecordDb.h"
#include "rdl/UserNo.h"

namespace qv700brc {

namespace {

// The folder text without surrounding blanks, whole: a text longer than the
// remembered folder can hold is refused when OK is pressed, never cut, as a
// cut text would name another folder.
std::string FolderText(const QString& text)
{
    // The result is UTF-8, so its size counts bytes: a letter such as "é" counts as two.
    return text.trimmed().toStdString();
}

// False for a missing path, for a plain file and for a path that cannot be examined. With the
// error code passed in, a failed check does not throw.
bool IsFolder(const std::string& folder)
{
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(folder), ec);
}

}  // namespace

CSysMainteDlg::CSysMainteDlg(Kind kind, bool connectInfo, CQV700mntSysMainte& owner, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_connectInfo(connectInfo), m_owner(owner)
{
    const char* title = "CRDS_SYSTEMINIT_TITLE";
    const char* message = "CRDS_SYSTEMINIT_MSG1";
    if (kind == Backup) {
        title = "CRDS_SYSTEMBACKUP_TITLE";
        message = "CRDS_SYSTEMBACKUP_MSG1";
        setObjectName("systemBackupDialog");
    } else if (kind == Restore) {
        title = "CRDS_SYSTEMRESTORE_TITLE";
        message = "CRDS_SYSTEMRESTORE_MSG1";
        setObjectName("systemRestoreDialog");
    } else {
        setObjectName("systemInitDialog");
    }
    setWindowTitle(title);
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    setWindowIcon(icon);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName("picture");
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(icon.pixmap(size, size));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(message, this);
    text->setObjectName("message");
    text->setWordWrap(true);
    top->addWidget(picture);
    top->addWidget(text, 1);
    layout->addLayout(top);

    // Init has no folder row, so m_pFolder stays null there; OnBrowse and AcceptFolderOperation
    // run only for the other two kinds.
    if (kind != Init) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel("CRDC_STATIC_FOLDER", this);
        label->setObjectName("folderLabel");
        m_pFolder = new QLineEdit(this);
        m_pFolder->setObjectName("folder");
        label->setBuddy(m_pFolder);
        auto* browse = new QPushButton("CRDC_BUTTON_BROWSE", this);
        browse->setObjectName("browse");
        // Enter on the browse button belongs to OK, not to the browser.
        browse->setAutoDefault(false);
        row->addWidget(label);
        row->addWidget(m_pFolder, 1);
        row->addWidget(browse);
        layout->addLayout(row);
        connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

        char remembered[QV700_PATH_BUF] = {};
        if (CBasePath::GetBackupFolder(remembered) && remembered[0])
            m_pFolder->setText(QString::fromStdString(remembered));
    }
    AddButtonRow(*this, *layout, "CRDS_LABEL_OK", "CRDS_LABEL_CANCEL", &m_pOk, &m_pCancel);
    // The texts set above are keys, so this comes after the last widget has been added.
    PrepareEcrWindow(kModule, this);
    setMinimumWidth(420);
}

void CSysMainteDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which is masked out so that it counts
    // as plain Enter. Enter with Shift, Ctrl or Alt goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        (focusWidget() == m_pCancel ? m_pCancel : m_pOk)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSysMainteDlg::OnBrowse()
{
    // The typed text is where the browser starts, and the same string receives the choice. When
    // the browser is cancelled, the field keeps its text as typed.
    std::string folder = FolderText(m_pFolder->text());
    if (m_owner.ChooseFolder(this, windowTitle().toStdString(), &folder))
        m_pFolder->setText(QString::fromStdString(folder));
}

// Returns the user's answer, which callers compare with the ECR_ANSWER values.
int CSysMainteDlg::Message(const char* key, const std::string& caption, int icon, int buttons, bool foreground)
{
    return EcrMessageBox(kModule, key, caption.c_str(), static_cast<EcrMsgIcon>(icon),
                         static_cast<EcrMsgButtons>(buttons), foreground);
}

bool CSysMainteDlg::RunOperation(int code, const std::string& folder)
{
    // The operation runs on the runner's worker, with a connection of its
    // own: this thread only turns the event loop meanwhile, and the record
    // database's reports go to the runner's window. Texts are looked up here,
    // before the work starts.
    CProgressRunner runner(this);
    // Refers to the runner, so it is declared after it and destroyed before it.
    const CRecordDbProgress progress(runner);
    return runner.Run(progress.GeneralText(),
                      [&] { return CQV700mntSysInit::RunDatabaseJob(code, folder, 1, nullptr); }) == 1;
}

// Replaces QDialog's own accept, so OK does not close the dialog by itself. The two methods called
// here close it through QDialog::accept() or reject(), or leave it open for another try.
void CSysMainteDlg::accept()
{
    if (m_kind == Init)
        AcceptInit();
    else
        AcceptFolderOperation();
}

// A folder that is refused only ends this method: the dialog stays open with the text in place.
// The checks go from cheap to lasting, so a folder is created only after its text has passed the
// empty and length checks.
void CSysMainteDlg::AcceptFolderOperation()
{
    const bool restore = m_kind == Restore;
    const std::string caption = Text(restore ? "CRDS_SYSTEMRESTORE" : "CRDS_SYSTEMBACKUP");
    const std::string folder = FolderText(m_pFolder->text());
    if (folder.empty()) {
        Message("CRDS_SELECTFOLDER", caption, ECR_ICON_INFORMATION, ECR_BUTTONS_OK, true);
        return;
    }
    // A text of exactly QV700_MAX_PATH bytes is still accepted; one byte more is refused.
    if (folder.size() > static_cast<size_t>(QV700_MAX_PATH)) {
        Message("CRDS_FOLDERTOOLONG", caption, ECR_ICON_STOP, ECR_BUTTONS_OK, true);
        return;
    }
    if (!IsFolder(folder)) {
        // A restore needs a folder that is already there, whereas a backup may offer to create
        // one.
        if (restore) {
            Message("CRDS_DOESNTEXISTFOLDER", caption, ECR_ICON_INFORMATION, ECR_BUTTONS_OK, true);
            return;
        }
        if (Message("CRDS_FOLDERNOEXIST", caption, ECR_ICON_QUESTION, ECR_BUTTONS_YESNO, true) != ECR_ANSWER_YES) {
            Message("CRDS_CHANGEFOLDER", caption, ECR_ICON_INFORMATION, ECR_BUTTONS_OK, true);
            return;
        }
        if (!AecrbsMakeDirectory(folder.c_str())) {
            Message("CRDS_CANTCREATEFOLDER", caption, ECR_ICON_STOP, ECR_BUTTONS_OK, true);
            return;
        }
    }
    if (Message(restore ? "CRDS_SYSTEMRESTORE_MSG2" : "CRDS_SYSTEMBACKUP_MSG2", windowTitle().toStdString(),
                ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL, true) != ECR_ANSWER_OK) {
        // Declining here closes the whole dialog, unlike the folder checks above. A folder created
        // a moment ago remains.
        reject();
        return;
    }
    // The connection-information jobs also keep the folder, but they leave the active store as it
    // is.
    int code = m_connectInfo ? AECRDB_OP_CONNINFO_BACKUP : AECRDB_OP_BACKUP;
    if (restore)
        code = m_connectInfo ? AECRDB_OP_CONNINFO_RESTORE : AECRDB_OP_RESTORE;
    // The job keeps the folder and, after a restore, makes the first store
    // active.
    if (RunOperation(code, folder)) {
        Message("CRDS_NORMALEND", caption, ECR_ICON_INFORMATION, ECR_BUTTONS_OK, true);
    } else {
        Message("CRDS_ERROREND_REBOOT", caption, ECR_ICON_STOP, ECR_BUTTONS_OK, true);
    }
    // Once confirmed, the dialog's work is done either way.
    QDialog::accept();
}

// Clearing takes no folder, so the job gets an empty one and sets no folder argument. When it
// succeeds, the job also resets the active user, as no store is left.
void CSysMainteDlg::AcceptInit()
{
    if (Message("CRDS_SYSTEMINIT_MSG2", windowTitle().toStdString(), ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL,
                false) != ECR_ANSWER_OK) {
        reject();
        return;
    }
    const std::string caption = Text("CRDS_SYSTEMALLCLEAR");
    if (RunOperation(AECRDB_OP_CLEAR, {})) {
        Message("CRDS_NORMALEND", caption, ECR_ICON_INFORMATION, ECR_BUTTONS_OK, false);
    } else {
        Message("CRDS_ERROREND_REBOOT", caption, ECR_ICON_STOP, ECR_BUTTONS_OK, false);
    }
    // Calls the base class by name, since a plain accept() would come back here and ask again.
    QDialog::accept();
}

}  // namespace qv700brc

using qv700brc::CSysMainteDlg;

CQV700mntSysMainte::~CQV700mntSysMainte() = default;

int CQV700mntSysMainte::RunFolderDialog(bool restore, bool connectInfo)
{
    // Without a parent of its own, the dialog belongs to whichever window is active. The owner is
    // passed along because the dialog calls its ChooseFolder when browsing.
    CSysMainteDlg dialog(restore ? CSysMainteDlg::Restore : CSysMainteDlg::Backup, connectInfo, *this,
                         m_parent ? m_parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int CQV700mntSysMainte::ExecuteSystemBackup()
{
    return RunFolderDialog(false, false);
}

int CQV700mntSysMainte::ExecuteSystemRestore()
{
    return RunFolderDialog(true, false);
}

int CQV700mntSysMainte::ExecuteConnectInfoBackup()
{
    return RunFolderDialog(false, true);
}

int CQV700mntSysMainte::ExecuteConnectInfoRestore()
{
    return RunFolderDialog(true, true);
}

int CQV700mntSysMainte::ExecuteSystemInit()
{
    // There is no connection-information variant of clearing, so that flag is false.
    CSysMainteDlg dialog(CSysMainteDlg::Init, false, *this, m_parent ? m_parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// The folder is both the starting point and the result; it is changed only when 1 is returned.
int CQV700mntSysMainte::ChooseFolder(QWidget* parent, const std::string& title, std::string* folder)
{
    if (!folder)
        return 0;
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, QString::fromStdString(title), QString::fromStdString(*folder), QFileDialog::ShowDirsOnly);
    // An empty string means the user cancelled.
    if (chosen.isEmpty())
        return 0;
    *folder = QDir::toNativeSeparators(chosen).toStdString();
    return 1;
}
