/*
 * Builds a modeless search dialog whose search modes are rows of a radio button and an edit, with
 * one row chosen at a time. Toggling a radio or typing runs UpdateControls, which enables only the
 * chosen row's edit and allows the find button only while IsDoSearch accepts the input. A click on
 * that button goes through FindNext to the m_findNext callback, which gets just the direction;
 * GetSearchData delivers the whole request. Most methods find the current mode through Chosen, so
 * the radios themselves hold that state and no separate copy has to be kept in step.
 */
#include "basekit/widgets/SearchDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <limits>

#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WinLang.h"

namespace {

// The record number of a jump field; false when it is not one.
bool recordNumber(const QString& text, int32_t* number)
{
    bool ok = false;
    // Parsing to 64 bits first lets the range check see values too big for the result:
    // "2147483648" is refused instead of wrapping to a negative number. On failure *number keeps
    // its old value.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<int32_t>::max())
        return false;
    *number = static_cast<int32_t>(value);
    return true;
}

}  // namespace

CSearchDlg::CSearchDlg(QWidget* parent, const char* module)
    : QDialog(parent), m_module(module != nullptr ? module : "Basekit")
{
    setModal(false);
    setWindowTitle(QStringLiteral("CRDD_SEARCH"));

    auto* layout = new QVBoxLayout(this);
    m_modeGrid = new QGridLayout;
    m_modeGroup = new QButtonGroup(this);
    layout->addLayout(m_modeGrid);

    m_noConversion = new QCheckBox(QStringLiteral("CRDC_NOCONV"), this);
    m_noConversion->setObjectName(QStringLiteral("noConversion"));
    layout->addWidget(m_noConversion);

    m_direction = new QGroupBox(QStringLiteral("CRDC_SEARCH_DIRECTION"), this);
    auto* directions = new QHBoxLayout(m_direction);
    m_up = new QRadioButton(QStringLiteral("CRDC_RADIO_UP"), m_direction);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QRadioButton(QStringLiteral("CRDC_RADIO_DOWN"), m_direction);
    m_down->setObjectName(QStringLiteral("down"));
    // Groups of their own: radios that only share a parent would also be
    // exclusive with the radios of the choices.
    auto* directionGroup = new QButtonGroup(this);
    directionGroup->addButton(m_up);
    directionGroup->addButton(m_down);
    m_down->setChecked(true);
    directions->addWidget(m_up);
    directions->addWidget(m_down);
    directions->addStretch();
    layout->addWidget(m_direction);
    layout->addStretch();

    m_findNextButton = new CColorButton(QStringLiteral("CRDC_FINDNEXT"), CColorButton::kOkFace, this);
    m_findNextButton->setObjectName(QStringLiteral("findNext"));
    auto* cancel = new CColorButton(QStringLiteral("CRDC_BASEKIT_CANCEL"), CColorButton::kCancelFace, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    m_findNextButton->Adjust(this, CColorButton::kGroupRight, 1, 4);
    cancel->Adjust(this, CColorButton::kGroupRight, 0, 4);
    connect(m_findNextButton, &QPushButton::clicked, this, [this]() { FindNext(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // AddSearchMode ends in UpdateControls, which uses the check box, the direction group and the
    // find button, so the modes come after all of them. The first mode added checks itself;
    // SelectSearchMode then moves the choice to the text mode.
    AddSearchMode(SEARCH_MODE_JUMP, "jump", "CRDC_SEARCH_JUMP", ECREDIT_DIGITS, 1, 5);
    AddSearchMode(SEARCH_MODE_TEXT, "name", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, SEARCH_TEXT_MAX);
    SelectSearchMode(SEARCH_MODE_TEXT);
    // Runs last so that it reaches every widget created above. Modes added later miss this pass,
    // which is why AddSearchMode translates its own radio.
    PrepareEcrWindow(m_module.c_str(), this);
}

CSearchDlg::~CSearchDlg() = default;

// Returns 1 when the mode was added. A bad name or length range, or a mode number or name already
// in the list, gives 0 and leaves the dialog unchanged.
int CSearchDlg::AddSearchMode(int mode, const char* name, const char* captionKey, EcrEditChars kind, int minChars,
                              int maxChars)
{
    if (name == nullptr || *name == '\0' || minChars < 1 || maxChars < minChars || maxChars > SEARCH_TEXT_MAX)
        return 0;
    for (const Mode& m : m_modes)
        if (m.mode == mode || m.radio->objectName() == QLatin1String(name))
            return 0;

    auto* radio = new QRadioButton(QString::fromUtf8(captionKey != nullptr ? captionKey : ""), this);
    radio->setObjectName(QString::fromUtf8(name));
    auto* edit = new CEcrEdit(this);
    edit->setObjectName(QString::fromUtf8(name) + QStringLiteral("Edit"));
    edit->SetCharKind(kind);
    edit->SetLimitText(maxChars);
    SetWinLangXmlTextAllChildren(m_module.c_str(), radio);

    m_modeGroup->addButton(radio);
    const int row = m_modeGrid->rowCount();
    m_modeGrid->addWidget(radio, row, 0);
    m_modeGrid->addWidget(edit, row, 1);
    // The entry must be in the list before the radio is checked below, because the toggled signal
    // runs UpdateControls and that looks only at m_modes.
    m_modes.push_back({mode, minChars, radio, edit});

    connect(radio, &QRadioButton::toggled, this, [this]() { UpdateControls(); });
    // clicked comes from the user only, while toggled also follows setChecked, so selecting a mode
    // from code does not move the focus.
    connect(radio, &QRadioButton::clicked, edit, [edit]() { edit->setFocus(); });
    connect(edit, &QLineEdit::textChanged, this, [this]() { UpdateControls(); });
    // An exclusive group starts with nothing checked; checking the first mode gives Chosen an
    // answer from then on.
    if (m_modes.size() == 1)
        radio->setChecked(true);
    UpdateControls();
    return 1;
}

void CSearchDlg::ClearSearchModes()
{
    for (const Mode& m : m_modes) {
        m_modeGrid->removeWidget(m.radio);
        m_modeGrid->removeWidget(m.edit);
        delete m.radio;
        delete m.edit;
    }
    // The entries point to deleted widgets by now, so the list is emptied before UpdateControls
    // walks it. With no mode left, everything it controls is disabled.
    m_modes.clear();
    UpdateControls();
}

int CSearchDlg::SelectSearchMode(int mode)
{
    for (const Mode& m : m_modes)
        if (m.mode == mode) {
            // The exclusive group unchecks the previous radio, and the toggled signals refresh the
            // controls. An unknown mode leaves the choice as it was.
            m.radio->setChecked(true);
            return 1;
        }
    return 0;
}

// The result points into m_modes, so do not keep it across AddSearchMode or ClearSearchModes.
const CSearchDlg::Mode* CSearchDlg::Chosen() const
{
    for (const Mode& m : m_modes)
        if (m.radio->isChecked())
            return &m;
    return nullptr;
}

int CSearchDlg::GetSearchMode() const
{
    const Mode* chosen = Chosen();
    return chosen != nullptr ? chosen->mode : -1;
}

CEcrEdit* CSearchDlg::GetSearchEdit(int mode) const
{
    for (const Mode& m : m_modes)
        if (m.mode == mode)
            return m.edit;
    return nullptr;
}

void CSearchDlg::SetDirection(int down)
{
    (down != 0 ? m_down : m_up)->setChecked(true);
}

int CSearchDlg::GetDirection() const
{
    return m_up->isChecked() ? 0 : 1;
}

void CSearchDlg::SetNoConversion(int on)
{
    m_noConversion->setChecked(on != 0);
}

int CSearchDlg::GetNoConversion() const
{
    return m_noConversion->isChecked() ? 1 : 0;
}

int CSearchDlg::IsDoSearch() const
{
    const Mode* chosen = Chosen();
    if (chosen == nullptr || chosen->edit->text().size() < chosen->minChars)
        return 0;
    int32_t number = 0;
    // A jump needs a readable record number besides the minimum length: "12" passes, an empty
    // field already failed above.
    return chosen->mode != SEARCH_MODE_JUMP || recordNumber(chosen->edit->text(), &number) ? 1 : 0;
}

QString CSearchDlg::GetSearchText() const
{
    const Mode* chosen = Chosen();
    return chosen != nullptr ? chosen->edit->text() : QString();
}

int CSearchDlg::GetSearchData(tagSEARCHDATA* data) const
{
    if (data == nullptr || !IsDoSearch())
        return 0;
    const Mode* chosen = Chosen();
    // Clearing the structure leaves nRecordNo at 0 for modes other than the jump.
    std::memset(data, 0, sizeof *data);
    data->nMode = chosen->mode;
    if (chosen->mode == SEARCH_MODE_JUMP)
        recordNumber(chosen->edit->text(), &data->nRecordNo);
    // Cut before a character that would not fit whole.
    const QByteArray text = chosen->edit->text().toUtf8();
    // The edit limits characters but szText is filled with UTF-8 bytes, so an accepted text can
    // still be too long. If the byte at the limit is the second one of a two-byte character, the
    // loop steps back once and the first byte is dropped too. szText needs SEARCH_TEXT_MAX + 1
    // bytes for the final zero.
    qsizetype length = text.size();
    if (length > SEARCH_TEXT_MAX) {
        length = SEARCH_TEXT_MAX;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(data->szText, text.constData(), static_cast<size_t>(length));
    data->szText[length] = '\0';
    data->nNoConversion = GetNoConversion();
    data->nDown = GetDirection();
    return 1;
}

void CSearchDlg::Activate()
{
    show();
    raise();
    activateWindow();
}

void CSearchDlg::UpdateControls()
{
    const Mode* chosen = Chosen();
    // Chosen returns the address of an element of this same list, so comparing addresses finds its
    // row; a null result disables every edit.
    for (const Mode& m : m_modes)
        m.edit->setEnabled(&m == chosen);
    // Direction and letter case mean nothing to a jump.
    const bool text = chosen != nullptr && chosen->mode != SEARCH_MODE_JUMP;
    m_noConversion->setEnabled(text);
    m_direction->setEnabled(text);
    m_findNextButton->setEnabled(IsDoSearch() != 0);
    OnRequestChanged();
}

void CSearchDlg::FindNext()
{
    // The request is checked again here, so a call that does not come from the enabled button
    // cannot start an incomplete search.
    if (IsDoSearch() && m_findNext)
        m_findNext(GetDirection());
}
