#include "basekit/widgets/EcrSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "rdl/BasePath.h"

CEcrSingleInstance::CEcrSingleInstance()
    : CEcrSingleInstance(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
{
}

CEcrSingleInstance::CEcrSingleInstance(const QString& name)
{
    const QString path = LockFilePath(name);
    if (path.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(path);
    // A lock lives as long as its program, so its age says nothing; only a
    // holder that no longer runs makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_state = kHeld;
        return;
    }
    m_state = m_lock->error() == QLockFile::LockFailedError ? kRunning : kFailed;
    m_lock.reset();
}

CEcrSingleInstance::~CEcrSingleInstance()
{
    Release();
}

void CEcrSingleInstance::Release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    if (m_state == kHeld)
        m_state = kFailed;
}

QString CEcrSingleInstance::LockName(const QString& name)
{
    return QLatin1String("QV700ST_LAUNCHREG") + name;
}

QString CEcrSingleInstance::LockFilePath(const QString& name)
{
    char folder[QV700_PATH_BUF] = {};
    if (!CBasePath::GetLocalTemporaryPath(folder))
        return QString();
    QString file = LockName(name);
    for (QChar& c : file) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        if (!plain)
            c = u'_';
    }
    return QDir(QString::fromStdString(folder)).filePath(file + QLatin1String(".lock"));
}
