/*
 * Shows the wait cursor for the life of an object, or lifts all override cursors for a while,
 * using Qt's application-wide cursor stack. m_active keeps pushes and pops paired, so repeated
 * Begin or End calls do nothing.
 */
#include "basekit/widgets/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor()
{
    Begin();
}

CWaitCursor::~CWaitCursor()
{
    End();
}

void CWaitCursor::Begin()
{
    if (m_active || QGuiApplication::instance() == nullptr)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_active = true;
}

void CWaitCursor::End()
{
    if (!m_active)
        return;
    m_active = false;
    if (QGuiApplication::instance() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

CWaitCursorLift::CWaitCursorLift()
{
    if (QGuiApplication::instance() == nullptr)
        return;
    // Saved from the top of the stack down; the destructor pushes them back in reverse to rebuild
    // the same order.
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        m_lifted.push_back(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

CWaitCursorLift::~CWaitCursorLift()
{
    if (QGuiApplication::instance() == nullptr)
        return;
    for (auto it = m_lifted.rbegin(); it != m_lifted.rend(); ++it)
        QGuiApplication::setOverrideCursor(*it);
}
