// Changes across many stores through qv700: a program file copied from one
// store to others whose model has the same layout for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CliTest.h"

namespace fs = std::filesystem;

namespace {

class ManyStoresTest : public qv700test::CliTest {
protected:
    fs::path Clerks(int storeNo) const
    {
        char store[16];
        std::snprintf(store, sizeof store, "STORE%03d", storeNo);
        return databasePath() / store / "ECR" / "MAINTE" / "FILE020P.TXT";
    }
};

}  // namespace

TEST_F(ManyStoresTest, AFileGoesToTheStoresOfTheSameLayoutAndIsRefusedWithTheReasonElsewhere)
{
    Ok({"stores", "add", "--name", "Shop"});
    Ok({"stores", "add", "--name", "Kiosk"});
    Ok({"stores", "add", "--name", "Souk", "--model", "QV710AR"});
    Ok({"item", "set", "20", "1", "2", "Anna", "--store", "1"});
    const std::string clerks = qv700test::readFile(Clerks(1));
    const std::string arabic = qv700test::readFile(Clerks(3));
    ASSERT_NE(qv700test::readFile(Clerks(2)), clerks);

    // A dry run checks and changes nothing.
    const auto dry = Run({"files", "copy", "20", "--from", "1", "--all", "--dry-run"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out.rfind("2\twould copy\t\n3\trefused\t", 0), 0u) << dry.out;
    EXPECT_NE(dry.out.find("code page"), std::string::npos) << dry.out;
    EXPECT_NE(qv700test::readFile(Clerks(2)), clerks);

    // Store 2 takes it byte for byte as one change of its history; store 3
    // (the Arabic model) refuses it, and the others still go on.
    const auto copied = Run({"files", "copy", "20", "--from", "1", "--all"});
    EXPECT_EQ(copied.status, 1);
    EXPECT_EQ(copied.out.rfind("2\tcopied\t\n3\trefused\t", 0), 0u) << copied.out;
    EXPECT_EQ(qv700test::readFile(Clerks(2)), clerks);
    EXPECT_EQ(qv700test::readFile(Clerks(3)), arabic);
    const auto history = Run({"history", "list", "--store", "2"});
    EXPECT_NE(history.out.find("\tProgram file 20 copied from store 1\t20\n"), std::string::npos) << history.out;

    const auto again = Run({"files", "copy", "20", "--from", "1", "--to", "2"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "2\tsame\t\n");
    // Without targets, or with a list that is none: usage, and failure.
    EXPECT_EQ(Run({"files", "copy", "20", "--from", "1"}).status, 2);
    EXPECT_EQ(Run({"files", "copy", "20", "--from", "1", "--to", "x"}).status, 1);
}
