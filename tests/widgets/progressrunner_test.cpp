#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "basekit/Interaction.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/RecordDbProgress.h"
#include "rdl/RecordDb.h"
#include "support/Screenshot.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;

namespace {

using ProgressRunnerTest = qv700test::DataRootTest;

QString StepText(QDialog* dialog)
{
    auto* label = dialog ? dialog->findChild<QLabel*>("stepText") : nullptr;
    return label ? label->text() : QString();
}

// What the program's thread saw of the window, read by the worker.
struct Seen {
    std::mutex lock;
    std::vector<QString> steps;  // the step texts seen while the window was up
    std::atomic<int> ticks{0};

    bool saw(const QString& step)
    {
        std::lock_guard guard(lock);
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }
};

// The worker waits for something only the program's thread can bring about.
// The bound keeps a broken runner from hanging the test; it measures nothing.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// While slow work runs on the worker, the program's own thread goes on: its
// timer fires, the window is up with the step the work named, cannot be
// closed, and the work's answer comes back.
TEST_F(ProgressRunnerTest, TheEventLoopTurnsWhileTheWorkRunsAndTheWindowNamesTheStep)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    CProgressRunner runner(&main);
    Seen seen;
    bool closeRefused = true;
    bool waitCursor = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QDialog* dialog = runner.Dialog();
        if (!dialog || !dialog->isVisible())
            return;
        // Every way of closing it is refused while the work runs.
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->reject();
        closeRefused = closeRefused && dialog->isVisible();
        waitCursor =
            waitCursor && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        std::lock_guard guard(seen.lock);
        seen.steps.push_back(StepText(dialog));
        ++seen.ticks;
    });
    timer.start(1);

    const QThread* programThread = QThread::currentThread();
    const QThread* workThread = nullptr;
    bool stepsSeen = false;
    bool shot = false;
    bool running = false;
    const int answer = runner.Run("Checking the archive...", [&] {
        workThread = QThread::currentThread();
        running = CProgressRunner::IsWorkRunning();
        stepsSeen = WaitFor([&] { return seen.saw("Checking the archive..."); });
        runner.SetStep("Copying program files...");
        stepsSeen = stepsSeen && WaitFor([&] { return seen.saw("Copying program files..."); });
        const int before = seen.ticks;
        stepsSeen = stepsSeen && WaitFor([&] { return seen.ticks >= before + 3; });
        // A picture of the window as the user sees it, taken by its thread.
        QMetaObject::invokeMethod(
            runner.Dialog(),
            [&] { shot = runner.Dialog()->grab().save(qv700test::ScreenshotPath("progress_dialog.png")); },
            Qt::BlockingQueuedConnection);
        return 42;
    });
    timer.stop();

    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(stepsSeen);
    EXPECT_NE(workThread, programThread);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(running);
    EXPECT_FALSE(CProgressRunner::IsWorkRunning());
    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(shot);
    EXPECT_GE(seen.ticks, 5);
    // Over: no window, no wait cursor.
    EXPECT_EQ(runner.Dialog(), nullptr);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Answers like a user, on whatever thread asks, and notes the thread and
// whether the progress window was in the way.
class Recorder : public IEcrInteraction {
public:
    Recorder() { SetEcrInteraction(this); }
    ~Recorder() override { SetEcrInteraction(nullptr); }

    int MessageBox(const EcrMessage& message) override
    {
        note();
        keys.push_back(message.key);
        return message.buttons == ECR_BUTTONS_YESNO ? ECR_ANSWER_YES : ECR_ANSWER_OK;
    }
    int ChooseOpenFile(const EcrFileRequest&, std::string* path) override
    {
        note();
        *path = "chosen.crp";
        return 1;
    }
    int ChooseFromList(const EcrListRequest&, int* index) override
    {
        note();
        *index = 2;
        return 1;
    }

    CProgressRunner* runner = nullptr;
    std::vector<std::string> keys;
    std::vector<const QThread*> threads;
    std::vector<bool> windowUp;

private:
    void note()
    {
        threads.push_back(QThread::currentThread());
        QDialog* dialog = runner ? runner->Dialog() : nullptr;
        windowUp.push_back(dialog && dialog->isVisible());
    }
};

// What the work asks through the interaction seam is asked by the program's
// thread, with the progress window out of the way, and the answers come back
// to the work; the window is back for the rest of the work.
TEST_F(ProgressRunnerTest, QuestionsOfTheWorkAreAskedByTheProgramsThread)
{
    Recorder ui;
    CProgressRunner runner;
    ui.runner = &runner;
    std::string path;
    int question = 0, chosen = 0, index = -1;
    bool windowBack = false;
    const int answer = runner.Run("Importing...", [&] {
        question = EcrMessageBox("Basekit", "CRDS_TEST_QUESTION", nullptr, ECR_ICON_QUESTION, ECR_BUTTONS_YESNO);
        chosen = GetEcrInteraction().ChooseOpenFile(EcrFileRequest{}, &path);
        GetEcrInteraction().ChooseFromList(EcrListRequest{}, &index);
        EcrMessageBox("Basekit", "CRDS_TEST_DONE", nullptr, ECR_ICON_INFORMATION);
        QMetaObject::invokeMethod(
            runner.Dialog(), [&] { windowBack = runner.Dialog()->isVisible(); }, Qt::BlockingQueuedConnection);
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(question, ECR_ANSWER_YES);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(path, "chosen.crp");
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(windowBack);
    EXPECT_EQ(ui.keys, (std::vector<std::string>{"CRDS_TEST_QUESTION", "CRDS_TEST_DONE"}));
    ASSERT_EQ(ui.threads.size(), 4u);
    for (size_t i = 0; i < ui.threads.size(); ++i) {
        EXPECT_EQ(ui.threads[i], QThread::currentThread()) << "request " << i;
        EXPECT_FALSE(ui.windowUp[i]) << "request " << i;
    }
    // The seam is the program's own again.
    EXPECT_EQ(&GetEcrInteraction(), &ui);
}

TEST_F(ProgressRunnerTest, AnExceptionOfTheWorkComesThroughRun)
{
    CProgressRunner runner;
    EXPECT_THROW(runner.Run("Saving...", []() -> int { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Work inside work, or work started off the program's thread, runs at once
// where it is: no second window, no second thread.
TEST_F(ProgressRunnerTest, NestedWorkRunsOnTheWorkersThread)
{
    CProgressRunner runner;
    const QThread* outer = nullptr;
    const QThread* inner = nullptr;
    QDialog* innerWindow = reinterpret_cast<QDialog*>(1);
    CProgressRunner second;
    runner.Run("Outer", [&] {
        outer = QThread::currentThread();
        return second.Run("Inner", [&] {
            inner = QThread::currentThread();
            innerWindow = second.Dialog();
            return 1;
        });
    });
    EXPECT_NE(outer, QThread::currentThread());
    EXPECT_EQ(inner, outer);
    EXPECT_EQ(innerWindow, nullptr);
}

// The record database's progress window names each step as the program
// asks, keeps the event loop turning, and cannot be closed.
TEST_F(ProgressRunnerTest, TheRecordDatabaseWindowNamesTheStepsAndStaysOpen)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    std::vector<QString> labels;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    CRecordDbStepText texts([](int done, int total) { return QStringLiteral("Step %1 of %2").arg(done).arg(total); });
    CRecordDbProgress progress;
    HAECRDB db = AecrdbCreateDBC(0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(AecrdbStartDatabase(db, AECRDB_OP_BACKUP), 1);
    EXPECT_EQ(AecrdbSetDatabaseDialog(db, 1), 1);
    EXPECT_EQ(AecrdbSetArgByString(db, "Backup folder", folder.string().c_str()), 1);
    EXPECT_EQ(AecrdbExecuteDatabase(db), 1);
    AecrdbEndDatabase(db);
    AecrdbDeleteDBC(db);
    timer.stop();
    ASSERT_NE(progress.Dialog(), nullptr);
    // An empty database: the records and the swap.
    EXPECT_EQ(progress.Dialog()->labelText(), "Step 2 of 2");
    EXPECT_GT(ticks, 0);
    progress.Dialog()->close();
    QTest::keyClick(progress.Dialog(), Qt::Key_Escape);
    EXPECT_TRUE(progress.Dialog()->isVisible());
}

// Bound to a runner, a record database operation runs as the runner's work
// and its reports, made on the worker, reach the runner's window through its
// thread: the words when they change (the general text when the program
// names none), the bar at the steps done of their total. Its own window never
// comes up.
TEST_F(ProgressRunnerTest, RecordDatabaseReportsReachTheRunnersWindow)
{
    const fs::path folder = dataRoot() / "backup";
    fs::create_directories(folder);
    struct Look {
        QString step;
        int value = 0;
        int maximum = 0;
        bool offProgramThread = false;
    };
    std::vector<Look> looks;
    // After each step named, the worker asks the window's thread what the
    // window shows: the posted changes come first.
    CProgressRunner::SetWorkHook([&](CProgressRunner& runner, bool) {
        Look look;
        look.offProgramThread = QThread::currentThread() != qApp->thread();
        QMetaObject::invokeMethod(
            runner.Dialog(),
            [&] {
                look.step = StepText(runner.Dialog());
                auto* bar = runner.Dialog()->findChild<QProgressBar*>("progressBar");
                look.value = bar->value();
                look.maximum = bar->maximum();
            },
            Qt::BlockingQueuedConnection);
        looks.push_back(look);
    });
    // An empty database: the records and the swap, reported as 0, 1 and 2
    // of 2; the first two have no words of the program.
    CRecordDbStepText texts([](int done, int total) { return done < total ? QString() : QStringLiteral("Finishing"); });
    CProgressRunner runner;
    int result = 0;
    {
        const CRecordDbProgress progress(runner);
        result = runner.Run(progress.GeneralText(), [&] {
            HAECRDB db = AecrdbCreateDBC(0);
            const int ok = db && AecrdbStartDatabase(db, AECRDB_OP_BACKUP) && AecrdbSetDatabaseDialog(db, 1) &&
                           AecrdbSetArgByString(db, "Backup folder", folder.string().c_str()) &&
                           AecrdbExecuteDatabase(db);
            AecrdbEndDatabase(db);
            AecrdbDeleteDBC(db);
            return ok;
        });
        EXPECT_EQ(progress.Dialog(), nullptr);
        ASSERT_EQ(looks.size(), 2u);
        EXPECT_EQ(looks[0].step, progress.GeneralText());
        EXPECT_FALSE(progress.GeneralText().isEmpty());
    }
    CProgressRunner::SetWorkHook({});
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(fs::exists(folder / "QV700.db"));
    EXPECT_TRUE(looks[0].offProgramThread);
    EXPECT_EQ(looks[1].step, "Finishing");
    EXPECT_EQ(looks[1].value, 2);
    EXPECT_EQ(looks[1].maximum, 2);
}

}  // namespace
