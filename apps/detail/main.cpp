// QV700DT, the detail setting tool: the program files of the active store as
// icons, opened in the detail editor or exchanged as CSV. The launcher starts
// it without options.
#include <QApplication>

#include "DTApp.h"
#include "QV700brc/BrcInteraction.h"
#include "basekit/widgets/AppIcon.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    CQV700DTApp tool;
    if (tool.InitInstance(QCoreApplication::arguments().mid(1)))
        tool.Run();
    SetEcrInteraction(nullptr);
    return 0;
}
