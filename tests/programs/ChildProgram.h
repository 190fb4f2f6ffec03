#pragma once
// Runs qv700child (a stand-in for a second program of the suite) while this
// test program keeps its own event loop turning, so the child's requests to
// this program's windows get their answers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <functional>

#include "basekit/widgets/ExecuteProcess.h"

namespace qv700test {

// Turns the event loop until `done`; false when the child hangs (the bound is
// far above any normal run and only ends a broken test).
inline bool spinUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline QString childPath()
{
    return CExecuteProcess::ProgramPath(QStringLiteral("qv700child"));
}

class ChildProgram {
public:
    explicit ChildProgram(const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(childPath(), arguments);
    }
    ~ChildProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The child's next line on standard output ("" when it ended first).
    QByteArray line()
    {
        spinUntil([this]() { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
        return m_process.readLine().trimmed();
    }
    // Sends a line to the child's standard input.
    void tell(const QByteArray& text = QByteArray())
    {
        m_process.write(text + '\n');
        m_process.waitForBytesWritten();
    }
    // Waits for the end; the exit code, -1 after a crash or a hang.
    int finish()
    {
        if (!spinUntil([this]() { return m_process.state() == QProcess::NotRunning; }))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    qint64 pid() const { return m_process.processId(); }
    // Ends the child at once, as a crash would: it cleans nothing up.
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

}  // namespace qv700test
