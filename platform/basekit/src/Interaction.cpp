#include "basekit/Interaction.h"

#include <iostream>
#include <ostream>

#include "rdl/BasePath.h"
#include "rdl/LangText.h"

namespace {

IEcrInteraction* g_interaction = nullptr;

const char* prefix(EcrMsgIcon icon)
{
    switch (icon) {
        case ECR_ICON_STOP:
            return "Error: ";
        case ECR_ICON_EXCLAMATION:
            return "Warning: ";
        case ECR_ICON_QUESTION:
            return "Question: ";
        default:
            return "";
    }
}

}  // namespace

IEcrInteraction::~IEcrInteraction() = default;

// Refusal is the default for the choices, so a derived class overrides just those it can offer.
int IEcrInteraction::ChooseSaveFile(const EcrFileRequest&, std::string*)
{
    return 0;
}

int IEcrInteraction::ChooseOpenFile(const EcrFileRequest&, std::string*)
{
    return 0;
}

int IEcrInteraction::ChooseImportRange(const EcrRangeRequest&, int*)
{
    return 0;
}

int IEcrInteraction::ChooseFromList(const EcrListRequest&, int*)
{
    return 0;
}

int IEcrInteraction::ChooseStore(const EcrStoreRequest&, int*, int*)
{
    return 0;
}

void SetEcrInteraction(IEcrInteraction* interaction)
{
    // Only the pointer is kept: the object must outlive its use here, and null brings the fallback
    // back.
    g_interaction = interaction;
}

IEcrInteraction& GetEcrInteraction()
{
    static CStreamInteraction fallback(std::cerr);
    return g_interaction ? *g_interaction : fallback;
}

int EcrMessageBox(const char* module, const char* key, const char* caption, EcrMsgIcon icon, EcrMsgButtons buttons,
                  bool foreground)
{
    EcrMessage message;
    message.module = module ? module : "";
    message.key = key ? key : "";
    message.text = LoadLangText(message.module.c_str(), message.key.c_str());
    message.caption = caption ? caption : "";
    message.icon = icon;
    message.buttons = buttons;
    message.foreground = foreground;
    return GetEcrInteraction().MessageBox(message);
}

int EcrWaitForLock(CFileLock& lock)
{
    if (lock.IsLocked())
        return 1;
    if (!lock.IsBusy())
        return 0;
    EcrMessageBox("Basekit", "CRDS_BASEKIT_LOCK_WAIT", nullptr, ECR_ICON_INFORMATION);
    return lock.WaitFor(ECR_LOCK_WAIT_MS) ? 1 : 0;
}

CStreamInteraction::CStreamInteraction(std::ostream& out) : m_out(out) {}

int CStreamInteraction::MessageBox(const EcrMessage& message)
{
    m_out << prefix(message.icon) << message.text << '\n';
    switch (message.buttons) {
        case ECR_BUTTONS_OK:
            return ECR_ANSWER_OK;
        case ECR_BUTTONS_OKCANCEL:
            // A preset yes counts as OK here and a preset OK as yes below, so one answer serves
            // both kinds of buttons; other values decline.
            return m_answer == ECR_ANSWER_YES || m_answer == ECR_ANSWER_OK ? ECR_ANSWER_OK : ECR_ANSWER_CANCEL;
        case ECR_BUTTONS_YESNO:
        case ECR_BUTTONS_YESNOCANCEL:
            return m_answer == ECR_ANSWER_YES || m_answer == ECR_ANSWER_OK ? ECR_ANSWER_YES : ECR_ANSWER_NO;
    }
    return ECR_ANSWER_CANCEL;
}

int CStreamInteraction::ChooseSaveFile(const EcrFileRequest&, std::string* path)
{
    if (m_saveFilePath.empty() || !path)
        return 0;
    *path = m_saveFilePath;
    return 1;
}

int CStreamInteraction::ChooseOpenFile(const EcrFileRequest&, std::string* path)
{
    if (m_openFilePath.empty() || !path)
        return 0;
    *path = m_openFilePath;
    return 1;
}

int CStreamInteraction::ChooseImportRange(const EcrRangeRequest& request, int* allRecords)
{
    // A preset 0 is refused when the request takes all records only.
    if (!allRecords || (m_rangeAnswer != 0 && m_rangeAnswer != 1) || (m_rangeAnswer == 0 && request.allOnly))
        return 0;
    *allRecords = m_rangeAnswer;
    return 1;
}

int CStreamInteraction::ChooseFromList(const EcrListRequest& request, int* index)
{
    // With three items, the answers 0 to 2 pass; an empty list refuses them all.
    if (!index || m_listAnswer < 0 || m_listAnswer >= static_cast<int>(request.items.size()))
        return 0;
    *index = m_listAnswer;
    return 1;
}

int CStreamInteraction::ChooseStore(const EcrStoreRequest&, int* branchNo, int* storeNo)
{
    if (!branchNo || !storeNo || m_storeAnswer < 1)
        return 0;
    *branchNo = m_storeBranch;
    *storeNo = m_storeAnswer;
    return 1;
}
