#include "OptionDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <algorithm>

#include "ConfigDlg.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/Fonts.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/MdlInfo.h"
#include "rdl/PgmHistory.h"
#include "rdl/UserNo.h"

using namespace qv700::st;

namespace {

// The history's retention as the spin boxes take it: ten years, a hundred
// gigabytes.
constexpr int kMostDays = 3650;
constexpr int kMostMegabytes = 100000;

COptionDlg::FolderChooser& Chooser()
{
    static COptionDlg::FolderChooser chooser;
    return chooser;
}

QString DefaultChooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

// A folder the database can move to: a full path (on Windows with its drive)
// below a drive's root, short enough for the runtime's path buffers.
bool IsUsableDataFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || QDir(folder).isRoot())
        return false;
    return folder.toUtf8().size() <= QV700_MAX_PATH;
}

// Makes the folder when it is missing and tries a file in it. False when it
// cannot be made or written; *made tells whether this call made it.
bool PrepareDataFolder(const QString& folder, bool* made)
{
    *made = false;
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder))
            return false;
        *made = true;
    }
    QTemporaryFile probe(dir.filePath(QStringLiteral("qv700-XXXXXX.tmp")));
    if (probe.open())
        return true;
    if (*made)
        QDir().rmdir(folder);
    *made = false;
    return false;
}

}  // namespace

void COptionDlg::SetFolderChooser(FolderChooser chooser)
{
    Chooser() = std::move(chooser);
}

COptionDlg::COptionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("optionDialog");
    setWindowTitle("CRDD_DIALOG_OPTION");
    m_bMultiStore = CUserNo::GetUserMode() == CUserNo::UserModeMulti;

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // A combo box with its label and, under it, a wrapped note.
    auto comboRow = [&](int row, const char* label, const char* name, const char* note) {
        auto* caption = new QLabel(label, this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        caption->setBuddy(combo);
        grid->addWidget(caption, row, 0);
        grid->addWidget(combo, row, 1, 1, 2);
        auto* text = new QLabel(note, this);
        text->setWordWrap(true);
        grid->addWidget(text, row + 1, 1, 1, 2);
        return combo;
    };
    m_pFontList = comboRow(0, "CRDC_LABEL_OP_FT", "fontList", "CRDC_LABEL_OP_FT_2");
    // The language of the windows and messages, used from the programs' next
    // start (the note says so).
    m_pLanguageList = comboRow(2, "CRDC_LABEL_OP_UILANG", "languageList", "CRDC_LABEL_OP_UILANG_2");

    grid->addWidget(new QLabel("CRDC_LABEL_OP_LGN", this), 4, 0);
    m_pNormal = new QRadioButton("CRDC_OP_LGN", this);
    m_pNormal->setObjectName("langNormal");
    m_pArabic = new QRadioButton("CRDC_OP_LGA", this);
    m_pArabic->setObjectName("langArabic");
    grid->addWidget(m_pNormal, 4, 1);
    grid->addWidget(m_pArabic, 5, 1);

    m_pFolderLabel = new QLabel("CRDC_LABEL_OP_DIR", this);
    m_pFolderLabel->setObjectName("folderLabel");
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName("folder");
    m_pFolder->setMaxLength(QV700_MAX_PATH);
    m_pFolder->setMinimumWidth(280);
    m_pFolderLabel->setBuddy(m_pFolder);
    m_pBrowse = new QPushButton("CRDC_OP_BTFD", this);
    m_pBrowse->setObjectName("browse");
    m_pBrowse->setAutoDefault(false);
    grid->addWidget(m_pFolderLabel, 6, 0);
    grid->addWidget(m_pFolder, 6, 1);
    grid->addWidget(m_pBrowse, 6, 2);

    // How long the history of each store keeps its changes: "Keep changes
    // for [90] days", "Keep at most [200] MB per store"; 0 is no limit.
    const PgmHistoryRetention retention = AecrbsGetHistoryRetention();
    auto spinRow = [&](int row, const char* before, const char* name, int value, int most, const char* after) {
        auto* line = new QHBoxLayout;
        auto* lead = new QLabel(before, this);
        auto* spin = new QSpinBox(this);
        spin->setObjectName(name);
        spin->setRange(0, most);
        spin->setSpecialValueText(Text("CRDC_OP_HIST_NOLIMIT"));
        spin->setValue(value);
        spin->setAlignment(Qt::AlignRight);
        lead->setBuddy(spin);
        line->addWidget(lead);
        line->addWidget(spin);
        line->addWidget(new QLabel(after, this));
        line->addStretch(1);
        grid->addLayout(line, row, 1, 1, 2);
        return spin;
    };
    grid->addWidget(new QLabel("CRDC_LABEL_OP_HISTORY", this), 7, 0);
    m_pHistoryDays = spinRow(7, "CRDC_OP_HIST_DAYS", "historyDays", retention.days, kMostDays, "CRDC_OP_HIST_DAYS_2");
    m_pHistorySize =
        spinRow(8, "CRDC_OP_HIST_SIZE", "historyMegabytes", retention.megabytes, kMostMegabytes, "CRDC_OP_HIST_SIZE_2");
    auto* historyNote = new QLabel("CRDC_LABEL_OP_HISTORY_2", this);
    historyNote->setWordWrap(true);
    grid->addWidget(historyNote, 9, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // The same width in every user mode: the notes wrap alike whether the
    // folder row shows or not, so the dialog closes up over a hidden row.
    grid->setColumnMinimumWidth(1, 280);

    auto* ok = MakeButton(this, "CRDC_BASEKIT_OK", "ok", CColorButton::kOkFace);
    ok->setDefault(true);
    auto* cancel = MakeButton(this, "CRDC_BASEKIT_CANCEL", "cancel", CColorButton::kCancelFace);
    AddButtonRow(*layout, nullptr, {ok, cancel});
    connect(ok, &QPushButton::clicked, this, &COptionDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &COptionDlg::reject);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pNormal, &QRadioButton::clicked, this, [this] { OnLanguage(false); });
    connect(m_pArabic, &QRadioButton::clicked, this, [this] { OnLanguage(true); });

    PrepareEcrWindow(kModule, this);
    // The Browse column too, with its caption in the user's language.
    grid->setColumnMinimumWidth(2, m_pBrowse->sizeHint().width());

    if (m_bMultiStore) {
        char folder[QV700_PATH_BUF] = {};
        if (!CMdlInfo::GetDataFolder(folder) || !folder[0])
            AecrbsGetQV700DataBasePath(folder);
        m_strFolder = QString::fromUtf8(folder);
        m_pFolder->setText(m_strFolder);
    } else {
        // One store only: its data stays where the program keeps it. The row
        // is taken out and the dialog closes up over it.
        m_pFolderLabel->hide();
        m_pFolder->hide();
        m_pBrowse->hide();
    }
    (CMdlInfo::GetConvertArabic() == 1 ? m_pArabic : m_pNormal)->setChecked(true);
    FillFontList();
    FillLanguageList();
    adjustSize();
}

void COptionDlg::FillFontList()
{
    // Every family once; names beginning with '@' are the vertical variants.
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (!family.startsWith(QLatin1Char('@')) && !families.contains(family))
            families.append(family);
    }
    m_pFontList->addItems(families);

    char font[QV700_PATH_BUF] = {};
    CMdlInfo::GetDefaultFont(font, sizeof font);
    QString wanted = QString::fromUtf8(font);
    if (wanted.isEmpty())
        wanted = GetFixPitchFontName();
    int index = m_pFontList->findText(wanted);
    // A font that is no longer installed gives way to the fixed-pitch font,
    // else to the first one listed.
    if (index < 0)
        index = m_pFontList->findText(GetFixPitchFontName());
    if (index < 0 && m_pFontList->count() > 0)
        index = 0;
    m_pFontList->setCurrentIndex(index);
}

void COptionDlg::FillLanguageList()
{
    for (const EcrLanguage& language : GetEcrLanguages())
        m_pLanguageList->addItem(language.name, language.file);
    m_pLanguageList->setCurrentIndex(std::max(0, m_pLanguageList->findData(GetEcrLanguage())));
}

void COptionDlg::OnLanguage(bool arabic)
{
    if (!arabic) {
        DialogMessage(this, "CRDS_TXT_RESTART", ECR_ICON_INFORMATION);
        return;
    }
    EcrMessage message;
    message.module = kModule;
    message.key = "CRDS_TXT_USEARABIC";
    message.text = (Text("CRDS_TXT_USEARABIC") + "\n\n" + Text("CRDS_TXT_RESTART")).toStdString();
    message.caption = windowTitle().toStdString();
    message.icon = ECR_ICON_EXCLAMATION;
    GetEcrInteraction().MessageBox(message);
}

void COptionDlg::OnBrowse()
{
    const FolderChooser& chooser = Chooser();
    const QString chosen = chooser ? chooser(this, windowTitle(), m_pFolder->text())
                                   : DefaultChooseFolder(this, windowTitle(), m_pFolder->text());
    if (!chosen.isEmpty())
        m_pFolder->setText(chosen);
}

void COptionDlg::accept()
{
    // Nothing is stored until every check passed.
    const QString font = m_pFontList->currentText();
    if (font.isEmpty())
        return;
    bool folderChanged = false;  // by this OK
    if (m_bMultiStore) {
        const QString folder = m_pFolder->text();
        if (!IsUsableDataFolder(folder))
            return;  // as typed so far: the user goes on typing
        if (folder != m_strFolder) {
            // The folder must be there, or be made, and take files before it
            // is accepted.
            bool made = false;
            if (!PrepareDataFolder(folder, &made)) {
                DialogMessage(this, "CRDS_ERR_DATAFOLDER_UNUSABLE", ECR_ICON_STOP);
                return;
            }
            if (DialogMessage(this, "CRDS_MSG_CHANGEFOLDER", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) !=
                ECR_ANSWER_OK) {
                if (made)
                    QDir().rmdir(folder);
                return;
            }
            // Not kept: the launcher must not close for a move that never
            // happened.
            if (CMdlInfo::SetDataFolder(folder.toUtf8().constData()) != 1) {
                DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
                return;
            }
            folderChanged = true;
            m_strFolder = folder;
        }
    }
    // The move stands even when what follows fails: the launcher must close.
    m_bFolderChanged = m_bFolderChanged || folderChanged;
    const QString language = m_pLanguageList->currentData().toString();
    if (!language.isEmpty() && language != GetEcrLanguage() && !SetEcrLanguage(language)) {
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    const PgmHistoryRetention retention{m_pHistoryDays->value(), m_pHistorySize->value()};
    const PgmHistoryRetention kept = AecrbsGetHistoryRetention();
    if ((retention.days != kept.days || retention.megabytes != kept.megabytes) &&
        AecrbsSetHistoryRetention(retention) != 1) {
        DialogMessage(this, "CRDS_ERR_SAVECONFIG", ECR_ICON_STOP);
        return;
    }
    CMdlInfo::SetConvertArabic(m_pArabic->isChecked() ? 1 : 0);
    CMdlInfo::SetDefaultFont(font.toUtf8().constData());
    QDialog::accept();
}
