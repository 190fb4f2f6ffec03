#include "AboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "basekit/widgets/AppIcon.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/WinLang.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDlg");
    setWindowTitle("CRDD_DIALOG_ABOUT");
    auto* icon = new QLabel(this);
    icon->setObjectName("AboutIcon");
    icon->setPixmap(GetEcrAppIcon().pixmap(64, 64));
    auto* name = new QLabel("CRDC_STATIC_SOFTWARENAME", this);
    name->setObjectName("SoftwareName");
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* rights = new QLabel("CRDC_STATIC_COPYRIGHT", this);
    rights->setObjectName("Copyright");
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(rights);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(top);

    auto* ok = new CColorButton("CRDC_BASEKIT_OK", CColorButton::kOkFace, this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Runs once the labels and the button exist and before the size is fixed below, so that the
    // size hint takes in what it changes.
    PrepareEcrWindow("QV700ST", this);
    ok->Adjust(this, CColorButton::kGroupRight, 0, 3);
    // Sets a minimum width of 380 and leaves the height to the layout: a hint of 300 by 140 gives
    // 380 by 140.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}
