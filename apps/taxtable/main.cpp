// QV700TX, the tax table editor: program file 12 of the active store. The
// launcher starts it with /T; without it the program ends at once.
#include <QApplication>

#include "QV700brc/BrcInteraction.h"
#include "TaxApp.h"
#include "basekit/widgets/AppIcon.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    CTaxTableApp editor;
    if (editor.InitInstance(QCoreApplication::arguments().mid(1)))
        editor.Run();
    SetEcrInteraction(nullptr);
    return 0;
}
