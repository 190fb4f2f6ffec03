// The language of the windows: chosen in the launcher's options among the
// shipped languages, used by the next main window, which reads right to left
// in Arabic; a picture of the Arabic window for a look by eye.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include "Commands.h"
#include "FakeView.h"
#include "MainFrame.h"
#include "View.h"
#include "basekit/widgets/WinLang.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/MdlInfo.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

using qv700test::Child;
using qv700test::WhenModal;

namespace {

struct LanguageCase {
    const char* before;  // the stored language when the options open
    const char* chosen;  // the file name of the language chosen
    Qt::LayoutDirection direction;
    const char* fileMenu;  // the File menu's caption then
    const char* picture;   // screenshot, or nullptr
};

class LanguageChoice : public qv700test::DataRootTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoice, TheNextMainWindowUsesTheChosenLanguage)
{
    const LanguageCase c = GetParam();
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", c.before), 1);
    ASSERT_EQ(CMdlInfo::SetConvertArabic(0), 1);  // the direction comes from the language alone
    qv700test::ScriptedInteraction ui;
    launchertest::FakeView view;
    view.m_main.show();
    QStringList listed;
    WhenModal("optionDialog", [&](QWidget* dialog) {
        auto* languages = Child<QComboBox>(dialog, "languageList");
        for (int i = 0; i < languages->count(); ++i)
            listed.append(languages->itemText(i));
        languages->setCurrentIndex(languages->findData(QString::fromLatin1(c.chosen)));
        Child<QPushButton>(dialog, "ok")->click();
    });
    RunOptionCommand(view);
    EXPECT_EQ(listed, (QStringList{"English", QString::fromUtf8("العربية")}));
    EXPECT_TRUE(ui.shown.empty());  // the dialog itself says when the change takes effect
    EXPECT_EQ(GetEcrLanguage(), QString::fromLatin1(c.chosen));

    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(frame.layoutDirection(), c.direction);
    EXPECT_EQ(frame.View()->layoutDirection(), c.direction);
    EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction);  // message boxes and file dialogs
    EXPECT_EQ(frame.FileMenu()->title(), QString::fromUtf8(c.fileMenu));
    EXPECT_EQ(frame.FileMenu()->title().toStdString(), LoadLangText("QV700ST", "CRD_MENUBAR_FILE"));
    if (c.picture) {
        EXPECT_TRUE(frame.grab().save(qv700test::ScreenshotPath(c.picture)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageChoice,
                         ::testing::Values(LanguageCase{"English", "Arabic", Qt::RightToLeft, "&ملف",
                                                        "launcher_arabic.png"},
                                           LanguageCase{"Arabic", "English", Qt::LeftToRight, "&File", nullptr}));

}  // namespace
