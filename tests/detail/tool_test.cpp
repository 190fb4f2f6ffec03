// The detail setting tool's window on the offscreen platform: the file list,
// the context menus and their commands, Open by double click and Enter, the
// buttons' keyboard and mouse rules, Back, Help, and the program's start.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QShortcut>
#include <QShortcutEvent>
#include <filesystem>

#include "DTApp.h"
#include "DTDlg.h"
#include "DlgButton.h"
#include "QV700brc/Help.h"
#include "QV700ini/ModelSections.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "support/Keys.h"
#include "support/ModalDriver.h"
#include "support/OneStoreFixture.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"

namespace fs = std::filesystem;
using namespace qv700test;

namespace {

// Runs the detail setting tool's window in the test process and checks what a user's clicks, keys
// and menu choices lead to. The fixture starts the program on one store's data and puts a recorder
// in place of the program starter, so opening a file adds a Start holding the arguments instead of
// launching the editor. Menus are answered by a runner set on the dialog, and file dialogs and
// messages by the scripted interaction, so no test waits for a user. Tests that need other
// conditions at start derive from OneStoreTest directly and create the program themselves.
struct Start {
    QString program;
    QString commandLine;
    QString title;
    QWidget* parent = nullptr;
};

// The interaction is declared ahead of the program, so it exists before the program is constructed
// and is destroyed after it. The dialog pointer is borrowed from the program.
class DetailToolTest : public OneStoreTest {
protected:
    void SetUp() override
    {
        OneStoreTest::SetUp();
        // The base SetUp has to come first, because the program reads the store's data as it
        // starts. A failure here is fatal and keeps the test body from running on a null dialog.
        ASSERT_EQ(m_app.InitInstance({}), 1);
        m_dialog = m_app.Dialog();
        m_dialog->SetStarter([this](const QString& program, const QString& line, const QString& title, QWidget* w) {
            m_starts.push_back({program, line, title, w});
            return 1;
        });
        // The focus tests depend on this: a widget reports the keyboard focus only while its
        // window is the active one.
        m_dialog->activateWindow();
        QApplication::setActiveWindow(m_dialog);
        QApplication::processEvents();
    }

    // Looks a file up by the number stored on its item, since rows and numbers differ: file 80 is
    // in row 17. A file that is not listed is reported by number as a test failure.
    QListWidgetItem* Item(int fileNo) const
    {
        for (int i = 0; i < m_dialog->List()->count(); ++i)
            if (m_dialog->List()->item(i)->data(CQV700DTDlg::kFileNoRole).toInt() == fileNo)
                return m_dialog->List()->item(i);
        ADD_FAILURE() << "file " << fileNo << " not listed";
        return nullptr;
    }
    QPoint Centre(int fileNo) const { return m_dialog->List()->visualItemRect(Item(fileNo)).center(); }

    // The context menu of a file as "text" entries ("-" a separator, "()" a
    // disabled item); `choose` picks the item of that text.
    QStringList Menu(int fileNo, const QString& choose = QString())
    {
        QStringList shown;
        // The runner refers to this call's local variables, so a test that shows a menu without
        // this helper sets a runner of its own first.
        m_dialog->SetMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                // Separators are told apart first, because they have no text to show.
                shown << (action->isSeparator() ? "-"
                          : action->isEnabled() ? action->text()
                                                : "(" + action->text() + ")");
                if (action->text() == choose)
                    chosen = action;
            }
            return chosen;
        });
        m_dialog->ShowContextMenu(Centre(fileNo));
        return shown;
    }
    void DoubleClick(int fileNo)
    {
        QWidget* viewport = m_dialog->List()->viewport();
        const QPoint at = Centre(fileNo);
        // Sends the full sequence of a real double click. A release carries no held buttons, as
        // the button is already up by then. The viewport is the target because item views take
        // their mouse events there, and the item's centre is in its coordinates too.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
    QString MainteText(int fileNo) const { return QString::fromStdString(Mainte(fileNo).string()); }

    ScriptedInteraction m_interaction;
    CQV700DTApp m_app;
    CQV700DTDlg* m_dialog = nullptr;
    std::vector<Start> m_starts;
};

}  // namespace

TEST_F(DetailToolTest, ShowsTheStoreFilesAsIcons)
{
    QListWidget* list = m_dialog->List();
    EXPECT_EQ(m_dialog->windowTitle(), "Detail setting");
    EXPECT_EQ(m_dialog->size(), QSize(680, 480));
    // The places of the window's table (docs/detail.md): left, top, width,
    // height in the 680 x 480 client area.
    const struct {
        const char* name;
        QRect place;
    } places[] = {
        {"emblem", {12, 2, 53, 22}},  {"store", {76, 2, 588, 24}},   {"fileList", {16, 32, 648, 384}},
        {"help", {16, 428, 128, 40}}, {"back", {536, 428, 128, 40}},
    };
    for (const auto& p : places) {
        QWidget* control = Child<QWidget>(m_dialog, p.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), p.place) << p.name;
        EXPECT_TRUE(QRect(0, 0, 680, 480).contains(control->geometry())) << p.name;
    }
    EXPECT_EQ(m_dialog->Button(DTCTL_HELP), Child<QWidget>(m_dialog, "help"));
    EXPECT_EQ(m_dialog->Button(DTCTL_BACK), Child<QWidget>(m_dialog, "back"));
    EXPECT_EQ(list, Child<QWidget>(m_dialog, "fileList"));
    // Help and Back below the list, aligned with its two edges, Back the
    // mirror of Help.
    const QRect help = m_dialog->Button(DTCTL_HELP)->geometry(), back = m_dialog->Button(DTCTL_BACK)->geometry();
    EXPECT_GT(help.top(), list->geometry().bottom());
    EXPECT_EQ(help.left(), list->geometry().left());
    EXPECT_EQ(back.right(), list->geometry().right());
    EXPECT_EQ(back.top(), help.top());
    EXPECT_EQ(back.size(), help.size());
    // QRect::right() is the last column inside the rectangle, one less than left plus width. Back
    // ends at 536 + 128 - 1 = 663, and 680 - 1 - 663 = 16 is Help's left edge.
    EXPECT_EQ(680 - 1 - back.right(), help.left());
    EXPECT_EQ(m_dialog->Button(DTCTL_HELP)->GetFaceColor(), CColorButton::kHelpFace);
    EXPECT_EQ(m_dialog->Button(DTCTL_BACK)->GetFaceColor(), CColorButton::kCancelFace);
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(CMainWndCtrl::GetCurrentWndHandle(), m_dialog);

    ASSERT_EQ(list->count(), 18);
    EXPECT_EQ(list->item(0)->text(), "Departments");
    // A file is selected from the start, so Enter has something to open before any click.
    EXPECT_EQ(list->currentRow(), 0);
    QListWidgetItem* keyboard = Item(80);
    EXPECT_EQ(keyboard->text(), "Keyboard");
    EXPECT_EQ(keyboard->data(CQV700DTDlg::kNumberRole).toString(), "080");
    EXPECT_EQ(keyboard->data(CQV700DTDlg::kNameRole).toString(), "FILE080P.TXT");
    EXPECT_EQ(keyboard->data(CQV700DTDlg::kPathRole).toString(), MainteText(80));
    EXPECT_TRUE(keyboard->toolTip().contains("Type ID: 080"));
    EXPECT_TRUE(m_dialog->findChild<QLabel*>("store")->text().startsWith("Corner Shop"));
    // Every file fits without scrolling.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(17))));

    list->setCurrentRow(6);
    QApplication::processEvents();
    EXPECT_TRUE(m_dialog->grab().save(qv700test::ScreenshotPath("detail_tool.png")));
}

TEST_F(DetailToolTest, ListFollowsTheDefinitionsAtStart)
{
    // Untitled file 4 shows its file name; file 14 without a working copy is left out.
    CQV700iniPGMICONTITLE(m_model.c_str(), 1).SetValue(4, "");
    fs::remove(Mainte(14));
    // SetUp has already filled the list, so the changed title and the removed file show up only
    // after it is filled again.
    m_dialog->FillList();
    EXPECT_EQ(m_dialog->List()->count(), 17);
    EXPECT_EQ(Item(4)->text(), "FILE004P.TXT");
    for (int i = 0; i < m_dialog->List()->count(); ++i)
        EXPECT_NE(m_dialog->List()->item(i)->data(CQV700DTDlg::kFileNoRole).toInt(), 14);
}

TEST_F(DetailToolTest, ContextMenuOfEachKindOfFile)
{
    const QStringList full = {"OPEN", "-", "Write to CSV file", "Read from CSV file"};
    EXPECT_EQ(Menu(1), full);
    // Data files offer CREATE, greyed, where others offer OPEN. File 70 has no CSV commands, so
    // its separator is left out as well.
    EXPECT_EQ(Menu(70), QStringList{"(CREATE)"});
    EXPECT_EQ(Menu(80), (QStringList{"(CREATE)", "-", "Write to CSV file", "Read from CSV file"}));
    // A file without a menu: nothing is shown at all.
    bool shown = false;
    m_dialog->SetMenuRunner([&](QMenu&, const QPoint&) -> QAction* {
        shown = true;
        return nullptr;
    });
    m_dialog->ShowContextMenu(Centre(36));
    // The runner not being called is the proof that no menu was built up to the point of showing.
    EXPECT_FALSE(shown);
    // Outside any file: no menu either.
    m_dialog->ShowContextMenu(QPoint(640, 370));
    EXPECT_FALSE(shown);
    // Create has no action.
    m_dialog->List()->setCurrentItem(Item(80));
    // A data file is current, so the command has a file to act on and still starts nothing and
    // shows no message.
    m_dialog->OnCommand(DTCMD_CREATE);
    EXPECT_TRUE(m_starts.empty());
    EXPECT_TRUE(m_interaction.shown.empty());
}

TEST_F(DetailToolTest, MenuCommandsRunOnTheFileUnderTheMouse)
{
    // Open from the menu.
    Menu(2, "OPEN");
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts[0].commandLine, "\"" + MainteText(2) + "\" /LAUNCHREG");
    // Write to CSV file: the working copy as it is.
    const fs::path csv = dataRoot() / "plu.csv";
    // The answer is queued before the menu runs, because the command asks for the file name while
    // Menu is still in progress.
    m_interaction.choose(csv.string());
    Menu(2, "Write to CSV file");
    EXPECT_EQ(readFile(csv), readFile(Mainte(2)));
    // Read from CSV file, cancelled in the file dialog: the file stays.
    const std::string before = readFile(Mainte(21));
    m_interaction.chooseOpen("");
    Menu(21, "Read from CSV file");
    // Without this check an unchanged file would prove little: the command might never have
    // reached the file dialog.
    EXPECT_EQ(m_interaction.openFileRequests.size(), 1u);
    EXPECT_EQ(readFile(Mainte(21)), before);
}

TEST_F(DetailToolTest, DoubleClickOpensAllButDataFiles)
{
    DoubleClick(36);  // no context menu, still opened
    DoubleClick(80);  // a data file: nothing
    // One start for two double clicks shows that file 80 was turned away, and the command line
    // below shows that the one start belongs to file 36.
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts[0].program, "QV700DE.EXE");
    EXPECT_EQ(m_starts[0].commandLine, "\"" + MainteText(36) + "\" /LAUNCHREG");
}

TEST_F(DetailToolTest, EnterOnTheListOpensTheSelectedFile)
{
    QListWidget* list = m_dialog->List();
    list->setCurrentItem(Item(12));
    // The second key press is marked as auto-repeat, so a held Enter must not start the editor a
    // second time.
    SendKey(list, QEvent::KeyPress, Qt::Key_Return);
    SendKey(list, QEvent::KeyPress, Qt::Key_Return, true);  // auto-repeat: once only
    ASSERT_EQ(m_starts.size(), 1u);
    const Start& start = m_starts[0];
    EXPECT_EQ(start.program, "QV700DE.EXE");
    EXPECT_EQ(start.commandLine, "\"" + MainteText(12) + "\" /LAUNCHREG");
    // Splits the line the way a started process would get it, to show that the path and the switch
    // arrive as two separate arguments.
    EXPECT_EQ(QProcess::splitCommand(start.commandLine), (QStringList{MainteText(12), "/LAUNCHREG"}));
    EXPECT_EQ(start.title, "Detail setting");
    EXPECT_EQ(start.parent, m_dialog);
    EXPECT_TRUE(m_dialog->isVisible());

    // A working copy gone since the start: said so, nothing started.
    list->setCurrentItem(Item(3));
    // The list still shows the file, so the check has to happen when it is opened, not only when
    // the list is filled.
    fs::remove(Mainte(3));
    // Key_Enter is the keypad's key, where Key_Return above is the main one; both have to reach
    // the same open.
    SendKey(list, QEvent::KeyPress, Qt::Key_Enter);
    // The one start is left over from the first half of the test.
    EXPECT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_interaction.keys(), std::vector<std::string>{"CRDS_DT_FILEMISSING"});
}

TEST(DetailCommandLineSplit, APathWithQuotesAndBlanksArrivesWhole)
{
    const std::string path = "/shop \"north\"/FILE001P.TXT";
    // Inside a quoted argument splitCommand reads three quotes in a row as one literal quote. The
    // command line therefore holds /shop """north"""/FILE001P.TXT between its outer quotes, and
    // the split gives back the single ones.
    EXPECT_EQ(QProcess::splitCommand(QString::fromStdString(CDetailFiles::EditorCommandLine(path))),
              (QStringList{QString::fromStdString(path), "/LAUNCHREG"}));
}

TEST_F(DetailToolTest, EnterOnBackPressesBack)
{
    CDlgButton* back = m_dialog->Button(DTCTL_BACK);
    CDlgButton* help = m_dialog->Button(DTCTL_HELP);
    back->setFocus();
    // Arrows move between the controls.
    SendKey(back, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_TRUE(help->hasFocus());
    SendKey(help, QEvent::KeyPress, Qt::Key_Right);
    EXPECT_TRUE(back->hasFocus());

    // Enter acts like a mouse button: the press only holds Back down, and the release is what
    // leaves the window.
    SendKey(back, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(back->isDown());
    EXPECT_TRUE(m_dialog->isVisible());  // held, not yet pressed
    SendKey(back, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_FALSE(back->isDown());
    QApplication::processEvents();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // Leaving also withdraws the dialog as the current main window, which it was while open.
    EXPECT_EQ(CMainWndCtrl::GetCurrentWndHandle(), nullptr);
}

TEST_F(DetailToolTest, EnterHeldWhileTheFocusGoesPressesNothing)
{
    CDlgButton* back = m_dialog->Button(DTCTL_BACK);
    back->setFocus();
    SendKey(back, QEvent::KeyPress, Qt::Key_Return);
    m_dialog->List()->setFocus();
    // Losing the focus lifts the button, so the release that follows has no press to complete and
    // the window stays.
    EXPECT_FALSE(back->isDown());
    SendKey(back, QEvent::KeyRelease, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(DetailToolTest, TheMouseLendsTheFocusToAButton)
{
    QListWidget* list = m_dialog->List();
    CDlgButton* help = m_dialog->Button(DTCTL_HELP);
    list->setFocus();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(help, &enter);
    EXPECT_TRUE(help->hasFocus());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(help, &leave);
    // The focus goes back to the list, which held it before the mouse came, so the keyboard
    // carries on where it was.
    EXPECT_TRUE(list->hasFocus());
    // Over an inactive window the button is only marked.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(m_dialog->isActiveWindow());
    QApplication::sendEvent(help, &enter);
    EXPECT_TRUE(help->IsHoverMarked());
    // Asks the dialog for its own focus widget, because hasFocus() would be false for the list as
    // well while another window is active.
    EXPECT_EQ(m_dialog->focusWidget(), list);
    QApplication::sendEvent(help, &leave);
    EXPECT_FALSE(help->IsHoverMarked());
    // Makes the dialog active again, so that the emblem below is entered under the same conditions
    // as Help was at first.
    QApplication::setActiveWindow(m_dialog);

    // The emblem is drawn from its bitmaps by state.
    CDlgButton* emblem = m_dialog->Button(DTCTL_EMBLEM);
    EXPECT_TRUE(emblem->text().isEmpty());
    EXPECT_EQ(emblem->CurrentBitmap(), CDlgButton::kNormal);
    QApplication::sendEvent(emblem, &enter);
    EXPECT_EQ(emblem->CurrentBitmap(), CDlgButton::kFocused);
    // Pressed takes precedence over focused: the mouse is still over the emblem here.
    emblem->setDown(true);
    EXPECT_EQ(emblem->CurrentBitmap(), CDlgButton::kPressed);
    emblem->setDown(false);
    QApplication::sendEvent(emblem, &leave);
    emblem->setEnabled(false);
    EXPECT_EQ(emblem->CurrentBitmap(), CDlgButton::kDisabled);
}

TEST_F(DetailToolTest, F1AndHelpOpenTheToolManual)
{
    std::vector<std::string> opened;
    CQV700hlp::SetOpener([&](const char* path) {
        opened.push_back(path);
        return 1;
    });
    QShortcutEvent shortcut(QKeySequence(Qt::Key_F1), 0);
    // Delivers the shortcut event straight to the dialog's shortcuts, without relying on the
    // platform to translate a key press. The two openings expected below are one from here and one
    // from the Help button.
    for (QShortcut* s : m_dialog->findChildren<QShortcut*>())
        QApplication::sendEvent(s, &shortcut);
    m_dialog->Button(DTCTL_HELP)->click();
    // The opener is set on the class, not on the dialog, so it would outlive this test together
    // with its reference to the local list.
    CQV700hlp::SetOpener({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened.front().find("QV700MAN"), std::string::npos) << opened.front();
}

TEST_F(DetailToolTest, TheCloseBoxLeavesLikeBackWithCancel)
{
    m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible());
    // Back leaves with Accepted, so the result tells the two ways out apart.
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(CMainWndCtrl::GetCurrentWndHandle(), nullptr);
}

TEST_F(DetailToolTest, OneCopyAtATime)
{
    CQV700DTApp second;
    // The fixture's program is still running, so the second one gives up with 0 and creates no
    // dialog.
    EXPECT_EQ(second.InitInstance({}), 0);
    EXPECT_EQ(second.Dialog(), nullptr);
}

TEST_F(OneStoreTest, DetailToolWithoutActiveStoreShowsNoWindow)
{
    // Has to come before InitInstance, which looks for the active store as it starts.
    ASSERT_EQ(CUserNo::SetActiveUser(QV700_NO_USER, QV700_NO_USER, QV700_NO_USER), 1);
    CQV700DTApp app;
    EXPECT_EQ(app.InitInstance({}), 0);
    EXPECT_EQ(app.Dialog(), nullptr);
}

TEST_F(OneStoreTest, DetailToolMirrorsItsPlacesForRightToLeft)
{
    ScriptedInteraction interaction;
    // Set before the program starts, since the places are checked right after InitInstance with no
    // further layout step.
    ASSERT_EQ(CMdlInfo::SetConvertArabic(1), 1);
    CQV700DTApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    CQV700DTDlg* dialog = app.Dialog();
    EXPECT_TRUE(dialog->isRightToLeft());
    // A mirrored left edge is 680 - left - width: Help moves to 680 - 16 - 128 = 536 and the
    // emblem to 680 - 12 - 53 = 615. The list has 16 pixels free on both sides, so it keeps its
    // place.
    EXPECT_EQ(dialog->Button(DTCTL_HELP)->geometry(), QRect(536, 428, 128, 40));
    EXPECT_EQ(dialog->Button(DTCTL_BACK)->geometry(), QRect(16, 428, 128, 40));
    EXPECT_EQ(dialog->Button(DTCTL_EMBLEM)->geometry(), QRect(615, 2, 53, 22));
    EXPECT_EQ(Child<QWidget>(dialog, "store")->geometry(), QRect(16, 2, 588, 24));
    EXPECT_EQ(dialog->List()->geometry(), QRect(16, 32, 648, 384));
}
