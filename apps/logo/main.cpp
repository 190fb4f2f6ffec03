// QV700GP, the logo editor: the logos of the active store's register as
// pictures. The launcher starts it with /GP.
#include <QApplication>

#include "GPApp.h"
#include "QV700brc/BrcInteraction.h"
#include "basekit/widgets/AppIcon.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    CQV700GPApp editor;
    if (editor.InitInstance(QCoreApplication::arguments().mid(1)))
        editor.Run();
    SetEcrInteraction(nullptr);
    return 0;
}
