#pragma once
// Inside the archive library: the archive open as one all-or-nothing change
// of the database (see CrpOpen.cpp), and the recovery of an open cut short.

#include <string>

class CQV700crpArchive;

namespace qv700::crp {

struct OpenRequest {
    std::string archive;          // the archive file
    bool reset = false;           // single-store modes: the database becomes store 1 alone
    int modelNo = 0;              // register model of the files
    std::string modelIndentName;  // its identifying name
    std::string storeName;        // reset: store 1's name
    std::string definitions;      // no reset: the active store's definitions copy
    std::string programFolder;    // no reset: the active store's MAINTE folder
    int storeNo = 0;              // no reset: that store's number
};

class ArchiveOpen {
public:
    // 1 when the archive is in; 0 with the database exactly as it was.
    static int Open(const OpenRequest& request);
    // Removes a left-over staging folder, or carries an interrupted swap
    // through. 1 when nothing is left to do (or another program is opening);
    // 0 when a journal waits that could not be carried through.
    static int Recover();
    // 1 while a journal waits and no program is opening.
    static int Interrupted();
    // Finishes or undoes an interrupted open from what is on disk
    // (CQV700cmnCrpBase::OpenRecovery), with the text for the user.
    static int Settle(std::string* report);

    // The archive converted and split into the archive object's program
    // folder; false after a message when it is not this model's files.
    static bool Split(CQV700crpArchive& archive, const std::string& path);
    static bool Repack(CQV700crpArchive& archive);
};

}  // namespace qv700::crp
