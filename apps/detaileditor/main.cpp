// QV700DE, the detail editor, and the settings programs built from the same
// source (QV700CP, QV700PS, QV700BS, QV700TK): QV700_PROGRAM names which.
#include "DetailApp.h"
#include "QV700brc/EditorMain.h"

int main(int argc, char** argv)
{
    return RunEcrEditor<CDetailEditorApp>(argc, argv, QStringLiteral(QV700_PROGRAM));
}
