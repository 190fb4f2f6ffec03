/*
 * Checks window registration and bring-to-front requests, both from inside this process and from a
 * real child process. The fixture owns two windows, and most tests begin by registering one,
 * minimising it and activating the other, so that a later activation is visible as a change.
 * Requests from a child are answered only while this program's event loop turns, which is why the
 * tests wait through line(), finish() and spinUntil() instead of blocking. Registration is reached
 * through static calls and outlives a single test, so it is cleared after each one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocalSocket>
#include <QWidget>

#include "ChildProgram.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "support/TestDataRoot.h"

namespace {

using qv700test::ChildProgram;

// This test program plays the launcher: its main window is registered as the
// launcher's window, minimised, and another window is in front.
class MainWndCtrlTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        other.setWindowTitle("other");
        other.show();
        main.setWindowTitle("launcher");
        main.show();
    }
    void TearDown() override
    {
        // The widgets are destroyed with the fixture, after this runs; without the reset the next
        // test would start with pointers to dead windows.
        CMainWndCtrl::SetMainWndHandle(nullptr);
        CMainWndCtrl::SetCurrentWndHandle(nullptr);
    }

    void registerMinimisedLauncher()
    {
        ASSERT_EQ(CMainWndCtrl::SetMainWndHandle(&main), 1);
        ASSERT_EQ(CMainWndCtrl::SetCurrentWndHandle(&main), 1);
        main.showMinimized();
        other.activateWindow();
        // Activation arrives through the event loop, so wait until the other window really is
        // active; otherwise a later check could pass on the old state.
        qv700test::spinUntil([this]() { return QApplication::activeWindow() == &other; });
    }

    bool launcherInFront()
    {
        // The wait's result is not used: after a timeout the line below tests the same condition
        // again and returns false.
        qv700test::spinUntil([this]() { return QApplication::activeWindow() == &main; });
        return !main.isMinimized() && main.isVisible() && QApplication::activeWindow() == &main;
    }

    QWidget other;
    QWidget main;
};

TEST_F(MainWndCtrlTest, WithNothingRegisteredNothingComesForward)
{
    EXPECT_EQ(CMainWndCtrl::BringMainWndToFront(), 0);
    EXPECT_EQ(CMainWndCtrl::BringCurrentWndToFront(), 0);
    EXPECT_EQ(CMainWndCtrl::GetMainWndHandle(), nullptr);
}

TEST_F(MainWndCtrlTest, TheLaunchersOwnRequestRestoresAndActivatesItsWindow)
{
    registerMinimisedLauncher();
    EXPECT_EQ(CMainWndCtrl::GetMainWndHandle(), &main);
    EXPECT_EQ(CMainWndCtrl::BringMainWndToFront(), 1);
    EXPECT_TRUE(launcherInFront());
}

TEST_F(MainWndCtrlTest, AnotherProgramBringsTheLaunchersWindowForward)
{
    registerMinimisedLauncher();
    ChildProgram editor({"front", "main"});
    EXPECT_EQ(editor.line(), "1");
    EXPECT_EQ(editor.finish(), 0);
    EXPECT_TRUE(launcherInFront());
}

TEST_F(MainWndCtrlTest, TheCurrentWindowOfAnotherProgramComesForwardThenTheLauncherAgain)
{
    registerMinimisedLauncher();
    ChildProgram editor({"window"});
    // The child prints this after registering its window, so the request below cannot run too
    // early. The 1 is the result of its SetCurrentWndHandle call.
    ASSERT_EQ(editor.line(), "ready 1");
    EXPECT_EQ(CMainWndCtrl::BringCurrentWndToFront(), 1);
    EXPECT_EQ(editor.line(), "restored");
    EXPECT_TRUE(main.isMinimized());

    // The editor closes and clears its registration: the launcher is the
    // window in front again.
    editor.tell();
    // The child clears its registration just before it exits, so waiting for the exit guarantees
    // that the next request comes after the clearing.
    ASSERT_EQ(editor.finish(), 0);
    EXPECT_EQ(CMainWndCtrl::BringCurrentWndToFront(), 1);
    EXPECT_TRUE(launcherInFront());
}

TEST_F(MainWndCtrlTest, ACrashedEditorLeavesTheLauncherToComeForward)
{
    registerMinimisedLauncher();
    ChildProgram editor({"window"});
    ASSERT_EQ(editor.line(), "ready 1");
    // Killed here, the child never reaches its own clearing call, unlike in the test above.
    editor.crash();
    EXPECT_EQ(CMainWndCtrl::BringCurrentWndToFront(), 1);
    EXPECT_TRUE(launcherInFront());
}

TEST_F(MainWndCtrlTest, AClearedOrForeignRegistrationIsNotReached)
{
    registerMinimisedLauncher();
    // Programs of another data root do not see this launcher.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QV700_DATA_DIR", QString::fromStdString((dataRoot() / "other root").string()));
    ChildProgram foreign({"front", "main"}, environment);
    EXPECT_EQ(foreign.line(), "0");
    // The child exits with 1 when its answer is 0, and with 0 otherwise.
    EXPECT_EQ(foreign.finish(), 1);

    CMainWndCtrl::SetMainWndHandle(nullptr);
    ChildProgram editor({"front", "main"});
    EXPECT_EQ(editor.line(), "0");
    EXPECT_EQ(editor.finish(), 1);
    EXPECT_TRUE(main.isMinimized());
}

TEST_F(MainWndCtrlTest, ALongDataRootStillReachesTheLauncher)
{
    // Too long for a socket path: the server takes a short name instead.
    const std::string longRoot = (dataRoot() / std::string(120, 'd')).string();
    // Set before registering and before the child starts: the child copies the environment at its
    // start, so both sides work under the same long root.
    qv700test::ScopedEnv root("QV700_DATA_DIR", longRoot);
    EXPECT_TRUE(CMainWndCtrl::ServerName().startsWith("qv700-"));
    registerMinimisedLauncher();
    ChildProgram editor({"front", "main"});
    EXPECT_EQ(editor.line(), "1");
    EXPECT_EQ(editor.finish(), 0);
    EXPECT_TRUE(launcherInFront());
}

TEST_F(MainWndCtrlTest, ARequestOutsideTheProtocolIsAnsweredErrAndChangesNothing)
{
    registerMinimisedLauncher();
    QLocalSocket socket;
    socket.connectToServer(CMainWndCtrl::ServerName());
    ASSERT_TRUE(qv700test::spinUntil([&]() { return socket.state() == QLocalSocket::ConnectedState; }));
    socket.write("QV700WND 2 MAIN\n");
    ASSERT_TRUE(qv700test::spinUntil([&]() { return socket.canReadLine(); }));
    EXPECT_EQ(socket.readLine(), "ERR\n");
    EXPECT_TRUE(main.isMinimized());
}

}  // namespace
