#pragma once
// The launcher's window and the window in front, known to every program of
// the suite.
//
// The launcher registers its main window (SetMainWndHandle) and, at start,
// the same window as the current one; an editor registers its window as the
// current one when it opens and clears it when it closes. Any program can
// then ask that the launcher's window or the current window comes to the
// front (shown again when minimised or hidden, raised and activated), also
// when that window belongs to another program.
//
// Between programs this runs over a local channel: a process that registers
// a window listens on a local server of its own, and the slot files
// "QV700WND_MAIN" and "QV700WND_CURRENT" in the data root's temporary folder
// name the server of the window's program. The names come from the data root,
// so programs of different data roots never reach each other. The protocol is
// in docs/programs.md.
//
// All of it runs on the user-interface thread and needs the application
// object. A request to another program waits at most a few seconds for the
// answer.

#include <QString>

#include "basekit/widgets/Export.h"

class QWidget;

class BASEKITWIDGETS_API CMainWndCtrl {
public:
    // Registers this program's window as the launcher's window; null clears
    // the registration (when it is this program's). 1 when done; 0 when the
    // window could not be made known to other programs (it is still known
    // inside this one).
    static int SetMainWndHandle(QWidget* window);
    // The same for the window in front.
    static int SetCurrentWndHandle(QWidget* window);

    // This program's registrations (null when none, or when the window is
    // gone).
    static QWidget* GetMainWndHandle();
    static QWidget* GetCurrentWndHandle();

    // Brings the launcher's window to the front. 1 when its program did so.
    static int BringMainWndToFront();
    // Brings the current window to the front; without a current window (or
    // when its program does not answer) the launcher's window. 1 when done.
    static int BringCurrentWndToFront();

    // Shows, raises and activates `window` (its top-level window) in this
    // program, restoring it when minimised.
    static void BringToFront(QWidget* window);

    // Name of this program's local server. On Unix the socket
    // "QV700WND_<process id>" in the data root's temporary folder when that
    // path keeps within the system's limit for socket paths; otherwise (and
    // on Windows) "qv700-" + a hash of the data root + "-" + the process id
    // in the system's own place for local servers.
    static QString ServerName();
};
