/*
 * Shows a store's program files as icons in a fixed-size window and acts on the one chosen. The
 * constructor builds the controls, and Start, called once before the window is shown, places them
 * and fills the list from m_files, which holds the rules on files, menus and opening. Each icon
 * carries its file number and path as item data, and the actions read these back from the list's
 * current item. Double click, Enter and the context menu therefore make or find a current item
 * first and then meet in OnOpen or OnCommand. Both ways out of the window pass through
 * LeaveWindow.
 */
#include "DTDlg.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <cstring>

#include "DlgButton.h"
#include "QV700brc/Help.h"
#include "QV700crp/CmnCsv.h"
#include "QV700csv/CsvExport.h"
#include "basekit/widgets/ExecuteProcess.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/MainWndCtrl.h"

namespace {

// Places in client pixels (left, top, width, height).
const QRect kEmblemRect(12, 2, 53, 22);
const QRect kStoreRect(76, 2, 588, 24);
const QRect kListRect(16, 32, 648, 384);
const QRect kHelpRect(16, 428, 128, 40);
const QRect kBackRect(536, 428, 128, 40);
// One cell of the icon view: the icon and two lines of its title.
const QSize kIconSize(56, 56);
// Six cells take 624 of the list's 648 pixels, which leaves 24 for the frame and the scroll bar.
const QSize kGridSize(104, 108);
constexpr int kListFontPixels = 12;

struct MenuText {
    int id;
    const char* key;
};
// Links a command id to its text key. ShowContextMenu skips an id that has no entry here, so a new
// command needs a line in this table and a case in OnCommand.
const MenuText kMenuTexts[] = {
    {DTCMD_CREATE, "CRD_DT_CREATE"},
    {DTCMD_OPEN, "CRD_DT_OPEN"},
    {DTCMD_WRITECSV, "CRD_DT_WRITECSV"},
    {DTCMD_READCSV, "CRD_DT_READCSV"},
};

// A fixed-size text field of the store database (UTF-8).
template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    // The length is bounded by the field, so a text that fills all N bytes without a closing zero
    // is still read correctly.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N))).trimmed();
}

// `format` with "%1" and "%2" replaced in one pass, so a name that holds
// "%2" itself stays as it is.
QString Fill(const QString& format, const QString& first, const QString& second)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // The bound is tested before the next character is read, so a "%" at the very end is
        // copied as it is. With "%1 / %2", "A%2" and "B" the result is "A%2 / B", because inserted
        // text is not scanned again.
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() &&
            (format[i + 1] == QLatin1Char('1') || format[i + 1] == QLatin1Char('2'))) {
            out += format[i + 1] == QLatin1Char('1') ? first : second;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Holds the picture in two sizes; Qt picks the one that suits the size asked for, 56 pixels in the
// list.
QIcon FileIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/detail/file56.png")));
    icon.addPixmap(QPixmap(QStringLiteral(":/detail/file16.png")));
    return icon;
}

}  // namespace

CQV700DTDlg::CQV700DTDlg(const STORE_EDB& store, const MODEL_EDB& model, QWidget* parent)
    : CPgmDialog(DETAIL_MODULE, parent),
      m_files(FieldText(model.ModelIndentName).toStdString(), store.StoreNo),
      m_store(store),
      m_model(model),
      m_storeBar(this)
{
    // Registers the compiled-in pictures, so it must come before the first ":/detail/" path is
    // loaded.
    Q_INIT_RESOURCE(detail);
    setObjectName(QStringLiteral("QV700DTClass"));
    m_title = LangText("CRDS_DT_TITLE");
    setWindowTitle(m_title);
    m_background = QPixmap(QStringLiteral(":/detail/background.png"));
    setFixedSize(kClientWidth, kClientHeight);

    // The editor's start and the menu's run go through these two stored functions, so OnOpen and
    // ShowContextMenu depend only on their signatures: the menu runner returns the chosen action,
    // or null.
    m_starter = [](const QString& program, const QString& commandLine, const QString& title, QWidget* owner) {
        return CExecuteProcess::Execute(program, commandLine, title, owner);
    };
    m_menuRunner = [](QMenu& menu, const QPoint& globalPos) { return menu.exec(globalPos); };

    // A picture in button form: it has no text, takes no focus and has no click handler connected.
    CDlgButton* emblem = AddButton(DTCTL_EMBLEM, nullptr, CColorButton::kOkFace, "emblem");
    emblem->setFocusPolicy(Qt::NoFocus);
    emblem->SetBitmaps(
        QPixmap(QStringLiteral(":/detail/emblem_disabled.png")), QPixmap(QStringLiteral(":/detail/emblem_normal.png")),
        QPixmap(QStringLiteral(":/detail/emblem_pressed.png")), QPixmap(QStringLiteral(":/detail/emblem_focused.png")));

    m_storeLabel = new QLabel(this);
    m_storeLabel->setObjectName(QStringLiteral("store"));
    QPalette light = m_storeLabel->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    m_storeLabel->setPalette(light);
    QFont bold = m_storeLabel->font();
    bold.setBold(true);
    m_storeLabel->setFont(bold);
    m_storeLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fileList"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setWordWrap(true);
    m_list->setIconSize(kIconSize);
    m_list->setGridSize(kGridSize);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Always shown, so the width left for the columns does not change with the number of files.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont fixed(GetFixPitchFontName());
    // Set in pixels, like the grid, so the titles keep their proportion to the cells whatever the
    // screen's font scaling.
    fixed.setPixelSize(kListFontPixels);
    fixed.setFixedPitch(true);
    m_list->setFont(fixed);
    // Lets eventFilter see the list's keys before the list does.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(pos); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // OnOpen works on the current item, so the clicked one is made current first.
        m_list->setCurrentItem(item);
        OnOpen();
    });

    AddButton(DTCTL_HELP, "CRDC_DT_HELP", CColorButton::kHelpFace, "help");
    AddButton(DTCTL_BACK, "CRDC_DT_BACK", CColorButton::kCancelFace, "back");
    // Button returns null for an id not yet added, so the connections and the tab order must
    // follow the AddButton calls.
    connect(Button(DTCTL_HELP), &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(Button(DTCTL_BACK), &QPushButton::clicked, this, [this] { OnBack(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { OnHelp(); });
    setTabOrder(m_list, Button(DTCTL_HELP));
    setTabOrder(Button(DTCTL_HELP), Button(DTCTL_BACK));
}

CQV700DTDlg::~CQV700DTDlg() = default;

// The window is the button's Qt parent and deletes it; the map keeps a plain pointer for lookup by
// id. A null key gives a button without text.
CDlgButton* CQV700DTDlg::AddButton(int id, const char* key, QRgb face, const char* objectName)
{
    auto* button = new CDlgButton(key ? LangText(key) : QString(), face, this);
    button->setObjectName(QString::fromLatin1(objectName));
    m_buttons[id] = button;
    return button;
}

CDlgButton* CQV700DTDlg::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Second half of the setup, separate from the constructor. The handle set at the end is taken back
// by LeaveWindow.
void CQV700DTDlg::Start()
{
    PrepareWindow();
    PlaceControls();
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_storeBar.CreateSSBar(this, 1, nullptr);
    m_storeLabel->setText(
        Fill(LangText("CRDS_DT_STORE"), FieldText(m_store.StoreName), FieldText(m_model.ModelViewName)));
    FillList();
    m_list->setFocus();
    CMainWndCtrl::SetCurrentWndHandle(this);
}

void CQV700DTDlg::PlaceControls()
{
    // Fixed places of a fixed-size window, mirrored when it reads right to left.
    const auto place = [this](QWidget* widget, const QRect& at) {
        // QRect's right() is the last pixel inside, hence the extra 1. The help button covers 16
        // to 143, so mirrored it starts at kClientWidth - 144 and keeps its 16 pixels of margin,
        // now on the right.
        widget->setGeometry(isRightToLeft() ? QRect(kClientWidth - at.right() - 1, at.top(), at.width(), at.height())
                                            : at);
    };
    place(Button(DTCTL_EMBLEM), kEmblemRect);
    place(m_storeLabel, kStoreRect);
    place(m_list, kListRect);
    place(Button(DTCTL_HELP), kHelpRect);
    place(Button(DTCTL_BACK), kBackRect);
}

void CQV700DTDlg::FillList()
{
    m_list->clear();
    const QIcon icon = FileIcon();
    const QString typeId = LangText("CRDS_DT_TYPEID");
    const QString fileName = LangText("CRDS_DT_FILENAME");
    const QString fullPath = LangText("CRDS_DT_FULLPATH");
    for (const DetailFileRow& row : m_files.LoadRows()) {
        // Passing the list as parent adds the item and makes the list its owner; clear() deletes
        // it on the next fill.
        auto* item = new QListWidgetItem(icon, QString::fromStdString(row.title), m_list);
        // Decoded from the local 8-bit encoding; OnOpen encodes it the same way before handing it
        // back to m_files, so the two conversions must stay a pair.
        const QString path = QString::fromLocal8Bit(row.path.c_str());
        item->setData(kFileNoRole, row.fileNo);
        item->setData(kNumberRole, QString::fromStdString(row.number));
        item->setData(kNameRole, QString::fromStdString(row.name));
        item->setData(kPathRole, path);
        // One arg call with all six texts replaces them in a single pass, so a path that holds
        // "%1" is not altered.
        item->setToolTip(QStringLiteral("%1: %2\n%3: %4\n%5: %6")
                             .arg(typeId, QString::fromStdString(row.number), fileName,
                                  QString::fromStdString(row.name), fullPath, path));
    }
    // Gives the keyboard a starting point: Enter works at once. An empty list is left without a
    // current item.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    update();
}

void CQV700DTDlg::ShowContextMenu(const QPoint& pos)
{
    QListWidgetItem* item = m_list->itemAt(pos);
    if (!item)
        return;
    // OnCommand takes its file from the current item, so the item under the pointer must become
    // current before the menu runs.
    m_list->setCurrentItem(item);
    const std::vector<int> commands = m_files.MenuCommands(item->data(kFileNoRole).toInt());
    // A file listed under "MENUOFFFILES" has no commands, and no empty menu pops up for it.
    if (commands.empty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("fileMenu"));
    for (int id : commands) {
        if (id == DTCMD_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        for (const MenuText& text : kMenuTexts) {
            if (text.id != id)
                continue;
            QAction* action = menu.addAction(LangText(text.key));
            action->setData(id);
            action->setEnabled(id != DTCMD_CREATE);  // offered, but it has no action
        }
    }
    // A menu closed without a choice gives null and nothing happens. The position is relative to
    // the list's viewport, so it is mapped from there.
    if (QAction* chosen = m_menuRunner(menu, m_list->viewport()->mapToGlobal(pos)))
        OnCommand(chosen->data().toInt());
}

// Runs a menu command on the current item. The CSV classes get the file and store numbers and do
// the whole exchange themselves.
void CQV700DTDlg::OnCommand(int id)
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const int fileNo = item->data(kFileNoRole).toInt();
    switch (id) {
        case DTCMD_OPEN:
            OnOpen();
            break;
        case DTCMD_WRITECSV:
            CQV700csvExport::ForStore(m_store.StoreNo, fileNo, 0).ExportExecute();
            break;
        case DTCMD_READCSV:
            CQV700cmnCsv(fileNo, m_store.StoreNo, nullptr, 0).ImportExecute();
            break;
        default:  // Create has no action
            break;
    }
}

void CQV700DTDlg::OnOpen()
{
    QListWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, for instance after a Ctrl click takes the
    // selection away; then nothing opens.
    if (!item || !item->isSelected())
        return;
    const std::string path = item->data(kPathRole).toString().toLocal8Bit().toStdString();
    // Asked at each opening, because the working copy may have gone since the list was filled.
    switch (m_files.CheckOpen(item->data(kFileNoRole).toInt(), path)) {
        case DetailOpen::Start:
            // A program that cannot be started is reported by the starter.
            m_starter(QString::fromLatin1(CDetailFiles::kEditorProgram),
                      QString::fromLocal8Bit(CDetailFiles::EditorCommandLine(path).c_str()), m_title, this);
            break;
        case DetailOpen::Missing:
            EcrMessage("CRDS_DT_FILEMISSING", ECR_ICON_STOP, ECR_BUTTONS_OK, "CRDS_DT_TITLE");
            break;
        // Ignored silently: no editor and no message.
        case DetailOpen::DataFile:
            break;
    }
}

void CQV700DTDlg::OnHelp()
{
    CQV700hlp::ShowHelpToolManual(this);
}

// Gives up the current-window handle set in Start before the main window is brought forward.
void CQV700DTDlg::LeaveWindow()
{
    CMainWndCtrl::SetCurrentWndHandle(nullptr);
    CMainWndCtrl::BringMainWndToFront();
}

void CQV700DTDlg::OnBack()
{
    // accept() does not pass through reject(), so each of the two calls LeaveWindow itself, and it
    // runs once either way.
    LeaveWindow();
    accept();
}

// Escape and the window's close button end a Qt dialog through here rather than through OnBack.
void CQV700DTDlg::reject()
{
    LeaveWindow();
    CPgmDialog::reject();
}

bool CQV700DTDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A held key repeats its press event; only the first one opens, so one long press does
            // not start the editor again and again.
            if (!key->isAutoRepeat())
                OnOpen();
            // Repeats are swallowed too, so neither the list nor the dialog's default button
            // handling reacts to Enter.
            return true;
        }
    }
    return CPgmDialog::eventFilter(watched, event);
}

void CQV700DTDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Source and target have the same size, so the picture is drawn unscaled, and before the base
    // class paints.
    painter.drawPixmap(QRect(0, 0, kClientWidth, kClientHeight), m_background,
                       QRect(0, 0, kClientWidth, kClientHeight));
    CPgmDialog::paintEvent(event);
}
