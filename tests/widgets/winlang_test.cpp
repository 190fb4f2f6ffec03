#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basekit/widgets/WinLang.h"
#include "rdl/MdlInfo.h"
#include "support/TestDataRoot.h"

namespace {

using WinLangTest = qv700test::DataRootTest;

TEST(LangKey, RecognisesTheKeyForms)
{
    // Accepted are the prefix CRD, with or without one of the letters S, C, D or M, then an
    // underscore and more.
    for (const char* key : {"CRDS_MSG_X", "CRDC_BASEKIT_OK", "CRDD_DIALOG_SELECTSTORE", "CRD_FILE_OPEN", "CRDM_TOOLS"})
        EXPECT_TRUE(IsLangKey(key)) << key;
    // Refused are a missing underscore, lower case, a space inside, a key that does not start the
    // text, and empty text.
    for (const char* text : {"OK", "CRDS", "crds_msg", "CRDS_MSG X", "Store CRDS_X", ""})
        EXPECT_FALSE(IsLangKey(text)) << text;
}

// A dialog built with keys shows the module's text, else the common text, and
// keeps captions that are plain text or keys without a text.
TEST_F(WinLangTest, DialogCaptionsBecomeTexts)
{
    QDialog dialog;
    dialog.setWindowTitle("CRDS_BASEKIT_RANGE_TITLE");
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("CRDS_CMN_BRANCH_STR_NOTUSE");  // module text
    auto* ok = new QPushButton("CRDC_BASEKIT_OK");           // common text
    auto* plain = new QPushButton("Plain");
    auto* unknown = new QLabel("CRDS_NO_SUCH_KEY");
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "CRDC_BASEKIT_RANGE_ALL");
    // The casts give the list one common element type. Adding a widget to the layout makes it a
    // child of the dialog, which must happen before the walk over the children.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(ok), static_cast<QWidget*>(plain),
                       static_cast<QWidget*>(unknown), static_cast<QWidget*>(tabs)})
        layout->addWidget(w);

    SetWinLangXmlTextAllChildren("QV700brc", &dialog);

    EXPECT_EQ(dialog.windowTitle(), "Read range");
    EXPECT_EQ(label->text(), "(no branch)");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(plain->text(), "Plain");
    // A key without a text stays visible as it is rather than turning into an empty caption.
    EXPECT_EQ(unknown->text(), "CRDS_NO_SUCH_KEY");
    // Tab captions belong to the tab widget and not to the pages, so they are a case of their own.
    EXPECT_EQ(tabs->tabText(0), "All records");
}

TEST_F(WinLangTest, MenusAndSubMenusBecomeTexts)
{
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("CRDS_BASEKIT_LIST_TITLE");
    QAction* item = menu->addAction("CRDC_BASEKIT_CANCEL");
    QMenu* sub = menu->addMenu("CRDC_BASEKIT_RANGE_BASE");
    QAction* subItem = sub->addAction("CRDC_BASEKIT_OK");

    // Started at the menu bar, the walk has to reach menu titles, their items and the submenu
    // inside, four captions in all.
    SetMenuLangXmlTextAllChildren("QV700brc", window.menuBar());

    EXPECT_EQ(menu->title(), "Choose");
    EXPECT_EQ(item->text(), "Cancel");
    EXPECT_EQ(sub->title(), "Base fields only");
    EXPECT_EQ(subItem->text(), "OK");
}

// Mirrored only when the user converts Arabic and the installation reads
// right to left (the shipped catalog does).
TEST_F(WinLangTest, WindowIsMirroredOnlyForArabicRightToLeft)
{
    // A precondition: without right-to-left reading in the installation the Arabic round below
    // could not expect mirroring.
    ASSERT_EQ(CMdlInfo::GetArabicRTLReading(), 1);
    for (int arabic : {0, 1}) {
        ASSERT_EQ(CMdlInfo::SetConvertArabic(arabic), 1);
        // A new dialog in each round, so the direction from the round before cannot carry over.
        QDialog dialog;
        auto* button = new QPushButton("CRDC_BASEKIT_OK", &dialog);
        PrepareEcrWindow("QV700brc", &dialog);
        EXPECT_EQ(button->text(), "OK");
        const Qt::LayoutDirection expected = arabic ? Qt::RightToLeft : Qt::LeftToRight;
        EXPECT_EQ(dialog.layoutDirection(), expected) << arabic;
        // The button never gets a direction of its own in this test, so it shows that the setting
        // reaches the children too.
        EXPECT_EQ(button->layoutDirection(), expected) << arabic;
    }
}

// Qt's own texts (a message box's buttons, the file dialogs) follow the
// chosen language, from Qt's translations, and go back to English with it.
TEST_F(WinLangTest, QtsOwnTextsFollowTheLanguage)
{
    const QString cancel = QStringLiteral("Cancel");
    for (const char* language : {"Arabic", "English"}) {
        ASSERT_TRUE(SetEcrLanguage(QString::fromLatin1(language)));
        QDialog dialog;
        PrepareEcrWindow("QV700brc", &dialog);
        const QString shown = QCoreApplication::translate("QPlatformTheme", "Cancel");
        if (std::string(language) == "Arabic")
            EXPECT_NE(shown, cancel) << "Qt's Arabic translations are missing (qt6-translations-l10n)";
        else
            EXPECT_EQ(shown, cancel);
    }
}

}  // namespace
