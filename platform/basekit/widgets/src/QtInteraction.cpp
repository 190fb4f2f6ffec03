/*
 * Shows the program's requests to the user as modal Qt dialogs: messages, file choices, the import
 * range and a choice from a list. Each of these lifts the wait cursor, builds its dialog over
 * parentWidget(), runs it and turns the outcome into a plain number. The choosers return 1 for a
 * choice and 0 for a cancelled dialog, and write their results only after acceptance; the result
 * pointers may be null. ChooseStore shows nothing and returns 0.
 */
#include "basekit/widgets/QtInteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WaitCursor.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/LangText.h"

namespace {

QString text(const char* key)
{
    return QString::fromStdString(LoadLangText("Basekit", key));
}

QString orText(const std::string& given, const char* key)
{
    // An empty text in a request stands for the standard one of the Basekit module.
    return given.empty() ? text(key) : QString::fromStdString(given);
}

QMessageBox::Icon qtIcon(EcrMsgIcon icon)
{
    switch (icon) {
        case ECR_ICON_INFORMATION:
            return QMessageBox::Information;
        case ECR_ICON_QUESTION:
            return QMessageBox::Question;
        case ECR_ICON_EXCLAMATION:
            return QMessageBox::Warning;
        case ECR_ICON_STOP:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons qtButtons(EcrMsgButtons buttons)
{
    switch (buttons) {
        case ECR_BUTTONS_OKCANCEL:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case ECR_BUTTONS_YESNO:
            return QMessageBox::Yes | QMessageBox::No;
        case ECR_BUTTONS_YESNOCANCEL:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        default:
            // An unlisted value gets a single OK, and closedAnswer matches this by answering OK
            // for it.
            return QMessageBox::Ok;
    }
}

// The answer of a box closed without one of its buttons.
int closedAnswer(EcrMsgButtons buttons)
{
    // Closing the box never agrees to a question: it counts as Cancel where there is one, else as
    // No. Only a box with nothing to decide gives OK.
    switch (buttons) {
        case ECR_BUTTONS_OKCANCEL:
        case ECR_BUTTONS_YESNOCANCEL:
            return ECR_ANSWER_CANCEL;
        case ECR_BUTTONS_YESNO:
            return ECR_ANSWER_NO;
        default:
            return ECR_ANSWER_OK;
    }
}

// The OK / Cancel row at the bottom edge of the small dialogs, right-aligned.
void addButtonRow(QDialog& dialog, QVBoxLayout& layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new CColorButton(text("CRDC_BASEKIT_OK"), CColorButton::kOkFace, &dialog);
    ok->setObjectName("ok");
    // Enter in the list then confirms the dialog, unlike in CRangeDlg, where no button is the
    // default.
    ok->setDefault(true);
    auto* cancel = new CColorButton(text("CRDC_BASEKIT_CANCEL"), CColorButton::kCancelFace, &dialog);
    cancel->setObjectName("cancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    // accept and reject end exec(), whose result tells the caller whether to read the choice.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

// Prepares the dialog for a file request; answers the chosen file or "".
QString runFileDialog(QWidget* parent, const EcrFileRequest& request, bool save)
{
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The option is a negative one: it is off, and Qt asks before overwriting, only when saving
    // with confirmOverwrite set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.confirmOverwrite));
    const QString filter = CQtInteraction::QtFilter(request.filter);
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    QString ext = QString::fromStdString(request.defaultExt);
    // ".csv" and "csv" thus give the same suffix. Nothing is left of "." and no suffix is set.
    while (ext.startsWith('.'))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    // A default name with a folder opens in that folder unless one is given.
    const QFileInfo name(QString::fromStdString(request.defaultName));
    // The given folder wins over the one in the default name. QFileInfo reports "." for a bare
    // name such as "list.csv", which leaves the dialog's own starting folder; "out/list.csv" opens
    // "out".
    if (!request.initialFolder.empty())
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    else if (!request.defaultName.empty() && name.path() != QStringLiteral("."))
        dialog.setDirectory(name.path());
    // Only the name part is selected, as the folder has been dealt with above.
    if (!request.defaultName.empty())
        dialog.selectFile(name.fileName());
    // A choice that goes with the file (the CSV export's titles row): a check
    // box under the file name, in Qt's own dialog, since the platform's has
    // no room for it.
    QCheckBox* option = nullptr;
    if (save && request.option && !request.optionLabel.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // The check box needs the grid of Qt's dialog. If the layout is of another kind, option
        // stays null and the caller's flag is left as it was.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            option = new QCheckBox(QString::fromStdString(request.optionLabel), &dialog);
            option->setObjectName(QStringLiteral("option"));
            option->setChecked(*request.option);
            // rowCount() is the index of the first free row; the box spans its whole width.
            grid->addWidget(option, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Reached only after acceptance, so a cancelled dialog does not change the caller's flag.
    if (option)
        *request.option = option->isChecked();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QWidget* CQtInteraction::parentWidget() const
{
    // The result can still be null, when no window of the program is active; the dialog then has
    // no parent.
    return m_parent ? m_parent : QApplication::activeWindow();
}

// Turns pairs of description and patterns, parted by bars, into Qt's form. "CSV (*.csv)|*.csv|All
// files|*.*|" becomes "CSV (*.csv);;All files (*)".
QString CQtInteraction::QtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Steps by pairs. A closing bar leaves one empty part without a partner, which the test on i +
    // 1 skips.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the parentheses at the end of each entry,
        // so a description that shows its own patterns gets them replaced.
        if (description.endsWith(')')) {
            // Only the last group is cut off: "Text (old) (*.txt)" keeps "Text (old)".
            const qsizetype open = description.lastIndexOf('(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // Qt takes "*.*" literally and would leave out names without a dot.
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        // An entry without patterns could match no file and is dropped.
        if (patterns.isEmpty())
            continue;
        // Without a description the patterns serve as the name: "*.csv;*.txt" gives "*.csv *.txt
        // (*.csv *.txt)".
        const QString name = description.isEmpty() ? patterns.join(' ') : description;
        filters << name + QStringLiteral(" (") + patterns.join(' ') + ')';
    }
    return filters.join(QStringLiteral(";;"));
}

int CQtInteraction::MessageBox(const EcrMessage& message)
{
    // Named, so that it lives until the method returns and covers exec(); an unnamed object would
    // be gone at the end of this line.
    const CWaitCursorLift lift;
    const QString caption =
        message.caption.empty() ? QApplication::applicationName() : QString::fromStdString(message.caption);
    QMessageBox box(qtIcon(message.icon), caption, QString::fromStdString(message.text), qtButtons(message.buttons),
                    parentWidget());
    // Set before exec(), because changing the flags of a visible window hides it.
    if (message.foreground)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    // If no button was clicked, standardButton gives NoButton, and the default case picks the
    // answer from the set of buttons.
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return ECR_ANSWER_OK;
        case QMessageBox::Cancel:
            return ECR_ANSWER_CANCEL;
        case QMessageBox::Yes:
            return ECR_ANSWER_YES;
        case QMessageBox::No:
            return ECR_ANSWER_NO;
        default:
            return closedAnswer(message.buttons);
    }
}

int CQtInteraction::ChooseSaveFile(const EcrFileRequest& request, std::string* path)
{
    const CWaitCursorLift lift;
    const QString chosen = runFileDialog(parentWidget(), request, true);
    // An empty name means the dialog was cancelled; path is then left untouched.
    if (chosen.isEmpty())
        return 0;
    if (path)
        *path = chosen.toStdString();
    return 1;
}

int CQtInteraction::ChooseOpenFile(const EcrFileRequest& request, std::string* path)
{
    const CWaitCursorLift lift;
    const QString chosen = runFileDialog(parentWidget(), request, false);
    if (chosen.isEmpty())
        return 0;
    if (path)
        *path = chosen.toStdString();
    return 1;
}

namespace {

// F1 and the Help key of an interaction dialog, wherever the focus is in it
// (keys a child leaves alone come up to the dialog).
class CHelpKeys : public QObject {
public:
    CHelpKeys(QDialog& dialog, CQtInteraction* interaction) : QObject(&dialog), m_interaction(interaction)
    {
        // As a filter on the dialog it sees the key before the dialog's own handling.
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F1 || key == Qt::Key_Help) {
                // The filter is installed on the dialog only, so watched is a widget and the cast
                // holds.
                m_interaction->ShowHelp(static_cast<QWidget*>(watched));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CQtInteraction* m_interaction;
};

void addHelpKeys(QDialog& dialog, CQtInteraction* interaction)
{
    // Not lost: the constructor makes the dialog its parent, which deletes it.
    new CHelpKeys(dialog, interaction);
}

// The question before a program file is overwritten: a warning, the two
// choices in their frame, OK and Cancel centred below. Enter presses only a
// focused OK or Cancel and does nothing anywhere else, so an Enter meant for
// a choice never confirms an overwrite.
class CRangeDlg : public QDialog {
public:
    CRangeDlg(const EcrRangeRequest& request, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("rangeDialog"));
        setWindowTitle(orText(request.title, "CRDS_BASEKIT_RANGE_TITLE"));
        setWindowIcon(QApplication::windowIcon());
        auto* layout = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("warningIcon"));
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        auto* label = new QLabel(orText(request.message, "CRDS_BASEKIT_RANGE_MSG"), this);
        label->setObjectName(QStringLiteral("message"));
        label->setWordWrap(true);
        top->addWidget(label, 1);
        layout->addLayout(top);
        auto* area = new QGroupBox(orText(request.areaLabel, "CRDC_BASEKIT_RANGE_AREA"), this);
        area->setObjectName(QStringLiteral("readArea"));
        auto* choices = new QVBoxLayout(area);
        // Both radio buttons have the group box as parent, so Qt lets only one of them be checked
        // at a time.
        m_all = new QRadioButton(orText(request.allLabel, "CRDC_BASEKIT_RANGE_ALL"), area);
        m_all->setObjectName(QStringLiteral("allRecords"));
        m_base = new QRadioButton(orText(request.baseLabel, "CRDC_BASEKIT_RANGE_BASE"), area);
        m_base->setObjectName(QStringLiteral("baseFields"));
        m_all->setChecked(true);
        // With allOnly set, the choice made on the line above cannot be changed.
        m_base->setEnabled(!request.allOnly);
        choices->addWidget(m_all);
        choices->addWidget(m_base);
        layout->addWidget(area);
        auto* row = new QHBoxLayout;
        row->setSpacing(32);
        row->addStretch();
        m_ok = new CColorButton(orText(request.okLabel, "CRDC_BASEKIT_OK"), CColorButton::kOkFace, this);
        m_ok->setObjectName(QStringLiteral("ok"));
        m_cancel =
            new CColorButton(orText(request.cancelLabel, "CRDC_BASEKIT_CANCEL"), CColorButton::kCancelFace, this);
        m_cancel->setObjectName(QStringLiteral("cancel"));
        for (QPushButton* button : {m_ok, m_cancel}) {
            // Without this QDialog would make one of the buttons its default. It also makes a
            // focused button pass Enter on to keyPressEvent.
            button->setAutoDefault(false);
            button->setMinimumSize(112, 32);
            row->addWidget(button);
        }
        row->addStretch();
        layout->addSpacing(8);
        layout->addLayout(row);
        connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    bool AllRecords() const { return m_all->isChecked(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A held key does not click again. The cast holds because the focus was just found to
            // be on one of the two buttons.
            if (!event->isAutoRepeat() && (focusWidget() == m_ok || focusWidget() == m_cancel))
                static_cast<QPushButton*>(focusWidget())->click();
            // Enter does not reach QDialog, which would look for a default button to press.
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    QRadioButton* m_all = nullptr;
    QRadioButton* m_base = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace

// CHelpKeys calls this with the dialog. It shows nothing here, yet F1 and Help are still taken
// from the dialog.
void CQtInteraction::ShowHelp(QWidget*) {}

int CQtInteraction::ChooseImportRange(const EcrRangeRequest& request, int* allRecords)
{
    const CWaitCursorLift lift;
    CRangeDlg dialog(request, parentWidget());
    addHelpKeys(dialog, this);
    PrepareEcrWindow("Basekit", &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // allOnly decides by itself, whatever the radio buttons say.
    const bool everything = dialog.AllRecords() || request.allOnly;
    if (allRecords)
        *allRecords = everything ? 1 : 0;
    return 1;
}

int CQtInteraction::ChooseFromList(const EcrListRequest& request, int* index)
{
    const CWaitCursorLift lift;
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(orText(request.title, "CRDS_BASEKIT_LIST_TITLE"));
    auto* layout = new QVBoxLayout(&dialog);
    if (!request.message.empty())
        layout->addWidget(new QLabel(QString::fromStdString(request.message), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("items");
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Added in the order of the request and not sorted, so a row number is also the position in
    // request.items.
    for (const std::string& item : request.items)
        list->addItem(QString::fromStdString(item));
    layout->addWidget(list);
    addButtonRow(dialog, *layout);
    addHelpKeys(dialog, this);
    // The first click of the double click has already selected the row, so accepting finds it.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    PrepareEcrWindow("Basekit", &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // OK with no row selected answers -1; the caller says what is missing.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (index)
        *index = selected.isEmpty() ? -1 : list->row(selected.first());
    return 1;
}

int CQtInteraction::ChooseStore(const EcrStoreRequest&, int*, int*)
{
    // The same answer as a cancelled choice; neither number is written.
    return 0;
}
