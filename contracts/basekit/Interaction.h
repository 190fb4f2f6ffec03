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

#include "basekit/Export.h"

enum EcrMsgIcon { ECR_ICON_NONE = 0, ECR_ICON_INFORMATION, ECR_ICON_QUESTION, ECR_ICON_EXCLAMATION, ECR_ICON_STOP };
enum EcrMsgButtons { ECR_BUTTONS_OK = 0, ECR_BUTTONS_OKCANCEL, ECR_BUTTONS_YESNO, ECR_BUTTONS_YESNOCANCEL };
// Answers carry the platform's usual values.
enum EcrMsgAnswer { ECR_ANSWER_OK = 1, ECR_ANSWER_CANCEL = 2, ECR_ANSWER_YES = 6, ECR_ANSWER_NO = 7 };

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
};

// Installs the process's interaction object (not owned); null restores the
// default.
BASEKIT_API void SetEcrInteraction(IEcrInteraction* interaction);
BASEKIT_API IEcrInteraction& GetEcrInteraction();

// Looks the text up and asks the installed interaction object.
BASEKIT_API int EcrMessageBox(const char* module, const char* key, const char* caption, EcrMsgIcon icon,
                              EcrMsgButtons buttons = ECR_BUTTONS_OK, bool foreground = false);

// Non-interactive form: each message is one line on a stream ("Error: ...",
// "Warning: ..."); a box with only OK answers OK; a question answers the
// configured answer (default: No, or Cancel where there is no No).
class BASEKIT_API CStreamInteraction : public IEcrInteraction {
public:
    explicit CStreamInteraction(std::ostream& out);
    // ECR_ANSWER_YES (or OK) answers every question with yes/OK.
    void SetQuestionAnswer(int answer) { m_answer = answer; }
    int MessageBox(const EcrMessage& message) override;

private:
    std::ostream& m_out;
    int m_answer = ECR_ANSWER_NO;
};
