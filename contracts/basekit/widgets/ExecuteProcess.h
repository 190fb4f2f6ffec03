#pragma once
// Starts another program of the suite beside the running one.
//
// The program is looked up in the running program's own folder
// (QCoreApplication::applicationDirPath()); an absolute path is taken as it
// is. A trailing ".exe" of the name is dropped where programs have no
// extension and added on Windows, so callers name programs the same way on
// every system ("QV700PR.exe" or "QV700PR"). The program runs on its own
// (it is not ended with the caller) in the caller's working directory. Its
// arguments are passed as a list, never through a shell.
//
// A program that cannot be started (missing, not executable, refused by the
// system) is reported to the user through the interaction seam with the stop
// icon and the program's name: "CRDS_BASEKIT_PROGRAM_NOTFOUND" when there is
// no such file, "CRDS_BASEKIT_PROGRAM_STARTFAILED" otherwise (module
// "Basekit"). The message box's caption is `title` (the application's name
// when empty).

#include <QString>
#include <QStringList>

#include "basekit/widgets/Export.h"

class QWidget;

class BASEKITWIDGETS_API CExecuteProcess {
public:
    // Starts `program` with `arguments`. 1 when it was started, 0 (and the
    // message) when not. `parent` is the window that asked; the message is
    // shown over the program's active window.
    static int Execute(const QString& program, const QStringList& arguments, const QString& title = QString(),
                       QWidget* parent = nullptr);
    // Command-line form: `commandLine` is split into arguments as a command
    // line is read (blanks separate, double quotes group, tripled quotes
    // stand for one quote) and the list is passed on. "\"C:\\a b\\F.TXT\"
    // /LAUNCHREG" gives two arguments.
    static int Execute(const QString& program, const QString& commandLine, const QString& title,
                       QWidget* parent = nullptr);

    // The file `program` is started from (see above).
    static QString ProgramPath(const QString& program);
};
