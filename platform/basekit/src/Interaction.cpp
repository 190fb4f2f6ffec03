#include "basekit/Interaction.h"

#include <iostream>
#include <ostream>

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

void SetEcrInteraction(IEcrInteraction* interaction)
{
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

CStreamInteraction::CStreamInteraction(std::ostream& out) : m_out(out) {}

int CStreamInteraction::MessageBox(const EcrMessage& message)
{
    m_out << prefix(message.icon) << message.text << '\n';
    switch (message.buttons) {
        case ECR_BUTTONS_OK:
            return ECR_ANSWER_OK;
        case ECR_BUTTONS_OKCANCEL:
            return m_answer == ECR_ANSWER_YES || m_answer == ECR_ANSWER_OK ? ECR_ANSWER_OK : ECR_ANSWER_CANCEL;
        case ECR_BUTTONS_YESNO:
        case ECR_BUTTONS_YESNOCANCEL:
            return m_answer == ECR_ANSWER_YES || m_answer == ECR_ANSWER_OK ? ECR_ANSWER_YES : ECR_ANSWER_NO;
    }
    return ECR_ANSWER_CANCEL;
}
