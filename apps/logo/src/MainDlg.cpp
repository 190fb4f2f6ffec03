/*
 * Gives the editor's dialogs their common parts: coloured buttons with fixed places, help on F1,
 * messages under the editor's name and a size the user cannot change. A derived dialog adds its
 * buttons while it is built and calls FixSize once its content is complete, because the size is
 * taken at that moment.
 */
#include "MainDlg.h"

#include <QKeySequence>
#include <QLayout>
#include <QResizeEvent>
#include <QShortcut>

#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"

namespace {

struct ButtonPlace {
    int id;
    QRgb face;
    int group;
    // Counted from the group's edge, so Cancel at 0 is outermost. Zoom out and Delete share 2, so
    // a dialog can show just one of them.
    int position;
    int span;
};

// Faces and places in the button row: Help at the left; File open, the zoom
// buttons, Delete, OK / Modify and Cancel / Back from the right.
const ButtonPlace kButtons[] = {
    {GPBTN_HELP, CColorButton::kHelpFace, CColorButton::kGroupLeft, 0, 2},
    {GPBTN_FILEOPEN, CColorButton::kOkFace, CColorButton::kGroupRight, 4, 4},
    {GPBTN_ZOOMIN, CColorButton::kOkFace, CColorButton::kGroupRight, 3, 4},
    {GPBTN_ZOOMOUT, CColorButton::kOkFace, CColorButton::kGroupRight, 2, 4},
    {GPBTN_DELETE, CColorButton::kOkFace, CColorButton::kGroupRight, 2, 4},
    {GPBTN_OK, CColorButton::kOkFace, CColorButton::kGroupRight, 1, 4},
    {GPBTN_CANCEL, CColorButton::kCancelFace, CColorButton::kGroupRight, 0, 4},
};

}  // namespace

CMainDlg::CMainDlg(QWidget* parent) : CPgmDialog(LOGO_MODULE, parent)
{
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        // In a dialog without a Help button F1 does nothing.
        if (CColorButton* help = Button(GPBTN_HELP))
            help->click();
    });
}

CColorButton* CMainDlg::AddButton(int id, const char* key, const char* objectName)
{
    for (const ButtonPlace& place : kButtons) {
        if (place.id != id)
            continue;
        // Translated here: "CRDOK" and "CRDCANCEL" do not look like keys to the window texts.
        auto* button = new CColorButton(LangText(key), place.face, this);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setAutoDefault(false);
        button->Adjust(this, place.group, place.position, place.span);
        m_buttons[id] = button;
        if (id == GPBTN_HELP)
            connect(button, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
        return button;
    }
    // An id that is not in the table gives null, so callers that use the result at once need it
    // listed above.
    return nullptr;
}

CColorButton* CMainDlg::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

int CMainDlg::Message(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons) const
{
    return EcrMessage(key, icon, buttons, "CRDS_IM_APPNAME");
}

void CMainDlg::FixSize()
{
    PrepareWindow();
    if (layout())
        layout()->activate();
    adjustSize();
    m_fixed = size();
    // The maximum stops growing; shrinking is undone in resizeEvent.
    setMaximumSize(m_fixed);
}

void CMainDlg::resizeEvent(QResizeEvent* event)
{
    CPgmDialog::resizeEvent(event);
    // Before FixSize m_fixed is invalid and every size is accepted. The resize below leads back
    // here with equal sizes, which ends it.
    if (m_fixed.isValid() && size() != m_fixed && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        resize(m_fixed);
}
