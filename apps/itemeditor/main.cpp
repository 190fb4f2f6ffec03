// QV700PR, the item editor: departments (/S), PLUs (/P) and groups (/G) of the
// active store.
#include "ItemApp.h"
#include "QV700brc/EditorMain.h"

int main(int argc, char** argv)
{
    return RunEcrEditor<CItemEditorApp>(argc, argv);
}
