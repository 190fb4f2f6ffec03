#pragma once
// A folder of its own inside the process's scratch folder (CProcessScratch,
// docs/runtime.md), for work files that are thrown away: removed with
// everything in it when the object goes, and with the scratch folder by the
// next process's sweep when this one is killed meanwhile.

#include <string>

#include "QV700crp/Export.h"
#include "rdl/BasePath.h"

class QV700CRP_API CQV700crpWorkFolder {
public:
    // `prefix` names the folder: <scratch folder>/<prefix><n>.
    explicit CQV700crpWorkFolder(const char* prefix);
    ~CQV700crpWorkFolder();
    CQV700crpWorkFolder(const CQV700crpWorkFolder&) = delete;
    CQV700crpWorkFolder& operator=(const CQV700crpWorkFolder&) = delete;

    // The folder; "" when it could not be made.
    const std::string& Path() const { return m_path; }

private:
    CProcessScratch m_scratch;
    std::string m_path;
};
