// The rules without windows of the launcher's changes across many stores:
// the targets a choice comes to, and the lines of a preview and a summary.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ManyStores.h"
#include "QV700brc/EdbBranch.h"
#include "QV700crp/StoreJobs.h"
#include "rdl/UserNo.h"
#include "support/TestDataRoot.h"

using namespace qv700::st;

namespace {

// Tests the multi-store rules as plain function calls, without opening a window. SetUp stores two
// branches and four shops, and the tests compare the returned targets, captions and row texts with
// literal values. The expected numbers 1 to 4 follow the order in which SetUp creates the stores,
// so changing that loop shifts the expectations. The report tests fill in results by hand, turn
// them into rows, and pass the rows on to the functions that count them.
class ManyStoresCoreTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        BRANCH_EDB north{};
        north.BranchNo = 1;
        std::strcpy(north.BranchName, "North");
        ASSERT_EQ(CQV700edbBranch().AddBranch(north), 1);
        // BranchName stays empty here on purpose of the caption check: branch 1 is expected as
        // "Branch 1, North", this one as plain "Branch 2" without a comma.
        BRANCH_EDB south{};
        south.BranchNo = 2;
        ASSERT_EQ(CQV700edbBranch().AddBranch(south), 1);
        // Stores 1 and 3 in the north, 2 in the south, 4 in no branch.
        for (const int branch : {1, 2, 1, 0}) {
            // StoreNo is left at 0; the expected targets rely on the new stores being numbered 1,
            // 2, 3, 4 in loop order.
            STORE_EDB store{};
            std::strcpy(store.StoreName, "Shop");
            store.RegModelNo = 301;
            store.BranchNo = branch;
            std::strcpy(store.ChangeBusinessDay, "0000");
            qv700::crp::ECreateStoreStep failed{};
            ASSERT_NE(qv700::crp::CreateStore(store, &failed), 0);
        }
    }
};

// One row of the table. The name becomes part of the test's name, so it must be unique and hold no
// spaces. In the choice, the last number is the source store, with 0 for none.
struct TargetCase {
    const char* name;
    TargetChoice choice;
    std::vector<int> targets;
};

class TargetTest : public ManyStoresCoreTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetTest, AChoiceComesToTheStoresInTheDatabasesOrderButTheSource)
{
    EXPECT_EQ(ChooseTargets(GetParam().choice), GetParam().targets);
}

// Ticked {4, 2, 9} gives {2, 4}: the order of ticking is dropped, and so is 9, which no store has.
// Branch 1 holds stores 1 and 3, so with source 1 just 3 remains. A source that is the sole ticked
// store leaves an empty list.
INSTANTIATE_TEST_SUITE_P(Choices, TargetTest,
                         ::testing::Values(TargetCase{"All", {TargetChoice::All, 0, {}, 0}, {1, 2, 3, 4}},
                                           TargetCase{"AllButTheSource", {TargetChoice::All, 0, {}, 3}, {1, 2, 4}},
                                           TargetCase{"Branch", {TargetChoice::Branch, 1, {}, 0}, {1, 3}},
                                           TargetCase{"BranchButTheSource", {TargetChoice::Branch, 1, {}, 1}, {3}},
                                           TargetCase{"Ticked", {TargetChoice::Ticked, 0, {4, 2, 9}, 0}, {2, 4}},
                                           TargetCase{"TickedSource", {TargetChoice::Ticked, 0, {2}, 2}, {}},
                                           TargetCase{"NothingTicked", {TargetChoice::Ticked, 0, {}, 0}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManyStoresCoreTest, TheBranchesOfferedAreThoseThatHoldStores)
{
    const std::vector<BranchEntry> branches = BranchesWithStores();
    // Store 4 has branch 0 and must not add a third entry. The size is asserted because the next
    // lines index the vector.
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].caption, "Branch 1, North");
    EXPECT_EQ(branches[1].caption, "Branch 2");
    ASSERT_EQ(CUserNo::SetUserMode(CUserNo::UserModeMulti), 1);
    EXPECT_TRUE(ManyStoresCommandsShown());
}

// A price report's line: the result by dry run and outcome, the reason of a
// store that refuses (its own, else its refused lines counted).
TEST_F(ManyStoresCoreTest, PriceRowsNameEachResultAndWhyAStoreRefuses)
{
    // A key found in no record does not refuse the list: with unknown at 1 the row still reads
    // "Would change" or "Applied", because changed is above 0.
    qv700::crp::PriceListReport changes;
    changes.matched = 2;
    changes.changed = 3;
    changes.unknown = 1;
    changes.lines.push_back({qv700::crp::PriceListLine::Unknown, 4, "Bar code", "4711", ""});
    EXPECT_EQ(PriceRow(1, changes, true).result, "Would change");
    EXPECT_EQ(PriceRow(1, changes, false).result, "Applied");
    EXPECT_EQ(PriceRow(1, changes, false).store, "Store 1, Shop");
    qv700::crp::PriceListReport same;
    same.matched = 1;
    EXPECT_EQ(PriceRow(2, same, true).result, "No change");
    EXPECT_EQ(PriceRow(2, same, false).result, "Unchanged");
    // The copy keeps the Unknown line, so this report ends with two lines, yet the counted reason
    // names just the one Several line.
    qv700::crp::PriceListReport refused = changes;
    refused.refused = true;
    refused.lines.push_back({qv700::crp::PriceListLine::Several, 2, "Bar code", "2000000000039", ""});
    const PriceStoreRow row = PriceRow(3, refused, true);
    EXPECT_EQ(row.result, "Refused");
    EXPECT_EQ(row.reason, "Keys in several records: 1, values refused: 0 (Show Details)");
    // A reason of the report's own replaces the counted text, which row, built earlier, still
    // carries.
    refused.reason = "The column Price is no field of the PLUs";
    EXPECT_EQ(PriceRow(3, refused, false).reason, refused.reason);

    const std::vector<PriceDetailRow> details = PriceDetailRows(3, refused);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].what, "Found in no record");
    EXPECT_EQ(details[1].what, "Found in several records");
    // One row of each outcome. The refused row comes from a dry run but counts like the others, as
    // refusal reads the same in both modes.
    const ManyStoresCounts counts = CountPriceRows({PriceRow(1, changes, false), PriceRow(2, same, false), row});
    // rfind with position 0 compared to 0 is a starts-with test, so text after this sentence is
    // left unchecked.
    EXPECT_EQ(ManyStoresSummary("CRDS_MANY_PRICES_DONE", counts)
                  .rfind("The price list is applied. Stores changed: 1, unchanged: 1, refused: 1.", 0),
              0u);
}

TEST_F(ManyStoresCoreTest, CopyRowsNameEachOutcome)
{
    using Result = qv700::crp::FileCopyResult;
    EXPECT_EQ(CopyRow(2, Result{Result::Copied, ""}, true).result, "Would copy");
    EXPECT_EQ(CopyRow(2, Result{Result::Copied, ""}, false).result, "Copied");
    EXPECT_EQ(CopyRow(2, Result{Result::Same, ""}, true).result, "Same already");
    EXPECT_EQ(CopyRow(2, Result{Result::Same, ""}, false).result, "Unchanged");
    const CopyStoreRow refused = CopyRow(3, Result{Result::Refused, "another code page"}, false);
    EXPECT_EQ(refused.result, "Refused");
    EXPECT_EQ(refused.reason, "another code page");
    // The three rows carry one outcome each, so a count put in the wrong field shows up as a 0 and
    // a 2 below.
    const ManyStoresCounts counts = CountCopyRows(
        {CopyRow(1, Result{Result::Copied, ""}, false), CopyRow(2, Result{Result::Same, ""}, false), refused});
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(counts.unchanged, 1);
    EXPECT_EQ(counts.refused, 1);
}

}  // namespace
