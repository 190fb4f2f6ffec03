#include "DetailDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/SearchDlg.h"
#include "basekit/widgets/WaitCursor.h"

namespace {

const QString kProgram = QStringLiteral("QV700DE");

// Puts the number in place of the first "%d" only; a text without one comes back unchanged. The
// text never serves as a printf format, so other percent signs in a translation do no harm.
std::string replaceNumber(std::string text, long long number)
{
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// The control of a cell: by the kind of its field.
class CDetailDelegate : public QStyledItemDelegate {
public:
    explicit CDetailDelegate(CDetailDlg* dlg) : QStyledItemDelegate(dlg), m_dlg(dlg) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const DetailCell cell = m_dlg->Sheet().CellAt(index.row(), index.column());
        if (cell.field < 0 || !m_dlg->Sheet().CellEditable(index.row(), index.column()))
            return nullptr;
        const DetailField& field = m_dlg->Sheet().Fields()[static_cast<size_t>(cell.field)];
        QWidget* editor = nullptr;
        if (field.edit == DETAILEDIT_CHOICE) {
            auto* combo = new QComboBox(parent);
            for (const std::string& text : m_dlg->Sheet().ChoiceTexts(cell.field))
                combo->addItem(QString::fromStdString(text));
            editor = combo;
        } else if (field.edit == DETAILEDIT_NUMBER &&
                   (field.show.shown == EFieldShown::Link || field.show.shown == EFieldShown::Day)) {
            // A link of more records than a list holds: its record number or
            // the linked record's name; a day stamp: its date.
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(PGMITEM_TEXT_MAX);
            editor = edit;
        } else if (field.edit == DETAILEDIT_NUMBER) {
            auto* edit = new CEcrEdit(parent);
            edit->SetCharKind(ECREDIT_DIGITS);
            edit->SetLimitText(field.find.nDigits);
            // A secret being typed stays hidden unless the user asked to see secrets.
            if (field.show.secret && !m_dlg->Sheet().RevealSecrets())
                edit->setEchoMode(QLineEdit::Password);
            editor = edit;
        } else if (field.edit == DETAILEDIT_AMOUNT) {
            // Figures, one decimal mark and a percent sign: what the value
            // texts take; anything else is refused with its reason.
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(field.find.nDigits + 3);
            editor = edit;
        } else {
            // A plain edit: a character the field cannot hold is refused with
            // a message on taking the value, never dropped unseen.
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(field.find.nDigits);
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("cellEditor"));
        editor->setFont(m_dlg->View()->font());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const DetailCell cell = m_dlg->Sheet().CellAt(index.row(), index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(m_dlg->Sheet().ChoiceOf(cell.field, cell.record));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const DetailField& field = m_dlg->Sheet().Fields()[static_cast<size_t>(cell.field)];
            // A hidden secret is typed anew, never shown by the edit.
            if (!field.show.secret || m_dlg->Sheet().RevealSecrets())
                edit->setText(QString::fromStdString(m_dlg->Sheet().ValueText(cell.field, cell.record)));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0)
                m_dlg->CommitChoice(index.row(), index.column(), combo->currentIndex());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // setText clears the modified flag, so it is set only by the user's own typing. An
            // editor that is opened and left untouched commits nothing and cannot mark the sheet
            // as changed.
            if (edit->isModified())
                m_dlg->CommitText(index.row(), index.column(), edit->text());
        }
    }

private:
    CDetailDlg* m_dlg;
};

}  // namespace

CDetailDlg::CDetailDlg(CDetailSheet& sheet, const QString& title, QWidget* parent)
    : CPgmListDlg(DETAILEDITOR_MODULE, parent), m_sheet(sheet), m_title(title)
{
    setObjectName("QV700DEClass");
    SetPlacement(kProgram, QStringLiteral("Sheet"));
    BuildWindow();
}

CDetailDlg::~CDetailDlg() = default;

void CDetailDlg::BuildWindow()
{
    QHBoxLayout* bottom = BuildList("sheet", &m_sheet);
    QTableView* view = View();
    view->setItemDelegate(new CDetailDelegate(this));
    View()->setSelectionBehavior(QAbstractItemView::SelectItems);
    View()->setSelectionMode(QAbstractItemView::SingleSelection);
    View()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    View()->setTabKeyNavigation(true);
    PreparePgmListView(View());
    View()->horizontalHeader()->setSectionsClickable(false);
    view->installEventFilter(this);
    m_reveal = new QCheckBox(LangText("CRDC_DE_SHOWSECRETS"), this);
    m_reveal->setObjectName("showSecrets");
    m_reveal->hide();
    bottom->addWidget(m_reveal);
    connect(m_reveal, &QCheckBox::toggled, this, [this](bool on) {
        CommitOpenEditor();
        m_sheet.SetRevealSecrets(on);
        Model()->RowsChanged(0, m_sheet.RowCount() - 1);
    });

    m_help = AddButton("CRDC_BTN_HELP", "help", CColorButton::kHelpFace, CColorButton::kGroupLeft, 0);
    m_restore = AddButton("CRDC_DE_RESTORE", "restore", CColorButton::kOkFace, CColorButton::kGroupRight, 3);
    m_searchButton = AddButton("CRDC_SEARCH", "search", CColorButton::kOkFace, CColorButton::kGroupRight, 2);
    m_save = AddButton("CRDC_DE_SAVE", "save", CColorButton::kOkFace, CColorButton::kGroupRight, 1);
    m_back = AddButton("CRDC_BTN_BACK", "back", CColorButton::kCancelFace, CColorButton::kGroupRight, 0);

    connect(m_help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    connect(m_restore, &QPushButton::clicked, this, [this] { OnRestore(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_back, &QPushButton::clicked, this, [this] { close(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, m_help, &QPushButton::click);
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { OnSave(); });
}

void CDetailDlg::Start()
{
    PrepareWindow();
    // The window title joins texts, so it is made here rather than translated.
    setWindowTitle(LangText("CRDS_DE_TITLE") + QStringLiteral(" - ") + m_title);
    // Texts of an Arabic model read right to left in their cells.
    if (m_sheet.CodePage() == "windows-1256")
        View()->setLayoutDirection(Qt::RightToLeft);
    Model()->Reset();
    SetupColumns();
    m_reveal->setVisible(m_sheet.HasSecrets());
    SelectCell(0, m_sheet.Transposed() ? 1 : std::min(1, m_sheet.ColumnCount() - 1));
    UpdateState();
    adjustSize();
    SizeToColumns();
    setMinimumSize(std::min(ColumnsWidth() + 40, 640), 360);
    RestorePlacement();
    View()->setFocus();
}

void CDetailDlg::SetupColumns()
{
    const QFontMetrics values(View()->font());
    for (int c = 0; c < m_sheet.ColumnCount(); ++c) {
        int chars = 6;
        if (m_sheet.Transposed()) {
            chars = 24;
        } else if (c > 0) {
            const DetailField& field = m_sheet.Fields()[static_cast<size_t>(c - 1)];
            chars = std::max(field.find.nItemNo == -1 ? 4 : field.find.nWidth, 4);
        }
        SetColumnChars(c, std::min(chars, 40));
    }
    if (m_sheet.Transposed()) {
        int widest = 0;
        for (int r = 0; r < m_sheet.RowCount(); ++r)
            widest = std::max(widest, values.horizontalAdvance(QString::fromStdString(m_sheet.CellText(r, 0))));
        View()->setColumnWidth(0, widest + 24);
        return;
    }
    // The record numbers stand in the row header, so they stay in view when
    // the fields scroll sideways; their column is hidden.
    View()->setColumnHidden(0, true);
    QHeaderView* rows = View()->verticalHeader();
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFont(View()->font());
    rows->setMinimumWidth(
        values.horizontalAdvance(QString(std::to_string(m_sheet.RecordCount()).size(), QLatin1Char('0'))) + 16);
    rows->show();
}

void CDetailDlg::UpdateState()
{
    const bool rows = m_sheet.RowCount() > 0;
    m_save->setEnabled(m_sheet.Modified());
    m_searchButton->setEnabled(rows);
    m_restore->setEnabled(rows);
    std::string status =
        replaceNumber(CDetailSheet::Text(m_sheet.Transposed() ? "CRDS_DE_STATUS_FIELDS" : "CRDS_DE_STATUS_RECORDS"),
                      m_sheet.RowCount());
    if (m_sheet.Modified())
        status += "  " + replaceNumber(CDetailSheet::Text("CRDS_DE_STATUS_CHANGES"), m_sheet.ChangeCount());
    SetStatus(QString::fromStdString(status));
}

void CDetailDlg::Refused(const std::string& key, int row, int column)
{
    const DetailCell cell = m_sheet.CellAt(row, column);
    m_refusal = Refusal{key, row, column, 0};
    if (cell.field >= 0)
        m_refusal.limit = m_sheet.RefusalLimit(cell.field, key);
    // After the editor has closed: a message box while the editor is taking
    // its value would end the edit a second time.
    QTimer::singleShot(0, this, [this] { ShowRefusal(); });
}

void CDetailDlg::ShowRefusal()
{
    if (m_refusal.key.empty())
        return;
    const Refusal refusal = m_refusal;
    m_refusal = Refusal{};
    ::EcrMessage message;
    message.module = DETAILEDITOR_MODULE;
    message.key = refusal.key;
    message.text = replaceNumber(CDetailSheet::Text(refusal.key.c_str()), refusal.limit);
    message.icon = ECR_ICON_EXCLAMATION;
    setEnabled(false);
    GetEcrInteraction().MessageBox(message);
    setEnabled(true);
    SelectCell(refusal.row, refusal.column);
    View()->setFocus();
}

void CDetailDlg::CommitText(int row, int column, const QString& text)
{
    const DetailCell cell = m_sheet.CellAt(row, column);
    std::string key;
    if (!m_sheet.SetText(cell.field, cell.record, text.toStdString(), &key)) {
        Refused(key, row, column);
        return;
    }
    Model()->RowsChanged(row, row);
    UpdateState();
}

void CDetailDlg::CommitChoice(int row, int column, int choice)
{
    const DetailCell cell = m_sheet.CellAt(row, column);
    std::string key;
    if (!m_sheet.SetChoice(cell.field, cell.record, choice, &key)) {
        Refused(key, row, column);
        return;
    }
    Model()->RowsChanged(row, row);
    UpdateState();
}

int CDetailDlg::CurrentRecord() const
{
    if (m_sheet.Transposed())
        return m_sheet.RecordCount() == 1 ? 1 : 0;
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void CDetailDlg::OnRestore()
{
    const int record = CurrentRecord();
    if (record < 1)
        return;
    // Every setting of the record changes (of the whole list, for a file of
    // one record): the user says so first.
    if (Message("CRDS_DE_CONFIRM_DEFAULT", ECR_ICON_QUESTION, ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    std::string key;
    if (!m_sheet.RestoreRecord(record, &key)) {
        Message(key.c_str(), ECR_ICON_STOP);
        return;
    }
    Model()->RowsChanged(0, m_sheet.RowCount() - 1);
    UpdateState();
}

void CDetailDlg::OnSave()
{
    if (!m_sheet.Modified())
        return;
    CommitOpenEditor();
    std::string key;
    int saved = 0;
    {
        CWaitCursor wait;
        saved = m_sheet.Save(&key);
    }
    if (!saved) {
        // Nothing was written: the changes stay, to try again or leave.
        Message(key.c_str(), ECR_ICON_STOP);
        return;
    }
    Model()->Reset();
    UpdateState();
}

CSearchDlg* CDetailDlg::CreateSearchDialog()
{
    auto* search = new CSearchDlg(this, DETAILEDITOR_MODULE);
    search->setObjectName("searchDialog");
    search->setWindowTitle(LangText("CRDS_DE_SEARCH_TITLE"));
    if (m_sheet.Transposed()) {
        // One record: a record number to go to means nothing.
        search->ClearSearchModes();
        search->AddSearchMode(SEARCH_MODE_TEXT, "name", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, SEARCH_TEXT_MAX);
    }
    return search;
}

void CDetailDlg::RunSearch(bool down)
{
    tagSEARCHDATA request{};
    if (!SearchDialog() || !SearchDialog()->GetSearchData(&request))
        return;
    const QModelIndex current = View()->currentIndex();
    if (request.nMode == SEARCH_MODE_JUMP) {
        const int row = m_sheet.RowOfRecord(request.nRecordNo);
        if (row < 0) {
            Message("CRDS_DE_NORECORD", ECR_ICON_EXCLAMATION);
            return;
        }
        SelectCell(row, current.isValid() ? current.column() : 1);
        return;
    }
    const int row =
        m_sheet.FindText(request.szText, current.isValid() ? current.row() : -1, down, request.nNoConversion != 0);
    if (row < 0) {
        Message("CRDS_DE_NOTFOUND", ECR_ICON_INFORMATION);
        return;
    }
    SelectCell(row, current.isValid() ? current.column() : 1);
}

void CDetailDlg::CommitOpenEditor()
{
    // The value of a cell still being typed is handed over first, whether or
    // not the editor ever had the focus that would hand it over on leaving.
    QWidget* editor = View()->findChild<QWidget*>(QStringLiteral("cellEditor"));
    if (editor && editor->isVisible()) {
        QAbstractItemDelegate* delegate = View()->itemDelegate();
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    View()->setFocus();
}

bool CDetailDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell edits it, as F2 does.
    // An editor's own Enter comes here too, once it has taken the value; the
    // editor is still open then.
    if (watched == View() && event->type() == QEvent::KeyPress && !View()->indexWidget(View()->currentIndex())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = View()->currentIndex();
            if (current.isValid() && (Model()->flags(current) & Qt::ItemIsEditable))
                View()->edit(current);
            return true;
        }
    }
    return CPgmListDlg::eventFilter(watched, event);
}

void CDetailDlg::done(int result)
{
    // Back, the close box and Escape all end here.
    if (m_closing) {
        CPgmListDlg::done(result);
        return;
    }
    CommitOpenEditor();
    if (!m_refusal.key.empty()) {
        // The value just typed was refused: say why, and leave only when the
        // user agrees to lose it.
        ShowRefusal();
        if (Message("CRDS_DE_CONFIRM_DROP", ECR_ICON_QUESTION, ECR_BUTTONS_YESNO) != ECR_ANSWER_YES)
            return;
    }
    if (m_sheet.Modified()) {
        const int answer = Message("CRDS_DE_CONFIRM_SAVE", ECR_ICON_QUESTION, ECR_BUTTONS_YESNOCANCEL);
        if (answer == ECR_ANSWER_CANCEL)
            return;
        if (answer == ECR_ANSWER_YES) {
            OnSave();
            if (m_sheet.Modified())
                return;  // not saved: the window stays with the changes
        }
    }
    m_closing = true;
    SavePlacement();
    LeaveList();
    CPgmListDlg::done(result);
}
