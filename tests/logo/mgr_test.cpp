// CGLogoMgr on store 1 (QV710): the logo list of the definitions, and the
// conversions through the real Picmill and converter from bin/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "GLogoMgr.h"
#include "LogoStoreFixture.h"
#include "QV700crp/ConverterCall.h"
#include "logoconv/BmpWriter.h"
#include "rdl/Profile.h"

namespace fs = std::filesystem;
using logotest::dotRows;
using logotest::printedAt;
using qv700test::readFile;
using qv700test::ScopedEnv;
using qv700test::writeFile;

namespace {

// The Forms cases pass these constants both as the text to replace and as the mark of which entry
// changed. The mark is compared as a pointer, so a new case must name the constant and not repeat
// its text.
constexpr const char* kLogo70 = "FILE0070=360,120,0,1,Header logo";
constexpr const char* kLogo71 = "FILE0071=384,128,0,1,Footer logo";

// Each test gets a fresh manager with an empty list on top of the store fixture. A test that edits
// the definitions does so before it loads the list, because the list is read from them.
class LogoMgrTest : public logotest::LogoStoreTest {
protected:
    // Loads the list and hands out the fixture's own manager. EXPECT is used because ASSERT needs
    // a void function, so after a failed load the test goes on with whatever was read.
    CGLogoMgr& Loaded()
    {
        EXPECT_EQ(m_logos.LoadLogoList(), 1) << m_logos.GetLastError();
        return m_logos;
    }
    fs::path Picture() const { return dataRoot() / "picture.bmp"; }
    fs::path EcrLog() const { return databasePath() / "ECR.LOG"; }
    // Reads the binary folder back from the store's definitions, to show that a conversion left it
    // as it was. The default "-" keeps a missing key apart from the expected value.
    std::string AutoPgm()
    {
        Bind();
        char value[1024] = {};
        QV700GetPrivateProfileString("CF", "FOLDER_AUTOPGM", "-", value, sizeof value, m_definitions.c_str());
        return value;
    }
    // A folder for QV700_MODULE_DIR holding only the given components of bin/.
    fs::path ModulesWith(const std::vector<std::string>& names)
    {
        // Leaving a component out makes loading it fail, while the ones copied here are still
        // found. Call it once per test with a given name: copy_file throws when the target already
        // exists.
        const fs::path folder = dataRoot() / "modules";
        fs::create_directories(folder);
        for (const std::string& n : names)
            fs::copy_file(fs::path(QV700_BIN_DIR) / ("lib" + n + ".so"), folder / ("lib" + n + ".so"));
        return folder;
    }

    CGLogoMgr m_logos;
};

// A black-and-white picture: dot (x, y) black where `black` says.
template <typename F>
bmptest::Picture picture(int width, int height, F black)
{
    // Index 0 is white and 1 is black. Pixels are stored row by row from y = 0, so dot (x, y) is
    // at y * width + x.
    bmptest::Picture p;
    p.width = width;
    p.height = height;
    p.colours = {{255, 255, 255}, {0, 0, 0}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.index.push_back(black(x, y) ? 1 : 0);
    return p;
}

}  // namespace

TEST_F(LogoMgrTest, TheShippedModelHasTwoLogos)
{
    CGLogoMgr& logos = Loaded();
    // ASSERT, because GetAt throws for an index outside the list and the loop below reads two
    // entries.
    ASSERT_EQ(logos.GetCount(), 2);
    const struct {
        int fileNo, width, height;
        const char* title;
    } expected[] = {{70, 360, 120, "Header logo"}, {71, 384, 128, "Footer logo"}};
    for (int i = 0; i < 2; ++i) {
        const CGLogoInfo& info = logos.GetAt(i);
        EXPECT_EQ(info.m_nFileNo, expected[i].fileNo);
        EXPECT_EQ(info.m_nReserved, 0);
        EXPECT_EQ(info.m_strTitle, expected[i].title);
        EXPECT_EQ(info.m_strSourceBitmap, "");
        EXPECT_EQ(info.m_nWidth, expected[i].width);
        EXPECT_EQ(info.m_nHeight, expected[i].height);
    }
    // The result is a position in the list, not a file number: 71 is the second entry, so 1. An
    // unknown number gives -1.
    EXPECT_EQ(logos.FindFileNo(71), 1);
    EXPECT_EQ(logos.FindFileNo(12), -1);
    // A bad index is a caller's error and throws, unlike a failed conversion, which returns 0 and
    // sets the last error. Both ends are tried: -1, and 2 as the first index past the end.
    EXPECT_THROW(logos.GetAt(2), std::invalid_argument);
    EXPECT_THROW(logos.ConvertToBitmap(-1, Picture().string()), std::invalid_argument);
    EXPECT_THROW(logos.ConvertToPgmFile(2, Picture().string()), std::invalid_argument);
}

struct FormCase {
    const char* name;
    const char* line;   // the shipped line it replaces
    const char* value;  // the new line
    int result;
    // Also checked after a failed load, since entries read before the failure stay in the list.
    int count;          // entries afterwards
    const char* title;  // of the changed entry, when it is read
};

class Forms : public LogoMgrTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(Forms, TheValueGivesSizeAndTitle)
{
    const FormCase c = GetParam();
    EditDefinitions(c.line, c.value);
    EXPECT_EQ(m_logos.LoadLogoList(), c.result);
    EXPECT_EQ(m_logos.GetCount(), c.count);
    // A failed case ends here, as the changed entry was not read and GetAt would throw for it.
    if (!c.result) {
        EXPECT_EQ(m_logos.GetLastError(), "CRDS_ERR_INIFILE");
        return;
    }
    // The replaced line tells the position: kLogo70 is entry 0, kLogo71 entry 1. The cases that
    // load keep the shipped width, so it can be checked without a field of its own.
    const CGLogoInfo& info = m_logos.GetAt(c.line == kLogo70 ? 0 : 1);
    EXPECT_EQ(info.m_strTitle, c.title);
    EXPECT_EQ(info.m_nWidth, c.line == kLogo70 ? 360 : 384);
}

// The fourth field picks the title. With 1 it is the fifth field; with 2 it is the sixth, so
// "360,120,0,2,First,Second" gives "Second", and without a sixth the title is "Logo " and the
// position counted from one. Five fields are the least: an empty one counts, but a comma at the
// very end opens no new one. So "360,120,,1,," has five fields and an empty title, while
// "360,120,0,1," has four and fails.
INSTANTIATE_TEST_SUITE_P(
    GLogo, Forms,
    ::testing::Values(FormCase{"FiveFields", kLogo70, "FILE0070=360,120,9,1,Shop name", 1, 2, "Shop name"},
                      FormCase{"FourFields", kLogo70, "FILE0070=360,120,0,1", 0, 0, ""},
                      FormCase{"TrailingCommaIsNoField", kLogo70, "FILE0070=360,120,0,1,", 0, 0, ""},
                      FormCase{"CountTwoWithoutSixth", kLogo70, "FILE0070=360,120,0,2,Shop name", 1, 2, "Logo 1"},
                      FormCase{"CountTwoOnTheSecond", kLogo71, "FILE0071=384,128,0,2,Footer", 1, 2, "Logo 2"},
                      FormCase{"CountTwoWithSixth", kLogo70, "FILE0070=360,120,0,2,First,Second", 1, 2, "Second"},
                      FormCase{"EmptyFieldsCount", kLogo70, "FILE0070=360,120,,1,,", 1, 2, ""},
                      FormCase{"CountZero", kLogo70, "FILE0070=360,120,0,0,Shop", 0, 0, ""},
                      FormCase{"NoComma", kLogo70, "FILE0070=360", 0, 0, ""},
                      FormCase{"Empty", kLogo70, "FILE0070=", 0, 0, ""},
                      // A failure keeps the entries read before it.
                      FormCase{"SecondMissing", kLogo71, "", 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoMgrTest, TheConvertersOneFileBinaryHasTheLongHeader)
{
    Bind();
    const fs::path text = Mainte(70);
    const fs::path binary = Binary(70);
    {
        // The block ends this object's life before the binary is read and checked.
        CQV700crpAutoPgmFolder folder(m_definitions.string(), MainteFolder().string());
        // The text file goes in with its full path, the binary by file name only; its folder comes
        // from the definitions given with -d.
        const std::string command = "S \"" + text.string() + "\" \"" + binary.filename().string() + "\" -lc -d\"" +
                                    folder.Definitions() + "\" -T";
        ASSERT_EQ(RunConverterCommand(command.c_str()), CONVERTER_DONE);
    }
    const std::string bytes = readFile(binary);
    // 360 dots at 8 to a byte are 45 bytes a row, so 120 rows take 5400 bytes after the 168 bytes
    // of header, 5568 in all.
    ASSERT_EQ(bytes.size(), 168u + 45 * 120);
    EXPECT_EQ(bytes[128], 'H');
    // The rows are joined without separators, so the comparison also fixes their order and shows
    // that nothing stands between them.
    std::string rows;
    for (const std::string& r : dotRows(readFile(text)))
        rows += r;
    EXPECT_EQ(bytes.substr(168), rows);
}

class RoundTrip : public LogoMgrTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, ExportAndImportGiveTheSameProgramFile)
{
    const int index = GetParam();
    CGLogoMgr& logos = Loaded();
    // A copy, so the expected size and file number do not depend on what the conversions do to the
    // list.
    const CGLogoInfo info = logos.GetAt(index);
    const std::string before = readFile(Mainte(info.m_nFileNo));

    ASSERT_EQ(logos.ConvertToBitmap(index, Picture().string()), 1) << logos.GetLastError();
    const std::string bmp = readFile(Picture());
    const std::vector<std::string> rows = dotRows(before);
    // The row count must hold before rows[y] is indexed below.
    ASSERT_EQ(static_cast<int>(rows.size()), info.m_nHeight);
    // Counts the black dots, so that a blank logo, where every comparison would agree on white,
    // cannot pass.
    int printed = 0;
    for (int y = 0; y < info.m_nHeight; ++y)
        for (int x = 0; x < info.m_nWidth; ++x) {
            // The leftmost dot is the highest bit of its byte: x = 10 is in byte 1 under the mask
            // 0x80 >> 2 = 0x20.
            const bool dot = static_cast<uint8_t>(rows[y][x / 8]) & (0x80 >> (x % 8));
            ASSERT_EQ(printedAt(bmp, x, y), dot) << x << "," << y;
            printed += dot;
        }
    EXPECT_GT(printed, 0);
    // The binary lived only for the conversion; the log went after success;
    // the binary folder of the definitions is back.
    EXPECT_FALSE(fs::exists(Binary(info.m_nFileNo)));
    EXPECT_FALSE(fs::exists(EcrLog()));
    EXPECT_EQ(AutoPgm(), "AUTOPGM");

    // Without this an import that wrote nothing would pass, because the old file would still
    // match. The picture it reads is the one exported above, so the two halves cannot change
    // places.
    writeFile(Mainte(info.m_nFileNo), "replaced");
    ASSERT_EQ(logos.ConvertToPgmFile(index, Picture().string()), 1) << logos.GetLastError();
    EXPECT_EQ(readFile(Mainte(info.m_nFileNo)), before);
    EXPECT_FALSE(fs::exists(Binary(info.m_nFileNo)));
    EXPECT_FALSE(fs::exists(EcrLog()));
    EXPECT_EQ(AutoPgm(), "AUTOPGM");
}

INSTANTIATE_TEST_SUITE_P(Logo, RoundTrip, ::testing::Values(0, 1),
                         [](const auto& info) { return "File" + std::to_string(70 + info.param); });

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class OtherSizes : public LogoMgrTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OtherSizes, APictureIsPlacedTopLeftCutOrFilledWhite)
{
    const SizeCase c = GetParam();
    // The pattern repeats every 12 columns and 8 rows, with column 0 always black, so a shifted or
    // scaled picture would not match.
    auto black = [](int x, int y) { return (x / 3 + y / 2) % 4 == 0 || x == 0; };
    writeFile(Picture(), bmptest::writeBmp(picture(c.width, c.height, black), {"1 bit", 1}));
    CGLogoMgr& logos = Loaded();
    ASSERT_EQ(logos.ConvertToPgmFile(0, Picture().string()), 1) << logos.GetLastError();
    const std::vector<std::string> rows = dotRows(readFile(Mainte(70)));
    ASSERT_EQ(rows.size(), 120u);
    // Dots outside the picture must be white even where the pattern says black. With the 100 x 50
    // picture, dot (108, 0) is black by the pattern (108 / 3 = 36, divisible by 4) but lies past
    // column 99. From the 500 x 200 one, columns from 360 and rows from 120 are dropped.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x)
            ASSERT_EQ(bool(static_cast<uint8_t>(rows[y][x / 8]) & (0x80 >> (x % 8))),
                      x < c.width && y < c.height && black(x, y))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Logo, OtherSizes,
                         ::testing::Values(SizeCase{"Smaller", 100, 50}, SizeCase{"Larger", 500, 200},
                                           SizeCase{"WiderAndLower", 400, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ImportFailure {
    const char* name;
    const char* error;
    // True only for the case where the converter runs and refuses; the others fail before it or
    // cannot load it.
    bool ecrLogLeft;
};

class ImportFailures : public LogoMgrTest, public ::testing::WithParamInterface<ImportFailure> {};

TEST_P(ImportFailures, TheProgramFileStaysAndNoBinaryIsLeft)
{
    const ImportFailure c = GetParam();
    // The case name selects the setup below. A name without a branch would leave a valid picture,
    // and the import would succeed.
    const std::string name = c.name;
    writeFile(Picture(), bmptest::writeBmp(picture(360, 120, [](int, int) { return true; }), {"1 bit", 1}));
    std::string source = Picture().string();
    // Declared outside the branches so that the changed module folder lasts through the
    // conversion.
    std::unique_ptr<ScopedEnv> modules;
    if (name == "MissingPicture")
        source = (dataRoot() / "none.bmp").string();
    else if (name == "NoPicture")
        source.clear();
    else if (name == "NotAPicture")
        writeFile(Picture(), "just some text");
    else if (name == "BmpCutOff")
        writeFile(Picture(), readFile(Picture()).substr(0, 100));
    else if (name == "NoLogoConverter")
        modules = std::make_unique<ScopedEnv>("QV700_MODULE_DIR", ModulesWith({"P_LINKW"}).string());
    else if (name == "NoConverter")
        modules = std::make_unique<ScopedEnv>("QV700_MODULE_DIR", ModulesWith({"Picmill"}).string());
    else if (name == "ConverterRefuses") {
        // Another record length for file 70 in the store's definitions: the
        // converter refuses the binary the shipped layout made.
        Bind();
        std::string defs = readFile(m_definitions);
        // The search starts at the section of file 70, since other sections may have the same key.
        // If the section is missing, the second find starts at npos and gives npos too, which the
        // ASSERT catches.
        const size_t at = defs.find("F01L=45", defs.find("[FILE0070]"));
        ASSERT_NE(at, std::string::npos);
        defs.replace(at, 7, "F01L=44");
        writeFile(m_definitions, defs);
    }
    // Read after the setup and before the import, as the state a failure must keep.
    const std::string before = readFile(Mainte(70));
    CGLogoMgr& logos = Loaded();
    EXPECT_EQ(logos.ConvertToPgmFile(0, source), 0);
    EXPECT_EQ(logos.GetLastError(), c.error);
    EXPECT_EQ(readFile(Mainte(70)), before);
    EXPECT_FALSE(fs::exists(Binary(70)));
    EXPECT_EQ(fs::exists(EcrLog()), c.ecrLogLeft);
    EXPECT_EQ(AutoPgm(), "AUTOPGM");
}

INSTANTIATE_TEST_SUITE_P(Logo, ImportFailures,
                         ::testing::Values(ImportFailure{"MissingPicture", "CRDS_ERR_NO_SOURCEFILENAME", false},
                                           ImportFailure{"NoPicture", "CRDS_ERR_NO_SOURCEFILENAME", false},
                                           ImportFailure{"NotAPicture", "CRDS_ERR_PIC_NOT_PICTURE", false},
                                           ImportFailure{"BmpCutOff", "CRDS_ERR_PIC_CUT_OFF", false},
                                           ImportFailure{"NoLogoConverter", "CRDS_ERR_OPEN_CVPICMILL", false},
                                           ImportFailure{"NoConverter", "CRDS_ERR_OPEN_P_LINKW", false},
                                           ImportFailure{"ConverterRefuses", "CRDS_ERR_CONVERT", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExportFailure {
    const char* name;
    const char* error;
    // Tells at which step the export failed: false when the converter made no binary, true when
    // the bitmap step failed after it. NoProgramFile and ARowMissing share an error key and differ
    // only here.
    bool binaryLeft;
};

class ExportFailures : public LogoMgrTest, public ::testing::WithParamInterface<ExportFailure> {};

TEST_P(ExportFailures, NoBitmapIsWrittenAndTheProgramFileStays)
{
    const ExportFailure c = GetParam();
    const std::string name = c.name;
    std::string target = Picture().string();
    std::unique_ptr<ScopedEnv> modules;
    if (name == "NoProgramFile")
        fs::remove(Mainte(70));
    else if (name == "NoConverter")
        modules = std::make_unique<ScopedEnv>("QV700_MODULE_DIR", ModulesWith({"Picmill"}).string());
    else if (name == "ARowMissing") {
        // The converter packs what there is; the picture lacks its last row.
        std::string text = readFile(Mainte(70));
        // Cuts from the last "0120," to the end of the text, which leaves 119 of the 120 rows.
        text.erase(text.rfind("0120,"));
        writeFile(Mainte(70), text);
    } else if (name == "NoFolder")
        target = (dataRoot() / "no" / "logo.bmp").string();
    // NoProgramFile has removed the file, so a missing one counts as empty text both here and in
    // the comparison after the export.
    const std::string before = fs::exists(Mainte(70)) ? readFile(Mainte(70)) : "";
    CGLogoMgr& logos = Loaded();
    EXPECT_EQ(logos.ConvertToBitmap(0, target), 0);
    EXPECT_EQ(logos.GetLastError(), c.error);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(fs::exists(Mainte(70)) ? readFile(Mainte(70)) : "", before);
    // A failed bitmap step keeps the binary for a look at it.
    EXPECT_EQ(fs::exists(Binary(70)), c.binaryLeft);
    EXPECT_EQ(AutoPgm(), "AUTOPGM");
}

INSTANTIATE_TEST_SUITE_P(Logo, ExportFailures,
                         ::testing::Values(ExportFailure{"NoProgramFile", "CRDS_ERR_CONVERT", false},
                                           ExportFailure{"NoConverter", "CRDS_ERR_OPEN_P_LINKW", false},
                                           ExportFailure{"ARowMissing", "CRDS_ERR_CONVERT", true},
                                           ExportFailure{"NoFolder", "CRDS_ERR_CAUSE_OTHER", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoMgrTest, WithoutAnActiveStoreTheListFails)
{
    // Takes the active store away. The list is then loaded directly, because Loaded() expects
    // success, and the error is the same as for a definition line that cannot be read.
    ASSERT_EQ(CUserNo::SetActiveUser(0, QV700_NO_USER, QV700_NO_USER), 1);
    EXPECT_EQ(m_logos.LoadLogoList(), 0);
    EXPECT_EQ(m_logos.GetLastError(), "CRDS_ERR_INIFILE");
}
