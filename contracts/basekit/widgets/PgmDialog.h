#pragma once
// Base of the editors' dialogs: a dialog that works on program items through
// a program-item handle lent by the program (not owned).
//
// - Texts: captions given as language keys are replaced by the texts of the
//   dialog's module (else "Basekit") when the dialog is first shown, and the
//   dialog is mirrored when the suite reads right to left (PrepareEcrWindow).
//   A dialog that needs its texts earlier calls PrepareWindow itself.
// - Enter: on a focused push button it clicks that button; anywhere else it
//   clicks the dialog's Enter button when it has one (SetEnterButton: its
//   default action, such as Modify on the logo list) and the focus is in no
//   edit or tab control; else it does nothing, so Enter in an edit never
//   closes the dialog. An auto-repeated Enter does nothing. Escape cancels,
//   as usual.
// - Messages go through the interaction seam with the dialog's module.

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <string>

#include "basekit/Interaction.h"
#include "basekit/widgets/Export.h"

class CPgmHandle;

class BASEKITWIDGETS_API CPgmDialog : public QDialog {
public:
    explicit CPgmDialog(const char* module = "Basekit", QWidget* parent = nullptr);
    ~CPgmDialog() override;

    void SetPgmHandle(CPgmHandle* handle) { m_handle = handle; }
    CPgmHandle* GetPgmHandle() const { return m_handle; }

    const char* GetModule() const { return m_module.c_str(); }
    // Text of a key: the dialog's module, else "Basekit", else the key.
    QString LangText(const char* key) const;
    // Message box of a key of the dialog's module; the caption is the text of
    // `captionKey` (none: the application's name). Answers the button chosen.
    int EcrMessage(const char* key, EcrMsgIcon icon, EcrMsgButtons buttons = ECR_BUTTONS_OK,
                   const char* captionKey = nullptr) const;

    // Translates the texts and mirrors the dialog, once.
    void PrepareWindow();

    // The button Enter clicks when no push button has the focus (none by
    // default).
    void SetEnterButton(QPushButton* button) { m_enterButton = button; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_module;
    CPgmHandle* m_handle = nullptr;
    bool m_prepared = false;
    QPointer<QPushButton> m_enterButton;
};
