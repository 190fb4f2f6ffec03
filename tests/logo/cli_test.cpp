// qv700 logo: the real program on a store of the shipped model.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ImgDots.h"
#include "LogoStoreFixture.h"
#include "PictureFixture.h"
#include "logoconv/BmpWriter.h"
#include "rdl/BasePath.h"
#include "rdl/LangText.h"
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
    // `image` written by Qt as `format` at dataRoot()/name.
    std::string Saved(const QImage& image, const std::string& name, const char* format)
    {
        const fs::path path = dataRoot() / name;
        EXPECT_TRUE(image.save(logotest::QPath(path), format)) << name;
        return path.string();
    }
    // The program file 71 after importing `picture` with `options`.
    std::string Imported(const std::string& picture, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args{"logo", "import", "71", picture};
        args.insert(args.end(), options.begin(), options.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << picture << "\n" << r.err;
        return readFile(Mainte(71));
    }
    // The temporary files the commands make (none may stay).
    int TempFiles() const
    {
        int n = 0;
        if (fs::exists(dataRoot() / "TEMP"))
            for (const auto& e : fs::directory_iterator(dataRoot() / "TEMP"))
                n += e.path().filename().string().rfind("LG", 0) == 0;
        return n;
    }
    // A folder for QV700_MODULE_DIR holding only the two converters.
    fs::path ConvertersOnly()
    {
        const fs::path folder = dataRoot() / "converters only";
        fs::create_directories(folder);
        const fs::path bin = fs::path(QV700_CLI_PATH).parent_path();
        for (const char* name : {"libPicmill.so", "libP_LINKW.so"})
            fs::copy_file(bin / name, folder / name);
        return folder;
    }
};

// 40 x 20 black and white: a frame, a diagonal and a block.
QImage BlackAndWhite()
{
    QImage image(40, 20, QImage::Format_RGB888);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool black = x == 0 || y == 0 || x == 39 || y == 19 || x == 2 * y || (x > 25 && y > 8 && y < 14);
            image.setPixel(x, y, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return image;
}

// The dots of the first `width` x `height` of program file 71's rows.
std::vector<std::string> DotsOf(const std::string& programFile, int width, int height)
{
    const std::vector<std::string> rows = logotest::dotRows(programFile);
    std::vector<std::string> dots;
    for (int y = 0; y < height && y < static_cast<int>(rows.size()); ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += logotest::dotAt(rows, x, y) ? 'X' : '.';
        dots.push_back(row);
    }
    return dots;
}

}  // namespace

TEST_F(LogoCliTest, ListShowsTheLogosOfTheStore)
{
    const Result r = Run({"logo", "list", "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "70\tHeader logo\t360\t120\n71\tFooter logo\t384\t128\n");
    // Leaving out --store must give the same list as store 1.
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

    // The program file is spoilt first, so the comparison below can hold only if import writes the
    // whole file again from the bitmap.
    writeFile(Mainte(70), "replaced");
    r = Run({"logo", "import", "70", Bmp(), "--store", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(Mainte(70)), before);
}

TEST_F(LogoCliTest, APictureOfAnotherSizeIsPlacedTopLeft)
{
    // One palette colour, black, and 16 indexes of 0: the 8 x 2 dots are all black.
    bmptest::Picture p{8, 2, {{0, 0, 0}}, std::vector<uint8_t>(16, 0)};
    writeFile(dataRoot() / "small.bmp", bmptest::writeBmp(p, {"24 bit"}));
    const Result r = Run({"logo", "import", "71", (dataRoot() / "small.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = logotest::dotRows(readFile(Mainte(71)));
    ASSERT_EQ(rows.size(), 128u);
    // A row of logo 71 is 384 / 8 = 48 bytes, with a set bit for a black dot. The picture's 8 dots
    // fill the first byte and the other 47 stay clear; row 2 lies below the picture.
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
        {{"logo", "import", "70", (dataRoot() / "text.bmp").string()}, 1, "is not a picture"},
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

// A picture of any format the image readers know makes the same logo as the
// same picture as a BMP.
TEST_F(LogoCliTest, ImportsEveryPictureFormat)
{
    const QImage picture = BlackAndWhite();
    const std::string fromBmp = Imported(Saved(picture, "logo.bmp", "BMP"));
    ASSERT_NE(fromBmp, readFile(Mainte(70)));
    for (const auto& [name, format] : std::vector<std::pair<std::string, const char*>>{
             {"logo.png", "PNG"}, {"logo.pbm", "PBM"}, {"logo.pgm", "PGM"}, {"logo.ppm", "PPM"}}) {
        writeFile(Mainte(71), "replaced");
        EXPECT_EQ(Imported(Saved(picture.convertToFormat(name == "logo.pbm" ? QImage::Format_Mono : picture.format()),
                                 name, format)),
                  fromBmp)
            << name;
    }
    // GIF (which Qt does not write): the frame and diagonal of 8 x 4 dots.
    std::vector<uint8_t> indices;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            indices.push_back(x == 2 * y ? 0 : 1);
    writeFile(dataRoot() / "logo.gif", logotest::GifPicture(8, 4, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, indices));
    EXPECT_EQ(DotsOf(Imported((dataRoot() / "logo.gif").string()), 8, 4),
              (std::vector<std::string>{"X.......", "..X.....", "....X...", "......X."}));
    // A JPEG, its blocks kept apart from its edges.
    const std::vector<std::string> jpeg = DotsOf(Imported(Saved(picture, "logo.jpg", "JPEG")), 40, 20);
    EXPECT_EQ(jpeg[11].substr(28, 10), std::string(10, 'X'));
    EXPECT_EQ(jpeg[5].substr(20, 10), std::string(10, '.'));
    EXPECT_EQ(TempFiles(), 0);
}

// The default threshold and no dithering give the logo a plain import gave
// before, byte for byte, whichever way the picture goes.
TEST_F(LogoCliTest, DefaultsGiveTheSameLogoAsBefore)
{
    const std::string oneBit = Saved(BlackAndWhite().convertToFormat(QImage::Format_Mono), "one bit.bmp", "BMP");
    const std::string before = Imported(oneBit);
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--threshold", "128"},
                                               {"--dither", "none"},
                                               {"--threshold", "128", "--dither", "none"},
                                               {"--scale", "100"},
                                               {"--at", "0,0"}}) {
        writeFile(Mainte(71), "replaced");
        EXPECT_EQ(Imported(oneBit, options), before) << options[0];
        writeFile(Mainte(71), "replaced");
        EXPECT_EQ(Imported(Saved(BlackAndWhite(), "24 bits.bmp", "BMP"), options), before) << options[0];
    }
    // Greys too: the logo converter's threshold is the same 128.
    QImage ramp(16, 8, QImage::Format_Grayscale8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ramp.setPixel(x, y, qRgb(x * 17, x * 17, x * 17));
    const std::string grey = Saved(ramp.convertToFormat(QImage::Format_RGB888), "ramp.bmp", "BMP");
    const std::string plain = Imported(grey);
    EXPECT_EQ(Imported(grey, {"--threshold", "128", "--dither", "none"}), plain);
    EXPECT_EQ(DotsOf(plain, 16, 8), std::vector<std::string>(8, "XXXXXXXX........"));
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(LogoCliTest, ThresholdAndDitheringMakeGreysDots)
{
    QImage ramp(16, 8, QImage::Format_Grayscale8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ramp.setPixel(x, y, qRgb(x * 17, x * 17, x * 17));
    const std::string png = Saved(ramp, "ramp.png", "PNG");
    EXPECT_EQ(DotsOf(Imported(png, {"--threshold", "40"}), 16, 8), std::vector<std::string>(8, "XXX............."));
    EXPECT_EQ(
        DotsOf(Imported(png, {"--dither", "ordered"}), 16, 8),
        (std::vector<std::string>{"XX.X.X.X........", "XXXXX.X.X.X.....", "XX.X.X.X.X......", "XXXXXXX.X.X.X...",
                                  "XXXX.X.X........", "XXXXX.X.X.X.....", "XX.X.X.X.X......", "XXXXXXX.X.X.X..."}));
    EXPECT_EQ(DotsOf(Imported(png, {"--dither", "ORDERED", "--threshold", "64"}), 16, 8)[0], "XX.X...X........");
    // Error diffusion as the picture dialog makes it, on the logo's dots.
    CGreyPicture grey;
    grey.width = 16;
    grey.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey.grey.push_back(static_cast<uint8_t>(x * 17));
    CImgPlacement place;
    place.Reset(16, 8);
    const CMonoPicture expected = ImgLogoDots(grey, place, 384, 128, CImgDotRule{128, ImgDither::Diffusion});
    const std::vector<std::string> rows = logotest::dotRows(Imported(png, {"--dither", "diffusion"}));
    ASSERT_EQ(rows.size(), 128u);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 384; ++x)
            ASSERT_EQ(logotest::dotAt(rows, x, y), expected.At(x, y)) << x << "," << y;
    // Out of range or unknown: a usage error, nothing written.
    const std::string before = readFile(Mainte(71));
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--threshold", "256"}, {"--threshold", "-1"}, {"--threshold", "x"}, {"--dither", "random"}}) {
        std::vector<std::string> args{"logo", "import", "71", png};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(Run(args).status, 2) << bad[0] << " " << bad[1];
        EXPECT_EQ(readFile(Mainte(71)), before);
    }
}

TEST_F(LogoCliTest, ExportAsPng)
{
    const std::string png = (dataRoot() / "logo 71.png").string();
    Result r = Run({"logo", "export", "71", png, "--format", "png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, png + "\n");
    const QImage image(logotest::QPath(png), "PNG");
    ASSERT_EQ(image.size(), QSize(384, 128));
    EXPECT_EQ(image.depth(), 1);
    // The same dots as the BMP export.
    const std::string bmp = (dataRoot() / "logo 71.bmp").string();
    ASSERT_EQ(Run({"logo", "export", "71", bmp}).status, 0);
    const std::string bmpBytes = readFile(bmp);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 384; ++x)
            ASSERT_EQ(image.pixelColor(x, y) == QColor(Qt::black), logotest::printedAt(bmpBytes, x, y))
                << x << "," << y;
    // Back in: the program file as it was.
    const std::string before = readFile(Mainte(71));
    writeFile(Mainte(71), "replaced");
    EXPECT_EQ(Imported(png), before);

    EXPECT_EQ(Run({"logo", "export", "71", png, "--format", "PNG"}).status, 1);  // exists, no --force
    EXPECT_EQ(Run({"logo", "export", "71", png, "--format", "PNG", "--force"}).status, 0);
    EXPECT_EQ(Run({"logo", "export", "71", (dataRoot() / "x.gif").string(), "--format", "gif"}).status, 2);
    EXPECT_FALSE(fs::exists(dataRoot() / "x.gif"));
    EXPECT_EQ(TempFiles(), 0);
}

// A BMP straight into the logo converter needs no picture readers (and no
// Qt); other pictures and formats say that the readers are missing.
TEST_F(LogoCliTest, APlainBmpNeedsNoPictureReaders)
{
    const std::string bmp = Saved(BlackAndWhite(), "logo.bmp", "BMP");
    const std::string png = Saved(BlackAndWhite(), "logo.png", "PNG");
    const qv700test::ScopedEnv modules("QV700_MODULE_DIR", ConvertersOnly().string());
    EXPECT_EQ(Run({"logo", "import", "71", bmp}).status, 0);
    EXPECT_EQ(Run({"logo", "export", "71", (dataRoot() / "out.bmp").string()}).status, 0);
    const std::string before = readFile(Mainte(71));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"logo", "import", "71", png},
             {"logo", "import", "71", bmp, "--dither", "ordered"},
             {"logo", "export", "71", (dataRoot() / "out.png").string(), "--format", "png"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << args[3];
        EXPECT_NE(r.err.find("picture reader"), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile(Mainte(71)), before);
    EXPECT_FALSE(fs::exists(dataRoot() / "out.png"));
}

namespace {

// An RLE8 picture of 10 x 2 whose first run goes beyond its row.
std::string RleBeyondItsRow()
{
    bmptest::Picture p{10, 2, {{0, 0, 0}, {255, 255, 255}}, std::vector<uint8_t>(20, 1)};
    std::string s = bmptest::writeBmp(p, {"", 8, bmptest::Packing::Rle});
    s.resize(static_cast<uint8_t>(s[10]));
    return s + std::string("\x0B\x01\x00\x00\x00\x01", 6);
}

struct Broken {
    const char* name;
    std::string bytes;
    const char* key;  // the logo editor's reason (module QV700GP)
};

}  // namespace

// Each broken picture: status 1, the reason in the chosen language, the logo
// as it was, no file left behind; straight into the logo converter and
// through the picture readers alike.
TEST_F(LogoCliTest, BrokenPicturesSayWhyInEnglishAndArabic)
{
    const Broken cases[] = {
        {"text", "just some text, no picture", "CRDS_ERR_PIC_NOT_PICTURE"},
        {"png cut off", logotest::PngClaiming(40, 40), "CRDS_ERR_PIC_DAMAGED"},
        {"png too large", logotest::PngClaiming(20000, 20000), "CRDS_ERR_PIC_TOO_LARGE"},
        {"bmp cut off", logotest::SmallBmp(24).substr(0, 60), "CRDS_ERR_PIC_CUT_OFF"},
        {"bmp header", logotest::PatchedBmp(logotest::SmallBmp(24), 14, 20), "CRDS_ERR_PIC_BMP_HEADER"},
        {"bmp two bits", logotest::PatchedBmp(logotest::SmallBmp(8), 28, 2, 2), "CRDS_ERR_PIC_BMP_BITS"},
        {"bmp compression", logotest::PatchedBmp(logotest::SmallBmp(24), 30, 99), "CRDS_ERR_PIC_BMP_COMPRESSION"},
        {"bmp no width", logotest::PatchedBmp(logotest::SmallBmp(24), 18, 0), "CRDS_ERR_PIC_BAD_HEADER"},
        {"bmp zero masks", logotest::SmallBmp(32, bmptest::Packing::BitFields, {0, 0, 0}), "CRDS_ERR_PIC_BAD_MASKS"},
        {"bmp palette", logotest::PatchedBmp(logotest::SmallBmp(8), 46, 1), "CRDS_ERR_PIC_BAD_PALETTE"},
        {"bmp rle", RleBeyondItsRow(), "CRDS_ERR_PIC_BAD_RLE"},
    };
    const std::string before = readFile(Mainte(71));
    for (const char* language : {"English", "Arabic"}) {
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "LANGUAGE", language), 1);
        for (const Broken& c : cases) {
            const std::string path = (dataRoot() / (std::string(c.name) + ".pic")).string();
            writeFile(path, c.bytes);
            const std::string reason = LoadLangText("QV700GP", c.key);
            ASSERT_NE(reason, c.key);
            for (const std::vector<std::string>& options :
                 std::vector<std::vector<std::string>>{{}, {"--dither", "diffusion"}}) {
                std::vector<std::string> args{"logo", "import", "71", path};
                args.insert(args.end(), options.begin(), options.end());
                const Result r = Run(args);
                EXPECT_EQ(r.status, 1) << language << " " << c.name << " " << options.size();
                EXPECT_NE(r.err.find(reason), std::string::npos) << language << " " << c.name << "\n" << r.err;
                EXPECT_EQ(readFile(Mainte(71)), before) << c.name;
                EXPECT_FALSE(fs::exists(Binary(71))) << c.name;
            }
        }
    }
    EXPECT_EQ(TempFiles(), 0);
}
