/*
 * Drives the modal file list dialog as a user would and checks its answer and the chosen file
 * number. A callback is queued with WhenModal before DoModal is called, because the clicks have to
 * happen while the dialog is open. The fixture routes messages through a Qt interaction object for
 * the length of each test.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "QV700csv/FileListDlg.h"
#include "basekit/widgets/QtInteraction.h"
#include "csv/TwoStoresFixture.h"
#include "rdl/LangText.h"
#include "support/ModalDriver.h"

namespace {

using qv700test::Child;
using qv700test::WhenModal;

class FileListDlgTest : public qv700test::TwoStoresTest {
protected:
    void SetUp() override
    {
        qv700test::TwoStoresTest::SetUp();
        SetEcrInteraction(&m_interaction);
    }
    void TearDown() override
    {
        // The interaction is withdrawn while m_interaction still exists, so no pointer to the
        // fixture's member is left behind.
        SetEcrInteraction(nullptr);
        qv700test::TwoStoresTest::TearDown();
    }
    CQtInteraction m_interaction;
};

// OK without a row tells the user with the exclamation icon and shows the
// list again; the row chosen then is the answer.
TEST_F(FileListDlgTest, OkWithoutARowSaysSoAndAsksAgain)
{
    QString warning;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int listsShown = 0;
    // The callback is a named std::function because the handler of the message box queues it again
    // for the second showing of the list. The box handler is queued before OK is clicked, since
    // the box opens during that click.
    std::function<void(QWidget*)> onList = [&](QWidget* list) {
        ++listsShown;
        if (listsShown == 1) {
            // The box comes up over the list once OK is pressed.
            WhenModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                warning = box->text();
                icon = box->icon();
                box->button(QMessageBox::Ok)->click();
                WhenModal(onList);
            });
            Child<QPushButton>(list, "ok")->click();
            return;
        }
        auto* items = Child<QListWidget>(list, "items");
        // Rows count from zero, so this selects the second entry, expected below as file number 2.
        items->setCurrentRow(1);
        Child<QPushButton>(list, "ok")->click();
    };
    WhenModal(onList);

    CFileListDlg dialog(CFileListDlg::ModeExport, 1, 0);
    ASSERT_EQ(dialog.DoModal(), ECR_ANSWER_OK);
    EXPECT_EQ(dialog.GetSelectedFileNo(), 2);
    EXPECT_EQ(listsShown, 2);
    EXPECT_EQ(warning.toStdString(), LoadLangText("QV700csv", "CRDS_ERR_NOTSELECT"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST_F(FileListDlgTest, CancelChoosesNothing)
{
    WhenModal([](QWidget* list) { Child<QPushButton>(list, "cancel")->click(); });
    CFileListDlg dialog(CFileListDlg::ModeImport, 1, 0);
    EXPECT_EQ(dialog.DoModal(), ECR_ANSWER_CANCEL);
    EXPECT_EQ(dialog.GetSelectedFileNo(), -1);
}

}  // namespace
