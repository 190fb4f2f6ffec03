#pragma once
// The start of every editor program of the suite: the Qt application with the
// suite's icon, the Qt message boxes as the interaction seam, then the
// program's application object: InitInstance with the command line (without
// the program itself) and, when it put up its window, Run.
//
//     int main(int argc, char** argv) { return RunEcrEditor<CTaxTableApp>(argc, argv); }

#include <QApplication>
#include <QFileInfo>
#include <utility>

#include "QV700brc/BrcInteraction.h"
#include "basekit/widgets/AppIcon.h"
#include "rdl/PgmChange.h"

// `App` needs InitInstance(const QStringList&) and Run(); `arguments` are
// passed to its constructor.
template <class App, class... Arguments>
int RunEcrEditor(int argc, char** argv, Arguments&&... arguments)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(GetEcrAppIcon());
    // The program that changes a store's programming, as the change gateway
    // records it: the program's own name (QV700PR, QV700CP ...).
    AecrbsSetChangeProgram(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toStdString().c_str());
    CQV700brcInteraction interaction;
    SetEcrInteraction(&interaction);
    {
        App editor(std::forward<Arguments>(arguments)...);
        if (editor.InitInstance(QCoreApplication::arguments().mid(1)))
            editor.Run();
    }
    SetEcrInteraction(nullptr);
    return 0;
}
