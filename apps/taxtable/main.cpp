// QV700TX, the tax table editor: program file 12 of the active store. The
// launcher starts it with /T; without it the program ends at once.
#include "QV700brc/EditorMain.h"
#include "TaxApp.h"

int main(int argc, char** argv)
{
    return RunEcrEditor<CTaxTableApp>(argc, argv);
}
