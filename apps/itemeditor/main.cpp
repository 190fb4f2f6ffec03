// QV700PR, the item editor: departments (/S), PLUs (/P) and groups (/G) of the
// active store.
#include <QApplication>

#include "ItemApp.h"
#include "QV700brc/BrcInteraction.h"
#include "basekit/widgets/AppIcon.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    CItemEditorApp editor;
    if (!editor.InitInstance(QCoreApplication::arguments().mid(1)))
        return 0;
    editor.Run();
    SetEcrInteraction(nullptr);
    return 0;
}
