// QV700DE, the detail editor, and the settings programs built from the same
// source (QV700CP, QV700PS, QV700BS, QV700TK): QV700_PROGRAM names which.
#include <QApplication>

#include "DetailApp.h"
#include "QV700brc/BrcInteraction.h"
#include "basekit/widgets/AppIcon.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    {
        CDetailEditorApp editor(QStringLiteral(QV700_PROGRAM));
        if (editor.InitInstance(QCoreApplication::arguments().mid(1)))
            editor.Run();
    }
    SetEcrInteraction(nullptr);
    return 0;
}
