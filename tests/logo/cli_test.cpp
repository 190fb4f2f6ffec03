// qv700 logo: the real program on a store of the shipped model.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LogoStoreFixture.h"
#include "logoconv/BmpWriter.h"
#include "support/CliRun.h"

namespace fs = std::filesystem;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

using Result = qv700test::CliResult;

class LogoCliTest : public logotest::LogoStoreTest {
protected:
    Result Run(const std::vector<std::string>& args)
    {
        return qv700test::runCli(QV700_CLI_PATH, args, dataRoot() / "stderr.txt");
    }
    std::string Bmp() const { return (dataRoot() / "logo 70.bmp").string(); }
};

}  // namespace

TEST_F(LogoCliTest, ListShowsTheLogosOfTheStore)
{
    const Result r = Run({"logo", "list", "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "70\tHeader logo\t360\t120\n71\tFooter logo\t384\t128\n");
    EXPECT_EQ(Run({"logo", "list"}).out, r.out);
}

// A tab in a title is shown as a space, so each logo stays one row of four
// columns; the definitions keep the title as it was.
TEST_F(LogoCliTest, ATabInATitleKeepsTheColumns)
{
    EditDefinitions("Header logo", "Header\tlogo");
    const std::string definitions = readFile(m_definitions);
    const Result r = Run({"logo", "list", "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "70\tHeader logo\t360\t120\n71\tFooter logo\t384\t128\n");
    EXPECT_EQ(readFile(m_definitions), definitions);
}

TEST_F(LogoCliTest, ExportAndImportGoRoundWithoutAChange)
{
    const std::string before = readFile(Mainte(70));
    Result r = Run({"logo", "export", "70", Bmp()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Bmp() + "\n");
    EXPECT_EQ(readFile(Bmp()).substr(0, 2), "BM");
    EXPECT_EQ(Run({"logo", "export", "70", Bmp()}).status, 1);  // exists, no --force
    EXPECT_EQ(Run({"logo", "export", "70", Bmp(), "--force"}).status, 0);

    writeFile(Mainte(70), "replaced");
    r = Run({"logo", "import", "70", Bmp(), "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(Mainte(70)), before);
}

TEST_F(LogoCliTest, APictureOfAnotherSizeIsPlacedTopLeft)
{
    bmptest::Picture p{8, 2, {{0, 0, 0}}, std::vector<uint8_t>(16, 0)};
    writeFile(dataRoot() / "small.bmp", bmptest::writeBmp(p, {"24 bit"}));
    const Result r = Run({"logo", "import", "71", (dataRoot() / "small.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = logotest::dotRows(readFile(Mainte(71)));
    ASSERT_EQ(rows.size(), 128u);
    EXPECT_EQ(rows[0], "\xFF" + std::string(47, '\0'));
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(rows[2], std::string(48, '\0'));
}

TEST_F(LogoCliTest, APictureIsScaledAndPlacedAsTheDialogDoes)
{
    // 8 x 2 black dots at twice their size from dot 16 of row 3: dots 16-31 of rows 3-6.
    bmptest::Picture p{8, 2, {{0, 0, 0}}, std::vector<uint8_t>(16, 0)};
    writeFile(dataRoot() / "small.bmp", bmptest::writeBmp(p, {"24 bit"}));
    const Result r =
        Run({"logo", "import", "71", (dataRoot() / "small.bmp").string(), "--scale", "200", "--at", "16,3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = logotest::dotRows(readFile(Mainte(71)));
    ASSERT_EQ(rows.size(), 128u);
    const std::string black = std::string(2, '\0') + "\xFF\xFF" + std::string(44, '\0');
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(rows[static_cast<size_t>(row)], row >= 3 && row <= 6 ? black : std::string(48, '\0')) << row;

    // Refused placements change nothing.
    const std::string before = readFile(Mainte(71));
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--at", "16"}, {"--at", "a,b"}, {"--scale", "5"}, {"--scale", "250"}}) {
        std::vector<std::string> args{"logo", "import", "71", (dataRoot() / "small.bmp").string()};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_NE(Run(args).status, 0) << bad[0] << " " << bad[1];
        EXPECT_EQ(readFile(Mainte(71)), before);
    }

    // The picture readers are a module of their own: without it the command
    // says so and changes nothing.
    fs::create_directories(dataRoot() / "no modules");
    const Result missing = [&] {
        qv700test::ScopedEnv noModules("QV700_MODULE_DIR", (dataRoot() / "no modules").string());
        return Run({"logo", "import", "71", (dataRoot() / "small.bmp").string(), "--scale", "200"});
    }();
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("picture reader"), std::string::npos) << missing.err;
    EXPECT_EQ(readFile(Mainte(71)), before);
}

// A BMP whose colour masks are all zero would read as all black: the logo
// converter refuses it.
TEST_F(LogoCliTest, ABmpWithZeroColourMasksIsRefused)
{
    bmptest::Picture p{8, 2, {{255, 255, 255}}, std::vector<uint8_t>(16, 0)};
    const fs::path zero = dataRoot() / "zero masks.bmp";
    writeFile(zero, bmptest::writeBmp(p, {"bit fields", 32, bmptest::Packing::BitFields, false, 40, false, {0, 0, 0}}));
    const std::string before = readFile(Mainte(71));
    // Straight to the logo converter, and through the picture readers of the
    // placed import (which the picture dialog reads with too).
    for (const std::vector<std::string>& placing : {std::vector<std::string>{}, {"--scale", "100"}}) {
        std::vector<std::string> args{"logo", "import", "71", zero.string()};
        args.insert(args.end(), placing.begin(), placing.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << placing.size();
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(readFile(Mainte(71)), before);
    }
}

TEST_F(LogoCliTest, FailuresSayWhyAndChangeNothing)
{
    writeFile(dataRoot() / "text.bmp", "not a picture");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"logo", "import", "70", (dataRoot() / "none.bmp").string()}, 1, "There is no file"},
        {{"logo", "import", "70", (dataRoot() / "text.bmp").string()}, 1, "could not be converted"},
        {{"logo", "import", "12", (dataRoot() / "text.bmp").string()}, 1, "is not a logo"},
        {{"logo", "export", "12", Bmp()}, 1, "is not a logo"},
        {{"logo", "export", "70", (dataRoot() / "no" / "x.bmp").string()}, 1, "could not be written"},
        {{"logo", "list", "--store", "7"}, 1, "There is no store 7"},
        {{"logo", "import", "70"}, 2, ""},
        {{"logo"}, 2, ""},
    };
    const std::string before = readFile(Mainte(70));
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.status == 1) {
            EXPECT_EQ(r.err.rfind("qv700: ", 0), 0u) << r.err;
        }
        EXPECT_EQ(readFile(Mainte(70)), before);
    }
}
