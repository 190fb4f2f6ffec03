/*
 * Checks what CPgmDialog gives each program dialog, using a small dialog with one label, one edit
 * and one button. Widgets are created with text keys as their captions, and showing the dialog
 * replaces these with the texts. The base class also decides what Enter does and sends messages
 * through the interaction seam under the dialog's module name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "basekit/PgmHandle.h"
#include "basekit/widgets/PgmDialog.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace {

// A small editor dialog: a label and an edit with key captions, and a button
// that counts its clicks.
class EditorDialog : public CPgmDialog {
public:
    // The module name given here is the one later used for looking up texts and for messages.
    EditorDialog() : CPgmDialog("QV700TX")
    {
        auto* layout = new QVBoxLayout(this);
        label = new QLabel("CRDC_FINDNEXT", this);
        edit = new QLineEdit(this);
        button = new QPushButton("CRDC_BASEKIT_OK", this);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(button);
        // Counts the clicked signal, so a click made by a key counts like one made by the mouse.
        connect(button, &QPushButton::clicked, this, [this]() { ++clicks; });
    }

    QLabel* label;
    QLineEdit* edit;
    QPushButton* button;
    int clicks = 0;
};

class PgmDialogTest : public qv700test::DataRootTest {
protected:
    EditorDialog dialog;
};

TEST_F(PgmDialogTest, HoldsTheProgramsHandleWithoutOwningIt)
{
    // The handle is on the stack and goes before the dialog does, so a dialog that deleted it
    // would crash the test.
    CPgmHandle handle;
    EXPECT_EQ(dialog.GetPgmHandle(), nullptr);
    dialog.SetPgmHandle(&handle);
    EXPECT_EQ(dialog.GetPgmHandle(), &handle);
    EXPECT_STREQ(dialog.GetModule(), "QV700TX");
}

TEST_F(PgmDialogTest, CaptionsBecomeTextsWhenTheDialogIsShown)
{
    // Until the dialog is shown, the key itself is still the caption.
    EXPECT_EQ(dialog.label->text(), "CRDC_FINDNEXT");
    dialog.show();
    // Not in module QV700TX: the "Basekit" texts.
    EXPECT_EQ(dialog.label->text(), "Find next");
    EXPECT_EQ(dialog.button->text(), "OK");
}

TEST_F(PgmDialogTest, EnterClicksAFocusedButtonAndDoesNothingElsewhere)
{
    dialog.show();
    dialog.edit->setFocus();
    QTest::keyClick(dialog.edit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.clicks, 0);

    dialog.button->setFocus();
    QTest::keyClick(dialog.button, Qt::Key_Return);
    EXPECT_EQ(dialog.clicks, 1);
    // Qt has a separate key code for Enter on the number pad, so both have to be handled.
    QTest::keyClick(dialog.button, Qt::Key_Enter);
    EXPECT_EQ(dialog.clicks, 2);

    // Holding Enter down clicks once, not again and again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    // The last argument above marks the event as an auto-repeat, which keyClick cannot do.
    QApplication::sendEvent(dialog.button, &repeat);
    EXPECT_EQ(dialog.clicks, 2);
    EXPECT_TRUE(dialog.isVisible());

    // Escape goes to the edit, yet it still ends the dialog as rejected.
    QTest::keyClick(dialog.edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PgmDialogTest, MessagesGoThroughTheSeamWithTheDialogsModule)
{
    qv700test::ScriptedInteraction interaction;
    // The answer is queued first, since EcrMessage returns only once the message is answered.
    interaction.answer(ECR_ANSWER_CANCEL);
    EXPECT_EQ(dialog.EcrMessage("CRDD_SEARCH", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL, "CRDC_RADIO_UP"),
              ECR_ANSWER_CANCEL);
    // Stops the test here if nothing was shown, because the next line takes the first entry.
    ASSERT_EQ(interaction.shown.size(), 1u);
    const EcrMessage& shown = interaction.shown[0];
    EXPECT_EQ(shown.module, "QV700TX");
    EXPECT_EQ(shown.key, "CRDD_SEARCH");
    EXPECT_EQ(shown.text, "Search");
    // The caption is passed as a key too and arrives translated.
    EXPECT_EQ(shown.caption, "Up");
    EXPECT_EQ(shown.icon, ECR_ICON_EXCLAMATION);
    EXPECT_EQ(dialog.LangText("CRDC_RADIO_DOWN"), "Down");
}

}  // namespace
