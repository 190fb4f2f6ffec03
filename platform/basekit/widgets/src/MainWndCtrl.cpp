#include "basekit/widgets/MainWndCtrl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include "rdl/BasePath.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

constexpr char kMainSlot[] = "QV700WND_MAIN";
constexpr char kCurrentSlot[] = "QV700WND_CURRENT";
constexpr char kRequestHead[] = "QV700WND 1 ";
constexpr char kMainWhat[] = "MAIN";
constexpr char kCurrentWhat[] = "CURRENT";
// Requests and answers are one short line; anything longer is not ours.
constexpr qint64 kMaxLine = 64;
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
constexpr qsizetype kMaxSocketPath = 90;

struct Channel {
    QPointer<QWidget> main;
    QPointer<QWidget> current;
    // Owned by the application object, so it goes before Qt does.
    QPointer<QLocalServer> server;
};

Channel& channel()
{
    static Channel c;
    return c;
}

QString slotPath(const char* slot)
{
    char path[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(path) || !AecrbsAddPath(path, slot))
        return QString();
    return QString::fromStdString(path);
}

QString readSlot(const char* slot)
{
    QFile file(slotPath(slot));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(kMaxLine).trimmed());
}

int writeSlot(const char* slot, const QString& serverName)
{
    const QString path = slotPath(slot);
    const QByteArray line = serverName.toUtf8() + '\n';
    return !path.isEmpty() &&
           AecrbsWriteFileAtomic(path.toStdString().c_str(), line.constData(), static_cast<size_t>(line.size()));
}

// Another program may have taken the slot meanwhile; its entry stays.
void clearSlotIfOurs(const char* slot)
{
    if (readSlot(slot) == CMainWndCtrl::ServerName())
        QFile::remove(slotPath(slot));
}

QWidget* windowFor(const QByteArray& what)
{
    if (what == kMainWhat)
        return channel().main;
    if (what == kCurrentWhat)
        return channel().current;
    return nullptr;
}

void serve(QLocalSocket* socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A caller that never sends its line does not keep the socket.
    QTimer::singleShot(kAnswerMs, socket, [socket]() { socket->abort(); });
    auto answer = [socket]() {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kMaxLine + 1).trimmed();
        const QByteArray head(kRequestHead);
        QByteArray reply = "ERR\n";
        QPointer<QWidget> window;
        if (line.startsWith(head)) {
            const QByteArray what = line.mid(head.size());
            if (what == kMainWhat || what == kCurrentWhat) {
                window = windowFor(what);
                reply = window ? "OK\n" : "NONE\n";
            }
        }
        socket->write(reply);
        socket->flush();
        socket->disconnectFromServer();
        if (window)
            CMainWndCtrl::BringToFront(window);
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, answer);
    // The line may have come before the connection above.
    answer();
}

#if !defined(_WIN32)
// Removes the window sockets (QV700WND_<process id> beside the slots) that
// nobody listens on: left behind by programs that were killed. A socket of a
// running program accepts the connection and is left alone.
void removeDeadSockets(const QString& own)
{
    const QFileInfo ownInfo(own);
    if (!ownInfo.isAbsolute())
        return;  // a name outside the temporary folder: nothing of ours there
    const QDir folder = ownInfo.absoluteDir();
    const QString head = QStringLiteral("QV700WND_");
    for (const QString& name : folder.entryList({head + QLatin1Char('*')}, QDir::System | QDir::Hidden)) {
        bool number = false;
        name.mid(head.size()).toULongLong(&number);
        if (!number || name == ownInfo.fileName())
            continue;
        const QString path = folder.filePath(name);
        std::error_code ec;
        if (!std::filesystem::is_socket(QFile::encodeName(path).toStdString(), ec))
            continue;
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectMs)) {
            probe.abort();
            continue;
        }
        if (probe.error() == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(path);
    }
}
#endif

bool ensureServer()
{
    Channel& c = channel();
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = CMainWndCtrl::ServerName();
    if (!app || name.isEmpty())
        return false;
    if (c.server && c.server->isListening() && c.server->serverName() == name)
        return true;
    // The data root changed (a test's new root): the old name is no longer
    // looked for.
    delete c.server.data();
#if !defined(_WIN32)
    removeDeadSockets(name);
#endif
    auto* server = new QLocalServer(app);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // Left behind by a crashed program that had our process id.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return false;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server]() {
        while (QLocalSocket* socket = server->nextPendingConnection())
            serve(socket);
    });
    c.server = server;
    return true;
}

int setSlot(QPointer<QWidget>& local, const char* slot, QWidget* window)
{
    local = window;
    if (!window) {
        clearSlotIfOurs(slot);
        return 1;
    }
    return ensureServer() && writeSlot(slot, CMainWndCtrl::ServerName()) ? 1 : 0;
}

// Asks the program named in `slot` to bring its window of `what` forward.
int ask(const char* slot, const char* what)
{
    const QString name = readSlot(slot);
    if (name.isEmpty())
        return 0;
    if (name == CMainWndCtrl::ServerName()) {
        // Our own window: no round trip (it would wait on our own thread).
        QWidget* window = windowFor(what);
        if (!window)
            return 0;
        CMainWndCtrl::BringToFront(window);
        return 1;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs))
        return 0;
#if defined(_WIN32)
    // The asking program is the one in front; it lets the other take over.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    socket.write(QByteArray(kRequestHead) + what + '\n');
    if (!socket.waitForBytesWritten(kConnectMs))
        return 0;
    QDeadlineTimer deadline(kAnswerMs);
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= kMaxLine) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        reply += socket.readAll();
    }
    return reply.trimmed() == "OK" ? 1 : 0;
}

}  // namespace

int CMainWndCtrl::SetMainWndHandle(QWidget* window)
{
    return setSlot(channel().main, kMainSlot, window);
}

int CMainWndCtrl::SetCurrentWndHandle(QWidget* window)
{
    return setSlot(channel().current, kCurrentSlot, window);
}

QWidget* CMainWndCtrl::GetMainWndHandle()
{
    return channel().main;
}

QWidget* CMainWndCtrl::GetCurrentWndHandle()
{
    return channel().current;
}

int CMainWndCtrl::BringMainWndToFront()
{
    return ask(kMainSlot, kMainWhat);
}

int CMainWndCtrl::BringCurrentWndToFront()
{
    return ask(kCurrentSlot, kCurrentWhat) || ask(kMainSlot, kMainWhat) ? 1 : 0;
}

void CMainWndCtrl::BringToFront(QWidget* window)
{
    if (!window)
        return;
    QWidget* top = window->window();
    // Restores the state before minimising (maximised stays maximised).
    if (top->isMinimized())
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}

QString CMainWndCtrl::ServerName()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
#if !defined(_WIN32)
    // Beside the slot files, so the socket goes with its data root. A Unix
    // socket path holds about 100 bytes, and the server binds a few more
    // characters first before it renames the socket into place.
    char temp[QV700_PATH_BUF] = {};
    if (CBasePath::GetLocalTemporaryPath(temp)) {
        const QString path = QDir(QString::fromStdString(temp)).filePath(QLatin1String("QV700WND_") + pid);
        if (path.toUtf8().size() <= kMaxSocketPath)
            return path;
    }
#endif
    char root[QV700_PATH_BUF] = {};
    if (!CBasePath::GetAppDataRootPath(root))
        return QString();
    const QFileInfo info(QString::fromStdString(root));
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(info.absoluteFilePath());
#if defined(_WIN32)
    key = key.toLower();  // one folder, however it is spelt
#endif
    // A short name in the system's place for local servers; the hash keeps
    // the data roots apart.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QLatin1String("qv700-") + QString::fromLatin1(hash) + u'-' + pid;
}
