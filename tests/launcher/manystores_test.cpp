// The launcher's windows for changes across many stores: Tools > Copy
// settings to stores (a preview per target from dry runs, then the copy and
// its summary) and Tools > Apply price list to stores (the same for a price
// list found by bar code), and their pictures. On three stores made as the
// launcher makes them, the third of the Arabic register model.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "FakeView.h"
#include "ListTexts.h"
#include "ManyStores.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "QV700crp/StoreJobs.h"
#include "basekit/PgmHandle.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
#include "rdl/PgmChange.h"
#include "rdl/UserNo.h"
#include "support/ModalDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedInteraction.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using launchertest::FakeView;
using launchertest::Lines;
using qv700test::Child;
using qv700test::WhenModal;

namespace {

// No text is cut, the column titles' neither.
void ExpectNothingCut(QTreeWidget* list)
{
    launchertest::ExpectNothingCut(list);
    for (int column = 0; column + 1 < list->columnCount(); ++column)
        EXPECT_LE(list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)),
                  list->columnWidth(column))
            << list->objectName().toStdString() << " title " << column;
}

void Snap(QWidget* dialog, const char* name)
{
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(qv700test::ScreenshotPath(name)));
}

class ManyStoresUiTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
        AecrbsSetChangeProgram("QV700ST");
        const struct {
            const char* name;
            int model;
        } stores[] = {{"Shop", 301}, {"Kiosk", 301}, {"Souk", 302}};
        for (const auto& s : stores) {
            STORE_EDB store{};
            std::strcpy(store.StoreName, s.name);
            store.RegModelNo = s.model;
            std::strcpy(store.ChangeBusinessDay, "0000");
            qv700::crp::ECreateStoreStep failed{};
            ASSERT_NE(qv700::crp::CreateStore(store, &failed), 0);
        }
        ASSERT_EQ(CUserNo::SetActiveUser(0, 1, QV700_NO_USER), 1);
        m_view.m_main.show();
    }
    void TearDown() override { AecrbsSetChangeProgram(""); }

    fs::path File(int storeNo, int fileNo) const
    {
        char path[48];
        std::snprintf(path, sizeof path, "STORE%03d/ECR/MAINTE/FILE%03dP.TXT", storeNo, fileNo);
        return databasePath() / path;
    }

    // Clerk 2's secret code in the active store, as the detail editor writes it.
    static void SetClerkCode(uint32_t value)
    {
        AecrbsSetChangeProgram("QV700DE");
        CPgmHandle handle;
        ASSERT_EQ(CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&handle, 0), 1);
        tagPGMITEMFINDDATA find{};
        ASSERT_EQ(handle.GetPGMItemFindData(&find, 20, 2, 2), 1);
        ASSERT_EQ(handle.SetPGMItem(&find, 2, &value, 4), 1);
        AecrbsSetChangeProgram("QV700ST");
    }

    qv700test::ScriptedInteraction m_ui;
    FakeView m_view;
};

// The clerks go byte for byte to the store of the same model; the Arabic
// model's store is refused with the code page named and stays as it was.
TEST_F(ManyStoresUiTest, CopySettingsPreviewsEachTargetThenCopiesWhereTheLayoutIsTheSame)
{
    SetClerkCode(4711);
    const std::string clerks = qv700test::readFile(File(1, 20));
    const std::string arabic = qv700test::readFile(File(3, 20));
    ASSERT_NE(qv700test::readFile(File(2, 20)), clerks);
    std::vector<std::string> preview, summary;
    std::string sentence, refusal;
    WhenModal("copyDialog", [&](QWidget* dialog) {
        auto* file = Child<QComboBox>(dialog, "programFile");
        ASSERT_GE(file->findText("Clerks"), 0);
        file->setCurrentIndex(file->findText("Clerks"));
        EXPECT_EQ(Child<QComboBox>(dialog, "source")->currentText().toStdString(), "Store 1, Shop");
        auto* stores = Child<QListWidget>(dialog, "storeList");
        EXPECT_EQ(stores->count(), 2);  // the source is no target
        EXPECT_FALSE(Child<QPushButton>(dialog, "apply")->isEnabled());
        Child<QPushButton>(dialog, "preview")->click();
        auto* list = Child<QTreeWidget>(dialog, "previewList");
        EXPECT_TRUE(list->isVisibleTo(dialog));
        preview = Lines(list);
        refusal = list->topLevelItemCount() > 1 ? list->topLevelItem(1)->text(2).toStdString() : "";
        ExpectNothingCut(list);
        EXPECT_TRUE(Child<QPushButton>(dialog, "apply")->isEnabled());
        EXPECT_TRUE(qv700test::readFile(File(2, 20)) != clerks);  // a dry run writes nothing
        Snap(dialog, "launcher_copy_preview.png");
        WhenModal("manySummaryDialog", [&](QWidget* done) {
            sentence = Child<QLabel>(done, "summary")->text().toStdString();
            auto* results = Child<QTreeWidget>(done, "results");
            summary = Lines(results);
            ExpectNothingCut(results);
            Snap(done, "launcher_copy_summary.png");
            Child<QPushButton>(done, "close")->click();
        });
        Child<QPushButton>(dialog, "apply")->click();
    });
    RunCopySettingsCommand(m_view);

    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[0], "Store 2, Kiosk|Would copy|");
    EXPECT_EQ(preview[1].rfind("Store 3, Souk|Refused|", 0), 0u) << preview[1];
    EXPECT_NE(refusal.find("code page"), std::string::npos) << refusal;
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0], "Store 2, Kiosk|Copied|");
    EXPECT_EQ(summary[1], "Store 3, Souk|Refused|" + refusal);
    EXPECT_NE(sentence.find("changed: 1, unchanged: 0, refused: 1"), std::string::npos) << sentence;
    EXPECT_TRUE(qv700test::readFile(File(2, 20)) == clerks);
    EXPECT_TRUE(qv700test::readFile(File(3, 20)) == arabic);
    EXPECT_TRUE(m_ui.shown.empty()) << m_ui.keys().front();
}

// A price list found by bar code in two ticked stores: the preview counts
// what each would take and shows the unknown key on demand; Apply changes
// both stores' PLUs and the summary names both.
TEST_F(ManyStoresUiTest, APriceListAppliedToTwoStoresChangesTheirPlusAndTheSummaryNamesBoth)
{
    const fs::path list = dataRoot() / "prices.csv";
    qv700test::writeFile(list, "Bar code,Unit price\n2000000000039,2.49\n4711,5.00\n");
    m_ui.chooseOpen(list.string());
    std::vector<std::string> before;
    for (int s = 1; s <= 3; ++s)
        before.push_back(qv700test::readFile(File(s, 2)));
    std::vector<std::string> preview, details, summary;
    std::string sentence;
    WhenModal("pricesDialog", [&](QWidget* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "key")->currentText().toStdString(), "Bar code");
        Child<QRadioButton>(dialog, "scopeTicked")->click();
        auto* stores = Child<QListWidget>(dialog, "storeList");
        ASSERT_EQ(stores->count(), 3);
        stores->item(0)->setCheckState(Qt::Checked);
        stores->item(1)->setCheckState(Qt::Checked);
        Child<QPushButton>(dialog, "preview")->click();
        auto* rows = Child<QTreeWidget>(dialog, "previewList");
        preview = Lines(rows);
        ExpectNothingCut(rows);
        for (int column = 2; column <= 5; ++column)
            EXPECT_EQ(rows->topLevelItem(0)->textAlignment(column) & Qt::AlignHCenter, Qt::AlignHCenter) << column;
        Snap(dialog, "launcher_prices_preview.png");
        Child<QPushButton>(dialog, "details")->click();
        auto* lines = Child<QTreeWidget>(dialog, "lines");
        EXPECT_TRUE(lines->isVisibleTo(dialog));
        details = Lines(lines);
        ExpectNothingCut(lines);
        Snap(dialog, "launcher_prices_preview_details.png");
        WhenModal("manySummaryDialog", [&](QWidget* done) {
            sentence = Child<QLabel>(done, "summary")->text().toStdString();
            summary = Lines(Child<QTreeWidget>(done, "results"));
            ExpectNothingCut(Child<QTreeWidget>(done, "results"));
            Snap(done, "launcher_prices_summary.png");
            Child<QPushButton>(done, "close")->click();
        });
        Child<QPushButton>(dialog, "apply")->click();
    });
    RunPricesCommand(m_view);

    EXPECT_EQ(preview, (std::vector<std::string>{"Store 1, Shop|Would change|1|1|2|1|",
                                                 "Store 2, Kiosk|Would change|1|1|2|1|"}));
    EXPECT_EQ(details, (std::vector<std::string>{"Store 1, Shop|3|Bar code|4711|Found in no record",
                                                 "Store 2, Kiosk|3|Bar code|4711|Found in no record"}));
    EXPECT_EQ(summary, (std::vector<std::string>{"Store 1, Shop|Applied|1|1|2|1|", "Store 2, Kiosk|Applied|1|1|2|1|"}));
    EXPECT_NE(sentence.find("changed: 2, unchanged: 0, refused: 0"), std::string::npos) << sentence;
    EXPECT_TRUE(qv700test::readFile(File(1, 2)) != before[0]);
    EXPECT_TRUE(qv700test::readFile(File(2, 2)) != before[1]);
    EXPECT_TRUE(qv700test::readFile(File(3, 2)) == before[2]);
    EXPECT_TRUE(m_ui.shown.empty()) << m_ui.keys().front();
}

// In Arabic the window and its preview read right to left.
TEST_F(ManyStoresUiTest, TheCopyWindowReadsRightToLeftInArabic)
{
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "Arabic"), 1);
    bool shown = false;
    WhenModal("copyDialog", [&](QWidget* dialog) {
        shown = true;
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(dialog->windowTitle().toStdString(), LoadLangText("QV700ST", "CRDD_DIALOG_MANY_COPY"));
        Child<QPushButton>(dialog, "preview")->click();
        auto* list = Child<QTreeWidget>(dialog, "previewList");
        EXPECT_EQ(list->headerItem()->text(0).toStdString(), LoadLangText("QV700ST", "CRDC_MANY_COL_STORE"));
        EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), LoadLangText("QV700ST", "CRDS_MANY_REFUSED"));
        ExpectNothingCut(list);
        Snap(dialog, "launcher_copy_preview_arabic.png");
        Child<QPushButton>(dialog, "cancel")->click();
    });
    RunCopySettingsCommand(m_view);
    EXPECT_TRUE(shown);
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", "English"), 1);
}

// The commands across stores are in the Tools menu in the multi-store mode
// with several stores, and nowhere in the single-store mode.
TEST_F(ManyStoresUiTest, TheCommandsAreShownOnlyWhereThereAreSeveralStores)
{
    EXPECT_TRUE(qv700::st::ManyStoresCommandsShown());
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeSingle), 1);
    EXPECT_FALSE(qv700::st::ManyStoresCommandsShown());
    RunCopySettingsCommand(m_view);  // nothing opens
    EXPECT_TRUE(m_ui.shown.empty());
}

}  // namespace
