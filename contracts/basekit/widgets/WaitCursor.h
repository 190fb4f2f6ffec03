#pragma once
// The wait cursor over long work (conversion, copying): shown for the life of
// the object. Wait cursors nest; each one takes back only its own. Without a
// running application it does nothing.

#include <QCursor>
#include <vector>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Ends the wait cursor early (before a dialog that waits for the user),
    // and shows it again. Each does nothing when already in that state.
    void End();
    void Begin();
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
};

// Lifts every override cursor (wait cursors of the work that asks) for the
// life of the object, so that a dialog shown in the middle of long work
// gets the ordinary cursor, and puts them back afterwards. The suite's Qt
// dialogs of the interaction seam hold one while they are shown.
class BASEKITWIDGETS_API CWaitCursorLift {
public:
    CWaitCursorLift();
    ~CWaitCursorLift();
    CWaitCursorLift(const CWaitCursorLift&) = delete;
    CWaitCursorLift& operator=(const CWaitCursorLift&) = delete;

private:
    std::vector<QCursor> m_lifted;  // top of the stack first
};
