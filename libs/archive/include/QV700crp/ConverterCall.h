#pragma once
// One call of the converter P_LINKW, shared by the archive chains and the logo
// editor: the component loaded by name for the call only, run in the calling
// program's own scratch folder (CProcessScratch), so that programs converting
// at the same time never share its log "ECR.LOG". The log is deleted after a
// success; after a failure it is kept as ECR.LOG of the database folder (the
// temporary folder when there is none). One call at a time in a process: the
// converter keeps global state and is not re-entrant.

#include <string>

#include "QV700crp/Export.h"
#include "rdl/BasePath.h"

enum ConverterCallResult : int {
    CONVERTER_DONE = 0,
    CONVERTER_NOT_LOADED = 1,  // missing, or another call is running
    CONVERTER_NO_ENTRY = 2,    // loaded, but without its entry
    CONVERTER_FAILED = 3,      // the converter answered non-zero
    CONVERTER_NO_FOLDER = 4,   // no command, or no scratch folder to run in
};

QV700CRP_API ConverterCallResult RunConverterCommand(const char* command);

// The converter reads and writes the binary file in the folder that the
// definitions' [CF] FOLDER_AUTOPGM names. The object makes a copy of the
// definitions in the process's scratch folder (CProcessScratch) with that key
// set to `folder`; the converter is given the copy (-d"<Definitions()>"). The
// definitions themselves are never written, so no crash can leave the
// temporary value in them. The copy is removed with the object.
class QV700CRP_API CQV700crpAutoPgmFolder {
public:
    CQV700crpAutoPgmFolder(const std::string& definitions, const std::string& folder);
    ~CQV700crpAutoPgmFolder();
    CQV700crpAutoPgmFolder(const CQV700crpAutoPgmFolder&) = delete;
    CQV700crpAutoPgmFolder& operator=(const CQV700crpAutoPgmFolder&) = delete;

    // The copy to give the converter; "" when it could not be made.
    const std::string& Definitions() const { return m_copy; }

private:
    CProcessScratch m_scratch;
    std::string m_copy;
};
