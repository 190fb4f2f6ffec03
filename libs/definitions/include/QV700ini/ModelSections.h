#pragma once
// Sections that list a model's program files and switch its features.

#include "QV700ini/Section.h"

// "PGMFILES_EZ": the program files of the simplified editor list.
class QV700INI_API CQV700iniRegOesPGMFILE_EZ : public CQV700iniReg {
public:
    QV700INI_REGOES_CONSTRUCTORS(PGMFILE_EZ, const char*);
    QV700INI_NUMBER_LIST(, IsEZFile, m_files)

private:
    void Initialize();
    CSplitData m_files;
};
QV700INI_SECTION_LAYERS(PGMFILE_EZ, const char*);
