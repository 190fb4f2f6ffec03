// UTBmcv: where the logo data start, the bitmap's layout, rows and bits, and
// the failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogoStoreFixture.h"
#include "UTBmcv.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using logotest::get16;
using logotest::get32;
using logotest::printedAt;
using qv700test::DataRootTest;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

// A binary of `header` bytes (byte 128 as given when the header reaches it)
// followed by `data`.
std::string binaryOf(size_t header, char mark, const std::string& data)
{
    // The mark sits at index 128, so a header needs at least 129 bytes to hold it. With exactly
    // 128 bytes the mark is left out and index 128 belongs to the data.
    std::string b(header, 'x');
    if (header > 128)
        b[128] = mark;
    return b + data;
}

// Dot rows whose first byte counts the row and whose other bytes follow a
// pattern, so a row in the wrong place or a byte out of order shows.
std::string patternData(int bytesPerRow, int height)
{
    // Heights here are at most 128, so the row number fits into one byte. Row 1, byte 2 for
    // example is 2 * 37 + 1 * 11 = 85.
    std::string d;
    for (int r = 0; r < height; ++r)
        for (int b = 0; b < bytesPerRow; ++b)
            d += static_cast<char>(b == 0 ? r : (b * 37 + r * 11) & 0xFF);
    return d;
}

class BmcvTest : public DataRootTest {
protected:
    fs::path Bin() const { return dataRoot() / "FILE070P.DAT"; }
    fs::path Bmp() const { return dataRoot() / "logo.bmp"; }
};

}  // namespace

struct HeaderCase {
    const char* name;
    size_t header;
    char mark;
    // The offset DataStart has to return, equal to the length of the header built for the case.
    int start;
};

class HeaderRule : public BmcvTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRule, TheDataStartBehindTheHeader)
{
    const HeaderCase c = GetParam();
    const std::string data = patternData(45, 120);
    const std::string binary = binaryOf(c.header, c.mark, data);
    EXPECT_EQ(UTBmcv::DataStart(binary), c.start);
    writeFile(Bin(), binary);
    UTBmcv converter(360, 120);
    ASSERT_EQ(converter.Convert(Bin().string(), Bmp().string()), 1) << converter.GetError();
    const std::string bmp = readFile(Bmp());
    // Pixels begin at 62 and the rows are stored bottom up, 48 bytes each (45 padded to a multiple
    // of four). Row 0 is therefore at 62 + 119 * 48 = 5774, and its first byte, the row number
    // inverted, is 0xFF. A start off by one byte would show in this column.
    for (int r = 0; r < 120; ++r)
        EXPECT_EQ(static_cast<uint8_t>(bmp[62 + static_cast<size_t>(119 - r) * 48]), static_cast<uint8_t>(~r & 0xFF))
            << "row " << r;
}

// Only a capital 'H' at index 128 means 168 bytes; 'h' and any other mark tried here mean 191.
INSTANTIATE_TEST_SUITE_P(Logo, HeaderRule,
                         ::testing::Values(HeaderCase{"LongHeader", 168, 'H', 168},
                                           HeaderCase{"LowerCaseMark", 191, 'h', 191},
                                           HeaderCase{"OtherMark", 191, 'x', 191}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmcvHeader, AFileOfJustTheMarkHasTheLongHeader)
{
    // 129 bytes are the fewest that contain the mark. One byte less has none, whatever the bytes
    // are, and gives 191. Both results lie beyond the end of these strings, so the offset alone
    // does not say that data exist.
    EXPECT_EQ(UTBmcv::DataStart(binaryOf(129, 'H', "")), 168);
    EXPECT_EQ(UTBmcv::DataStart(std::string(128, 'H')), 191);
}

struct WidthCase {
    int width;
    int height;
    // The width rounded up to whole bytes: 100 dots need 13.
    int bytesPerRow;
    // The bytes per row rounded up to a multiple of four: 13 becomes 16, 45 becomes 48, and 48
    // stays.
    int rowSize;
};

class Widths : public BmcvTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(Widths, RowsArePaddedToFourBytesInTheFilesLayout)
{
    const WidthCase c = GetParam();
    UTBmcv converter(c.width, c.height);
    EXPECT_EQ(converter.BytesPerRow(), c.bytesPerRow);
    EXPECT_EQ(converter.BitmapRowSize(), c.rowSize);
    const std::string data = patternData(c.bytesPerRow, c.height);
    writeFile(Bin(), binaryOf(168, 'H', data));
    ASSERT_EQ(converter.Convert(Bin().string(), Bmp().string()), 1);
    const std::string bmp = readFile(Bmp());
    // For 360 x 120 this is 48 * 120 = 5760 bytes, so the whole file has 5822.
    const uint32_t image = static_cast<uint32_t>(c.rowSize * c.height);
    ASSERT_EQ(bmp.size(), 62 + image);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Little-endian header fields by offset. The height at 22 is positive, which in a BMP means
    // that the bottom row comes first, as checked below. The palette at 54 and 58 makes index 0
    // black and 1 white.
    const struct {
        size_t at;
        uint32_t value;
    } fields32[] = {{2, 62 + image},
                    {6, 0},
                    {10, 62},
                    {14, 40},
                    {18, uint32_t(c.width)},
                    {22, uint32_t(c.height)},
                    {30, 0},
                    {34, image},
                    {38, 0},
                    {42, 0},
                    {46, 0},
                    {50, 0},
                    {54, 0x00000000},
                    {58, 0x00FFFFFF}};
    for (const auto& f : fields32)
        EXPECT_EQ(get32(bmp, f.at), f.value) << "offset " << f.at;
    EXPECT_EQ(get16(bmp, 26), 1);
    // One bit for each dot.
    EXPECT_EQ(get16(bmp, 28), 1);
    // Bottom row first, every bit inverted, zero padding.
    for (int r = 0; r < c.height; ++r) {
        const std::string row = bmp.substr(62 + static_cast<size_t>(c.height - 1 - r) * c.rowSize, c.rowSize);
        for (int b = 0; b < c.bytesPerRow; ++b)
            ASSERT_EQ(static_cast<uint8_t>(row[b]), static_cast<uint8_t>(~data[r * c.bytesPerRow + b] & 0xFF));
        // The padding stays zero and is not inverted with the dots. At width 384 there is none,
        // and both sides are empty strings.
        EXPECT_EQ(row.substr(c.bytesPerRow), std::string(c.rowSize - c.bytesPerRow, '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Logo, Widths,
                         ::testing::Values(WidthCase{360, 120, 45, 48}, WidthCase{384, 128, 48, 48},
                                           // A width off the byte keeps its last dots.
                                           WidthCase{100, 3, 13, 16}),
                         [](const auto& info) { return std::to_string(info.param.width); });

// Runs a logo with no dot set and one with all dots set. A set bit in the binary is a printed dot
// and becomes 0 in the bitmap, the black palette entry.
TEST_F(BmcvTest, ClearDotsAreWhiteAndPrintedDotsBlack)
{
    for (const char fill : {'\0', '\xFF'}) {
        writeFile(Bin(), binaryOf(168, 'H', std::string(45 * 120, fill)));
        UTBmcv converter(360, 120);
        ASSERT_EQ(converter.Convert(Bin().string(), Bmp().string()), 1);
        const std::string bmp = readFile(Bmp());
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 360; ++x)
                ASSERT_EQ(printedAt(bmp, x, y), fill != '\0') << x << "," << y;
        // The bytes themselves: palette index 1 (white) for a clear dot.
        EXPECT_EQ(bmp.substr(62, 45), std::string(45, fill == '\0' ? '\xFF' : '\0'));
    }
}

TEST_F(BmcvTest, TheLeftmostDotIsTheHighBitOfTheTopRow)
{
    std::string data(45 * 120, '\0');
    data[0] = '\x80';              // dot (0, 0)
    // The last byte of the 5400: byte 44 of row 119, whose lowest bit is dot 44 * 8 + 7 = 359.
    data[45 * 119 + 44] = '\x01';  // dot (359, 119)
    writeFile(Bin(), binaryOf(168, 'H', data));
    UTBmcv converter(360, 120);
    ASSERT_EQ(converter.Convert(Bin().string(), Bmp().string()), 1);
    const std::string bmp = readFile(Bmp());
    EXPECT_TRUE(printedAt(bmp, 0, 0));
    EXPECT_TRUE(printedAt(bmp, 359, 119));
    // The neighbours catch mistakes the corners alone would miss: a set (1, 0) would mean more
    // than one bit was printed, a set (0, 119) that the rows were upside down.
    EXPECT_FALSE(printedAt(bmp, 1, 0));
    EXPECT_FALSE(printedAt(bmp, 0, 119));
}

struct FailureCase {
    const char* name;
    // When false no binary is written at all, and header and dataBytes play no part.
    bool present;
    size_t header;
    long dataBytes;  // bytes of data after the header, from the logo's 45 x 120
    int width;
    const char* error;
};

class Failures : public BmcvTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, NoBitmapIsWrittenAndAnOldOneStays)
{
    const FailureCase c = GetParam();
    if (c.present)
        writeFile(Bin(), binaryOf(c.header, 'H', std::string(static_cast<size_t>(45 * 120 + c.dataBytes), '\x55')));
    // Put there first, so the test notices a failed conversion that empties, replaces or removes
    // an existing picture.
    writeFile(Bmp(), "old picture");
    // A width of 0 is accepted here; the failure is reported by Convert.
    UTBmcv converter(c.width, 120);
    EXPECT_EQ(converter.Convert(Bin().string(), Bmp().string()), 0);
    EXPECT_EQ(converter.GetError(), c.error);
    EXPECT_EQ(readFile(Bmp()), "old picture");
}

// The logo has 5400 bytes, so the limit is 168 + 5400 + 23 = 5591, the same as 191 + 5400, and 24
// extra bytes are one too many. In MarkedButShort the mark puts the start at 168 while the header
// has 130 bytes, so 5362 of the 5400 bytes remain.
INSTANTIATE_TEST_SUITE_P(Logo, Failures,
                         ::testing::Values(FailureCase{"NoBinary", false, 168, 0, 360, "CRDS_ERR_NO_SOURCEFILENAME"},
                                           // 168 + data + 23 is the most a binary may hold.
                                           FailureCase{"LongerThanTheLargestHeader", true, 168, 24, 360,
                                                       "CRDS_ERR_CONVERT"},
                                           FailureCase{"ARowShort", true, 168, -45, 360, "CRDS_ERR_CONVERT"},
                                           // No rows at all is no picture either: never a success without a bitmap.
                                           FailureCase{"NoRows", true, 168, -45 * 120, 360, "CRDS_ERR_CONVERT"},
                                           FailureCase{"MarkedButShort", true, 130, 0, 360, "CRDS_ERR_CONVERT"},
                                           FailureCase{"NoWidth", true, 168, 0, 0, "CRDS_ERR_CONVERT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BmcvTest, ABinaryWithinTheLargestHeaderIsRead)
{
    // Exactly at the limit of 5591 bytes: the 23 bytes behind the last row do not stop the
    // conversion.
    writeFile(Bin(), binaryOf(168, 'H', std::string(45 * 120 + 23, '\0')));
    UTBmcv converter(360, 120);
    EXPECT_EQ(converter.Convert(Bin().string(), Bmp().string()), 1);
}

// The binary is a good one, so the failure comes from the target alone. Convert does not create
// the folder, and it reports the same key as for unusable data.
TEST_F(BmcvTest, AMissingFolderFailsTheWrite)
{
    writeFile(Bin(), binaryOf(168, 'H', std::string(45 * 120, '\0')));
    UTBmcv converter(360, 120);
    EXPECT_EQ(converter.Convert(Bin().string(), (dataRoot() / "no" / "logo.bmp").string()), 0);
    EXPECT_EQ(converter.GetError(), "CRDS_ERR_CONVERT");
}
