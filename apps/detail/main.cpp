// QV700DT, the detail setting tool: the program files of the active store as
// icons, opened in the detail editor or exchanged as CSV. The launcher starts
// it without options.
#include "DTApp.h"
#include "QV700brc/EditorMain.h"

int main(int argc, char** argv)
{
    return RunEcrEditor<CQV700DTApp>(argc, argv);
}
