// One price list into many stores through qv700: the PLUs found by their bar
// codes in each store's own records, whatever their record numbers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/CliTest.h"

namespace fs = std::filesystem;

namespace {

class PricesTest : public qv700test::CliTest {
protected:
    fs::path Plus(int storeNo, int fileNo = 2) const
    {
        char path[48];
        std::snprintf(path, sizeof path, "STORE%03d/ECR/MAINTE/FILE%03dP.TXT", storeNo, fileNo);
        return databasePath() / path;
    }
    // Changes the PLUs of a store through a CSV round trip: each pair's codes
    // swapped, so that the same code sits at another record number there, or
    // (`copy`) the first code written over the second.
    void EditCodes(int storeNo, const std::vector<std::pair<std::string, std::string>>& pairs, bool copy = false)
    {
        const fs::path csv = dataRoot() / "swap.csv";
        Ok({"csv", "export", "2", csv.string(), "--store", std::to_string(storeNo), "--force"});
        std::string text = qv700test::readFile(csv);
        for (const auto& [a, b] : pairs) {
            const size_t at = text.find(a), bt = text.find(b);
            ASSERT_NE(at, std::string::npos);
            ASSERT_NE(bt, std::string::npos);
            if (!copy)
                text.replace(at, a.size(), b);
            text.replace(bt, b.size(), a);
        }
        qv700test::writeFile(csv, text);
        Ok({"csv", "import", "2", csv.string(), "--store", std::to_string(storeNo)});
    }
    // Name and unit price of a PLU as `records` shows them.
    std::string Plu(int storeNo, int recordNo)
    {
        const auto r = Run({"records", "2", "--store", std::to_string(storeNo), "--from", std::to_string(recordNo),
                            "--to", std::to_string(recordNo)});
        const std::string line = r.out.substr(r.out.find('\n') + 1);
        const size_t name = line.find('\t') + 1;
        const size_t price = line.find('\t', name) + 1;
        return line.substr(name, line.find('\t', price) - name);
    }
};

}  // namespace

TEST_F(PricesTest, AListGoesToEveryStoreByBarCodeAndADryRunChangesNothing)
{
    for (const char* name : {"Shop", "Kiosk", "Market"})
        Ok({"stores", "add", "--name", name});
    // Butter's code at record 3 in store 1, at 7 in store 2, at 5 in store 3.
    EditCodes(2, {{"2000000000039E", "2000000000077E"}});
    EditCodes(3, {{"2000000000039E", "2000000000053E"}, {"2000000000015E", "2000000000084E"}});
    // A spreadsheet's file: mark, semicolons, decimal commas, codes without
    // their padding, titles in another letter case.
    const fs::path list = dataRoot() / "prices.csv";
    qv700test::writeFile(list,
                         "\xEF\xBB\xBF\"BAR CODE\";\"Unit price\"\r\n2000000000039;2,49\r\n"
                         "2000000000015;1.19\r\n4711;5.00\r\n");

    std::vector<std::string> before;
    for (int s = 1; s <= 3; ++s)
        before.push_back(qv700test::readFile(Plus(s)) + qv700test::readFile(Plus(s, 4)));
    const auto dry = Run({"prices", "apply", list.string(), "--all", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "1\twould apply\t2\t2\t4\t1\n1\tunknown\t4\tBAR CODE\t4711\n"
              "2\twould apply\t2\t2\t4\t1\n2\tunknown\t4\tBAR CODE\t4711\n"
              "3\twould apply\t2\t2\t4\t1\n3\tunknown\t4\tBAR CODE\t4711\n");
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(qv700test::readFile(Plus(s)) + qv700test::readFile(Plus(s, 4)), before[s - 1]) << s;

    const auto applied = Run({"prices", "apply", list.string(), "--all"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out.rfind("1\tapplied\t2\t2\t4\t1\n", 0), 0u) << applied.out;
    // Exactly the PLUs of those codes changed, wherever they are; the
    // scanning PLUs of the codes too.
    const struct {
        int store;
        std::vector<std::pair<int, std::string>> plus;
    } stores[] = {
        {1, {{3, "Butter 250g\t2.49"}, {1, "Whole Milk 0.5L\t1.19"}, {7, "Eggs 10\t3.29"}}},
        {2, {{7, "Eggs 10\t2.49"}, {1, "Whole Milk 0.5L\t1.19"}, {3, "Butter 250g\t1.39"}}},
        {3,
         {{5, "Yoghurt\t2.49"}, {8, "Sour Cream Small\t1.19"}, {3, "Butter 250g\t1.39"}, {1, "Whole Milk 0.5L\t1.09"}}},
    };
    for (const auto& s : stores) {
        for (const auto& [record, shown] : s.plus)
            EXPECT_EQ(Plu(s.store, record), shown) << s.store << " " << record;
        EXPECT_EQ(Plu(s.store, 2), "Skim Milk 0.5L\t0.99") << s.store;
        const auto scanning = Run({"records", "4", "--store", std::to_string(s.store), "--to", "3"});
        EXPECT_NE(scanning.out.find("\tButter 250g\t2.49\t"), std::string::npos) << scanning.out;
        const auto history = Run({"history", "list", "--store", std::to_string(s.store)});
        EXPECT_NE(history.out.find("\tPrice list prices.csv applied\t2,4\n"), std::string::npos) << history.out;
    }
}

TEST_F(PricesTest, AValueWithMoreDecimalsThanAStoreHasRefusesThatStoreOnly)
{
    for (const char* name : {"Shop", "Kiosk"})
        Ok({"stores", "add", "--name", name});
    // Store 2 counts its prices in whole units.
    Ok({"item", "set", "39", "1", "1", "0", "--store", "2"});
    const std::string kiosk = qv700test::readFile(Plus(2));
    const fs::path list = dataRoot() / "prices.csv";
    qv700test::writeFile(list, "No.,Unit price,Name\n3,2.49,Butter 500g\n");

    const auto r = Run({"prices", "apply", list.string(), "--stores", "1-2", "--key", "number"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1\tapplied\t1\t0\t2\t0\n2\trefused\t1\t0\t1\t0\n2\trefused\t2\tUnit price\t2.49\n");
    EXPECT_NE(r.err.find("row 2, column \"Unit price\""), std::string::npos) << r.err;
    EXPECT_EQ(Plu(1, 3), "Butter 500g\t2.49");
    EXPECT_EQ(qv700test::readFile(Plus(2)), kiosk);

    // Without targets, or with a key the departments do not have: usage.
    EXPECT_EQ(Run({"prices", "apply", list.string()}).status, 2);
    EXPECT_EQ(Run({"prices", "apply", list.string(), "--all", "--file", "S", "--key", "code"}).status, 2);
}

// The scanning PLUs' file cannot be written after the PLUs' was: the PLUs get
// their old values back, and the store is as it was.
TEST_F(PricesTest, AStoreTakesTheListWholeOrNotAtAll)
{
    Ok({"stores", "add", "--name", "Shop"});
    const fs::path list = dataRoot() / "prices.csv";
    qv700test::writeFile(list, "Bar code,Unit price,Name\n2000000000039,7.77,Butter 500g\n");
    const std::string before = qv700test::readFile(Plus(1)) + qv700test::readFile(Plus(1, 4));
    qv700test::CliResult r;
    {
        qv700test::ScopedEnv fault("QV700_TEST_FILE_FAULT", "nospace:2");
        r = Run({"prices", "apply", list.string(), "--all"});
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1\trefused\t1\t1\t4\t0\n");
    EXPECT_NE(r.err.find("FILE004P.TXT could not be written"), std::string::npos) << r.err;
    EXPECT_EQ(qv700test::readFile(Plus(1)) + qv700test::readFile(Plus(1, 4)), before);
}

TEST_F(PricesTest, ACodeThatTwoPlusShareRefusesThatStoreOnly)
{
    for (const char* name : {"Shop", "Kiosk"})
        Ok({"stores", "add", "--name", name});
    EditCodes(2, {{"2000000000039E", "2000000000077E"}}, true);
    const std::string kiosk = qv700test::readFile(Plus(2)) + qv700test::readFile(Plus(2, 4));
    const fs::path list = dataRoot() / "prices.csv";
    qv700test::writeFile(list, "Bar code,Unit price\n2000000000039,2.49\n");

    const auto r = Run({"prices", "apply", list.string(), "--all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1\tapplied\t1\t1\t2\t0\n2\trefused\t0\t1\t1\t0\n2\tseveral\t2\tBar code\t2000000000039\n");
    EXPECT_EQ(Plu(1, 3), "Butter 250g\t2.49");
    EXPECT_EQ(qv700test::readFile(Plus(2)) + qv700test::readFile(Plus(2, 4)), kiosk);
}

TEST_F(PricesTest, AnEmptyCellLeavesItsValueAsItIs)
{
    Ok({"stores", "add", "--name", "Shop"});
    // Butter gets a name and keeps its price; milk gets a price and keeps
    // its name.
    const fs::path list = dataRoot() / "names.csv";
    qv700test::writeFile(list,
                         "\"Bar code\",\"Name\",\"Unit price\"\r\n2000000000039,Butter 500g,\r\n"
                         "2000000000015,,1.29\r\n");
    const auto applied = Run({"prices", "apply", list.string(), "--stores", "1"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(Plu(1, 3), "Butter 500g\t1.39");
    EXPECT_EQ(Plu(1, 1), "Whole Milk 0.5L\t1.29");
    EXPECT_EQ(Plu(1, 2), "Skim Milk 0.5L\t0.99");
}
