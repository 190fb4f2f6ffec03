#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <utility>

#include "ChildProgram.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/MainWndCtrl.h"
#include "support/TestDataRoot.h"

namespace {

using qv700test::ChildProgram;

class SingleInstanceTest : public qv700test::DataRootTest {};

TEST_F(SingleInstanceTest, ALockIsHeldRefusedAndGivenBack)
{
    // Held by pointer so that the test can destroy it midway and see the lock given back.
    auto first = std::make_unique<CEcrSingleInstance>("QV700PR");
    EXPECT_EQ(first->IsFirstInstance(), 1);
    EXPECT_EQ(first->AlreadyRunning(), 0);
    const QString file = CEcrSingleInstance::LockFilePath("QV700PR");
    EXPECT_EQ(QFileInfo(file).fileName(), "QV700ST_LAUNCHREGQV700PR.lock");
    // Compares the folders themselves, not their spelling, so a link or another form of the same
    // path still matches.
    EXPECT_TRUE(std::filesystem::equivalent(QFileInfo(file).absolutePath().toStdString(), dataRoot() / "TEMP"));
    EXPECT_TRUE(QFileInfo::exists(file));

    CEcrSingleInstance second("QV700PR");
    EXPECT_EQ(second.IsFirstInstance(), 0);
    EXPECT_EQ(second.AlreadyRunning(), 1);
    // Every program has its own lock.
    CEcrSingleInstance other("QV700TX");
    EXPECT_EQ(other.IsFirstInstance(), 1);

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
    CEcrSingleInstance third("QV700PR");
    EXPECT_EQ(third.IsFirstInstance(), 1);
    // Release() gives the lock up while the object lives on; the temporary in the next line can
    // then take it, and drops it again at the end of the statement.
    third.Release();
    EXPECT_EQ(CEcrSingleInstance("QV700PR").IsFirstInstance(), 1);
}

TEST_F(SingleInstanceTest, ANameOutsideFileNameCharactersStillLocks)
{
    // Slash, space and colon each become an underscore: "a/b c:d" gives a_b_c_d.
    EXPECT_EQ(QFileInfo(CEcrSingleInstance::LockFilePath("a/b c:d")).fileName(), "QV700ST_LAUNCHREGa_b_c_d.lock");
    CEcrSingleInstance odd("a/b c:d");
    EXPECT_EQ(odd.IsFirstInstance(), 1);
    EXPECT_EQ(CEcrSingleInstance("a/b c:d").AlreadyRunning(), 1);
}

TEST_F(SingleInstanceTest, ASecondStartOfAProgramIsRefusedWhileTheFirstRuns)
{
    ChildProgram first({"lock", "QV700PR"});
    ASSERT_EQ(first.line(), "locked");
    EXPECT_EQ(CEcrSingleInstance("QV700PR").AlreadyRunning(), 1);

    ChildProgram second({"lock", "QV700PR"});
    EXPECT_EQ(second.line(), "refused 0");  // no window to bring forward
    EXPECT_EQ(second.finish(), 3);

    // The line ends the child's wait, and its lock object is destroyed on the way out, so the name
    // is free once finish() returns.
    first.tell();
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(CEcrSingleInstance("QV700PR").IsFirstInstance(), 1);
}

TEST_F(SingleInstanceTest, TheLockOfACrashedProgramIsTakenOver)
{
    ChildProgram crashed({"lock", "QV700GP"});
    ASSERT_EQ(crashed.line(), "locked");
    crashed.crash();
    // The file left behind shows that the next instance takes over an abandoned lock and does not
    // simply find none.
    ASSERT_TRUE(QFileInfo::exists(CEcrSingleInstance::LockFilePath("QV700GP")));
    CEcrSingleInstance next("QV700GP");
    EXPECT_EQ(next.IsFirstInstance(), 1);
}

// A killed program's lock file may name a process number that a running
// program has since been given: the lock is free all the same, and the file
// goes at the next start.
TEST_F(SingleInstanceTest, AKilledProgramsLockIsFreeWhateverProcessHasItsNumber)
{
    ChildProgram killed({"lock", "QV700PR"});
    ASSERT_EQ(killed.line(), "locked");
    killed.crash();
    ChildProgram running({"lock", "QV700TX"});
    ASSERT_EQ(running.line(), "locked");

    // The file names the running program as its holder, in the form a
    // process-number lock file has: number, program name, host, boot.
    const QString file = CEcrSingleInstance::LockFilePath("QV700PR");
    const QString model = QString::fromStdString((dataRoot() / "model.lock").string());
    {
        QLockFile made(model);
        ASSERT_TRUE(made.tryLock(0));
        QFile read(model);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = read.readAll().split('\n');
        ASSERT_GE(lines.size(), 2);
        lines[0] = QByteArray::number(running.pid());
        lines[1] = "qv700child";
        QFile write(file);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly | QIODevice::Truncate));
        write.write(lines.join('\n'));
    }

    EXPECT_EQ(CEcrSingleInstance::IsHeld("QV700PR"), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    auto next = std::make_unique<CEcrSingleInstance>("QV700PR");
    EXPECT_EQ(next->IsFirstInstance(), 1);
    EXPECT_EQ(CEcrSingleInstance::IsHeld("QV700PR"), 1);
    next.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
    running.tell();
    EXPECT_EQ(running.finish(), 0);
}

// The window socket of a killed program is removed when the next program
// opens its own; a running program's socket stays.
TEST_F(SingleInstanceTest, AKilledProgramsWindowSocketIsRemovedAtTheNextStart)
{
    const QDir temp(QString::fromStdString((dataRoot() / "TEMP").string()));
    const auto sockets = [&temp]() {
        QStringList found;
        for (const QString& name : temp.entryList({"QV700WND_*"}, QDir::System | QDir::Files))
            if (name != "QV700WND_MAIN" && name != "QV700WND_CURRENT")
                found.append(name);
        return found;
    };
    ChildProgram killed({"window"});
    ASSERT_EQ(killed.line(), "ready 1");
    const QString killedSocket = "QV700WND_" + QString::number(killed.pid());
    killed.crash();
    ASSERT_EQ(sockets(), QStringList{killedSocket});
    ChildProgram running({"window"});
    ASSERT_EQ(running.line(), "ready 1");
    const QString runningSocket = "QV700WND_" + QString::number(running.pid());
    EXPECT_EQ(sockets(), QStringList{runningSocket});

    QWidget window;
    ASSERT_EQ(CMainWndCtrl::SetMainWndHandle(&window), 1);
    EXPECT_TRUE(sockets().contains(runningSocket));
    CMainWndCtrl::SetMainWndHandle(nullptr);
    running.tell();
    EXPECT_EQ(running.finish(), 0);
}

TEST_F(SingleInstanceTest, ProgramsOfAnotherDataRootDoNotMeet)
{
    CEcrSingleInstance mine("QV700PR");
    ASSERT_EQ(mine.IsFirstInstance(), 1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes the root for the child alone, so the same name leads to two different lock files.
    environment.insert("QV700_DATA_DIR", QString::fromStdString((dataRoot() / "other root").string()));
    ChildProgram elsewhere({"lock", "QV700PR"}, environment);
    EXPECT_EQ(elsewhere.line(), "locked");
    elsewhere.tell();
    EXPECT_EQ(elsewhere.finish(), 0);
}

// Another program asks whether an editor runs: by name, or by the start of
// the name (every detail editor of one store). A query takes no lock.
TEST_F(SingleInstanceTest, HeldLocksAreFoundByNameAndByPrefix)
{
    ChildProgram editor({"lock", "QV700DE_1_R20"});
    ASSERT_EQ(editor.line(), "locked");
    ChildProgram crashed({"lock", "QV700DE_2_R5"});
    ASSERT_EQ(crashed.line(), "locked");
    crashed.crash();
    // Held by this process, so the queries below must count its own locks as well as the child's.
    CEcrSingleInstance mine("QV700DE_1_O3");
    CEcrSingleInstance other("QV700PR");

    // QV700DE_1_R2 is only the beginning of the held QV700DE_1_R20 and must give 0, because IsHeld
    // compares whole names. QV700DE_2_R5 gives 0 because its holder was killed.
    const std::pair<const char*, int> names[] = {
        {"QV700DE_1_R20", 1}, {"QV700DE_1_O3", 1}, {"QV700PR", 1},
        {"QV700DE_2_R5", 0},  {"QV700TX", 0},      {"QV700DE_1_R2", 0},
    };
    for (const auto& [name, held] : names)
        EXPECT_EQ(CEcrSingleInstance::IsHeld(name), held) << name;
    // The lists are compared in order: O3 comes before R20 although R20 was locked first.
    EXPECT_EQ(CEcrSingleInstance::HeldLocks("QV700DE_"), (QStringList{"QV700DE_1_O3", "QV700DE_1_R20"}));
    EXPECT_EQ(CEcrSingleInstance::HeldLocks("QV700DE_1_"), (QStringList{"QV700DE_1_O3", "QV700DE_1_R20"}));
    EXPECT_TRUE(CEcrSingleInstance::HeldLocks("QV700DE_2_").isEmpty());
    // The crashed program's lock was cleared on the way.
    EXPECT_FALSE(QFileInfo::exists(CEcrSingleInstance::LockFilePath("QV700DE_2_R5")));

    // The holder still has its lock; once it ends, nothing is held.
    EXPECT_EQ(CEcrSingleInstance("QV700DE_1_R20").AlreadyRunning(), 1);
    editor.tell();
    EXPECT_EQ(editor.finish(), 0);
    EXPECT_EQ(CEcrSingleInstance::IsHeld("QV700DE_1_R20"), 0);
    EXPECT_EQ(CEcrSingleInstance::HeldLocks("QV700DE_"), QStringList{"QV700DE_1_O3"});
}

TEST_F(SingleInstanceTest, ASecondLauncherBringsTheFirstForwardAndEnds)
{
    // The running launcher: its lock and its window, now minimised.
    CEcrSingleInstance launcher("QV700ST");
    ASSERT_EQ(launcher.IsFirstInstance(), 1);
    QWidget window;
    window.show();
    ASSERT_EQ(CMainWndCtrl::SetMainWndHandle(&window), 1);
    // The refused child asks for the current window, not the main one, so this registration is the
    // one it reaches.
    ASSERT_EQ(CMainWndCtrl::SetCurrentWndHandle(&window), 1);
    window.showMinimized();

    ChildProgram second({"lock", "QV700ST"});
    // The 1 is this process's answer to the child's request, given while line() turns the event
    // loop.
    EXPECT_EQ(second.line(), "refused 1");
    EXPECT_EQ(second.finish(), 3);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
