#include "QV700ini/ModelSections.h"

using namespace qv700::ini;

void CQV700iniRegOesPGMFILE_EZ::Initialize()
{
    m_files = ReadNumberList(*this, "PGMFILES_EZ", "FILES");
}
