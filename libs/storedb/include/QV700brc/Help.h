#pragma once
// Opening the manuals. Every program of the suite opens its help here:
//  - the tool manual, one PDF file (how to use the suite);
//  - the program-file manual, HTML pages describing the program files, one
//    set per register family (the active store's register model decides).
// A manual is handed to the desktop, which opens it with the program it
// associates with the file's type. A failure is shown to the user; nothing is
// returned to the caller.

#include <functional>

#include "QV700brc/Export.h"

class QWidget;

// The page number that selects the tool manual; any other number selects the
// program-file manual.
inline constexpr int QV700HLP_TOOL_MANUAL = -1;

class QV700BRCW_API CQV700hlp {
public:
    // `owner` is the window asking for help (may be null). It only stands for
    // the message's parent: the message goes through the interaction seam.
    static void ShowHelpToolManual(QWidget* owner);
    // `page` (anything but QV700HLP_TOOL_MANUAL) selects this manual and is not
    // used further.
    static void ShowHelpPgmFileManual(QWidget* owner, int page);

    // The manual paths, in QV700_PATH_BUF buffers. 1 on success; 0 and an empty
    // path when it cannot be formed (too long, no install root).
    //
    // Tool manual: "QV700MAN.pdf" in the data root when a file of that name is
    // there (a newer manual copied in by the user wins), else
    // <install>/DOCUMENT/QV700MAN.pdf.
    static int CreateHelpToolManualPath(char* path);
    // Program-file manual: <install>/DOCUMENT/DT_KA/ECR.htm when the active
    // store's register model is 301, else <install>/DOCUMENT/DT_KB/ECR.htm (no
    // active store counts as model 0).
    static int CreateHelpPgmFileManualPath(int page, char* path);
    // The tool manual for QV700HLP_TOOL_MANUAL, the program-file manual else.
    static int CreateHelpFullPath(int page, char* path);

    // How a manual is opened: answers 1 when the file was handed to a program
    // that shows it. The default opens it with the desktop's default program.
    // Tests install their own so that no viewer ever starts; an empty function
    // restores the default.
    using Opener = std::function<int(const char* path)>;
    static void SetOpener(Opener opener);

private:
    static void ShowHelp(QWidget* owner, int page);
};
