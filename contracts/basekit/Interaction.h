#pragma once
// How library logic asks the user something.
//
// Logic never shows a window itself. It asks through the one interaction
// object installed for the process:
//  - the desktop programs install the Qt implementation (real message boxes);
//  - tests install a scripted one (answers queued, messages recorded);
//  - the command line installs CStreamInteraction (texts to standard error,
//    answers from its options).
// Without an installed object, a CStreamInteraction on standard error is used,
// which answers questions with "no".

#include <iosfwd>
#include <string>
#include <vector>

#include "basekit/Export.h"

enum EcrMsgIcon { ECR_ICON_NONE = 0, ECR_ICON_INFORMATION, ECR_ICON_QUESTION, ECR_ICON_EXCLAMATION, ECR_ICON_STOP };
enum EcrMsgButtons { ECR_BUTTONS_OK = 0, ECR_BUTTONS_OKCANCEL, ECR_BUTTONS_YESNO, ECR_BUTTONS_YESNOCANCEL };
// Answers carry the platform's usual values.
enum EcrMsgAnswer { ECR_ANSWER_OK = 1, ECR_ANSWER_CANCEL = 2, ECR_ANSWER_YES = 6, ECR_ANSWER_NO = 7 };

// A request for a file name to save into (the platform's save-file dialog).
struct EcrFileRequest {
    std::string title;              // dialog title ("" for the platform's default)
    std::string filter;             // "Description|*.ext|...", pairs separated by '|'
    std::string defaultExt;         // appended by the dialog when the name has none ("" for none)
    std::string defaultName;        // name or path shown when the dialog opens
    bool confirmOverwrite = false;  // the dialog itself asks before replacing a file
    // Open-file requests: the folder the dialog starts in ("" for the
    // platform's default). Only existing files can be chosen.
    std::string initialFolder;
    // Save-file requests: a check box shown with the file name ("" for
    // none), whose state is read from and answered in *option. A dialog
    // that shows no check box leaves *option as it is.
    std::string optionLabel;
    bool* option = nullptr;
};

// The range dialog of a text import: every value of every record, or only
// the base fields (the values that identify a record).
struct EcrRangeRequest {
    std::string title;        // dialog title
    std::string message;      // question above the two choices
    std::string allLabel;     // the all-records choice
    std::string baseLabel;    // the base-fields choice
    std::string areaLabel;    // the frame around the two choices
    std::string okLabel;      // the OK button's caption
    std::string cancelLabel;  // the Cancel button's caption
    bool allOnly = false;     // the base-fields choice is not offered
};

// A choice of one row of a list (the program files of a CSV exchange).
struct EcrListRequest {
    std::string title;               // dialog title
    std::string message;             // line above the list
    std::vector<std::string> items;  // the rows, in the order shown
};

// The store picker, as the store selection dialog shows it.
struct EcrStoreRequest {
    // 0 from the selection bar, 1 source store of a program file import,
    // 2 source store of other data.
    int messageIndex = 0;
    bool oes = false;  // stores are shown with their OES model
};

struct EcrMessage {
    std::string module;   // module of the text key
    std::string key;      // language key of the text
    std::string text;     // the text, looked up (module, then "Basekit")
    std::string caption;  // caption text (may be empty)
    EcrMsgIcon icon = ECR_ICON_NONE;
    EcrMsgButtons buttons = ECR_BUTTONS_OK;
    bool foreground = false;  // bring the box to the front
};

class BASEKIT_API IEcrInteraction {
public:
    virtual ~IEcrInteraction();
    // Shows the message and answers the button chosen.
    virtual int MessageBox(const EcrMessage& message) = 0;
    // Asks for a file to save into. 1 and *path set when one was chosen, 0
    // when the user cancelled. The default chooses nothing.
    virtual int ChooseSaveFile(const EcrFileRequest& request, std::string* path);
    // Asks for an existing file to read. 1 and *path set when one was chosen,
    // 0 when the user cancelled. The default chooses nothing.
    virtual int ChooseOpenFile(const EcrFileRequest& request, std::string* path);
    // Range dialog: 1 and *allRecords (1 all records, 0 base fields) on OK, 0
    // when cancelled. The default cancels.
    virtual int ChooseImportRange(const EcrRangeRequest& request, int* allRecords);
    // List dialog: 1 and *index on OK (-1 when OK was pressed with no row
    // selected), 0 when cancelled. The default cancels.
    virtual int ChooseFromList(const EcrListRequest& request, int* index);
    // Store picker: 1 and the chosen store's *branchNo and *storeNo, 0 when
    // cancelled. The active store is not changed. The default cancels.
    virtual int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo);
};

// Installs the process's interaction object (not owned); null restores the
// default.
BASEKIT_API void SetEcrInteraction(IEcrInteraction* interaction);
BASEKIT_API IEcrInteraction& GetEcrInteraction();

// Looks the text up and asks the installed interaction object.
BASEKIT_API int EcrMessageBox(const char* module, const char* key, const char* caption, EcrMsgIcon icon,
                              EcrMsgButtons buttons = ECR_BUTTONS_OK, bool foreground = false);

class CFileLock;

// How long a command waits for a lock another program holds (an import of
// the same program file, an archive open) before it gives up.
inline constexpr int ECR_LOCK_WAIT_MS = 5000;

// Takes `lock` when another program holds it right now: says so
// (CRDS_BASEKIT_LOCK_WAIT, an information) and tries again for up to
// ECR_LOCK_WAIT_MS. A lock that is free, or a file that cannot be opened at
// all, is answered at once. 1 when the lock is held.
BASEKIT_API int EcrWaitForLock(CFileLock& lock);

// Non-interactive form: each message is one line on a stream ("Error: ...",
// "Warning: ..."); a box with only OK answers OK; a question answers the
// configured answer (default: No, or Cancel where there is no No); a file
// request answers the configured path (default: none, as a cancel).
class BASEKIT_API CStreamInteraction : public IEcrInteraction {
public:
    explicit CStreamInteraction(std::ostream& out);
    // ECR_ANSWER_YES (or OK) answers every question with yes/OK.
    void SetQuestionAnswer(int answer) { m_answer = answer; }
    // The path every save-file request answers ("" answers as a cancel).
    void SetSaveFilePath(const std::string& path) { m_saveFilePath = path; }
    // The path every open-file request answers ("" answers as a cancel).
    void SetOpenFilePath(const std::string& path) { m_openFilePath = path; }
    int MessageBox(const EcrMessage& message) override;
    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override;
    int ChooseOpenFile(const EcrFileRequest& request, std::string* path) override;
    // Answers of the range, list and store requests, set in advance; without
    // one (-1) a request answers as a cancel. A base-fields answer to a range
    // request that offers only all records, and an index outside the list,
    // cancel too.
    void SetRangeAnswer(int allRecords) { m_rangeAnswer = allRecords; }
    void SetListAnswer(int index) { m_listAnswer = index; }
    void SetStoreAnswer(int branchNo, int storeNo)
    {
        m_storeBranch = branchNo;
        m_storeAnswer = storeNo;
    }
    int ChooseImportRange(const EcrRangeRequest& request, int* allRecords) override;
    int ChooseFromList(const EcrListRequest& request, int* index) override;
    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override;

private:
    std::ostream& m_out;
    int m_answer = ECR_ANSWER_NO;
    std::string m_saveFilePath;
    std::string m_openFilePath;
    int m_rangeAnswer = -1;
    int m_listAnswer = -1;
    int m_storeBranch = -1;
    int m_storeAnswer = -1;
};
