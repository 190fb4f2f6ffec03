// A stand-in for a second program of the suite, started by the tests of
// tests/programs. It works in the data root it inherits (QV700_DATA_DIR) and
// reports on standard output, one line per event:
//
//   qv700child args FILE ARG...   writes ARG... to FILE as a JSON array
//   qv700child lock NAME          takes the single-instance lock of NAME:
//                                 "locked", then holds it until a line (or
//                                 the end) arrives on standard input; when
//                                 another program holds it, brings the
//                                 current window forward as the launcher
//                                 does, prints "refused <answer>", exits 3
//   qv700child front main|current asks for that window, prints the answer,
//                                 exits 0 when it was brought forward
//   qv700child window             registers a minimised window as the current
//                                 one, prints "ready <answer>", "restored"
//                                 when another program brings it forward,
//                                 and ends at a line on standard input

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "basekit/widgets/EcrSingleInstance.h"
#include "basekit/widgets/MainWndCtrl.h"

namespace {

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int writeArguments(const QStringList& args)
{
    if (args.isEmpty())
        return 2;
    QSaveFile file(args.first());
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QJsonDocument(QJsonArray::fromStringList(args.mid(1))).toJson());
    return file.commit() ? 0 : 2;
}

int holdLock(const QString& name)
{
    CEcrSingleInstance instance(name);
    if (instance.AlreadyRunning()) {
        say("refused " + QByteArray::number(CMainWndCtrl::BringCurrentWndToFront()));
        return 3;
    }
    if (!instance.IsFirstInstance()) {
        say("failed");
        return 4;
    }
    say("locked");
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

int front(const QString& which)
{
    const int done =
        which == QLatin1String("main") ? CMainWndCtrl::BringMainWndToFront() : CMainWndCtrl::BringCurrentWndToFront();
    say(QByteArray::number(done));
    return done ? 0 : 1;
}

// Reports when the window comes back from being minimised.
class RestoreWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && window && !window->isMinimized())
            say("restored");
        return false;
    }
};

int currentWindow(QApplication& app)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("child"));
    window.resize(200, 100);
    window.showMinimized();
    RestoreWatch watch;
    window.installEventFilter(&watch);
    say("ready " + QByteArray::number(CMainWndCtrl::SetCurrentWndHandle(&window)));
    std::thread input([&app]() {
        std::string line;
        std::getline(std::cin, line);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    input.join();
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("args"))
        return writeArguments(args.mid(1));
    if (mode == QLatin1String("lock"))
        return holdLock(args.value(1));
    if (mode == QLatin1String("front"))
        return front(args.value(1));
    if (mode == QLatin1String("window"))
        return currentWindow(app);
    return 2;
}
