/*
 * Builds one control per column of a record and carries values both ways between those controls
 * and the fields of a CItemPage. CPageDlg makes the controls in its constructor, but they hold no
 * record until LoadControls runs, and CItemPage sees typed values only after CollectControls has
 * copied them back. Both methods walk the page's fields and find each control again by its column
 * number. CTabDlg puts the page into a dialog: Prepare loads it, and OK collects, validates, asks
 * and then saves, in that order.
 */
#include "PageDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/PriceEdit.h"
#include "basekit/widgets/WaitCursor.h"
#include "rdl/FileFault.h"

namespace {

// Ties a display type to its control's object name and caption keys. The radio captions are null
// for types without them; Build reads them only for ITEMEDIT_YESNO, so a type edited that way
// needs both.
struct ControlKeys {
    int displayType;
    const char* name;   // object name of the control
    const char* label;  // caption key
    const char* yes;    // radio captions
    const char* no;
};

// Looked up by display type, so the order of the rows does not matter. A column whose type has no
// row here gets no control in Build and is then skipped by loading and collecting.
const ControlKeys kKeys[] = {
    {ITEMDISP_NAME, "name", "CRDC_LABEL_NAME", nullptr, nullptr},
    {ITEMDISP_PRICE, "price", "CRDC_LABEL_PRICE", nullptr, nullptr},
    {ITEMDISP_TAX, "taxStatus", "CRDC_LABEL_TAX_STATUS", nullptr, nullptr},
    {ITEMDISP_DIGIT_LIMIT, "digitLimit", "CRDC_LABEL_DIG_LIMIT", nullptr, nullptr},
    {ITEMDISP_SINGLE_SALE, "singleSale", "CRDC_LABEL_SINGLE_SALES", "CRDC_RADIO_SINGLE_SALES1",
     "CRDC_RADIO_SINGLE_SALES2"},
    {ITEMDISP_MINUS_PRICE, "minusPrice", "CRDC_LABEL_MINUS_PRICE", "CRDC_RADIO_MINUS_PRICE1",
     "CRDC_RADIO_MINUS_PRICE2"},
    {ITEMDISP_OPEN_PLU, "openPlu", "CRDC_LABEL_OPEN_PLU", "CRDC_RADIO_YES", "CRDC_RADIO_NO"},
    {ITEMDISP_ZERO_PRICE, "zeroPrice", "CRDC_LABEL_ZERO_PRICE", "CRDC_RADIO_YES", "CRDC_RADIO_NO"},
    {ITEMDISP_MAX_AMOUNT, "maxAmount", "CRDC_LABEL_MAXIMUM_AMOUNT", nullptr, nullptr},
    {ITEMDISP_SECTION_LINK, "sectionLink", "CRDC_LABEL_SECTION_LINK", nullptr, nullptr},
    {ITEMDISP_GROUP_LINK, "groupLink", "CRDC_LABEL_GROUP_LINK", nullptr, nullptr},
};

// The result points into the static table, so it stays valid and is not to be freed; null means
// the type has no row.
const ControlKeys* keysOf(int displayType)
{
    for (const ControlKeys& k : kKeys)
        if (k.displayType == displayType)
            return &k;
    return nullptr;
}

QString text(const char* key)
{
    return QString::fromStdString(CItemData::Text(key));
}

// The data of a drop-down list's entry for a stored value outside its choices.
const QVariant kKeptEntry(QStringLiteral("kept"));

// Clears first, so that the index of an entry equals the index of its choice. LoadControls and
// CollectControls rely on that when they exchange `position` with the box.
void fill(QComboBox* box, const std::vector<std::string>& choices)
{
    box->clear();
    for (const std::string& choice : choices)
        box->addItem(QString::fromStdString(choice));
}

}  // namespace

// m_page has to exist before Build runs, because Build takes the record number and the list of
// fields from it.
CPageDlg::CPageDlg(CItemData& data, int record, bool sectionLinkOptional, QWidget* parent)
    : QWidget(parent), m_data(data), m_page(data, record, sectionLinkOptional)
{
    setObjectName("page");
    Build();
}

void CPageDlg::Build()
{
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    QFont fixed(GetFixPitchFontName());
    char number[16];
    // Pads with zeros to five digits: record 7 shows as 00007. A longer number is not cut, and 16
    // bytes hold any 32-bit value with its sign.
    std::snprintf(number, sizeof number, "%.5d", m_page.Record());
    auto* recordNo = new QLabel(QString::fromLatin1(number), this);
    recordNo->setObjectName("recordNo");
    recordNo->setFont(fixed);
    form->addRow(new QLabel(text("CRDC_STATIC_MEMORYNO"), this), recordNo);

    for (ItemPageField& field : m_page.Fields()) {
        const ItemColumnDef& column = m_data.Column(field.column);
        const ControlKeys* keys = keysOf(column.displayType);
        if (!keys)
            continue;
        const tagPGMITEMFINDDATA& find = m_data.Find(field.column);
        auto* label = new QLabel(text(keys->label), this);
        QWidget* control = nullptr;
        // Stays null when the control stands alone. A price with a currency sign and a pair of
        // radios need a container, which then goes into the form instead of the control.
        QWidget* row = nullptr;
        switch (field.control) {
            case ITEMEDIT_TEXT: {
                auto* edit = new CEcrEdit(this);
                edit->setFont(fixed);
                // A column defined with 0 digits still gets an edit that takes one character.
                edit->SetLimitText(std::max(find.nDigits, 1));
                SetEditSize(edit, 1, std::max(find.nDigits, 1));
                control = edit;
                break;
            }
            case ITEMEDIT_PRICE: {
                auto* edit = new CPriceEdit(this);
                edit->setFont(fixed);
                int integer = 0, fraction = 0;
                ItemPriceFigures(std::max(find.nDigits, 1), m_data.Decimals(), &integer, &fraction);
                edit->SetDigits(integer, fraction);
                SetEditSize(edit, 1, std::max(find.nDigits, 1) + 3);
                control = edit;
                if (!m_data.CurrencySymbol().empty()) {
                    // The store's currency sign beside the price.
                    row = new QWidget(this);
                    auto* line = new QHBoxLayout(row);
                    line->setContentsMargins(0, 0, 0, 0);
                    auto* sign = new QLabel(QString::fromStdString(m_data.CurrencySymbol()), row);
                    sign->setObjectName(QString::fromLatin1(keys->name) + "Currency");
                    edit->setParent(row);
                    line->addWidget(sign);
                    line->addWidget(edit);
                    line->addStretch();
                }
                break;
            }
            case ITEMEDIT_LIST: {
                auto* box = new QComboBox(this);
                if (column.displayType == ITEMDISP_TAX)
                    fill(box, m_data.TaxChoices());
                else if (column.displayType == ITEMDISP_DIGIT_LIMIT)
                    fill(box, CItemData::DigitLimitChoices());
                else
                    fill(box, m_data.LinkChoices(column.displayType));
                box->setMaxVisibleItems(20);
                control = box;
                break;
            }
            case ITEMEDIT_YESNO: {
                // The two radios share this widget as their parent, which makes them exclusive of
                // each other only. Placed directly on the page, the radios of all yes/no columns
                // would form one group.
                row = new QWidget(this);
                auto* pair = new QHBoxLayout(row);
                pair->setContentsMargins(0, 0, 0, 0);
                auto* yes = new QRadioButton(text(keys->yes), row);
                auto* no = new QRadioButton(text(keys->no), row);
                yes->setObjectName(QString::fromLatin1(keys->name) + "Yes");
                no->setObjectName(QString::fromLatin1(keys->name) + "No");
                pair->addWidget(yes);
                pair->addWidget(no);
                pair->addStretch();
                // The YES radio stands for the column in m_controls; its partner is kept apart and
                // reached through NoRadioOf.
                m_noRadios[field.column] = no;
                control = yes;
                break;
            }
            default:
                break;
        }
        if (!control)
            continue;
        // The YES radio already has its own name, such as singleSaleYes, which this would
        // overwrite.
        if (field.control != ITEMEDIT_YESNO)
            control->setObjectName(QString::fromLatin1(keys->name));
        // Entered before the test for hidden columns, so ControlOf finds hidden controls too and
        // their values are loaded and collected like the others.
        m_controls[field.column] = control;
        m_labels[field.column] = label;
        // Hidden controls are disabled too: never checked, never written.
        const bool hidden = column.control == ITEMCTRL_HIDDEN;
        // Hiding or disabling the container takes the currency sign or the NO radio along with the
        // control.
        QWidget* shown = row ? row : control;
        if (hidden) {
            label->hide();
            shown->hide();
            shown->setEnabled(false);
            label->setEnabled(false);
        } else {
            // Only visible columns enter the layout, so a hidden one leaves no empty line in the
            // form.
            form->addRow(label, shown);
            if (!field.enabled) {
                shown->setEnabled(false);
                label->setEnabled(false);
            }
        }
    }
}

// Null for a column that Build gave no control, which callers have to expect.
QWidget* CPageDlg::ControlOf(int column) const
{
    const auto it = m_controls.find(column);
    return it == m_controls.end() ? nullptr : it->second;
}

// Null for a column that is not yes/no. Build fills this map and m_controls in the same pass, so
// the load and collect code uses the result directly once ControlOf has found the YES radio.
QRadioButton* CPageDlg::NoRadioOf(int column) const
{
    const auto it = m_noRadios.find(column);
    return it == m_noRadios.end() ? nullptr : it->second;
}

QLabel* CPageDlg::LabelOf(int column) const
{
    const auto it = m_labels.find(column);
    return it == m_labels.end() ? nullptr : it->second;
}

std::string CPageDlg::KeptText(const ItemPageField& field) const
{
    return m_data.CellText(field.column, field.keptValue, PGMITEM_FORM_NUMBER, {});
}

// The page reads its fields first, and if that fails no control has been touched. It can run more
// than once on the same controls, from Prepare and again from OnDefault, so each case must also
// undo what an earlier load left behind.
bool CPageDlg::LoadControls(bool fromDefault)
{
    if (m_page.Load(fromDefault) != ITEMPAGE_OK)
        return false;
    for (const ItemPageField& field : m_page.Fields()) {
        QWidget* control = ControlOf(field.column);
        if (!control || !m_data.Defined(field.column))
            continue;
        switch (field.control) {
            case ITEMEDIT_TEXT:
                static_cast<CEcrEdit*>(control)->setText(QString::fromStdString(field.text));
                break;
            case ITEMEDIT_PRICE:
                static_cast<CPriceEdit*>(control)->SetPrice(field.price);
                break;
            case ITEMEDIT_LIST: {
                auto* box = static_cast<QComboBox*>(control);
                // A value none of the choices stands for is an entry of its own, at the end.
                const int kept = box->findData(kKeptEntry);
                // Without this a second load would add another kept entry behind the first, or
                // leave one for a value that is now among the choices.
                if (kept >= 0)
                    box->removeItem(kept);
                if (field.keep)
                    box->addItem(QString::fromStdString(KeptText(field)), kKeptEntry);
                // With five choices a kept value is entry 5, the last of six; otherwise `position`
                // picks the choice directly, so position 2 is the third entry.
                box->setCurrentIndex(field.keep ? box->count() - 1 : field.position);
                break;
            }
            case ITEMEDIT_YESNO: {
                // Neither YES nor NO checked for a value that is neither.
                auto* yes = static_cast<QRadioButton*>(control);
                QRadioButton* no = NoRadioOf(field.column);
                // Qt does not let the checked button of an exclusive group be unchecked by itself,
                // so a kept value could not clear both radios. Exclusion is lifted for the two
                // calls and restored afterwards for the user's clicks.
                yes->setAutoExclusive(false);
                no->setAutoExclusive(false);
                yes->setChecked(!field.keep && field.yes);
                no->setChecked(!field.keep && !field.yes);
                yes->setAutoExclusive(true);
                no->setAutoExclusive(true);
                // With both radios clear, the tool tip is the only place where a kept value can be
                // read. For an ordinary value the tip of an earlier load is removed.
                const QString tip = field.keep ? QString::fromStdString(KeptText(field)) : QString();
                yes->setToolTip(tip);
                no->setToolTip(tip);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

// Writes to the page's fields only; nothing is stored until the page's Save. Call it before
// Validate or Save, or they work on the values of the last load or collect.
void CPageDlg::CollectControls()
{
    for (ItemPageField& field : m_page.Fields()) {
        QWidget* control = ControlOf(field.column);
        if (!control)
            continue;
        switch (field.control) {
            case ITEMEDIT_TEXT:
                field.text = static_cast<CEcrEdit*>(control)->text().toStdString();
                break;
            case ITEMEDIT_PRICE: {
                uint32_t price = 0;
                // If the text gives no price, field.price keeps its former value and only
                // priceReadable tells that it does not match what was typed.
                field.priceReadable = static_cast<CPriceEdit*>(control)->GetPrice(&price) == 1;
                if (field.priceReadable)
                    field.price = price;
                break;
            }
            case ITEMEDIT_LIST: {
                auto* box = static_cast<QComboBox*>(control);
                // Ordinary choices carry no data, so only the kept entry compares equal. Picking
                // any choice therefore gives up the stored value, and staying on the kept entry
                // preserves it, with position -1 because it stands for no choice.
                field.keep = box->currentData() == kKeptEntry;
                field.position = field.keep ? -1 : box->currentIndex();
                break;
            }
            case ITEMEDIT_YESNO: {
                const bool yes = static_cast<QRadioButton*>(control)->isChecked();
                // With neither radio checked the field is left alone: `keep` stays set from the
                // load, and the unusual stored value is not turned into NO.
                if (yes || NoRadioOf(field.column)->isChecked()) {
                    field.yes = yes;
                    field.keep = false;
                }
                break;
            }
            default:
                break;
        }
    }
}

// A negative column means that the check found nothing wrong. For any other column the result is
// true, even if the column has no control to focus.
bool ShowInvalidControl(CPgmDialog* dialog, CPageDlg* page, int column)
{
    if (column < 0)
        return false;
    dialog->EcrMessage("CRDS_ERR_INPUT", ECR_ICON_EXCLAMATION);
    // The value stays as typed, selected, for the user to correct.
    if (QWidget* control = page->ControlOf(column)) {
        // Comes after the message, so that the focus is on the control when the user returns to
        // the page. For a yes/no column it goes to the YES radio.
        control->setFocus();
        // Lists and radios are no line edits, so the cast gives null and they only take the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
    return true;
}

// Lays out the page and the buttons but reads no record; Prepare has to be called for that.
CTabDlg::CTabDlg(CItemData& data, int record, QWidget* parent) : CPgmDialog(ITEMEDITOR_MODULE, parent), m_data(data)
{
    setObjectName("tabDialog");
    setWindowTitle(QString::fromLatin1(data.Kind().titleKey));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Only the PLU kind asks CItemPage whether the section link may be left out; for every other
    // kind it is optional.
    m_page = new CPageDlg(data, record,
                          data.Kind().fileNo == PluKind().fileNo ? CItemPage::SectionLinkOptional(data) : true, m_tabs);
    m_tabs->addTab(m_page, QStringLiteral("CRDS_TAB_PAGE_SETUP"));
    layout->addWidget(m_tabs);

    auto* help = new CColorButton(QStringLiteral("CRDC_BTN_HELP"), CColorButton::kHelpFace, this);
    help->setObjectName("help");
    help->Adjust(this, 2, 0, 4);
    m_default = new CColorButton(QStringLiteral("CRDC_BTN_DEFAULT"), CColorButton::kOkFace, this);
    m_default->setObjectName("default");
    m_default->Adjust(this, 2, 1, 4);
    m_default->hide();  // present, hidden in the standard layout
    auto* ok = new CColorButton(QStringLiteral("CRDOK"), CColorButton::kOkFace, this);
    ok->setObjectName("ok");
    ok->Adjust(this, 1, 1, 4);
    auto* cancel = new CColorButton(QStringLiteral("CRDCANCEL"), CColorButton::kCancelFace, this);
    cancel->setObjectName("cancel");
    cancel->Adjust(this, 1, 0, 4);
    // These two keys are not in the caption form the window texts replace.
    ok->setText(LangText("CRDOK"));
    cancel->setText(LangText("CRDCANCEL"));
    connect(help, &QPushButton::clicked, this, [this] { CQV700hlp::ShowHelpToolManual(this); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 clicks the button instead of opening the manual itself, so both ways run the same
    // handler.
    connect(f1, &QShortcut::activated, help, &QPushButton::click);
    connect(m_default, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CTabDlg::Prepare()
{
    PrepareWindow();
    if (!m_page->LoadControls(false)) {
        EcrMessage("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
        return false;
    }
    return true;
}

// Collects first, so that the check sees what is in the controls now and a following Save writes
// exactly the values that were checked.
bool CTabDlg::ValidatePage()
{
    m_page->CollectControls();
    const int column = m_page->Page().Validate();
    if (column < 0)
        return true;
    // The page's tab has to be in front before one of its controls can usefully take the focus.
    m_tabs->setCurrentWidget(m_page);
    ShowInvalidControl(this, m_page, column);
    return false;
}

// Asks for confirmation only once the values are valid. Declining, or a failed write other than a
// vanished record, leaves the dialog open with everything as typed, so the user can try again.
void CTabDlg::OnOk()
{
    if (!ValidatePage())
        return;
    if (EcrMessage("CRDS_COMFIRM_SAVE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    CWaitCursor wait;
    const int result = m_page->Page().Save(static_cast<long long>(std::time(nullptr)));
    // Ended before the dialog closes or a message appears, so that the wait cursor does not stay
    // over the message.
    wait.End();
    if (result == ITEMPAGE_OK) {
        accept();
        return;
    }
    EcrMessage(result == ITEMPAGE_GONE ? "CRDS_ERR_RECORD_GONE" : AecrbsFileFaultKey("CRDS_ERR_SETWRITE_FAILED"),
               ECR_ICON_STOP);
    // With the record gone there is nothing left to save to, so the dialog closes as cancelled.
    // The flag is set before reject, so that it can already be read by whatever reject notifies.
    if (result == ITEMPAGE_GONE) {
        m_recordGone = true;
        reject();
    }
}

// Replaces the values in the controls, including typed ones, hence the question. The record itself
// changes only if OK follows.
void CTabDlg::OnDefault()
{
    if (EcrMessage("CRDS_INITIALIZE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) != ECR_ANSWER_OK)
        return;
    if (!m_page->LoadControls(true))
        EcrMessage("CRDS_ERR_SETREAD_FAILED", ECR_ICON_STOP);
}
