// QV700GP, the logo editor: the logos of the active store's register as
// pictures. The launcher starts it with /GP.
#include "GPApp.h"
#include "QV700brc/EditorMain.h"

int main(int argc, char** argv)
{
    return RunEcrEditor<CQV700GPApp>(argc, argv);
}
