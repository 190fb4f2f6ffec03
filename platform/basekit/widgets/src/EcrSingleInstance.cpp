/*
 * Claims a program name for one running instance through a lock file in the local temporary
 * folder, and tells which names are claimed. The constructor tries the lock once and records the
 * outcome as held, running elsewhere or failed. The static queries keep no state: they probe the
 * lock files afresh. Claims and queries both build paths with LockFilePath, so a name leads both
 * to the same file.
 */
#include "basekit/widgets/EcrSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    auto lock = std::make_unique<CFileLock>(QFile::encodeName(path).constData());
    if (lock->IsLocked()) {
        m_lock = std::move(lock);
        m_state = kHeld;
        return;
    }
    m_state = lock->IsBusy() ? kRunning : kFailed;
}

CEcrSingleInstance::~CEcrSingleInstance()
{
    Release();
}

void CEcrSingleInstance::Release()
{
    // May run again from the destructor after an explicit call: the lock is null by then. A
    // kRunning state is kept; just kHeld changes, as the claim is gone.
    if (m_lock)
        m_lock->UnlockAndRemove();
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
    // Separators and wildcards become underscores, so "a/b" gives "a_b": the name cannot lead to
    // another folder or widen the pattern in HeldLocks.
    for (QChar& c : file) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        if (!plain)
            c = u'_';
    }
    return QDir(QString::fromStdString(folder)).filePath(file + QLatin1String(".lock"));
}

bool CEcrSingleInstance::HeldAt(const QString& lockFile)
{
    if (lockFile.isEmpty())
        return false;
    // Only a running holder keeps the system's lock: a file whose lock can be
    // taken was left by a program that ended, and goes.
    CFileLock probe(QFile::encodeName(lockFile).constData(), CFileLock::ExistingOnly);
    if (probe.IsLocked()) {
        probe.UnlockAndRemove();
        return false;
    }
    return probe.IsBusy();
}

int CEcrSingleInstance::IsHeld(const QString& name)
{
    return HeldAt(LockFilePath(name)) ? 1 : 0;
}

QStringList CEcrSingleInstance::HeldLocks(const QString& prefix)
{
    const QFileInfo pattern(LockFilePath(prefix));
    if (pattern.fileName().isEmpty())
        return {};
    const QString suffix = QStringLiteral(".lock");
    const QString stem = pattern.fileName().chopped(suffix.size());
    const int nameStart = LockName(QString()).size();
    QStringList held;
    const QDir folder = pattern.absoluteDir();
    for (const QString& file :
         folder.entryList({stem + QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
        // Cuts the 17-character head and ".lock", so "QV700ST_LAUNCHREGabc.lock" yields "abc".
        // Names come back with their replaced characters, not as first given.
        if (HeldAt(folder.filePath(file)))
            held.append(file.mid(nameStart).chopped(suffix.size()));
    }
    return held;
}
