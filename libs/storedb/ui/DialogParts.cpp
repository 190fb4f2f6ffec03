/*
 * Supplies the dialogs with their texts and their closing button row. Keys go through the language
 * lookup and are then converted from UTF-8 for Qt, while names from the database skip the lookup
 * and are just decoded.
 */
#include "DialogParts.h"

#include <QBoxLayout>
#include <QDialog>

#include "basekit/widgets/ColorButton.h"
#include "rdl/LangText.h"

namespace qv700brc {

std::string Text(const char* key)
{
    return LoadLangText(kModule, key);
}

QString QText(const char* key)
{
    return QString::fromStdString(Text(key));
}

QString DbText(const char* text)
{
    return QString::fromUtf8(text);
}

void AddButtonRow(QDialog& dialog, QBoxLayout& layout, const char* okKey, const char* cancelKey, CColorButton** ok,
                  CColorButton** cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Both captions are still keys here; the dialogs call PrepareEcrWindow after they have added
    // this row.
    auto* okButton = new CColorButton(QString::fromLatin1(okKey), CColorButton::kOkFace, &dialog);
    okButton->setObjectName("ok");
    okButton->setDefault(true);
    auto* cancelButton = new CColorButton(QString::fromLatin1(cancelKey), CColorButton::kCancelFace, &dialog);
    cancelButton->setObjectName("cancel");
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    layout.addLayout(row);
    // accept() is virtual, so a click reaches the override of a derived dialog and the checks it
    // makes.
    QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (ok)
        *ok = okButton;
    if (cancel)
        *cancel = cancelButton;
}

}  // namespace qv700brc
