#pragma once
// One running copy of each program of the suite.
//
// A program creates one object at start, with its own name, and keeps it for
// its whole run. The object holds the lock "QV700ST_LAUNCHREG" followed by
// the name: a lock file in the data root's temporary folder, so programs of
// different data roots (a test's, another user's) never meet. A second start
// of the same program sees the lock held and ends:
//
//     CEcrSingleInstance instance;            // the executable's base name
//     if (instance.AlreadyRunning()) {
//         CMainWndCtrl::BringCurrentWndToFront();  // the launcher only
//         return 0;
//     }
//
// The lock is the operating system's file lock, which ends with the process
// that holds it, however it ends: the lock of a program that crashed or was
// killed is free, whatever process now has its number, and its file is
// removed at the next start. The lock is given back (and its file removed)
// when the object is destroyed or released.

#include <QString>
#include <QStringList>
#include <memory>

#include "basekit/widgets/Export.h"

class CFileLock;

class BASEKITWIDGETS_API CEcrSingleInstance {
public:
    // Locks the running program's executable base name ("QV700PR").
    CEcrSingleInstance();
    // Locks `name`. Characters other than letters, digits, '_', '-' and '.'
    // count as '_' in the lock's file name.
    explicit CEcrSingleInstance(const QString& name);
    ~CEcrSingleInstance();
    CEcrSingleInstance(const CEcrSingleInstance&) = delete;
    CEcrSingleInstance& operator=(const CEcrSingleInstance&) = delete;

    // 1 when this object holds the lock.
    int IsFirstInstance() const { return m_state == kHeld ? 1 : 0; }
    // 1 when another running program (or another object of this one) holds
    // it. A lock that cannot be made at all (no temporary folder) answers 0
    // here and in IsFirstInstance: the program starts, as nothing shows that
    // another one runs.
    int AlreadyRunning() const { return m_state == kRunning ? 1 : 0; }

    // Gives the lock back (also done by the destructor).
    void Release();

    // The lock's name: "QV700ST_LAUNCHREG" followed by `name`.
    static QString LockName(const QString& name);
    // Full path of the lock file of `name`; "" without a temporary folder.
    static QString LockFilePath(const QString& name);

    // 1 when a running program (this one included) holds the lock `name`.
    // A lock file left behind by a program that no longer runs is not held;
    // it is removed on the way, as the next start of that program would.
    static int IsHeld(const QString& name);
    // The held locks whose name begins with `prefix` ("QV700DE_3_" finds
    // every detail editor of store 3), by name as their lock files spell it
    // (see above); sorted.
    static QStringList HeldLocks(const QString& prefix);

private:
    static bool HeldAt(const QString& lockFile);

    enum State { kFailed, kHeld, kRunning };
    std::unique_ptr<CFileLock> m_lock;
    State m_state = kFailed;
};
