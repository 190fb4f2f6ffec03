// mkshots: pictures of the suite's windows for the tool manual, taken by the
// build from the real windows on a demo store, so that the manual never shows
// a window as it used to be. Needs no display and touches no data or setting
// of the user.
//
//   mkshots [--fonts <folder>] <folder> <name>.png...
//
// Writes each named picture into <folder> (an unknown name is an error). The
// demo store lives in a temporary data root made for the run and removed at
// its end; every window is opened as the program opens it, drawn offscreen,
// grabbed and closed without writing anything (checked: the store's program
// files must be unchanged afterwards). With --fonts only the fonts of that
// folder are seen (the DejaVu fonts: the same pictures on every machine).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QStyleFactory>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App.h"
#include "CompareDlg.h"
#include "DTApp.h"
#include "DTDlg.h"
#include "DetailApp.h"
#include "DetailDlg.h"
#include "GPApp.h"
#include "HistoryDlg.h"
#include "ImgListDlg.h"
#include "ItemApp.h"
#include "ListDlg.h"
#include "MainFrame.h"
#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbModel.h"
#include "QV700brc/EdbStore.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700crp/Crp.h"
#include "QV700csv/FileListDlg.h"
#include "QV700txt/PgmFile.h"
#include "StoreSettingsDlg.h"
#include "TaxApp.h"
#include "TaxTableDlg.h"
#include "basekit/PgmHandle.h"
#include "basekit/widgets/AppIcon.h"
#include "basekit/widgets/QtInteraction.h"
#include "rdl/BasePath.h"
#include "rdl/IniReg.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmChange.h"
#include "rdl/PgmHistory.h"
#include "rdl/UserNo.h"

namespace fs = std::filesystem;

namespace {

// A run that takes longer than this hangs: it is ended with a message.
constexpr auto kWatchdog = std::chrono::minutes(5);
// How long a modal dialog may take to come up (looks of 10 ms).
constexpr int kModalLooks = 3000;

std::vector<std::string> g_failures;
class CShotInteraction;
// The run's interaction object; programs that install their own get it back.
CShotInteraction* g_interaction = nullptr;

void Fail(const std::string& what)
{
    g_failures.push_back(what);
}

// Messages the windows would show: none is expected on the demo store, so
// each one is a failure, answered without a window (Cancel / No / OK).
// Everything else (the CSV file list) is the real Qt dialog.
class CShotInteraction : public CQtInteraction {
public:
    int MessageBox(const EcrMessage& message) override
    {
        Fail("message " + message.key + ": " + message.text);
        if (message.buttons == ECR_BUTTONS_OKCANCEL || message.buttons == ECR_BUTTONS_YESNOCANCEL)
            return ECR_ANSWER_CANCEL;
        return message.buttons == ECR_BUTTONS_YESNO ? ECR_ANSWER_NO : ECR_ANSWER_OK;
    }
};

// Ends a hung run (a dialog nobody closes, a loop): the build then fails
// instead of waiting for ever. The temporary root goes with it.
class CWatchdog {
public:
    explicit CWatchdog(fs::path root) : m_root(std::move(root))
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, kWatchdog, [this] { return m_stopped; })) {
                std::fprintf(stderr, "mkshots: the windows did not finish within %d minutes\n",
                             static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(kWatchdog).count()));
                std::error_code ec;
                fs::remove_all(m_root, ec);
                std::_Exit(1);
            }
        });
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    fs::path m_root;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stopped = false;
    std::thread m_thread;
};

// Lets the window lay itself out and paint (and run what it starts with a
// zero timer, such as the logo list's first preview).
void Settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The grabbed window under a plain title band (the desktop draws the real
// one, which a grab does not hold): icon and title, a thin frame around it.
QImage Framed(QWidget* window)
{
    const QImage client = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    font.setBold(true);
    const int band = 26;
    QImage image(client.width() + 2, client.height() + band + 1, QImage::Format_RGB32);
    image.fill(QColor(112, 118, 136));
    QPainter p(&image);
    p.fillRect(QRect(1, 1, client.width(), band - 1), QColor(222, 226, 236));
    const QIcon icon = window->windowIcon();
    int x = 8;
    if (!icon.isNull()) {
        p.drawPixmap(x, 1 + (band - 1 - 16) / 2, icon.pixmap(16, 16));
        x += 22;
    }
    p.setFont(font);
    p.setPen(QColor(32, 36, 48));
    p.drawText(QRect(x, 1, client.width() - x - 8, band - 1), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight, client.width() - x - 8));
    p.drawImage(1, band, client);
    return image;
}

class CShooter {
public:
    explicit CShooter(QDir out) : m_out(std::move(out)) {}

    // Grabs the shown window into the picture `name`.
    bool Save(QWidget* window, const QString& name)
    {
        if (!window || !window->isVisible()) {
            Fail(name.toStdString() + ": the window is not shown");
            return false;
        }
        Settle();
        QSaveFile file(m_out.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !Framed(window).save(&file, "PNG") || !file.commit()) {
            Fail("cannot write " + m_out.filePath(name).toStdString());
            return false;
        }
        return true;
    }

    // Runs `open`, which shows the modal dialog of the object name `dialogName`
    // and waits for it; once it is up, `prepare` runs on it, the picture is
    // taken and the dialog is cancelled, so `open` comes back.
    bool SaveModal(const char* dialogName, const QString& name, const std::function<void()>& open,
                   const std::function<void(QDialog*)>& prepare = {})
    {
        bool saved = false;
        bool seen = false;
        int looks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog) {
                if (++looks >= kModalLooks) {
                    timer.stop();
                    Fail(name.toStdString() + ": no dialog came up");
                }
                return;
            }
            timer.stop();
            seen = true;
            if (dialog->objectName() != QLatin1String(dialogName)) {
                Fail(name.toStdString() + ": another dialog came up (" + dialog->objectName().toStdString() + " \"" +
                     dialog->windowTitle().toStdString() + "\")");
            } else {
                if (prepare)
                    prepare(dialog);
                saved = Save(dialog, name);
            }
            Cancel(dialog);
        });
        timer.start();
        open();
        timer.stop();
        if (!seen && looks < kModalLooks)
            Fail(name.toStdString() + ": the dialog did not stay up");
        return saved;
    }

private:
    // As the user leaves it: its Cancel button when it has one.
    static void Cancel(QDialog* dialog)
    {
        if (auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("cancel")); cancel && cancel->isEnabled())
            cancel->click();
        if (dialog->isVisible())
            dialog->reject();
    }

    QDir m_out;
};

// The demo store: store 1 of the default register model in the branch
// "Town Centre", its shipped programming in MAINTE, active, and marked as
// opened from an archive, so that the launcher shows the data loaded.
bool MakeDemoStore()
{
    MODEL_EDB model{};
    if (!CQV700edbModel().GetModelFromModelNo(CMdlInfo::GetDefaultActionECRId(), &model)) {
        Fail("the default register model is not in the model information");
        return false;
    }
    const auto copy = [](char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); };
    BRANCH_EDB branch{};
    branch.BranchNo = 1;
    copy(branch.BranchName, sizeof branch.BranchName, "Town Centre");
    copy(branch.Update, sizeof branch.Update, "202601050900");
    STORE_EDB store{};
    store.StoreNo = 1;
    copy(store.StoreName, sizeof store.StoreName, "Demo Store");
    copy(store.Clerk, sizeof store.Clerk, "Manager");
    copy(store.Comment, sizeof store.Comment, "Demo data");
    store.BranchNo = 1;
    store.RegModelNo = model.ModelNo;
    store.RegSelType = '0';
    copy(store.ChangeBusinessDay, sizeof store.ChangeBusinessDay, "0000");
    copy(store.Update, sizeof store.Update, "202601050900");
    store.ReadedData = '1';
    // The store's history starts as the launcher's would.
    AecrbsSetChangeProgram("QV700ST");
    CPgmChangeScope created(LoadLangTextWith("Basekit", "CRDS_HISTORY_DESC_CREATE", {"1"}));
    if (CQV700edbBranch().AddBranch(branch) != 1 ||
        CQV700iniReg(model.ModelIndentName, 1, 0).CopyDefaultIniFileToDbIniFile(0) != 1 ||
        CQV700edbStore().AddStore(store) != 1 || CQV700txtPgmFile(1).CopyPgmFileDefaultToMainte(-1, 1) != 1 ||
        CUserNo::SetActiveUser(1, 1, QV700_NO_USER) != 1) {
        Fail("the demo store cannot be made");
        return false;
    }
    return true;
}

// A value of a record of the demo store, as an editor writes it.
bool SetDemoNumber(int file, int item, int record, uint32_t value)
{
    CPgmHandle handle;
    tagPGMITEMFINDDATA find{};
    return CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&handle, 0) == 1 &&
           handle.GetPGMItemFindData(&find, file, item, record) == 1 &&
           handle.SetPGMItem(&find, record, &value, 4) == 1;
}

// The archive the preview of an open compares the demo store with.
fs::path g_demoArchive;

// A short history for the History window: a price raised in the item
// editor, the archive saved then, a clerk's code changed with a note in the
// detail editor, and everything brought back to the store as created, so
// that the other pictures show the shipped programming as ever.
bool MakeDemoHistory(const fs::path& root)
{
    bool made = true;
    AecrbsSetChangeProgram("QV700PR");
    made = made && SetDemoNumber(2, 2, 3, 199);  // Butter 250g: 1.39 -> 1.99
    g_demoArchive = root / "Demo Store.crp";
    made = made && CQV700cmnCrp().SaveStoreCrpFile(1, g_demoArchive.string()) == 1;
    AecrbsSetChangeProgram("QV700DE");
    {
        CPgmChangeScope noted("", "New code for the supervisor");
        made = made && SetDemoNumber(20, 2, 2, 4711);
    }
    AecrbsSetChangeProgram("QV700ST");
    std::vector<PgmHistoryEntry> entries;
    std::vector<PgmHistoryFile> files;
    made = made && AecrbsHistoryList(1, &entries) == 1 && !entries.empty() &&
           AecrbsHistoryRestore(entries.front().id, 0, &files) == 1;
    if (!made)
        Fail("the demo store's history cannot be made");
    return made;
}

fs::path MainteFolder()
{
    char path[QV700_PATH_BUF] = {};
    CQV700txtPgmFile(1).GetMaintePath(path, 0);
    return fs::path(path);
}

QString MainteFile(int fileNo)
{
    char path[QV700_PATH_BUF] = {};
    CQV700txtPgmFile(1).CreateMainteFullPath(fileNo, path);
    return QString::fromStdString(path);
}

// The store's program files, name and contents.
std::map<std::string, std::string> Programming()
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(MainteFolder(), ec)) {
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly))
            files[entry.path().filename().string()] = file.readAll().toStdString();
    }
    return files;
}

// What a program's start answered; a program that ended at once is a failure.
bool Started(int started, const QString& name, const char* program)
{
    if (!started)
        Fail(name.toStdString() + ": " + program + " did not start");
    return started != 0;
}

// The pictures, by name, each as the program opens its window.
using Shot = std::function<void(CShooter&, const QString& name)>;

const std::map<QString, Shot>& Shots()
{
    static const std::map<QString, Shot> shots = {
        {"launcher.png",
         [](CShooter& shooter, const QString& name) {
             CQV700STApp launcher;
             if (!Started(launcher.InitInstance(), name, "the launcher"))
                 return;
             // The launcher installed the real message boxes.
             SetEcrInteraction(g_interaction);
             shooter.Save(launcher.GetMainFrame(), name);
         }},
        {"store-settings.png",
         [](CShooter& shooter, const QString& name) {
             shooter.SaveModal("storeSettingsDialog", name, [] {
                 CStoreSettingsDlg dialog(CStoreSettingsDlg::ModeModify, 1, 0);
                 dialog.DoModal();
             });
         }},
        {"plu-list.png",
         [](CShooter& shooter, const QString& name) {
             CItemEditorApp editor;
             if (Started(editor.InitInstance({"/P"}), name, "the item editor"))
                 shooter.Save(editor.ListDlg(), name);
         }},
        {"plu-record.png",
         [](CShooter& shooter, const QString& name) {
             CItemEditorApp editor;
             if (!Started(editor.InitInstance({"/P"}), name, "the item editor"))
                 return;
             editor.ListDlg()->View()->selectRow(0);
             shooter.SaveModal("tabDialog", name, [&] { editor.ListDlg()->OnChange(); });
         }},
        {"tax-table.png",
         [](CShooter& shooter, const QString& name) {
             CTaxTableApp editor;
             if (Started(editor.InitInstance({"/T"}), name, "the tax table editor"))
                 shooter.Save(editor.Dialog(), name);
         }},
        {"logo-list.png",
         [](CShooter& shooter, const QString& name) {
             CQV700GPApp editor;
             if (Started(editor.InitInstance({"/GP"}), name, "the logo editor"))
                 shooter.Save(editor.Dialog(), name);
         }},
        {"logo-picture.png",
         [](CShooter& shooter, const QString& name) {
             CQV700GPApp editor;
             if (!Started(editor.InitInstance({"/GP"}), name, "the logo editor"))
                 return;
             Settle();  // the first preview, which the picture dialog starts from
             shooter.SaveModal("CImgEditDlg", name, [&] { editor.Dialog()->OnModify(); });
         }},
        {"detail-tool.png",
         [](CShooter& shooter, const QString& name) {
             CQV700DTApp tool;
             if (!Started(tool.InitInstance({}), name, "the detail setting tool"))
                 return;
             tool.Dialog()->SetStarter([](const QString&, const QString&, const QString&, QWidget*) { return 0; });
             shooter.Save(tool.Dialog(), name);
         }},
        {"detail-editor.png",
         [](CShooter& shooter, const QString& name) {
             // As the detail setting tool starts it on the clerks' file.
             CDetailEditorApp editor(QStringLiteral("QV700DE"));
             if (Started(editor.InitInstance({MainteFile(20), QStringLiteral("/LAUNCHREG")}), name,
                         "the detail editor"))
                 shooter.Save(editor.Dialog(), name);
         }},
        {"history.png",
         [](CShooter& shooter, const QString& name) {
             shooter.SaveModal(
                 "historyDialog", name,
                 [] {
                     CHistoryDlg dialog(1, {});
                     dialog.exec();
                 },
                 [](QDialog* dialog) {
                     // The price raised in the item editor, field by field.
                     if (auto* entries = dialog->findChild<QTreeWidget*>(QStringLiteral("entries"));
                         entries && entries->topLevelItemCount() > 2)
                         entries->setCurrentItem(entries->topLevelItem(2));
                 });
         }},
        {"open-preview.png",
         [](CShooter& shooter, const QString& name) {
             const QString archive = QString::fromStdString(g_demoArchive.string());
             const qv700::st::ArchiveComparison comparison =
                 qv700::st::CompareStoreWithArchive(1, g_demoArchive.string());
             if (!comparison.compared)
                 Fail(name.toStdString() + ": " + comparison.reason);
             shooter.SaveModal(
                 "compareDialog", name,
                 [&] {
                     CCompareDlg dialog(CCompareDlg::ModePreview, 1, archive, comparison);
                     dialog.exec();
                 },
                 [](QDialog* dialog) {
                     if (auto* details = dialog->findChild<QAbstractButton*>(QStringLiteral("details")))
                         details->click();
                 });
         }},
        {"csv-file-list.png",
         [](CShooter& shooter, const QString& name) {
             shooter.SaveModal(
                 "", name,
                 [] {
                     CFileListDlg list(CFileListDlg::ModeExport, 1, 0);
                     list.DoModal();
                 },
                 [](QDialog* dialog) {
                     if (auto* items = dialog->findChild<QListWidget*>(QStringLiteral("items"));
                         items && items->count() > 1)
                         items->setCurrentRow(1);
                 });
         }},
    };
    return shots;
}

// Only the fonts of `folder`, rendered alike everywhere; fontconfig keeps its
// cache in the temporary root.
bool UseFonts(const fs::path& root, const QString& folder)
{
    const fs::path config = root / "fonts.conf";
    QFile file(QString::fromStdString(config.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString cache = QString::fromStdString((root / "fontcache").string());
    QString text = QStringLiteral(
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n")
                       .arg(folder.toHtmlEscaped(), cache.toHtmlEscaped());
    // A family of none of the three kinds falls back to sans-serif, as the
    // system's own configuration does.
    text += QStringLiteral(
        "  <match target=\"pattern\">\n"
        "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>\n"
        "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>\n"
        "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>\n"
        "    <edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit>\n"
        "  </match>\n");
    const std::pair<const char*, const char*> aliases[] = {
        {"sans-serif", "DejaVu Sans"}, {"sans", "DejaVu Sans"},           {"Sans Serif", "DejaVu Sans"},
        {"serif", "DejaVu Serif"},     {"monospace", "DejaVu Sans Mono"}, {"mono", "DejaVu Sans Mono"}};
    for (const auto& [family, font] : aliases)
        text += QStringLiteral("  <alias><family>%1</family><prefer><family>%2</family></prefer></alias>\n")
                    .arg(QLatin1String(family), QLatin1String(font));
    text += QStringLiteral(
        "  <match target=\"font\">\n"
        "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
        "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
        "  </match>\n</fontconfig>\n");
    if (file.write(text.toUtf8()) < 0 || !file.flush())
        return false;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(QString::fromStdString(config.string())));
    return true;
}

// The environment of the run: offscreen, the temporary root for data and
// settings, nothing of the user's desktop (scaling, style, theme, locale).
void PrepareEnvironment(const fs::path& root)
{
    const auto set = [&](const char* name, const fs::path& folder) {
        fs::create_directories(folder);
        qputenv(name, QFile::encodeName(QString::fromStdString(folder.string())));
    };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME",
                             "QT_QPA_FONTDIR", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    set("QV700_DATA_DIR", root / "data");
    set("XDG_CONFIG_HOME", root / "config");
    set("XDG_DATA_HOME", root / "share");
    set("XDG_CACHE_HOME", root / "cache");
    set("XDG_RUNTIME_DIR", root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

// The offscreen platform's note that it cannot pass size hints on is no news.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        std::abort();
}

int Usage()
{
    std::fprintf(stderr, "usage: mkshots [--fonts <folder>] <folder> <name>.png...\n       pictures:");
    for (const auto& [name, shot] : Shots())
        std::fprintf(stderr, " %s", name.toUtf8().constData());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QString fonts;
    int at = 1;
    if (at + 1 < argc && std::strcmp(argv[at], "--fonts") == 0) {
        fonts = QFile::decodeName(argv[at + 1]);
        at += 2;
    }
    if (argc - at < 2)
        return Usage();
    const QDir out(QFile::decodeName(argv[at]));
    QStringList names;
    for (int i = at + 1; i < argc; ++i) {
        names << QFile::decodeName(argv[i]);
        if (!Shots().count(names.back())) {
            std::fprintf(stderr, "mkshots: no window is known for the picture %s\n", argv[i]);
            return Usage();
        }
    }
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "mkshots: cannot create %s\n", argv[at]);
        return 1;
    }

    std::string pattern = (fs::temp_directory_path() / "qv700-shots-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "mkshots: cannot create a temporary folder\n");
        return 1;
    }
    const fs::path root = pattern;
    const QString workingFolder = QDir::currentPath();
    int result = 0;
    {
        CWatchdog watchdog(root);
        qInstallMessageHandler(QuietMessages);
        PrepareEnvironment(root);
        if (!fonts.isEmpty() && !UseFonts(root, fonts))
            Fail("cannot write the font configuration");
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication app(qtArgc, qtArgv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setWindowIcon(GetEcrAppIcon());
        const QString config = QString::fromStdString((root / "config").string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        if (!fonts.isEmpty() && QFontDatabase::families().isEmpty())
            Fail("no font found in " + fonts.toStdString());

        CShotInteraction interaction;
        g_interaction = &interaction;
        SetEcrInteraction(&interaction);
        if (MakeDemoStore() && MakeDemoHistory(root)) {
            const auto before = Programming();
            CShooter shooter(out);
            for (const QString& name : names) {
                Shots().at(name)(shooter, name);
                SetEcrInteraction(&interaction);
                QDir::setCurrent(workingFolder);  // the logo editor enters the database folder
                Settle();
            }
            if (Programming() != before)
                Fail("a window changed the store's program files");
        }
        SetEcrInteraction(nullptr);
        g_interaction = nullptr;
        for (const std::string& failure : g_failures)
            std::fprintf(stderr, "mkshots: %s\n", failure.c_str());
        result = g_failures.empty() ? 0 : 1;
    }
    QDir::setCurrent(workingFolder);
    std::error_code ec;
    fs::remove_all(root, ec);
    return result;
}
