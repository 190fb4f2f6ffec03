#pragma once
// A button of a function button panel: a colour button that knows the
// program it starts and the switch it passes.
//
// The panel builds one per row of its table with Create and, when the button
// is pressed, calls ExecuteChildProcess with its application name. Kinds pick
// the face colour: normal buttons light blue, the exit button light red, the
// help button light purple.

#include <QString>

#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/Export.h"

// One row of a function button panel.
struct FUNCTIONBUTTON_INFO {
    int id = 0;        // command id of the row
    QString caption;   // caption text (the panel looks its key up first)
    QString program;   // program to start, "" for the panel's own commands
    QString argument;  // its command line, usually one switch such as "/S"
    int kind = 1;      // CFunctionButton::kNormal, kExit or kHelp
    QString name;      // object name of the button
    bool shown = true;
};

class BASEKITWIDGETS_API CFunctionButton : public CColorButton {
public:
    enum { kNormal = 1, kExit = 2, kHelp = 3 };

    explicit CFunctionButton(QWidget* parent = nullptr) : CColorButton(parent) {}

    // Takes the row: becomes a child of `parent`, takes the row's object name,
    // caption, face colour of its kind and shows itself when the row is shown.
    // 0 without a parent.
    int Create(const FUNCTIONBUTTON_INFO& info, QWidget* parent);

    // Starts the row's program with the row's argument beside the running
    // program (CExecuteProcess). A program that cannot be started is
    // reported there, with `title` as the caption. 1 when started; 0 when
    // not, and for a row without a program (nothing shown then).
    int ExecuteChildProcess(const QString& title);

    int GetId() const { return m_info.id; }
    const FUNCTIONBUTTON_INFO& GetInfo() const { return m_info; }

private:
    FUNCTIONBUTTON_INFO m_info;
};
