#include "View.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

#include "Commands.h"
#include "QV700brc/EdbStore.h"
#include "QV700brc/Help.h"
#include "StoreToolBar.h"
#include "basekit/widgets/AppIcon.h"
#include "basekit/widgets/FunctionButton.h"
#include "rdl/LangText.h"
#include "rdl/UserNo.h"

using namespace qv700::st;

namespace {

constexpr const char* kModule = "QV700ST";

// Every key of a row is looked up once when the panel is built.
const std::array<ST_BUTTON_ROW, CQV700STView::kButtonCount> kButtonTable = {{
    {1007, "CRDS_TXT_OPEN", "", "", 1, "BtnFileOpen", false, false, false},
    {1008, "CRDS_TXT_NEW", "", "", 1, "BtnFileNew", false, false, false},
    {1009, "CRDS_TXT_SAVEAS", "", "", 1, "BtnFileSaveAs", false, false, false},
    {1010, "CRDS_TXT_SAVE", "", "", 1, "BtnFileSave", false, false, false},
    {1056, "CRDS_TXT_IMPCSV", "", "", 1, "BtnFileCsvImp", false, false, false},
    {1057, "CRDS_TXT_EXPCSV", "", "", 1, "BtnFileCsvExp", false, false, false},
    {1011, "CRDS_TXT_SECTION", "QV700PR.exe", "/S", 1, "BtnProductSection", true, false, true},
    {1012, "CRDS_TXT_PLU", "QV700PR.exe", "/P", 1, "BtnProductPLU", true, false, true},
    {1013, "CRDS_TXT_NOTUSE", "QV700PR.exe", "/C", 1, "BtnProductSPLU", false, false, false},
    {1014, "CRDS_TXT_GROUP", "QV700PR.exe", "/G", 1, "BtnProductGroup", false, false, false},
    {1015, "CRDS_TXT_NOTUSE", "QV700TK.exe", "/T", 1, "BtnTouchKeySheet", false, false, false},
    {1016, "CRDS_TXT_RECEIPTJOURNAL", "QV700PS.exe", "/RJ", 1, "BtnPrintJournal", true, false, true},
    {1017, "CRDS_TXT_RECEIPTMESSAGE", "QV700PS.exe", "/RM", 1, "BtnPrintMessage", true, false, true},
    {1018, "CRDS_TXT_NOTUSE", "QV700PS.exe", "/RC", 1, "BtnPrintReceipt", false, false, false},
    {1019, "CRDS_TXT_XZREPORT", "QV700PS.exe", "/RP", 1, "BtnPrintReport", true, false, true},
    {1020, "CRDS_TXT_CLERK", "QV700CP.exe", "/PC", 1, "BtnPersonCharge", true, false, true},
    {1062, "CRDS_TXT_NOTUSE", "QV700CP.exe", "/CS", 1, "BtnCustomersSetup", false, false, true},
    {1021, "CRDS_TXT_GENERAL", "QV700BS.exe", "/AS", 1, "BtnBaseTotal", true, false, true},
    {1022, "CRDS_TXT_NOTUSE", "QV700BS.exe", "/NS", 1, "BtnBaseOnline", false, false, false},
    {1023, "CRDS_TXT_NOTUSE", "QV700BS.exe", "/BS", 1, "BtnBaseDealingKey", false, false, false},
    {1024, "CRDS_TXT_TAXTABLE", "QV700TX.exe", "/T", 1, "BtnTaxTable", true, false, true},
    {1025, "CRDS_TXT_NOTUSE", "QV700TX.exe", "/R", 1, "BtnTaxTableReserve", false, false, false},
    {1065, "CRDS_TXT_GRAPHICLOGO", "QV700GP.exe", "/GP", 1, "BtnBinFileEdit", true, false, true},
    {1032, "CRDS_TXT_HELP", "", "", 3, "BtnHelp", true, true, true},
    {1033, "CRDS_TXT_EXIT", "", "", 2, "BtnExit", true, true, true},
    {1029, "CRDS_TXT_NOTUSE", "QV700DT.exe", "", 1, "BtnDetail", false, false, false},
}};

// Where the shown buttons sit: three groups by purpose, top to bottom.
struct PanelGroup {
    // With "Title" added, this is also the object name of the card's caption.
    const char* objectName;
    const char* titleKey;
    // Every id here needs a row in kButtonTable, because BuildPanel puts the button found into the
    // layout without testing for null.
    std::initializer_list<int> ids;
};
// A button marked as shown in the table must also be named here or in the bottom row of
// BuildPanel; otherwise no layout gives it a place.
const PanelGroup kGroups[] = {
    {"GroupItems", "CRDC_GROUP_ITEMS", {1011, 1012}},
    {"GroupPrint", "CRDC_GROUP_PRINT", {1016, 1017, 1019, 1065}},
    {"GroupSetup", "CRDC_GROUP_SETUP", {1020, 1021, 1024}},
};

constexpr int kButtonHeight = 48;
constexpr int kBottomButtonWidth = 120;

// One filter for the whole program, not one per view. As a local static it is made at the first
// call, so it does not depend on the order in which globals are set up.
CQV700STView::CommandFilter& Filter()
{
    static CQV700STView::CommandFilter filter;
    return filter;
}

QString LangText(const char* key)
{
    return QString::fromStdString(LoadLangText(kModule, key));
}

// A group of the panel: a light, rounded card over the background pattern,
// so the buttons stand out from it.
class CPanelCard : public QWidget {
public:
    explicit CPanelCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half pixel on each side centres the one-pixel outline on whole pixels and keeps it
        // inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // An alpha of 215 out of 255 lets the background pattern show through a little.
        p.fillPath(path, QColor(255, 255, 255, 215));
        p.setPen(QPen(QColor(150, 165, 205), 1));
        p.drawPath(path);
    }
};

}  // namespace

// Only the picture is loaded here; the buttons and the hint do not exist until OnInitialUpdate has
// run.
CQV700STView::CQV700STView(QWidget* parent) : QWidget(parent), m_storeHolder(this)
{
    setObjectName("QV700STView");
    m_pattern = QPixmap(":/launcher/background.png");
}

CQV700STView::~CQV700STView() = default;

const std::array<ST_BUTTON_ROW, CQV700STView::kButtonCount>& CQV700STView::ButtonTable()
{
    return kButtonTable;
}

// Replaces the filter for all views; an empty one lets each command through to OnCommand's own
// handling.
void CQV700STView::SetCommandFilter(CommandFilter filter)
{
    Filter() = std::move(filter);
}

// Does its work once; later calls return at the first test, so the panel is not built twice.
void CQV700STView::OnInitialUpdate()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    setFixedSize(kFormWidth, kFormHeight);
    m_strAppName = LangText("CRDS_APPNAME");
    // Must come before SetState, which enables the buttons and sets the hint made here. The
    // application name is read first, as commands and titles use it.
    BuildPanel();
    SetState(kStateNoData);
    m_storeHolder.CreateSSBar(this, 0, nullptr);
    // In multi-store mode the active store's record decides: '1' in ReadedData means it holds
    // data, and no question is asked. In the other modes the open command is posted with a zero
    // timer, so its dialog runs from the event loop and not inside this call.
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti) {
        STORE_EDB store{};
        if (CQV700edbStore().GetStoreFromStoreNo(CUserNo::GetActiveStoreNo(), &store) && store.ReadedData == '1')
            SetState(kStateLoaded);
    } else {
        // One store only: ask at once for the archive to work on, unless
        // the user goes on with changes that were never saved.
        if (!ResumeUnsavedWork())
            QTimer::singleShot(0, this, [this]() { OnCommand(ID_FILE_OPEN); });
    }
    setCursor(Qt::ArrowCursor);
}

// Makes the widgets once and lays them out as header, cards and bottom row. The hint stays empty
// until SetState fills it.
void CQV700STView::BuildPanel()
{
    // Every row gets a button, even one that is not shown: the detail command runs its program
    // through such a button. m_buttons[i] belongs to kButtonTable[i], and Button and SetState rely
    // on the two having the same order.
    for (int i = 0; i < kButtonCount; ++i) {
        const ST_BUTTON_ROW& row = kButtonTable[i];
        FUNCTIONBUTTON_INFO info;
        info.id = row.id;
        info.caption = LangText(row.captionKey);
        info.program = QString::fromLatin1(row.program);
        info.argument = QString::fromLatin1(row.argument);
        info.kind = row.kind;
        info.name = QString::fromLatin1(row.name);
        info.shown = row.shown;
        auto* button = new CFunctionButton(this);
        button->Create(info, this);
        button->setEnabled(row.enabledNoData);
        // A button that waits for data looks it: pale face, grey caption.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 134, 150));
        palette.setColor(QPalette::Disabled, QPalette::Button, QColor(232, 235, 242));
        button->setPalette(palette);
        button->setMinimumHeight(kButtonHeight);
        button->setAutoDefault(false);
        // Copied so that the handler keeps its own number; `row` is a reference that ends with
        // this pass of the loop.
        const int id = row.id;
        connect(button, &QPushButton::clicked, this, [this, id]() { OnCommand(id); });
        m_buttons[i] = button;
    }

    // Header: the program's picture, its name and a line that says what to do.
    auto* picture = new QLabel(this);
    picture->setObjectName("Picture");
    picture->setPixmap(GetEcrAppIcon().pixmap(64, 64).scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* title = new QLabel(LangText("CRDS_APPNAME"), this);
    title->setObjectName("Title");
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet("color: #1f2f5c;");
    m_pHint = new QLabel(this);
    m_pHint->setObjectName("Hint");
    m_pHint->setStyleSheet("color: #33405f;");
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_pHint);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(picture);
    header->addLayout(titles, 1);

    auto* groups = new QHBoxLayout;
    groups->setSpacing(16);
    for (const PanelGroup& group : kGroups) {
        auto* card = new CPanelCard(this);
        card->setObjectName(group.objectName);
        auto* box = new QVBoxLayout(card);
        box->setContentsMargins(14, 10, 14, 14);
        box->setSpacing(10);
        auto* caption = new QLabel(LangText(group.titleKey), card);
        caption->setObjectName(QString(group.objectName) + "Title");
        QFont captionFont = caption->font();
        captionFont.setBold(true);
        caption->setFont(captionFont);
        caption->setStyleSheet("color: #1f2f5c;");
        box->addWidget(caption);
        for (int id : group.ids)
            box->addWidget(Button(id));
        // Takes up the space left below, so that the buttons start at the top in each card
        // although the cards hold two, four and three of them.
        box->addStretch(1);
        groups->addWidget(card, 1);
    }

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addStretch(1);
    for (int id : {ID_BTN_HELP, ID_BTN_EXIT}) {
        Button(id)->setMinimumWidth(kBottomButtonWidth);
        // Replaces the height of 48 set for all buttons above, so the bottom row is lower than the
        // cards' buttons.
        Button(id)->setMinimumHeight(34);
        bottom->addWidget(Button(id));
    }

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(20, 16, 20, 16);
    form->setSpacing(14);
    form->addLayout(header);
    form->addLayout(groups, 1);
    form->addLayout(bottom);

    // The form's hidden buttons: 1034 gets a click once the panel runs, 1055
    // does nothing.
    m_pHiddenButton = new QPushButton(this);
    m_pHiddenButton->setObjectName("Btn1034");
    m_pHiddenButton->hide();
    connect(m_pHiddenButton, &QPushButton::clicked, this, [this]() { OnCommand(ID_BTN_HIDDEN); });
    // The click arrives only when the event loop runs. It does no work of its own, but it passes
    // through OnCommand, so a command filter sees it and commandStateChanged is emitted. The
    // button is the timer's context, so nothing happens if it is gone by then.
    QTimer::singleShot(0, m_pHiddenButton, &QPushButton::click);
    m_pOesButton = new QPushButton(this);
    m_pOesButton->setObjectName("BtnOesSetting");
    m_pOesButton->hide();
    m_pOesButton->setEnabled(false);
}

// The button made for the table row with this id, or null when no row has it.
CFunctionButton* CQV700STView::Button(int id) const
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtonTable[i].id == id)
            return m_buttons[i];
    return nullptr;
}

// The hint names the command the user can take first: in the multi-store
// mode Open waits for an active store, and Select Store for a first store.
const char* CQV700STView::HintKey(bool loaded)
{
    // The tests go from the end of the user's path to its start: data loaded, no store at all,
    // stores but none active. The store count comes before the active store, because with no
    // stores there is nothing to select.
    if (loaded)
        return "CRDS_PANEL_LOADED";
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti) {
        if (CQV700edbStore().GetStoreCnt() < 1)
            return "CRDS_PANEL_NOSTORE";
        if (CUserNo::GetActiveStoreNo() == QV700_NO_USER)
            return "CRDS_PANEL_SELECTSTORE";
    }
    return "CRDS_PANEL_NODATA";
}

// Any state other than kStateLoaded is treated as no data. Section (1011) is off without data and
// on with it, Help (1032) is on in both, and a row with both flags false stays off.
void CQV700STView::SetState(int state)
{
    m_nState = state;
    const bool loaded = state == kStateLoaded;
    for (int i = 0; i < kButtonCount; ++i)
        if (m_buttons[i])
            m_buttons[i]->setEnabled(loaded ? kButtonTable[i].enabledLoaded : kButtonTable[i].enabledNoData);
    // The hint exists only after BuildPanel, as do the buttons tested above.
    if (m_pHint)
        m_pHint->setText(LangText(HintKey(loaded)));
    // Has to follow the loop above, since Qt gives no focus to a button that is still disabled.
    if (loaded)
        if (CFunctionButton* first = Button(ID_BTN_SECTION))
            first->setFocus(Qt::OtherFocusReason);
    emit commandStateChanged();
}

// Multi-store mode shows the application name alone, whatever the path. Otherwise
// "C:\data\shop.dat" gives "shop.dat - " and the application name, and an empty path gives an
// empty title.
void CQV700STView::SetTitle(const QString& path)
{
    QString title;
    if (CUserNo::GetUserMode() == CUserNo::UserModeMulti) {
        title = m_strAppName;
    } else if (!path.isEmpty()) {
        // The file name part, whichever separator the path uses.
        QString name = path;
        // QFileInfo takes a backslash as a separator only on Windows; elsewhere the whole path
        // would count as the file name.
        name.replace('\\', '/');
        title = QString("%1 - %2").arg(QFileInfo(name).fileName(), m_strAppName);
    }
    if (QWidget* main = GetMainWnd())
        main->setWindowTitle(title);
}

// The top-level window that holds the panel, which is the panel itself when it has no parent.
QWidget* CQV700STView::GetMainWnd()
{
    return window();
}

// The signal goes out even when there is no store bar, because the commands available can depend
// on the active store too.
void CQV700STView::TellStoreBar(int branchNo, int storeNo, int modelNo)
{
    if (m_pStoreBar)
        m_pStoreBar->SetStore(branchNo, storeNo, modelNo);
    emit commandStateChanged();
}

bool CQV700STView::CanClose()
{
    // Editors still open would lose what they have not saved, and the
    // archive saved now would lack it.
    // Once agreed (also to a desktop logout), the windows closing next do
    // not ask again.
    if (!m_bExitConfirmed && EditorsClosed() && SavePrompt() == 1)
        m_bExitConfirmed = true;
    // Once set, the flag is not cleared here, so each later call answers true without checking the
    // editors or asking about saving.
    return m_bExitConfirmed;
}

bool CQV700STView::OnCommand(int id)
{
    if (Filter() && Filter()(id))
        return true;
    switch (id) {
        case ID_FILE_OPEN:
        case ID_BTN_OPEN:
            OnFileOpen();
            break;
        case ID_FILE_SAVE:
        case ID_BTN_SAVE:
            OnFileSave();
            break;
        case ID_FILE_NEW:
        case ID_BTN_HIDDEN:
        case ID_BTN_OESSETTING:
            break;  // nothing to do
        case ID_BTN_NEW:
            OnFileNew();
            break;
        case ID_BTN_SAVEAS:
            OnFileSaveAs();
            break;
        case ID_BTN_CSVIMP:
            RunCsvImportCommand(*this);
            break;
        case ID_BTN_CSVEXP:
            RunCsvExportCommand(*this);
            break;
        case ID_TOOLS_OPTION:
            RunOptionCommand(*this);
            break;
        case ID_TOOLS_HISTORY:
            RunHistoryCommand(*this);
            break;
        case ID_TOOLS_COMPARE:
            RunCompareCommand(*this);
            break;
        case ID_TOOLS_PRICES:
            RunPricesCommand(*this);
            break;
        case ID_TOOLS_COPYFILE:
            RunCopySettingsCommand(*this);
            break;
        case ID_TOOLS_DETAIL:
            // The detail setting tool starts as its (hidden) button would.
            if (CFunctionButton* detail = Button(ID_BTN_DETAIL))
                detail->ExecuteChildProcess(m_strAppName);
            break;
        case ID_SYSTEM_SELECTSTORE:
        case ID_STOREBAR_SELECT:
            RunSelectStoreCommand(*this);
            break;
        case ID_SYSTEM_CONFIG:
            RunConfigurationCommand(*this);
            break;
        case ID_SYSTEM_INIT:
            RunSystemInitCommand(*this);
            break;
        case ID_SYSTEM_BACKUP:
            RunSystemBackupCommand(*this);
            break;
        case ID_SYSTEM_RESTORE:
            RunSystemRestoreCommand(*this);
            break;
        case ID_BTN_HELP:
            CQV700hlp::ShowHelpToolManual(this);
            break;
        case ID_BTN_EXIT:
            OnExit();
            break;
        default: {
            CFunctionButton* button = Button(id);
            if (!button || button->GetInfo().program.isEmpty())
                return false;
            button->ExecuteChildProcess(m_strAppName);
            break;
        }
    }
    emit commandStateChanged();
    return true;
}

// Asks about the open editors first and about saving only when none runs, so the prompt does not
// come up for an exit that is refused anyway.
void CQV700STView::OnExit()
{
    if (!EditorsClosed() || SavePrompt() != 1)
        return;
    // Set before the window closes, so that CanClose answers true at once and does not ask the
    // same questions again. The close itself is posted, which lets the running command finish and
    // emit its signal before the window goes.
    m_bExitConfirmed = true;
    if (QWidget* main = GetMainWnd())
        QTimer::singleShot(0, main, &QWidget::close);
}

void CQV700STView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A picture that could not be loaded gives a plain fill; otherwise the brush repeats the
    // pattern over the whole panel.
    if (m_pattern.isNull())
        p.fillRect(rect(), QColor(226, 232, 244));
    else
        p.fillRect(rect(), QBrush(m_pattern));
}
