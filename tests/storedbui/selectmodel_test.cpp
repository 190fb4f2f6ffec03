// The model selection: the register models that can work with OES
// terminals, titles by mode, and the chosen model.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QV700brc/SelectModel.h"
#include "UiTestUtil.h"
#include "support/TestDataRoot.h"

using uitest::Child;
using uitest::Text;
using uitest::WhenModal;

namespace {

constexpr const char* kDialog = "selectModelDialog";

// An installation of our own: models 101 and 103 work with OES terminals,
// 102 does not; 103's name holds a percent sign.
class SelectModelTest : public qv700test::DataRootTest {
protected:
    // Builds the installation under the test's own data root, so the model list does not depend on
    // the real catalogue.
    void SetUp() override
    {
        const std::filesystem::path install = dataRoot() / "install";
        qv700test::writeFile(install / "resources" / "models" / "MODELS.INI",
                             "[CATALOG]\nECR_MODELS=101,102,103\nOES_MODELS=501\nDEFAULT_ECR=101\n"
                             "[MODEL101]\nINDENT_NAME=M101\nVIEW_NAME=Alpha\nOES_SUPPORT=ON\n"
                             "[MODEL102]\nINDENT_NAME=M102\nVIEW_NAME=Beta\nOES_SUPPORT=OFF\n"
                             "[MODEL103]\nINDENT_NAME=M103\nVIEW_NAME=Gamma 100% %s fast\nOES_SUPPORT=ON\n"
                             "[MODEL501]\nINDENT_NAME=O501\nVIEW_NAME=Order terminal\n");
        const std::filesystem::path lang = std::filesystem::path("resources") / "lang" / "English.xml";
        // The texts are copied too, because the new installation folder would otherwise have none
        // for the dialog.
        qv700test::writeFile(install / lang, qv700test::readFile(qv700test::sourceDir() / lang));
        m_installEnv.emplace("QV700_INSTALL_DIR", install.c_str());
    }

private:
    // Optional because the path is known only in SetUp; once set, the variable lasts as long as
    // the fixture.
    std::optional<qv700test::ScopedEnv> m_installEnv;
};

struct ModeCase {
    int mode;
    const char* title;
    const char* message;
};

class ModeTest : public SelectModelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, ListsTheModelsForOesTerminalsAndAnswersTheChosenOne)
{
    const ModeCase c = GetParam();
    std::vector<std::string> entries;
    QString title, message;
    // The steps are registered before Select, which returns only when the dialog is closed. They
    // collect what they see, and the checks follow afterwards.
    WhenModal(kDialog, [&](QWidget* dialog) {
        auto* list = Child<QComboBox>(dialog, "modelList");
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(list->itemText(i).toStdString() + "=" + std::to_string(list->itemData(i).toInt()));
        EXPECT_EQ(list->currentIndex(), 0);
        title = dialog->windowTitle();
        message = Child<QLabel>(dialog, "message")->text();
        // Entry 1 is model 103, not 102: the list skips models without OES support, so a position
        // must be turned into a number through the item data.
        list->setCurrentIndex(1);
        Child<QPushButton>(dialog, "ok")->click();
    });
    // Starts at 9 so that the 0 expected below must have been written by Select.
    int model = 0, oesModel = 9;
    ASSERT_EQ(CSelectModel().Select(c.mode, model, oesModel), 1);
    // The percent signs have to arrive unchanged, which fails if the name is ever used as a format
    // string.
    EXPECT_EQ(entries, (std::vector<std::string>{"Alpha=101", "Gamma 100% %s fast=103"}));
    EXPECT_EQ(title, Text(c.title));
    EXPECT_EQ(message, Text(c.message));
    // Were a missing text answered with its key, both sides of the title comparison would still
    // agree; this line catches that.
    EXPECT_FALSE(title.startsWith("CRD"));
    EXPECT_EQ(model, 103);
    EXPECT_EQ(oesModel, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest,
                         ::testing::Values(ModeCase{0, "CRDS_TITLE_NEWCRP", "CRDS_MSG_NEWCRP"},
                                           ModeCase{1, "CRDS_TITLE_NEWSTORE", "CRDS_MSG_NEWSTORE"}));

TEST_F(SelectModelTest, CancelKeepsTheModelAndStillGivesNoOesModel)
{
    WhenModal(kDialog, [](QWidget* dialog) { Child<QPushButton>(dialog, "cancel")->click(); });
    int model = 55, oesModel = 9;
    // Cancelling leaves the model alone but still sets the OES model to 0, so a caller has to
    // check the result first.
    EXPECT_EQ(CSelectModel().Select(1, model, oesModel), 0);
    EXPECT_EQ(model, 55);
    EXPECT_EQ(oesModel, 0);

    WhenModal(kDialog, [](QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); });
    ASSERT_EQ(CSelectModel().Select(0, model), 1);
    EXPECT_EQ(model, 101);  // the first entry is selected at the start
}

TEST_F(SelectModelTest, WithoutAModelToOfferOkLeavesTheDialogOpen)
{
    // Replaces the catalogue from SetUp. Model 102 has no OES_SUPPORT line here, which counts as
    // not supported, so the list stays empty.
    qv700test::writeFile(dataRoot() / "install" / "resources" / "models" / "MODELS.INI",
                         "[CATALOG]\nECR_MODELS=102\n[MODEL102]\nINDENT_NAME=M102\nVIEW_NAME=Beta\n");
    bool stillOpen = false;
    // Starts at -1, so a count of 0 proves that the dialog was really opened.
    int count = -1;
    WhenModal(kDialog, [&](QWidget* dialog) {
        count = Child<QComboBox>(dialog, "modelList")->count();
        Child<QPushButton>(dialog, "ok")->click();
        stillOpen = dialog->isVisible();
        // OK does not close the dialog here, so without this click Select would not return.
        Child<QPushButton>(dialog, "cancel")->click();
    });
    int model = 55;
    EXPECT_EQ(CSelectModel().Select(0, model), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(stillOpen);
}

}  // namespace
