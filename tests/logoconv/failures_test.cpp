// What the logo converter refuses: broken pictures, missing sources, bad
// descriptions, definitions and arguments, an output it cannot write. Each
// answers its code and leaves no binary and no temporary file behind.

#include <gtest/gtest.h>

#include "LogoFixture.h"

using namespace logotest;
using bmptest::Form;
using bmptest::Packing;

namespace {

// Offsets in a BMP with a 40-byte header.
constexpr size_t kOffBits = 10;
// The file header takes 14 bytes, so the second header begins here, with its own size as its first
// field. That size decides how the fields after it are laid out, so the offsets below hold for the
// 40-byte header and not for the 12-byte one.
constexpr size_t kHeaderSize = 14;
constexpr size_t kWidth = 18;
// A signed field: a negative height marks a picture stored top row first. RleTopDown uses -2 for
// that, and HeightMostNegative uses 0x80000000, the one value that has no positive counterpart in
// 32 bits.
constexpr size_t kHeight = 22;
constexpr size_t kPlanes = 26;
constexpr size_t kBpp = 28;
// The packing has to suit the bit count. Values 1, 2 and 3 are known packings, so on the wrong bit
// count they answer a bad header, while 4 and 99 answer an unsupported compression.
constexpr size_t kCompression = 30;
// The number of palette entries in use. Lowering it leaves the pixels as they are, so indices that
// were good before now point past the palette.
constexpr size_t kColours = 46;

std::string small(int bpp, Packing packing = Packing::Plain, std::array<uint32_t, 3> masks = {})
{
    // The picture is stored bottom row first behind a 40-byte header, without RLE skips, which is
    // what the offsets above expect. With 24 bits a row takes 8 x 3 = 24 bytes and needs no
    // padding, so cutting 5 bytes in PixelsCut really takes pixels away.
    return bmptest::writeBmp(testPicture(8, 4, bpp), Form{"", bpp, packing, false, 40, false, masks});
}

// Works on its own copy, so calls can be nested to change several fields of one picture. `at` and
// the bytes after it must lie inside the string.
std::string patched(std::string s, size_t at, uint32_t value, int bytes = 4)
{
    // The plane and bit counts are 16-bit fields side by side. Four bytes written at 26 would also
    // overwrite the bit count at 28, and the case would then fail for another reason than the one
    // it names.
    if (bytes == 2)
        bmptest::put16(s, at, value);
    else
        bmptest::put32(s, at, value);
    return s;
}

// An RLE picture of 10 x 2 pixels with the given data; black palette.
std::string rle(int bpp, int colours, const std::string& data)
{
    // All 20 pixels have index 0, and they serve only to get a header and palette from writeBmp;
    // the pixel data is replaced below.
    bmptest::Picture p{10, 2, std::vector<bmptest::Rgb>(colours, bmptest::Rgb{0, 0, 0}), std::vector<uint8_t>(20)};
    std::string s = bmptest::writeBmp(p, Form{"", bpp, Packing::Rle});
    // Cuts the file where its pixel data starts. Only the lowest byte of the offset is read, so
    // header and palette must stay below 256 bytes: 4 colours give 14 + 40 + 4 x 4 = 70, and 50
    // colours are the most that fit. The cast keeps an offset above 127 from turning negative
    // where char is signed.
    s.resize(static_cast<uint8_t>(s[kOffBits]));
    return s + data;
}

// All but the last `n` bytes.
std::string cut(const std::string& s, size_t n)
{
    // `n` must not exceed the size: the subtraction would wrap around and the whole string would
    // come back uncut.
    return s.substr(0, s.size() - n);
}

std::string bytes(std::initializer_list<int> list)
{
    // Built byte by byte because RLE data is full of zeros, at which a plain literal would end.
    // The data comes in pairs: a count and a value for a run, or 0 followed by 0 for the end of a
    // row, 1 for the end of the picture, 2 for a skip with its two distances, and 3 or more for
    // that many literal pixels.
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Broken {
    const char* name;
    std::string bytes;
    // What convert, check and read must all return for these bytes.
    int code;
    int reason;  // the user's reason (PicmillLastReason)
};

// RLE rows are 10 pixels wide and there are 2 of them. A run of 11 leaves the row, as does a run
// of 5 followed by 6 literals; a skip of 3 rows leaves the picture. In RLE4 one byte holds two
// indices, so 0x13 with 2 colours fails on its 3. MasksCut keeps 6 of the 12 mask bytes.
// HugeSizeInSmallFile claims 300000 x 100000 bytes, more than 32 bits can count, so the size check
// must not be done in 32 bits. 0x0F0F is refused because its set bits form two runs.
const Broken kBroken[] = {
    {"Empty", std::string(), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"OneByte", std::string("B"), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"FileHeaderOnly", small(24).substr(0, 14), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"NotBmp", std::string("\x89PNG\r\n\x1a\n") + std::string(100, '\0'), PICMILL_UNSUPPORTED, PICMILL_REASON_NOT_BMP},
    {"HeaderCut", small(24).substr(0, 30), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"CoreHeaderCut", patched(small(24).substr(0, 20), kHeaderSize, 12), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"PixelsCut", cut(small(24), 5), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"HugeSizeInSmallFile", patched(patched(small(24), kWidth, 100000), kHeight, 100000), PICMILL_CORRUPT,
     PICMILL_REASON_CUT_OFF},
    {"WidthZero", patched(small(24), kWidth, 0), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"WidthNegative", patched(small(24), kWidth, static_cast<uint32_t>(-8)), PICMILL_CORRUPT,
     PICMILL_REASON_BAD_HEADER},
    {"HeightZero", patched(small(24), kHeight, 0), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"HeightMostNegative", patched(small(24), kHeight, 0x80000000u), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"Planes2", patched(small(24), kPlanes, 2, 2), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"Bpp0", patched(small(24), kBpp, 0, 2), PICMILL_UNSUPPORTED, PICMILL_REASON_BIT_COUNT},
    {"Bpp2", patched(small(8), kBpp, 2, 2), PICMILL_UNSUPPORTED, PICMILL_REASON_BIT_COUNT},
    {"Bpp7", patched(small(8), kBpp, 7, 2), PICMILL_UNSUPPORTED, PICMILL_REASON_BIT_COUNT},
    {"Bpp64", patched(small(32), kBpp, 64, 2), PICMILL_UNSUPPORTED, PICMILL_REASON_BIT_COUNT},
    {"HeaderSize20", patched(small(24), kHeaderSize, 20), PICMILL_UNSUPPORTED, PICMILL_REASON_HEADER_KIND},
    {"CompressionJpeg", patched(small(24), kCompression, 4), PICMILL_UNSUPPORTED, PICMILL_REASON_COMPRESSION},
    {"CompressionUnknown", patched(small(24), kCompression, 99), PICMILL_UNSUPPORTED, PICMILL_REASON_COMPRESSION},
    {"Rle8On24Bits", patched(small(24), kCompression, 1), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"Rle4On8Bits", patched(small(8), kCompression, 2), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"BitFieldsOn24Bits", patched(small(24), kCompression, 3), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"RleTopDown", patched(rle(8, 4, bytes({0, 1})), kHeight, static_cast<uint32_t>(-2)), PICMILL_CORRUPT,
     PICMILL_REASON_BAD_HEADER},
    {"PixelsAfterTheEnd", patched(small(24), kOffBits, 100000), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"PixelsInsideTheHeader", patched(small(24), kOffBits, 30), PICMILL_CORRUPT, PICMILL_REASON_BAD_HEADER},
    {"PaletteHuge", patched(small(8), kColours, 1000000), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"PaletteIndexBeyond8", patched(small(8), kColours, 2), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"PaletteIndexBeyond4", patched(small(4), kColours, 3), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"PaletteIndexBeyond1", patched(small(1), kColours, 1), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"MaskNotOneRun", small(16, Packing::BitFields, {0x0F0F, 0x00F0, 0x0000}), PICMILL_CORRUPT,
     PICMILL_REASON_BAD_COLOURS},
    {"MaskBeyond16Bits", small(16, Packing::BitFields, {0x1F0000, 0x03E0, 0x001F}), PICMILL_CORRUPT,
     PICMILL_REASON_BAD_COLOURS},
    {"MasksAllZero16", small(16, Packing::BitFields, {0, 0, 0}), PICMILL_CORRUPT, PICMILL_REASON_BAD_COLOURS},
    {"MasksAllZero32", small(32, Packing::BitFields, {0, 0, 0}), PICMILL_CORRUPT, PICMILL_REASON_BAD_COLOURS},
    {"MasksCut", small(16, Packing::BitFields, {0xF800, 0x07E0, 0x001F}).substr(0, 14 + 40 + 6), PICMILL_CORRUPT,
     PICMILL_REASON_CUT_OFF},
    {"Rle8RunBeyondRow", rle(8, 4, bytes({11, 1, 0, 0, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle8LiteralBeyondRow", rle(8, 4, bytes({5, 1, 0, 6, 1, 1, 1, 1, 1, 1, 0, 1})), PICMILL_CORRUPT,
     PICMILL_REASON_BAD_RLE},
    {"Rle8RowsBeyondPicture", rle(8, 4, bytes({0, 0, 0, 0, 0, 0, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle8RunAfterLastRow", rle(8, 4, bytes({0, 0, 0, 0, 1, 1, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle8SkipBeyondRow", rle(8, 4, bytes({0, 2, 11, 0, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle8SkipBeyondPicture", rle(8, 4, bytes({0, 2, 0, 3, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle8NoEndMark", rle(8, 4, bytes({2, 1, 0, 0})), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"Rle8LiteralCut", rle(8, 4, bytes({0, 8, 1, 2})), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"Rle8SkipCut", rle(8, 4, bytes({0, 2, 1})), PICMILL_CORRUPT, PICMILL_REASON_CUT_OFF},
    {"Rle8RunIndexBeyond", rle(8, 4, bytes({2, 9, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"Rle8LiteralIndexBeyond", rle(8, 4, bytes({0, 3, 1, 2, 7, 0, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"Rle4RunBeyondRow", rle(4, 4, bytes({11, 0x12, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_RLE},
    {"Rle4RunIndexBeyond", rle(4, 2, bytes({2, 0x13, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
    {"Rle4LiteralIndexBeyond", rle(4, 2, bytes({0, 3, 0x10, 0x20, 0, 1})), PICMILL_CORRUPT, PICMILL_REASON_BAD_PALETTE},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of Broken.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

class BrokenPictures : public LogoTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenPictures, AnswerTheirCodeAndWriteNothing)
{
    // The file is written even for the Empty case, so the source exists and the answer is about
    // its content, not PICMILL_NO_SOURCE.
    const fs::path source = m_work / "Broken.bmp";
    qv700test::writeFile(source, GetParam().bytes);
    EXPECT_EQ(convert({source.string()}, shippedDescription("QV710", kLogo70), kLogo70.width, kLogo70.height),
              GetParam().code);
    // The reason is asked after each call, before the next call can replace it.
    EXPECT_EQ(lastReason(), GetParam().reason);
    // An empty folder rules out both a binary and a temporary file left beside it.
    EXPECT_TRUE(filesIn(m_binFolder).empty());
    // Readers of other picture forms hear the same answer first.
    EXPECT_EQ(check(source), GetParam().code);
    EXPECT_EQ(lastReason(), GetParam().reason);
    // So does a program that shows the picture as the converter reads it.
    int width = kLogo70.width, height = kLogo70.height;
    std::vector<uint8_t> grey;
    EXPECT_EQ(read(source, &width, &height, &grey), GetParam().code);
    EXPECT_EQ(lastReason(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BrokenPictures, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A call as the logo editor makes it, which each case spoils in one way.
struct Call {
    // The paths are kept as strings so that a case can append to them, clear them or replace them;
    // pathOf turns them into pointers at the last moment.
    std::string source;
    std::string binary;
    std::string had;  // in a copy of the model's package
    // The defaults agree with the description of logo 70, 360 x 120, so a case that changes one of
    // them breaks just that agreement.
    int width = kLogo70.width;
    int height = kLogo70.height;
    int option = 0;
};

// Stands for a null pointer, which a std::string cannot hold. An empty path is a case of its own,
// so it cannot serve as the mark.
constexpr const char* kNull = "<null>";

const char* pathOf(const std::string& s)
{
    // The pointer leads into `s`, so the string must outlive the call and stay unchanged until
    // then.
    return s == kNull ? nullptr : s.c_str();
}

// The cases named No... pass a null value to take the key out. ASSERT_EQ needs a function that
// returns void, and when it fails it leaves this helper, not the test that called it.
void setHad(const Call& c, const char* key, const char* value)
{
    ASSERT_EQ(QV700WritePrivateProfileString("HARDWARE", key, value, c.had.c_str()), 1);
}

void setDefinitions(const Call& c, const char* section, const char* key, const char* value)
{
    // The definitions lie beside the description in the copied package, so the shipped ones stay
    // untouched for other tests.
    const std::string ini = (fs::path(c.had).parent_path() / "QV710.INI").string();
    ASSERT_EQ(QV700WritePrivateProfileString(section, key, value, ini.c_str()), 1);
}

struct Spoiled {
    const char* name;
    // A plain function pointer: the lambdas below capture nothing, and their leading + turns them
    // into one. Whatever a case needs must come from the Call.
    void (*spoil)(Call&);
    int code;
};

// Neighbouring cases differ in where the fault is found. 44 bytes a row hold 352 dots, too few for
// 360, so the description contradicts itself; 46 bytes hold 368, enough, but the records of the
// definitions have 45. A width of 384 is a possible width that differs from the description, while
// 0 is no width at all and counts as a bad argument.
const Spoiled kSpoiled[] = {
    {"NoDescription", +[](Call& c) { c.had += ".missing"; }, PICMILL_BAD_DESCRIPTION},
    {"NoModel", +[](Call& c) { setHad(c, "MODEL", nullptr); }, PICMILL_BAD_DESCRIPTION},
    {"ModelWithPath", +[](Call& c) { setHad(c, "MODEL", "../QV710"); }, PICMILL_BAD_DESCRIPTION},
    {"NoWidth", +[](Call& c) { setHad(c, "WIDTH", nullptr); }, PICMILL_BAD_DESCRIPTION},
    {"WidthNotNumber", +[](Call& c) { setHad(c, "WIDTH", "360x"); }, PICMILL_BAD_DESCRIPTION},
    {"HeightHuge", +[](Call& c) { setHad(c, "HEIGHT", "99999999999"); }, PICMILL_BAD_DESCRIPTION},
    {"FileZero", +[](Call& c) { setHad(c, "FILE", "0"); }, PICMILL_BAD_DESCRIPTION},
    {"TooFewBytesPerRow", +[](Call& c) { setHad(c, "BYTES_PER_ROW", "44"); }, PICMILL_BAD_DESCRIPTION},
    {"TwoBitsPerDot", +[](Call& c) { setHad(c, "BITS_PER_DOT", "2"); }, PICMILL_BAD_DESCRIPTION},
    {"LsbLeft", +[](Call& c) { setHad(c, "DOT_ORDER", "LSB_LEFT"); }, PICMILL_BAD_DESCRIPTION},
    {"BottomFirst", +[](Call& c) { setHad(c, "ROW_ORDER", "BOTTOM_FIRST"); }, PICMILL_BAD_DESCRIPTION},
    {"SetBitWhite", +[](Call& c) { setHad(c, "SET_BIT", "WHITE"); }, PICMILL_BAD_DESCRIPTION},
    {"ThresholdAbove255", +[](Call& c) { setHad(c, "THRESHOLD", "300"); }, PICMILL_BAD_DESCRIPTION},
    {"NoThreshold", +[](Call& c) { setHad(c, "THRESHOLD", nullptr); }, PICMILL_BAD_DESCRIPTION},
    {"WidthNotTheDescriptions", +[](Call& c) { c.width = 384; }, PICMILL_SIZE_MISMATCH},
    {"HeightNotTheDescriptions", +[](Call& c) { c.height = 121; }, PICMILL_SIZE_MISMATCH},
    {"NoDefinitions", +[](Call& c) { fs::remove(fs::path(c.had).parent_path() / "QV710.INI"); },
     PICMILL_BAD_DEFINITIONS},
    {"OtherModel", +[](Call& c) { setHad(c, "MODEL", "QV799"); }, PICMILL_BAD_DEFINITIONS},
    {"FileWithoutLayout", +[](Call& c) { setHad(c, "FILE", "72"); }, PICMILL_BAD_DEFINITIONS},
    {"RowsNotTheRecords", +[](Call& c) { setHad(c, "BYTES_PER_ROW", "46"); }, PICMILL_BAD_DEFINITIONS},
    {"CharacterField", +[](Call& c) { setDefinitions(c, "FIELD_INF", "CHARFIELDS", "1,95"); }, PICMILL_BAD_DEFINITIONS},
    {"WidthZero", +[](Call& c) { c.width = 0; }, PICMILL_BAD_ARGUMENT},
    {"HeightNegative", +[](Call& c) { c.height = -120; }, PICMILL_BAD_ARGUMENT},
    {"Option1", +[](Call& c) { c.option = 1; }, PICMILL_BAD_ARGUMENT},
    {"NullBinary", +[](Call& c) { c.binary = kNull; }, PICMILL_BAD_ARGUMENT},
    {"EmptyBinary", +[](Call& c) { c.binary.clear(); }, PICMILL_BAD_ARGUMENT},
    {"NullDescription", +[](Call& c) { c.had = kNull; }, PICMILL_BAD_ARGUMENT},
    {"NoSourcePath", +[](Call& c) { c.source = kNull; }, PICMILL_NO_SOURCE},
    {"EmptySourcePath", +[](Call& c) { c.source.clear(); }, PICMILL_NO_SOURCE},
    {"SourceMissing", +[](Call& c) { c.source += ".missing"; }, PICMILL_NO_SOURCE},
    {"SourceIsAFolder", +[](Call& c) { c.source = fs::path(c.source).parent_path().string(); }, PICMILL_NO_SOURCE},
    {"BinaryFolderMissing",
     +[](Call& c) { c.binary = (fs::path(c.binary).parent_path() / "NO" / "Logo.bin").string(); }, PICMILL_OUTPUT},
    {"BinaryIsAFolder", +[](Call& c) { fs::create_directory(c.binary); }, PICMILL_OUTPUT},
};

void PrintTo(const Spoiled& s, std::ostream* os)
{
    *os << s.name;
}

class SpoiledCalls : public LogoTest, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(SpoiledCalls, AnswerTheirCodeAndWriteNothing)
{
    // Everything is first set up as a call that would succeed, so that the code returned can come
    // only from the one thing the case spoils.
    Call c;
    c.source = (m_work / "Logo.bmp").string();
    qv700test::writeFile(c.source, bmptest::writeBmp(testPicture(kLogo70.width, kLogo70.height, 8), Form{"", 8}));
    c.binary = m_binary.string();
    c.had = (copyPackage("QV710") / "QV710_70.HAD").string();
    // Must run before pathOf: changing a string may move its characters and leave an earlier
    // pointer dangling.
    GetParam().spoil(c);
    const char* source = pathOf(c.source);
    // NoSourcePath gets here as a list of one null path, unlike the null list tested further down.
    EXPECT_EQ(call(&source, 1, pathOf(c.binary), pathOf(c.had), c.width, c.height, c.option), GetParam().code);
    EXPECT_EQ(lastReason(), PICMILL_REASON_NONE);  // the picture is not to blame
    // Asks for a regular file rather than for existence, because BinaryIsAFolder puts a folder in
    // this place and it stays there. The loop below lets that one name pass and no other.
    EXPECT_FALSE(fs::is_regular_file(m_binary));
    for (const std::string& name : filesIn(m_binFolder))
        EXPECT_EQ(name, "Logo.bin") << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Calls, SpoiledCalls, ::testing::ValuesIn(kSpoiled),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths that are not counted are not read.
TEST_F(LogoTest, NoPathsCountedIsNoSource)
{
    const std::string path = (m_work / "Logo.bmp").string();
    // A good picture, so that the refusals below come from the count or the list and not from the
    // file.
    qv700test::writeFile(path, small(24));
    const char* one = path.c_str();
    const std::string binary = m_binary.string();
    const std::string had = shippedDescription("QV710", kLogo70).string();
    // A null list is refused even though three paths are counted; the next two calls have a good
    // path but a count of zero or less.
    EXPECT_EQ(call(nullptr, 3, binary.c_str(), had.c_str(), 360, 120), PICMILL_NO_SOURCE);
    EXPECT_EQ(call(&one, 0, binary.c_str(), had.c_str(), 360, 120), PICMILL_NO_SOURCE);
    EXPECT_EQ(call(&one, -1, binary.c_str(), had.c_str(), 360, 120), PICMILL_NO_SOURCE);
}

// An RLE picture may claim any size; only the logo's part is held, and data
// that ends the picture at once leaves it white.
TEST_F(LogoTest, HugeRlePictureCostsOnlyTheLogo)
{
    const fs::path source = m_work / "Huge.bmp";
    // 100000 x 100000 pixels would take about 10 GB at a byte each. Plain pixels of that size are
    // refused as cut off, but RLE data may end at any point, so the size alone proves nothing
    // wrong.
    qv700test::writeFile(source, patched(patched(rle(8, 4, bytes({0, 1})), kWidth, 100000), kHeight, 100000));
    ASSERT_EQ(convert({source.string()}, shippedDescription("QV710", kLogo70), 360, 120), PICMILL_OK);
    const std::vector<std::string> lines = receiveText("QV710");
    ASSERT_EQ(lines.size(), 123u);
    EXPECT_EQ(lines[122], "0120,\"" + std::string(90, '0') + "\"");
}

// A failed conversion leaves an earlier binary as it was.
TEST_F(LogoTest, FailureKeepsAnEarlierBinary)
{
    qv700test::writeFile(m_binary, "earlier");
    const fs::path source = m_work / "Broken.bmp";
    // The signature is right and nothing follows it, so this fails as a cut-off picture.
    qv700test::writeFile(source, "BM");
    EXPECT_EQ(convert({source.string()}, shippedDescription("QV710", kLogo70), 360, 120), PICMILL_CORRUPT);
    EXPECT_EQ(qv700test::readFile(m_binary), "earlier");
    // The earlier binary is the one file left, so no temporary file remains beside it.
    EXPECT_EQ(filesIn(m_binFolder).size(), 1u);
}

}  // namespace
