// The logo editor's windows on the offscreen platform: the logo list with its
// previews, Modify through the picture dialog into the program file, the zoom
// buttons, a preview that cannot be made, and the program's start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "GPApp.h"
#include "ImgEditDlg.h"
#include "ImgListDlg.h"
#include "LogoStoreFixture.h"
#include "PictureFixture.h"
#include "QV700brc/Help.h"
#include "basekit/widgets/ColorButton.h"
#include "basekit/widgets/EcrSingleInstance.h"
#include "logoconv/BmpWriter.h"
#include "support/Keys.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"

namespace fs = std::filesystem;
using namespace qv700test;

namespace {

// Opens the logo list on the fixture's store and works it through real widgets and events.
// Messages and file dialogs go to m_interaction, which gives the answers queued beforehand and
// records what was asked, so answers have to be queued before the click that needs them.
class LogoListTest : public logotest::LogoStoreTest {
protected:
    // The working folder is put back before the base teardown, which would otherwise run with the
    // process still inside the database folder.
    void TearDown() override
    {
        QDir::setCurrent(m_cwd);  // the program enters the database folder
        logotest::LogoStoreTest::TearDown();
    }

    // Returns the started and shown window, which the caller owns. A failed Start() is reported
    // but does not end the test here. Settle() has to follow show(), because the first preview is
    // made only after the first paint.
    std::unique_ptr<CImgListDlg> Open()
    {
        auto list = std::make_unique<CImgListDlg>();
        EXPECT_EQ(list->Start(), 1);
        list->show();
        Settle();
        return list;
    }
    // Lets the first paint and its preview happen.
    static void Settle()
    {
        // Handling one event can post another, as the first paint does for the preview, so a
        // single pass might stop too early.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A 24-bit picture, black where `black` says.
    template <typename F>
    fs::path Picture(const char* name, int w, int h, F black)
    {
        // A QImage made from a size starts with undefined pixels; the loops set each of them
        // before it is saved.
        QImage image(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const fs::path path = dataRoot() / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        return path;
    }
    static CColorButton* Btn(QWidget* dialog, const char* name) { return Child<CColorButton>(dialog, name); }
    // Counts the files in TEMP whose names begin with RGE; rfind at position 0 tests the prefix. A
    // TEMP folder that does not exist counts as 0.
    int TempFiles() const
    {
        int n = 0;
        if (fs::exists(dataRoot() / "TEMP"))
            for (const auto& e : fs::directory_iterator(dataRoot() / "TEMP"))
                n += e.path().filename().string().rfind("RGE", 0) == 0;
        return n;
    }

    ScriptedInteraction m_interaction;
    // Taken when the fixture is constructed, before a program under test can change the folder.
    QString m_cwd = QDir::currentPath();
};

}  // namespace

TEST_F(LogoListTest, ListsBothLogosWithTheirPreviews)
{
    auto list = Open();
    QTableWidget* view = list->List();
    ASSERT_EQ(view->rowCount(), 2);
    EXPECT_EQ(view->item(0, 0)->text(), "Header logo");
    EXPECT_EQ(view->item(1, 0)->text(), "Footer logo");
    // Compared with the window's own language text, so the test does not depend on the wording.
    EXPECT_EQ(view->horizontalHeaderItem(1)->text(), list->LangText("CRDS_IM_LOGOSIZE"));
    EXPECT_EQ(view->item(0, 1)->text(), "360 x 120 dots");
    EXPECT_EQ(view->item(1, 1)->text(), "384 x 128 dots");
    // The first preview after the first paint; Modify then usable, Delete kept hidden.
    EXPECT_TRUE(list->Preview()->HasPicture());
    EXPECT_FALSE(list->CurrentPreviewPath().isEmpty());
    // The two logos differ in size, so the size of the preview file tells which logo it was made
    // for.
    EXPECT_EQ(QImage(list->CurrentPreviewPath()).size(), QSize(360, 120));
    EXPECT_TRUE(Btn(list.get(), "modify")->isEnabled());
    EXPECT_TRUE(Btn(list.get(), "delete")->isHidden());
    EXPECT_EQ(list->windowTitle(), list->LangText("CRDD_IM_IMGLIST"));

    // No events are processed between the selection and the check: the new preview has to be ready
    // when selectRow() returns.
    view->selectRow(1);
    EXPECT_EQ(QImage(list->CurrentPreviewPath()).size(), QSize(384, 128));
    const QString second = list->CurrentPreviewPath();
    // Selected again: the cached bitmap, not another conversion.
    view->selectRow(0);
    view->selectRow(1);
    EXPECT_EQ(list->CurrentPreviewPath(), second);
    EXPECT_TRUE(m_interaction.shown.empty());
    // Two logos were shown, one of them repeatedly, and there is one file for each: selecting a
    // row again adds none.
    EXPECT_EQ(TempFiles(), 2);
    EXPECT_TRUE(list->grab().save(qv700test::ScreenshotPath("logo_list.png")));
    // The fixed size holds every row and the largest logo.
    const QSize size = list->size();
    EXPECT_EQ(list->maximumSize(), size);
    // The maximum alone would still let the window shrink; the smaller size has to be ignored too.
    list->resize(size.width() - 40, size.height() - 40);
    EXPECT_EQ(list->size(), size);
    EXPECT_GE(list->Preview()->width(), 384 + 16);

    list.reset();
    EXPECT_EQ(TempFiles(), 0);  // the cached previews go with the window
}

TEST_F(LogoListTest, ModifyWithAPictureRewritesTheProgramFile)
{
    auto list = Open();
    const std::string before = readFile(Mainte(70));
    const fs::path picture = Picture("square.bmp", 100, 50, [](int x, int y) { return x < 50 && y < 25; });
    // The callback is registered before Modify is clicked, because that click returns only once
    // the modal dialog has closed. Capturing by reference is sound for the same reason: the test's
    // locals outlive the call.
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        EXPECT_TRUE(dialog->Control()->HasPicture());  // the current preview to start from
        EXPECT_EQ(dialog->Control()->LogoWidth(), 360);
        // The queued names are used in order. This test does not create notes.txt, and the message
        // recorded is the one about the file extension, so one click on fileOpen uses up both
        // answers.
        m_interaction.chooseOpen((dataRoot() / "notes.txt").string());  // refused, asked again
        m_interaction.chooseOpen(picture.string());
        Btn(dialog, "fileOpen")->click();
        EXPECT_EQ(m_interaction.keys().back(), "CRDS_IM_MSG_MUSTEXTBMP");
        // Dragged 10 right, 5 down.
        CEditImgCtrl* surface = dialog->Control();
        // The press lands 2 pixels inside the picture's corner, so that it takes hold of the
        // picture. What counts is the distance from press to move: 10 and 5 pixels here become
        // Left 10 and Top 5.
        const QPoint start = surface->PictureRect().topLeft() + QPoint(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, start, surface->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        // As Qt reports a real drag, a move names no button as its cause but has the left one
        // held; the release names the left button and has none held.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(10, 5), surface->mapToGlobal(start + QPoint(10, 5)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, start + QPoint(10, 5),
                            surface->mapToGlobal(start + QPoint(10, 5)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
        EXPECT_EQ(surface->Placement().Left(), 10);
        EXPECT_EQ(surface->Placement().Top(), 5);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("logo_edit.png")));
        // Queued before the click on OK, which asks for confirmation before it saves.
        m_interaction.answer(ECR_ANSWER_OK);
        Btn(dialog, "ok")->click();
    });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
    EXPECT_NE(readFile(Mainte(70)), before);
    // The preview shows the new picture: dots 10..59 by 5..29 black, others white.
    QImage shown(list->CurrentPreviewPath());
    ASSERT_EQ(shown.size(), QSize(360, 120));
    EXPECT_EQ(shown.pixelColor(10, 5), QColor(Qt::black));
    // The black quarter is 50 x 25 dots, so its last dot is 10 + 49 = 59 across and 5 + 24 = 29
    // down. The next dot to the right and the one left of the start must be white.
    EXPECT_EQ(shown.pixelColor(59, 29), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(60, 29), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(9, 5), QColor(Qt::white));
    // The program file carries it: row 5 starts with 10 clear dots, then black ones.
    const auto rows = logotest::dotRows(readFile(Mainte(70)));
    ASSERT_GE(rows.size(), 30u);
    // Byte 1 holds dots 8 to 15, leftmost in the top bit. Dots 8 and 9 are clear and 10 to 15
    // black: binary 00111111, 0x3F. Row 4 is just above the picture.
    EXPECT_EQ(static_cast<uint8_t>(rows[5][1]), 0x3Fu);
    EXPECT_EQ(static_cast<uint8_t>(rows[4][1]), 0x00u);

    // Modify again with the picture unchanged: the same program file.
    const std::string written = readFile(Mainte(70));
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        m_interaction.answer(ECR_ANSWER_OK);
        Btn(modal, "ok")->click();
    });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(readFile(Mainte(70)), written);
    // Only row 0 has been shown, and its preview was made anew after the change, so a count of 1
    // also means that the outdated bitmap has gone.
    EXPECT_EQ(TempFiles(), 1);  // the edit dialog's copies are gone; one cached preview

    // Cancel writes nothing.
    WhenModal("CImgEditDlg", [&](QWidget* modal) { Btn(modal, "cancel")->click(); });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(readFile(Mainte(70)), written);
}

TEST_F(LogoListTest, ZoomButtonsAtTheLimits)
{
    auto list = Open();
    WhenModal("CImgEditDlg", [&](QWidget* dialog) {
        auto* zoomIn = Btn(dialog, "zoomIn");
        auto* zoomOut = Btn(dialog, "zoomOut");
        CEditImgCtrl* surface = static_cast<CImgEditDlg*>(dialog)->Control();
        EXPECT_EQ(surface->Scale(), 100);
        // The button's own state ends the loop: it has to go off at the lower limit, or the loop
        // would not end.
        while (zoomOut->isEnabled())
            zoomOut->click();
        EXPECT_EQ(surface->Scale(), 10);
        EXPECT_TRUE(zoomIn->isEnabled());
        // One click is a step of 5, so 37 clicks lead from 10 to 10 + 37 * 5 = 195, one step short
        // of the upper limit.
        for (int i = 0; i < 37; ++i)
            zoomIn->click();
        EXPECT_EQ(surface->Scale(), 195);
        zoomIn->click();
        EXPECT_EQ(surface->Scale(), 200);
        EXPECT_FALSE(zoomIn->isEnabled());
        zoomOut->click();
        EXPECT_EQ(surface->Scale(), 195);
        EXPECT_TRUE(zoomIn->isEnabled());
        // The picture on screen follows the scale: 360 * 195 / 100 = 702 pixels.
        EXPECT_EQ(surface->PictureRect().width(), 360 * 195 / 100);
        Btn(dialog, "cancel")->click();
    });
    Btn(list.get(), "modify")->click();
}

TEST_F(LogoListTest, APreviewThatCannotBeMade)
{
    // No converter to be found: no preview, the reason shown once.
    ScopedEnv modules("QV700_MODULE_DIR", (dataRoot() / "no-modules").string());
    fs::create_directories(dataRoot() / "no-modules");
    const std::string before = readFile(Mainte(70));
    auto list = Open();
    EXPECT_EQ(m_interaction.keys(), std::vector<std::string>{"CRDS_ERR_OPEN_P_LINKW"});
    EXPECT_FALSE(list->Preview()->HasPicture());
    EXPECT_TRUE(list->CurrentPreviewPath().isEmpty());
    EXPECT_EQ(TempFiles(), 0);
    // Modify: the picture dialog opens the file dialog at once; cancelled, OK stays off.
    m_interaction.chooseOpen("");
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        // After the file dialog that the picture dialog opened by itself.
        QTimer::singleShot(0, modal, [&, dialog = modal] {
            EXPECT_EQ(m_interaction.openFileRequests.size(), 1u);
            EXPECT_FALSE(Btn(dialog, "ok")->isEnabled());
            EXPECT_FALSE(Btn(dialog, "zoomIn")->isEnabled());
            // A BMP is read by the logo converter, which is missing here: its
            // message, still no picture.
            writeFile(dataRoot() / "broken.bmp", "BMnot a picture");
            EXPECT_EQ(static_cast<CImgEditDlg*>(dialog)->LoadPictureFile(
                          QString::fromStdString((dataRoot() / "broken.bmp").string())),
                      0);
            EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_OPEN_CVPICMILL");
            EXPECT_FALSE(Btn(dialog, "ok")->isEnabled());
            Btn(dialog, "cancel")->click();
        });
    });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(m_interaction.openFileRequests.size(), 1u);
    EXPECT_EQ(readFile(Mainte(70)), before);
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(LogoListTest, ABrokenPictureKeepsTheCurrentOne)
{
    auto list = Open();
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        dialog->Control()->Placement().MoveBy(7, 0);
        writeFile(dataRoot() / "broken.bmp", "BM");
        m_interaction.chooseOpen((dataRoot() / "broken.bmp").string());
        Btn(dialog, "fileOpen")->click();
        EXPECT_EQ(m_interaction.keys().back(), "CRDS_ERR_PIC_CUT_OFF");  // the logo converter's reason
        EXPECT_TRUE(dialog->Control()->HasPicture());
        EXPECT_EQ(dialog->Control()->Placement().Left(), 7);
        EXPECT_TRUE(Btn(dialog, "ok")->isEnabled());
        Btn(dialog, "cancel")->click();
    });
    Btn(list.get(), "modify")->click();
}

TEST_F(LogoListTest, ProgramStartsOnceWithOrWithoutItsSwitch)
{
    {
        // The inner block destroys both objects before the start without the switch below. While
        // the first one lives, another InitInstance() returns 0 and makes no dialog.
        CQV700GPApp app;
        ASSERT_EQ(app.InitInstance({"/GP"}), 1);
        ASSERT_NE(app.Dialog(), nullptr);
        // Both paths are made canonical, so symbolic links or another spelling of the same folder
        // do not matter.
        EXPECT_EQ(fs::canonical(QDir::currentPath().toStdString()), fs::canonical(databasePath()));
        // A second copy ends at once.
        CQV700GPApp second;
        EXPECT_EQ(second.InitInstance({"/GP"}), 0);
        EXPECT_EQ(second.Dialog(), nullptr);
        Settle();
        app.Dialog()->OnBack();
        EXPECT_FALSE(app.Dialog()->isVisible());
    }
    // The switch is the launcher's mark only.
    CQV700GPApp app;
    EXPECT_EQ(app.InitInstance({}), 1);
    EXPECT_EQ(app.Dialog()->List()->rowCount(), 2);
}

TEST_F(LogoListTest, NoActiveStoreNoWindow)
{
    // Set before InitInstance(), which has to give up with 0 and leave no dialog behind.
    ASSERT_EQ(CUserNo::SetActiveUser(0, 0, QV700_NO_USER), 1);
    CQV700GPApp app;
    EXPECT_EQ(app.InitInstance({"/GP"}), 0);
    EXPECT_EQ(app.Dialog(), nullptr);
}

TEST_F(LogoListTest, AnEmptyLogoListLeavesBackAndHelp)
{
    // Edited before the window starts. An empty list is no failure: Open() still expects Start()
    // to return 1.
    EditDefinitions("LOGO=70,71", "LOGO=");
    auto list = Open();
    EXPECT_EQ(list->List()->rowCount(), 0);
    EXPECT_FALSE(Btn(list.get(), "modify")->isEnabled());
    EXPECT_TRUE(Btn(list.get(), "back")->isEnabled());
    EXPECT_TRUE(Btn(list.get(), "help")->isEnabled());
}

TEST_F(LogoListTest, F1AndHelpOpenTheToolManual)
{
    std::vector<std::string> opened;
    // The opener records the path in place of opening the manual. It refers to the local `opened`,
    // so it is taken out again below before the ASSERT, which could leave the test early.
    CQV700hlp::SetOpener([&](const char* path) {
        opened.push_back(path);
        return 1;
    });
    auto list = Open();
    // F1 as the window's shortcut sees it, then the button.
    QShortcutEvent shortcut(QKeySequence(Qt::Key_F1), 0);
    // The event goes straight to the window's shortcuts, so the test does not need keyboard focus.
    // With one call from the button, a count of 2 leaves one for F1.
    for (QShortcut* s : list->findChildren<QShortcut*>())
        QApplication::sendEvent(s, &shortcut);
    Btn(list.get(), "help")->click();
    CQV700hlp::SetOpener({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened.front().find("QV700MAN"), std::string::npos) << opened.front();
}

TEST_F(LogoListTest, EnterOnBackClosesTheList)
{
    auto list = Open();
    Btn(list.get(), "back")->setFocus();
    PressKey(list.get(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(LogoListTest, EnterOnTheListModifiesAndInThePictureDialogIsOk)
{
    auto list = Open();
    const std::string before = readFile(Mainte(70));
    const fs::path picture = Picture("enter.bmp", 100, 50, [](int x, int y) { return x < 50 && y < 25; });
    auto enter = [](QWidget* target) { PressKey(target, Qt::Key_Return); };
    bool opened = false;
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        opened = true;
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        m_interaction.chooseOpen(picture.string());
        Btn(dialog, "fileOpen")->click();
        // Enter on the picture is OK: asked, then written.
        m_interaction.answer(ECR_ANSWER_OK);
        dialog->Control()->setFocus();
        enter(dialog->Control());
    });
    auto* table = list->findChild<QTableWidget*>("list");
    ASSERT_NE(table, nullptr);
    table->setFocus();
    enter(table);
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
    EXPECT_NE(readFile(Mainte(70)), before);
}

namespace {

// The dots the surface shows in its logo area, one screen pixel a dot.
CMonoPicture Shown(CEditImgCtrl* surface)
{
    const QImage shot = surface->grab().toImage();
    const QPoint origin = surface->contentsRect().topLeft() + QPoint(IMG_MARGIN, IMG_MARGIN);
    CMonoPicture shown;
    shown.width = surface->LogoWidth();
    shown.height = surface->LogoHeight();
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            shown.black.push_back(shot.pixelColor(origin + QPoint(x, y)) == QColor(Qt::black) ? 1 : 0);
    return shown;
}

}  // namespace

// A photo dithered by error diffusion: the logo area shows its dots as they
// will print, each control changes them at once, and OK writes those dots.
TEST_F(LogoListTest, ThresholdAndDitheringShowWhatWillPrint)
{
    auto list = Open();
    const fs::path photo = dataRoot() / "photo.png";
    ASSERT_TRUE(logotest::PhotoLike(300, 110).save(logotest::QPath(photo), "PNG"));
    CMonoPicture chosen;
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        CEditImgCtrl* surface = dialog->Control();
        EXPECT_EQ(dialog->Threshold()->value(), 128);
        EXPECT_EQ(dialog->ThresholdSlider()->value(), 128);
        EXPECT_EQ(dialog->Dither()->currentIndex(), 0);
        EXPECT_EQ(dialog->Dither()->count(), 3);
        EXPECT_EQ(dialog->Dither()->itemText(2), dialog->LangText("CRDS_IM_DITHER_DIFFUSION"));
        m_interaction.chooseOpen(photo.string());
        Btn(dialog, "fileOpen")->click();
        // The file dialog offers every picture the readers know.
        const std::string filter = m_interaction.openFileRequests.back().filter;
        for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.gif", "*.pbm", "*.pgm", "*.ppm"})
            EXPECT_NE(filter.find(pattern), std::string::npos) << filter;
        ASSERT_TRUE(surface->HasPicture());
        EXPECT_TRUE(dialog->Threshold()->isEnabled());

        const CMonoPicture plain = surface->Dots();
        EXPECT_EQ(Shown(surface).black, plain.black);
        // The slider and the box move together; the dots follow at once.
        dialog->ThresholdSlider()->setValue(90);
        EXPECT_EQ(dialog->Threshold()->value(), 90);
        EXPECT_EQ(surface->DotRule().threshold, 90);
        EXPECT_NE(surface->Dots().black, plain.black);
        QApplication::processEvents();
        EXPECT_EQ(Shown(surface).black, surface->Dots().black);
        dialog->Threshold()->setValue(128);
        EXPECT_EQ(dialog->ThresholdSlider()->value(), 128);
        EXPECT_EQ(surface->Dots().black, plain.black);

        dialog->Dither()->setCurrentIndex(2);
        EXPECT_EQ(surface->DotRule().dither, ImgDither::Diffusion);
        CImgPlacement place;
        place.Reset(300, 110);
        CGreyPicture grey;
        std::string key;
        ASSERT_EQ(LoadGreyPicture(logotest::QPath(photo), &grey, &key), 1) << key;
        chosen = ImgLogoDots(grey, place, 360, 120, CImgDotRule{128, ImgDither::Diffusion});
        EXPECT_EQ(surface->Dots().black, chosen.black);
        QApplication::processEvents();
        EXPECT_EQ(Shown(surface).black, chosen.black);
        QApplication::processEvents();  // the controls' row laid out at the dialog's width
        EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath("logo_picture_dithered.png")));
        m_interaction.answer(ECR_ANSWER_OK);
        Btn(dialog, "ok")->click();
    });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
    // The program file holds exactly the dots that were shown.
    const auto rows = logotest::dotRows(readFile(Mainte(70)));
    ASSERT_EQ(rows.size(), 120u);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x)
            ASSERT_EQ(logotest::dotAt(rows, x, y), chosen.At(x, y)) << x << "," << y;
}

// Enter with the new controls: in the threshold box it takes the typed
// number and the dialog stays; on the slider and the dithering list it is OK.
TEST_F(LogoListTest, EnterInTheThresholdBoxAppliesAndElsewhereIsOk)
{
    auto list = Open();
    const std::string before = readFile(Mainte(70));
    bool closed = false;
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        QSpinBox* box = dialog->Threshold();
        box->setFocus();
        box->findChild<QLineEdit*>()->setText("60");
        EXPECT_EQ(box->value(), 128);  // typed, not yet taken
        PressEnter(box);
        EXPECT_EQ(box->value(), 60);
        EXPECT_EQ(dialog->ThresholdSlider()->value(), 60);
        EXPECT_EQ(dialog->Control()->DotRule().threshold, 60);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(m_interaction.shown.empty());  // no question
        // On the slider: OK, which asks; Cancel keeps the dialog.
        dialog->ThresholdSlider()->setFocus();
        m_interaction.answer(ECR_ANSWER_CANCEL);
        PressEnter(dialog->ThresholdSlider());
        EXPECT_EQ(m_interaction.keys().back(), "CRDS_COMFIRM_SAVE");
        EXPECT_TRUE(dialog->isVisible());
        // On the dithering list: OK, answered OK.
        dialog->Dither()->setFocus();
        m_interaction.answer(ECR_ANSWER_OK);
        PressEnter(dialog->Dither());
        EXPECT_EQ(m_interaction.keys().size(), 2u);
        closed = true;
    });
    Btn(list.get(), "modify")->click();
    EXPECT_TRUE(closed);
    // The current logo at the threshold 60: black dots stay black, so the
    // program file is as it was.
    EXPECT_EQ(readFile(Mainte(70)), before);
}

// Each picture the dialog cannot take gives its reason and leaves the
// current picture, and nothing is written.
TEST_F(LogoListTest, BrokenPicturesGiveTheirReason)
{
    bmptest::Picture p{8, 4, {{0, 0, 0}, {255, 255, 255}}, std::vector<uint8_t>(32, 1)};
    const std::string bmp = bmptest::writeBmp(p, {"", 24});
    const struct {
        const char* name;
        std::string bytes;
        const char* key;
    } cases[] = {
        {"text.png", "just some text", "CRDS_ERR_PIC_NOT_PICTURE"},
        {"cut.png", logotest::PngClaiming(40, 40), "CRDS_ERR_PIC_DAMAGED"},
        {"huge.png", logotest::PngClaiming(20000, 20000), "CRDS_ERR_PIC_TOO_LARGE"},
        {"cut.bmp", bmp.substr(0, 60), "CRDS_ERR_PIC_CUT_OFF"},
        {"compression.bmp", logotest::PatchedBmp(bmp, 30, 99), "CRDS_ERR_PIC_BMP_COMPRESSION"},
        {"masks.bmp", bmptest::writeBmp(p, {"", 32, bmptest::Packing::BitFields, false, 40, false, {0, 0, 0}}),
         "CRDS_ERR_PIC_BAD_MASKS"},
    };
    auto list = Open();
    const std::string before = readFile(Mainte(70));
    WhenModal("CImgEditDlg", [&](QWidget* modal) {
        auto* dialog = static_cast<CImgEditDlg*>(modal);
        const CMonoPicture current = dialog->Control()->Dots();
        for (const auto& c : cases) {
            writeFile(dataRoot() / c.name, c.bytes);
            m_interaction.chooseOpen((dataRoot() / c.name).string());
            Btn(dialog, "fileOpen")->click();
            EXPECT_EQ(m_interaction.keys().back(), c.key) << c.name;
            EXPECT_EQ(dialog->Control()->Dots().black, current.black) << c.name;
        }
        Btn(dialog, "cancel")->click();
    });
    Btn(list.get(), "modify")->click();
    EXPECT_EQ(readFile(Mainte(70)), before);
    EXPECT_EQ(TempFiles(), 1);  // the cached preview only
}
