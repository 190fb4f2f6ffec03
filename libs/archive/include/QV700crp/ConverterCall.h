#pragma once
// One call of the converter P_LINKW, shared by the archive chains and the logo
// editor: the component loaded by name for the call only, run in the database
// folder (the temporary folder when there is none), its log "ECR.LOG" deleted
// after a success and left there after a failure. One call at a time in a
// process: the converter keeps global state and is not re-entrant.

#include <string>

#include "QV700crp/Export.h"

enum ConverterCallResult : int {
    CONVERTER_DONE = 0,
    CONVERTER_NOT_LOADED = 1,  // missing, or another call is running
    CONVERTER_NO_ENTRY = 2,    // loaded, but without its entry
    CONVERTER_FAILED = 3,      // the converter answered non-zero
    CONVERTER_NO_FOLDER = 4,   // no command, or the folder for the log could not be entered
};

QV700CRP_API ConverterCallResult RunConverterCommand(const char* command);

// The definitions' [CF] FOLDER_AUTOPGM, where the converter reads and writes
// the binary file, set to `folder` for the life of the object; the old value
// (or its absence) comes back on every path out.
class QV700CRP_API CQV700crpAutoPgmFolder {
public:
    CQV700crpAutoPgmFolder(const std::string& definitions, const std::string& folder);
    ~CQV700crpAutoPgmFolder();
    CQV700crpAutoPgmFolder(const CQV700crpAutoPgmFolder&) = delete;
    CQV700crpAutoPgmFolder& operator=(const CQV700crpAutoPgmFolder&) = delete;

private:
    std::string m_definitions;
    std::string m_old;
    bool m_hadKey = false;
};
