/*
 * Runs one change against many stores: applying a price list, or copying a program file from a
 * source store. The constructor builds the controls for one mode, and every change of a choice
 * ends in ChoicesChanged, which throws the last preview away. Preview makes a dry run for each
 * target, fills the lists and keeps the targets in m_previewed. Apply works from those kept
 * targets, so it can only follow a preview of the current choices. Rows from either run become
 * StoreLines, which FillList shows both in the dialog and in the closing summary window.
 */
#include "ManyStoresDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ChangeList.h"
#include "ConfigDlg.h"
#include "History.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/ProgressRunner.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"

using namespace qv700::st;

namespace {

// The lists show this many lines before they scroll; the window grows up to
// the widest to show their columns.
constexpr int kListLines = 8;
// Caps what WidthFor asks for, not the window itself: the callers take the larger of this and the
// current width, so a window the user has pulled wider keeps its size.
constexpr int kWidestWindow = 1100;
const QColor kRefusedColour(0x8a, 0x1c, 0x1c);

// QString::fromStdString reads the bytes as UTF-8, so the std::string texts shown in this dialog
// have to be in that encoding.
QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Fills a list with `lines`: numbers under their titles, a refusing store's
// result in red, every column as wide as its widest text, the last (the
// reason) taking what room is left, a few lines tall.
void FillList(QTreeWidget* list, const StoreLines& lines)
{
    // Starts from an empty list because the same widget is filled again by every preview; rows of
    // the preview before would otherwise stay above the new ones.
    list->clear();
    QStringList headers;
    for (const char* key : lines.headerKeys)
        headers.append(Text(key));
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    for (size_t r = 0; r < lines.rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(list);
        for (size_t c = 0; c < lines.rows[r].size(); ++c) {
            item->setText(static_cast<int>(c), lines.rows[r][c]);
            // The tool tip repeats the whole text, since a long reason can be cut at the edge of
            // its column and the list has no horizontal scroll bar.
            item->setToolTip(static_cast<int>(c), lines.rows[r][c]);
        }
        // `refused` may be shorter than `rows`: DetailLines leaves it empty, so the size is
        // checked before the index is used. Column 1 is the one coloured, so line builders that
        // set `refused` must keep the result second.
        if (r < lines.refused.size() && lines.refused[r])
            item->setForeground(1, kRefusedColour);
    }
    for (int column : lines.numberColumns)
        AlignNumberColumn(list, column);
    FitColumns(list, 320);
    // The height follows the row count between 2 and kListLines: no rows still gives room for 2, 5
    // rows give 5, and 20 rows give 8 and a scroll bar.
    const int shown = std::clamp(list->topLevelItemCount(), 2, kListLines);
    // An empty list has no first row to measure and gives a negative hint, so the height is then
    // estimated from the font.
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 6;
    list->setFixedHeight(list->header()->sizeHint().height() + row * shown + 2 * list->frameWidth() + 4);
}

// Makes a list that is only for reading: rows can't be selected and the list takes no keyboard
// focus, so tabbing moves between the controls that can be used. It has no columns of its own
// choosing; FillList sets them.
QTreeWidget* NewList(QWidget* parent, const char* name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    PrepareRowList(list, {});
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window is made as wide as the columns (up to the widest); a reason
    // longer still is cut in its column, the whole of it on the mouse.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// Resizes `dialog` to `wide`, as tall as its wrapped texts are there.
void FitTo(QDialog* dialog, int wide)
{
    // Activating the layout first makes it take in texts and widgets just changed, shown or
    // hidden; without it the height could be worked out from the state before.
    dialog->layout()->activate();
    // Wrapped paragraphs need more height the narrower the window is, so the height is asked for
    // at the new width. If the layout has no such dependence, -1 leads to the plain size hint
    // below.
    const int high = dialog->hasHeightForWidth() ? dialog->heightForWidth(wide) : -1;
    dialog->resize(wide, high > 0 ? high : dialog->sizeHint().height());
}

// The width a window needs to show a list's columns and the widest text of
// its last one (the reason) beside them, up to the widest window.
int WidthFor(const QTreeWidget* list)
{
    // Adds up every column but the last, which is measured by its texts instead because its
    // current width is just the room left over. With columns of 400 in all, a last text of 300, a
    // scroll bar of 16 and a frame of 1, the result is 400 + 312 + 16 + 2 + 40 = 770. Call it
    // after FillList, as it reads the filled rows and fitted columns.
    int columns = 0;
    for (int c = 0; c + 1 < list->columnCount(); ++c)
        columns += list->columnWidth(c);
    int last = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(list->columnCount() - 1));
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        last = std::max(last,
                        list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(list->columnCount() - 1)));
    // The last column is never taken as narrower than the header allows, which matters when its
    // title is short and all the reasons are empty.
    last = std::max(last + 12, list->header()->minimumSectionSize());
    const int scroll = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return std::min(columns + last + scroll + 2 * list->frameWidth() + 40, kWidestWindow);
}

// Turns the price results into list lines. The titles, the cells of each row and the indexes in
// numberColumns have to stay in step: a column inserted before the counts shifts 2 to 5. The
// result stays at index 1 for the red colour and the reason stays last for WidthFor.
StoreLines PriceLines(const std::vector<PriceStoreRow>& rows)
{
    StoreLines lines;
    lines.headerKeys = {"CRDC_MANY_COL_STORE",    "CRDC_MANY_COL_RESULT",  "CRDC_MANY_COL_MATCHED",
                        "CRDC_MANY_COL_SCANNING", "CRDC_MANY_COL_CHANGED", "CRDC_MANY_COL_UNKNOWN",
                        "CRDC_MANY_COL_REASON"};
    lines.numberColumns = {2, 3, 4, 5};
    for (const PriceStoreRow& row : rows) {
        lines.rows.push_back({Utf8(row.store), Utf8(row.result), QString::number(row.matched),
                              QString::number(row.scanningMatched), QString::number(row.changed),
                              QString::number(row.unknown), Utf8(row.reason)});
        lines.refused.push_back(row.refused);
    }
    return lines;
}

// The copy has no counts, so numberColumns stays empty; the store, result and reason keep the
// first, second and last places that FillList and WidthFor rely on.
StoreLines CopyLines(const std::vector<CopyStoreRow>& rows)
{
    StoreLines lines;
    lines.headerKeys = {"CRDC_MANY_COL_STORE", "CRDC_MANY_COL_RESULT", "CRDC_MANY_COL_REASON"};
    for (const CopyStoreRow& row : rows) {
        lines.rows.push_back({Utf8(row.store), Utf8(row.result), Utf8(row.reason)});
        lines.refused.push_back(row.refused);
    }
    return lines;
}

// One line for each detail, so a store can appear many times or not at all. `refused` is left
// empty, and no line here is drawn in red.
StoreLines DetailLines(const std::vector<PriceDetailRow>& rows)
{
    StoreLines lines;
    lines.headerKeys = {"CRDC_MANY_COL_STORE", "CRDC_MANY_COL_ROW", "CRDC_MANY_COL_COLUMN", "CRDC_MANY_COL_TEXT",
                        "CRDC_MANY_COL_WHAT"};
    lines.numberColumns = {1};
    for (const PriceDetailRow& row : rows)
        lines.rows.push_back(
            {Utf8(row.store), QString::number(row.row), Utf8(row.column), Utf8(row.text), Utf8(row.what)});
    return lines;
}

}  // namespace

// The mode settles which widgets exist: prices creates m_pFile and m_pKey, copy creates m_pSource
// and m_pProgramFile, and the other pair stays null. Code that uses them must test the mode or the
// pointer first. Signals are connected after the first filling of the boxes, because
// ChoicesChanged uses lists and buttons that are created further down.
CManyStoresDlg::CManyStoresDlg(Mode mode, int storeNo, const qv700::crp::PriceList& list, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_list(list)
{
    const bool prices = mode == ModePrices;
    setObjectName(prices ? "pricesDialog" : "copyDialog");
    setWindowTitle(prices ? "CRDD_DIALOG_MANY_PRICES" : "CRDD_DIALOG_MANY_COPY");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(
        Paragraph(this, "heading",
                  prices ? TextWith("CRDS_MANY_PRICES_HEADING", {list.name, std::to_string(list.rows.size())})
                         : Text("CRDS_MANY_COPY_HEADING")));

    auto* form = new QFormLayout;
    if (prices) {
        m_pFile = new QComboBox(this);
        m_pFile->setObjectName("file");
        // The item data, not the position, becomes options.fileNo; the value 1 of the departments
        // is also what the two handlers below test for.
        m_pFile->addItem(Text("CRDC_MANY_FILE_PLUS"), 2);
        m_pFile->addItem(Text("CRDC_MANY_FILE_DEPTS"), 1);
        m_pKey = new QComboBox(this);
        m_pKey->setObjectName("key");
        m_pKey->addItem(Text("CRDC_MANY_KEY_CODE"), static_cast<int>(qv700::crp::PriceListKey::Code));
        m_pKey->addItem(Text("CRDC_MANY_KEY_NUMBER"), static_cast<int>(qv700::crp::PriceListKey::Number));
        m_pKey->addItem(Text("CRDC_MANY_KEY_NAME"), static_cast<int>(qv700::crp::PriceListKey::Name));
        form->addRow(Text("CRDC_MANY_LABEL_FILE"), m_pFile);
        form->addRow(Text("CRDC_MANY_LABEL_KEY"), m_pKey);
        // The departments have no bar code: their key is the number or the name.
        connect(m_pFile, &QComboBox::currentIndexChanged, this, [this] {
            // Index 0 is the bar code key, so the items of m_pKey must keep their order. Moving to
            // index 1 fires the key handler too, which resets the preview a second time without
            // harm.
            if (m_pFile->currentData().toInt() == 1 && m_pKey->currentIndex() == 0)
                m_pKey->setCurrentIndex(1);
            ChoicesChanged();
        });
        connect(m_pKey, &QComboBox::currentIndexChanged, this, [this] {
            // Choosing the bar code while departments are selected is turned back to the number.
            // The nested signal from setCurrentIndex finds index 1, so it goes no deeper.
            if (m_pFile->currentData().toInt() == 1 && m_pKey->currentIndex() == 0)
                m_pKey->setCurrentIndex(1);
            ChoicesChanged();
        });
    } else {
        m_pSource = new QComboBox(this);
        m_pSource->setObjectName("source");
        for (const StoreEntry& store : StoresOnRecord())
            m_pSource->addItem(Utf8(store.caption), store.storeNo);
        // findData gives -1 for a store that isn't on record; the first store is then selected
        // instead of none.
        m_pSource->setCurrentIndex(std::max(0, m_pSource->findData(storeNo)));
        m_pProgramFile = new QComboBox(this);
        m_pProgramFile->setObjectName("programFile");
        // Packs two numbers into one item value, which Preview and Apply take apart again: oes 2
        // with file 15 is stored as 2015, then 2015 / 1000 gives 2 and 2015 % 1000 gives 15. This
        // holds while fileNo stays within 0 to 999.
        for (const ProgramFileEntry& file : ProgramFilesOf(storeNo))
            m_pProgramFile->addItem(Utf8(file.title), file.oes * 1000 + file.fileNo);
        form->addRow(Text("CRDC_MANY_LABEL_PROGRAM"), m_pProgramFile);
        form->addRow(Text("CRDC_MANY_LABEL_SOURCE"), m_pSource);
        connect(m_pProgramFile, &QComboBox::currentIndexChanged, this, [this] { ChoicesChanged(); });
        connect(m_pSource, &QComboBox::currentIndexChanged, this, [this] {
            // The new source must leave the target list and the former one return to it.
            // FillStores keeps its signals quiet, so ChoicesChanged has to be called explicitly
            // afterwards.
            FillStores();
            ChoicesChanged();
        });
    }
    layout->addLayout(form);

    auto* targets = new QGroupBox(Text("CRDC_MANY_TARGETS"), this);
    targets->setObjectName("targets");
    auto* grid = new QGridLayout(targets);
    m_pBranch = new QRadioButton(Text("CRDC_MANY_SCOPE_BRANCH"), targets);
    m_pBranch->setObjectName("scopeBranch");
    m_pBranchList = new QComboBox(targets);
    m_pBranchList->setObjectName("branchList");
    for (const BranchEntry& branch : BranchesWithStores())
        m_pBranchList->addItem(Utf8(branch.caption), branch.branchNo);
    // Without any branch that has stores there is nothing to pick, so this scope can't be selected
    // at all.
    m_pBranch->setEnabled(m_pBranchList->count() > 0);
    m_pAll = new QRadioButton(Text("CRDC_MANY_SCOPE_ALL"), targets);
    m_pAll->setObjectName("scopeAll");
    m_pTicked = new QRadioButton(Text("CRDC_MANY_SCOPE_TICKED"), targets);
    m_pTicked->setObjectName("scopeTicked");
    m_pStores = new QListWidget(targets);
    m_pStores->setObjectName("storeList");
    m_pStores->setMaximumHeight(m_pStores->fontMetrics().height() * 5 + 12);
    auto* scopes = new QButtonGroup(this);
    for (QRadioButton* radio : {m_pBranch, m_pAll, m_pTicked})
        scopes->addButton(radio);
    m_pAll->setChecked(true);
    grid->addWidget(m_pAll, 0, 0, 1, 2);
    grid->addWidget(m_pBranch, 1, 0);
    grid->addWidget(m_pBranchList, 1, 1);
    grid->addWidget(m_pTicked, 2, 0, Qt::AlignTop);
    grid->addWidget(m_pStores, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(targets);
    // Needs m_pSource and its selection in place, because the source store is left out of the
    // list.
    FillStores();
    // buttonClicked comes from the user's clicks, not from setChecked, so the initial choice of
    // all stores doesn't pass through here.
    connect(scopes, &QButtonGroup::buttonClicked, this, [this] { ChoicesChanged(); });
    connect(m_pBranchList, &QComboBox::currentIndexChanged, this, [this] { ChoicesChanged(); });
    connect(m_pStores, &QListWidget::itemChanged, this, [this] { ChoicesChanged(); });

    auto* preview = MakeButton(this, "CRDC_MANY_PREVIEW", "preview", CColorButton::kOkFace);
    // A push button in a dialog is otherwise auto default and would become the default button on
    // getting the focus. Turned off here and on the other action buttons, it leaves Cancel as the
    // default.
    preview->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(preview);
    m_pPreviewNote = Paragraph(this, "previewNote", Text("CRDS_MANY_PREVIEW_FIRST"));
    previewRow->addWidget(m_pPreviewNote, 1);
    layout->addLayout(previewRow);

    m_pPreview = NewList(this, "previewList");
    m_pPreview->hide();
    layout->addWidget(m_pPreview);
    m_pLines = NewList(this, "lines");
    m_pLines->hide();
    layout->addWidget(m_pLines);

    m_pDetails = MakeButton(this, "CRDC_CMP_DETAILS_SHOW", "details", CColorButton::kOkFace);
    m_pDetails->setAutoDefault(false);
    m_pDetails->setVisible(false);
    // isHidden tells whether the list itself was hidden, so each click turns to the opposite
    // state.
    connect(m_pDetails, &QPushButton::clicked, this, [this] { ShowLines(m_pLines->isHidden()); });
    m_pApply = MakeButton(this, prices ? "CRDC_MANY_APPLY" : "CRDC_MANY_COPY", "apply", CColorButton::kOkFace);
    // Stays disabled until a preview finds at least one store with something to do.
    m_pApply->setEnabled(false);
    m_pApply->setAutoDefault(false);
    auto* cancel = MakeButton(this, "CRDC_BASEKIT_CANCEL", "cancel", CColorButton::kCancelFace);
    cancel->setDefault(true);
    AddButtonRow(*layout, m_pDetails, {m_pApply, cancel});
    connect(m_pApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareEcrWindow(kModule, this);
    setMinimumWidth(560);
    // Comes last, when all widgets are in the layout. The two lists are still hidden and add
    // nothing to the height yet.
    FitTo(this, std::max(620, sizeHint().width()));
}

// Rebuilds the tick list from the stores on record, leaving out the source. With stores 1, 2 and
// 3, source 1 and ticks on 2 and 3, changing the source to 2 lists 1 and 3 with only 3 ticked.
// Going back to source 1 shows store 2 unticked, since its tick went with its line.
void CManyStoresDlg::FillStores()
{
    // The ticks stay on the stores that remain.
    std::vector<int> ticked;
    for (int i = 0; i < m_pStores->count(); ++i)
        if (m_pStores->item(i)->checkState() == Qt::Checked)
            ticked.push_back(m_pStores->item(i)->data(Qt::UserRole).toInt());
    // Setting flags, data and check state on an item in the list emits itemChanged; unblocked,
    // each store added would run ChoicesChanged.
    const QSignalBlocker quiet(m_pStores);
    m_pStores->clear();
    const int source = SourceStore();
    for (const StoreEntry& store : StoresOnRecord()) {
        if (store.storeNo == source)
            continue;
        auto* item = new QListWidgetItem(Utf8(store.caption), m_pStores);
        item->setData(Qt::UserRole, store.storeNo);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(std::find(ticked.begin(), ticked.end(), store.storeNo) != ticked.end() ? Qt::Checked
                                                                                                   : Qt::Unchecked);
    }
}

// Gives 0 in the price mode, which has no source box, and also when the box is empty, as an
// invalid QVariant converts to 0.
int CManyStoresDlg::SourceStore() const
{
    return m_pSource ? m_pSource->currentData().toInt() : 0;
}

// Reads the widgets into a plain value. The branch and the ticks are filled in whatever the scope
// is, so `scope` must be looked at before either is used; `except` carries the source store.
TargetChoice CManyStoresDlg::Choice() const
{
    TargetChoice choice;
    choice.scope = m_pBranch->isChecked()   ? TargetChoice::Branch
                   : m_pTicked->isChecked() ? TargetChoice::Ticked
                                            : TargetChoice::All;
    choice.branchNo = m_pBranchList->currentData().toInt();
    for (int i = 0; i < m_pStores->count(); ++i)
        if (m_pStores->item(i)->checkState() == Qt::Checked)
            choice.ticked.push_back(m_pStores->item(i)->data(Qt::UserRole).toInt());
    choice.except = SourceStore();
    return choice;
}

// For the price mode only: m_pFile and m_pKey are null in the copy mode, so both callers check
// m_mode first. The preview and the run differ solely in `dryRun`.
qv700::crp::PriceListOptions CManyStoresDlg::PriceOptions(bool dryRun) const
{
    qv700::crp::PriceListOptions options;
    options.fileNo = m_pFile->currentData().toInt();
    options.key = static_cast<qv700::crp::PriceListKey>(m_pKey->currentData().toInt());
    options.dryRun = dryRun;
    return options;
}

void CManyStoresDlg::ChoicesChanged()
{
    // A preview stands for the choices it was made with: Apply waits for a
    // new one.
    m_previewed.clear();
    m_pApply->setEnabled(false);
    m_pPreview->hide();
    // Folds the details through ShowLines rather than just hiding the list, so that the button's
    // text goes back to its first state and the window gives up the height.
    ShowLines(false);
    m_pDetails->hide();
    m_pPreviewNote->setText(Text("CRDS_MANY_PREVIEW_FIRST"));
}

// Shows or folds the detail lines and keeps the button's text in step. Asking to show an empty
// list does nothing. Opening may widen the window but never narrows it; folding keeps the width
// and only fits the height again.
void CManyStoresDlg::ShowLines(bool shown)
{
    if (shown && m_pLines->topLevelItemCount() == 0)
        return;
    m_pLines->setVisible(shown);
    m_pDetails->setText(Text(shown ? "CRDC_CMP_DETAILS_HIDE" : "CRDC_CMP_DETAILS_SHOW"));
    if (shown)
        FitTo(this, std::max(width(), WidthFor(m_pLines)));
    else
        FitTo(this, width());
}

void CManyStoresDlg::Preview()
{
    const std::vector<int> targets = ChooseTargets(Choice());
    if (targets.empty()) {
        DialogMessage(this, "CRDS_MANY_NO_TARGETS", ECR_ICON_EXCLAMATION);
        return;
    }
    // Choices are read from the widgets into locals before the run starts; the work below uses
    // these and m_list, so every target gets the same settings.
    const int fileKey = m_pProgramFile ? m_pProgramFile->currentData().toInt() : 0;
    const int source = SourceStore();
    std::vector<PriceStoreRow> priceRows;
    std::vector<PriceDetailRow> details;
    std::vector<CopyStoreRow> copyRows;
    const qv700::crp::PriceListOptions options =
        m_mode == ModePrices ? PriceOptions(true) : qv700::crp::PriceListOptions{};
    CProgressRunner runner(this);
    runner.Run(Text("CRDS_STEP_MANY_PREVIEW"), [&] {
        for (size_t i = 0; i < targets.size(); ++i) {
            runner.SetProgress(static_cast<int>(i), static_cast<int>(targets.size()));
            if (m_mode == ModePrices) {
                const qv700::crp::PriceListReport report = qv700::crp::ApplyPriceList(m_list, targets[i], options);
                priceRows.push_back(PriceRow(targets[i], report, true));
                for (PriceDetailRow& row : PriceDetailRows(targets[i], report))
                    details.push_back(std::move(row));
            } else {
                // The file number and the oes number are unpacked from the combined item value
                // here, and the last argument of the copy asks for a dry run.
                copyRows.push_back(CopyRow(
                    targets[i], qv700::crp::CopyProgramFile(fileKey % 1000, fileKey / 1000, source, targets[i], true),
                    true));
            }
        }
        return 1;
    });
    FillList(m_pPreview, m_mode == ModePrices ? PriceLines(priceRows) : CopyLines(copyRows));
    // In the copy mode `details` is empty, so this leaves a list of titles only; the Details
    // button then stays hidden.
    FillList(m_pLines, DetailLines(details));
    m_pPreview->show();
    m_pDetails->setVisible(!details.empty());
    // Folds details left open by an earlier preview, so that each preview starts with just the
    // line for each target.
    ShowLines(false);
    const ManyStoresCounts counts = m_mode == ModePrices ? CountPriceRows(priceRows) : CountCopyRows(copyRows);
    m_pPreviewNote->setText(Utf8(ManyStoresSummary("CRDS_MANY_PREVIEW_COUNTS", counts)));
    // Kept only once the rows are in. Apply takes exactly these stores instead of working out the
    // choice again, so what runs is what the list showed.
    m_previewed = targets;
    // Nothing to do when every target refuses or is already so.
    m_pApply->setEnabled(counts.done > 0);
    FitTo(this, std::max(width(), WidthFor(m_pPreview)));
}

void CManyStoresDlg::Apply()
{
    // An empty list means that no preview stands for the current choices, so nothing is run even
    // if this is called without the button.
    if (m_previewed.empty())
        return;
    const std::vector<int> targets = m_previewed;
    const int fileKey = m_pProgramFile ? m_pProgramFile->currentData().toInt() : 0;
    const int source = SourceStore();
    std::vector<PriceStoreRow> priceRows;
    std::vector<CopyStoreRow> copyRows;
    // Options, file and source are read from the widgets again, yet they match the preview:
    // changing any of them runs ChoicesChanged, which empties m_previewed.
    const qv700::crp::PriceListOptions options =
        m_mode == ModePrices ? PriceOptions(false) : qv700::crp::PriceListOptions{};
    CProgressRunner runner(this);
    runner.Run(Text(m_mode == ModePrices ? "CRDS_STEP_MANY_PRICES" : "CRDS_STEP_MANY_COPY"), [&] {
        // Each store on its own: one that refuses is reported, the others go on.
        for (size_t i = 0; i < targets.size(); ++i) {
            runner.SetProgress(static_cast<int>(i), static_cast<int>(targets.size()));
            if (m_mode == ModePrices)
                priceRows.push_back(
                    PriceRow(targets[i], qv700::crp::ApplyPriceList(m_list, targets[i], options), false));
            else
                copyRows.push_back(CopyRow(
                    targets[i], qv700::crp::CopyProgramFile(fileKey % 1000, fileKey / 1000, source, targets[i], false),
                    false));
        }
        return 1;
    });
    const bool prices = m_mode == ModePrices;
    const ManyStoresCounts counts = prices ? CountPriceRows(priceRows) : CountCopyRows(copyRows);
    const QString sentence = Utf8(ManyStoresSummary(prices ? "CRDS_MANY_PRICES_DONE" : "CRDS_MANY_COPY_DONE", counts));
    // The rows come from the real run, not from the preview, so a store that refuses only now is
    // shown as such.
    CManySummaryDlg summary(windowTitle(), sentence, prices ? PriceLines(priceRows) : CopyLines(copyRows), this);
    summary.exec();
    // Reached after the summary is closed. The dialog ends as accepted even when some or all
    // stores refused; the outcome of each store is told in the summary alone.
    accept();
}

CManySummaryDlg::CManySummaryDlg(const QString& title, const QString& summary, const StoreLines& lines, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("manySummaryDialog");
    setWindowTitle(title);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(Paragraph(this, "summary", summary));
    auto* results = NewList(this, "results");
    // The list is filled before the window is sized at the end, as WidthFor measures its rows and
    // columns.
    FillList(results, lines);
    layout->addWidget(results);
    auto* close = MakeButton(this, "CRDC_HIST_CLOSE", "close", CColorButton::kCancelFace);
    close->setDefault(true);
    AddButtonRow(*layout, nullptr, {close});
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    PrepareEcrWindow(kModule, this);
    setMinimumWidth(520);
    // Opens at least 560 wide and, because of the cap in WidthFor, at most kWidestWindow; longer
    // reasons are then read from the tool tip.
    FitTo(this, std::max(560, WidthFor(results)));
}
