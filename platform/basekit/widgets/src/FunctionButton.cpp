/*
 * Sets up a button from a FUNCTIONBUTTON_INFO and keeps a copy, from which ExecuteChildProcess
 * later starts the program. An entry without a program gives 0 and no message.
 */
#include "basekit/widgets/FunctionButton.h"

#include "basekit/widgets/ExecuteProcess.h"

int CFunctionButton::Create(const FUNCTIONBUTTON_INFO& info, QWidget* parent)
{
    if (!parent)
        return 0;
    m_info = info;
    setParent(parent);
    setObjectName(info.name);
    setText(info.caption);
    switch (info.kind) {
        case kExit:
            SetFaceColor(kCancelFace);
            break;
        case kHelp:
            SetFaceColor(kHelpFace);
            break;
        default:
            SetFaceColor(kOkFace);
            break;
    }
    // Comes after setParent, which hides the widget.
    setHidden(!info.shown);
    return 1;
}

int CFunctionButton::ExecuteChildProcess(const QString& title)
{
    if (m_info.program.isEmpty())
        return 0;
    return CExecuteProcess::Execute(m_info.program, m_info.argument, title, window());
}
