/*
 * Shows the recorded changes of one store and can put its files back to the state after a chosen
 * one. Refresh reads the history into m_entries and turns it into list lines that carry the
 * entry's id; a selected line leads through that id back to its entry, whose field changes
 * ShowDetails compares and lists. OnRestore runs the restore twice, first to learn which files it
 * would touch and, once the user agrees, to carry it out, then refreshes the list. File faults are
 * kept in state shared with the library, so it is reset before the calls whose fault is reported.
 */
#include "HistoryDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ChangeList.h"
#include "ConfigDlg.h"
#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WaitCursor.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/FileFault.h"
#include "rdl/LangText.h"

using namespace qv700::st;

namespace {

// The order must match the header keys given to PrepareRowList in the constructor, since these
// values are used as column indexes.
enum EntryColumn { kId, kTime, kProgram, kDescription, kNote, kFiles };

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// A message whose text is made here, recorded under `key`.
int Ask(QWidget* dialog, const char* key, const std::string& text, EcrMsgIcon icon, EcrMsgButtons buttons)
{
    // Unlike DialogMessage, this needs a dialog: its title is read without a null test.
    EcrMessage message;
    message.module = kModule;
    message.key = key;
    message.text = text;
    message.caption = dialog->windowTitle().toStdString();
    message.icon = icon;
    message.buttons = buttons;
    return GetEcrInteraction().MessageBox(message);
}

// Starts hidden and so takes no room in its layout until there is something to say. The text can
// be selected, so that a reason can be copied.
QLabel* NoteLabel(QWidget* parent, const char* name)
{
    auto* note = new QLabel(parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->hide();
    return note;
}

}  // namespace

// The store is fixed for the life of the window. `mayChange` may be empty, in which case OnRestore
// goes ahead without asking it.
CHistoryDlg::CHistoryDlg(int storeNo, std::function<bool()> mayChange, QWidget* parent)
    : QDialog(parent), m_nStoreNo(storeNo), m_mayChange(std::move(mayChange)), m_titles(storeNo)
{
    setObjectName("historyDialog");
    setWindowTitle("CRDD_DIALOG_HISTORY");
    setSizeGripEnabled(true);

    m_pStore = new QLabel(Utf8(LoadLangTextWith(kModule, "CRDS_HIST_HEADING", {StoreCaption(storeNo)})), this);
    m_pStore->setObjectName("storeLabel");
    m_pStore->setWordWrap(true);

    m_pEntries = new QTreeWidget(this);
    m_pEntries->setObjectName("entries");
    // The number is the one a restore's description and `qv700 history` name.
    PrepareRowList(m_pEntries, {"CRDC_HIST_COL_ID", "CRDC_HIST_COL_TIME", "CRDC_HIST_COL_PROGRAM",
                                "CRDC_HIST_COL_DESCRIPTION", "CRDC_HIST_COL_NOTE", "CRDC_HIST_COL_FILES"});
    m_pListNote = NoteLabel(this, "listNote");

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_pEntries, 1);
    topLayout->addWidget(m_pListNote);

    m_pDetailsTitle = new QLabel(this);
    m_pDetailsTitle->setObjectName("detailsTitle");
    QFont bold = m_pDetailsTitle->font();
    bold.setBold(true);
    m_pDetailsTitle->setFont(bold);
    // The title of a long description is cut, not the box beside it.
    m_pDetailsTitle->setMinimumWidth(1);
    // With the Ignored policy the text's own width does not count, so a long description cannot
    // widen the window; the label gets what the check box leaves.
    m_pDetailsTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pSecrets = new QCheckBox("CRDC_HIST_SHOWSECRETS", this);
    m_pSecrets->setObjectName("showSecrets");
    m_pChanges = new CChangeList("CRDC_HIST_COL_BEFORE", "CRDC_HIST_COL_AFTER", this);
    m_pChangesNote = NoteLabel(this, "changesNote");

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 6, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_pDetailsTitle, 1);
    titleRow->addWidget(m_pSecrets);
    bottomLayout->addLayout(titleRow);
    bottomLayout->addWidget(m_pChanges, 1);
    bottomLayout->addWidget(m_pChangesNote);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("splitter");
    // Neither half can be dragged down to nothing, so the list and the details both stay in view.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStore);
    layout->addWidget(splitter, 1);

    auto* help = MakeButton(this, "CRDC_BUTTON_HELP", "help", CColorButton::kHelpFace);
    help->setAutoDefault(false);
    m_pRestore = MakeButton(this, "CRDC_HIST_RESTORE", "restore", CColorButton::kOkFace);
    m_pRestore->setAutoDefault(false);
    auto* close = MakeButton(this, "CRDC_HIST_CLOSE", "close", CColorButton::kCancelFace);
    // Enter closes the window. Restore has auto-default off, so it needs a click or an explicit
    // key press on the button itself.
    close->setDefault(true);
    AddButtonRow(*layout, help, {m_pRestore, close});
    connect(help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(m_pRestore, &QPushButton::clicked, this, [this] { OnRestore(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pEntries, &QTreeWidget::currentItemChanged, this, [this] { ShowDetails(); });
    // The comparison depends on this option, so toggling it compares the entry again instead of
    // only repainting the lines.
    connect(m_pSecrets, &QCheckBox::toggled, this, [this] { ShowDetails(); });

    PrepareEcrWindow(kModule, this);
    setMinimumSize(640, 440);
    resize(940, 600);
    // Runs after PrepareEcrWindow, so that recorded texts are not in the list while captions are
    // still being looked up as keys.
    Refresh();
}

long long CHistoryDlg::SelectedId() const
{
    const QTreeWidgetItem* item = m_pEntries->currentItem();
    return item ? item->data(kId, Qt::UserRole).toLongLong() : 0;
}

// Looks the entry up by id because the lines are in a different order from m_entries. The pointer
// leads into m_entries and is valid only until the next Refresh.
const PgmHistoryEntry* CHistoryDlg::Selected() const
{
    const long long id = SelectedId();
    for (const PgmHistoryEntry& entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

void CHistoryDlg::Refresh()
{
    CWaitCursor wait;
    m_pEntries->clear();
    m_entries.clear();
    // Cleared first, so that a fault left by an earlier call is not reported as the reason for
    // this one.
    AecrbsSetFileFault(ECR_FAULT_NONE);
    const bool read = AecrbsHistoryList(m_nStoreNo, &m_entries) == 1;
    QList<QTreeWidgetItem*> items;
    for (const HistoryRow& row : HistoryRows(m_entries, m_titles)) {
        auto* item = new QTreeWidgetItem;
        item->setData(kId, Qt::UserRole, row.id);
        item->setText(kId, QString::number(row.id));
        item->setText(kTime, Utf8(row.time));
        item->setText(kProgram, Utf8(row.program));
        item->setText(kDescription, Utf8(row.description));
        item->setText(kNote, Utf8(row.note));
        item->setText(kFiles, Utf8(row.files));
        // These texts can be longer than their column is wide; the tooltip gives them whole.
        for (int column : {kDescription, kNote, kFiles})
            item->setToolTip(column, item->text(column));
        items.append(item);
    }
    m_pEntries->addTopLevelItems(items);
    AlignNumberColumn(m_pEntries, kId);
    FitColumns(m_pEntries, 320);
    // A failed read is reported ahead of an empty list, so the user is not told that there is no
    // history when it could not be read. With neither, the note is hidden.
    const char* note = !read ? AecrbsFileFaultKey("CRDS_HIST_ERR_LIST") : items.isEmpty() ? "CRDS_HIST_EMPTY" : nullptr;
    m_pListNote->setText(note ? Text(note) : QString());
    m_pListNote->setVisible(note != nullptr);
    if (!items.isEmpty())
        m_pEntries->setCurrentItem(items.front());
    // Needed for the empty list, where no line becomes current: this call then disables Restore
    // and shows the title for no selection.
    ShowDetails();
}

void CHistoryDlg::ShowDetails()
{
    const PgmHistoryEntry* entry = Selected();
    m_pRestore->setEnabled(entry != nullptr);
    // The old lines and note go first, so that nothing of the previous entry remains if there is
    // no entry or the comparison fails.
    m_pChanges->clear();
    m_pChangesNote->hide();
    if (!entry) {
        m_pDetailsTitle->setText(Text("CRDS_HIST_DETAILS_NONE"));
        return;
    }
    m_pDetailsTitle->setText(Utf8(
        LoadLangTextWith(kModule, "CRDS_HIST_DETAILS", {TimeText(entry->time), AecrbsHistoryDescription(*entry)})));
    CWaitCursor wait;
    std::string reason;
    const std::vector<qv700::crp::FieldChange> changes =
        qv700::crp::CompareHistoryEntry(entry->id, qv700::crp::CompareOptions{m_pSecrets->isChecked()}, &reason);
    m_pChanges->SetRows(ChangeRows(changes));
    // Nothing to list: say why (the comparison failed, or only header lines
    // of a file changed).
    if (!reason.empty() || changes.empty()) {
        // A reason wins over the general text, even if the comparison also returned some changes.
        m_pChangesNote->setText(reason.empty() ? Text("CRDS_HIST_NOFIELDS")
                                               : Utf8(LoadLangTextWith(kModule, "CRDS_HIST_ERR_DETAILS", {reason})));
        m_pChangesNote->show();
    }
}

void CHistoryDlg::OnRestore()
{
    const PgmHistoryEntry* selected = Selected();
    if (!selected)
        return;
    // A copy, because the messages below run their own event loops and a pointer into m_entries
    // would not survive a Refresh. The question and the real restore thus concern the same entry.
    const PgmHistoryEntry entry = *selected;
    if (m_mayChange && !m_mayChange())
        return;
    std::vector<PgmHistoryFile> files;
    {
        CWaitCursor wait;
        AecrbsSetFileFault(ECR_FAULT_NONE);
        // The 1 asks for a trial run: it fills `files` with what a restore would change, which
        // decides whether there is anything to ask about. The block ends the wait cursor before
        // the question appears.
        if (!AecrbsHistoryRestore(entry.id, 1, &files)) {
            // Ended by hand, or the message box would show under the wait cursor.
            wait.End();
            DialogMessage(this, AecrbsFileFaultKey("CRDS_HIST_ERR_RESTORE"), ECR_ICON_STOP);
            return;
        }
    }
    if (files.empty()) {
        DialogMessage(this, "CRDS_HIST_RESTORE_NOTHING", ECR_ICON_INFORMATION);
        return;
    }
    if (Ask(this, "CRDS_HIST_RESTORE_ASK", RestoreQuestion(entry, files, m_titles), ECR_ICON_QUESTION,
            ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    CWaitCursor wait;
    AecrbsSetFileFault(ECR_FAULT_NONE);
    // The same call with 0 carries the restore out.
    const bool restored = AecrbsHistoryRestore(entry.id, 0, &files) == 1;
    if (!restored) {
        // The key is fetched before the message is shown, while the recorded fault is still the
        // one from this call.
        const char* key = AecrbsFileFaultKey("CRDS_HIST_ERR_RESTORE");
        wait.End();
        DialogMessage(this, key, ECR_ICON_STOP);
    }
    // Also after a failure: what the history holds now is what the list shows.
    Refresh();
}
