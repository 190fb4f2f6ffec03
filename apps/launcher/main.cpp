// QV700ST, the launcher: the main window of function buttons that starts the
// suite's editors.
#include <QApplication>

#include "App.h"
#include "rdl/PgmChange.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AecrbsSetChangeProgram("QV700ST");
    CQV700STApp launcher;
    if (!launcher.InitInstance())
        return 0;  // another launcher runs and came to the front
    const int rc = QApplication::exec();
    launcher.ExitInstance();
    return rc;
}
