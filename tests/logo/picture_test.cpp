// Picture files as the logo editor reads them (image/PictureFile.h): every
// format of the system's image readers, a BMP as the logo converter reads it,
// transparency as white, each refusal with its reason, and the dots written
// back as a 1-bit PNG.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ImgDots.h"
#include "PictureFile.h"
#include "PictureFixture.h"
#include "PictureSource.h"
#include "logoconv/BmpWriter.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using logotest::QPath;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

class PictureFileTest : public qv700test::DataRootTest {
protected:
    // Loads `bytes` written as `name`; the key of a refusal in *key.
    int Load(const std::string& name, const std::string& bytes, CGreyPicture* picture, std::string* key)
    {
        const fs::path path = dataRoot() / name;
        writeFile(path, bytes);
        return LoadGreyPicture(QPath(path), picture, key);
    }
    // A picture written by Qt in `format`.
    std::string Encoded(const QImage& image, const char* format, int quality = -1)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
        return bytes.toStdString();
    }
};

// 32 x 16: the left half black, the right half white, a grey middle row.
QImage Halves(QImage::Format format)
{
    QImage image(32, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, x < 16 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image.convertToFormat(format);
}

struct FormatCase {
    const char* name;
    const char* format;
    QImage::Format pixels;
    bool exact;  // lossless: every grey as written
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class EveryFormat : public PictureFileTest, public ::testing::WithParamInterface<FormatCase> {};

}  // namespace

TEST_P(EveryFormat, IsReadWithItsGreys)
{
    const FormatCase c = GetParam();
    const QImage image = Halves(c.pixels);
    CGreyPicture picture;
    std::string key;
    ASSERT_EQ(Load(std::string("picture.") + c.name, Encoded(image, c.format, 100), &picture, &key), 1) << key;
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Lossy pictures away from the edge between the halves.
            if (!c.exact && (x > 12 && x < 20))
                continue;
            const int expected = x < 16 ? 0 : 255;
            if (c.exact)
                ASSERT_EQ(picture.At(x, y), expected) << x << "," << y;
            else
                ASSERT_NEAR(picture.At(x, y), expected, 24) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Readers, EveryFormat,
                         ::testing::Values(FormatCase{"png", "PNG", QImage::Format_RGB888, true},
                                           FormatCase{"jpg", "JPEG", QImage::Format_RGB888, false},
                                           FormatCase{"pbm", "PBM", QImage::Format_Mono, true},
                                           FormatCase{"pgm", "PGM", QImage::Format_Grayscale8, true},
                                           FormatCase{"ppm", "PPM", QImage::Format_RGB888, true},
                                           FormatCase{"bmp", "BMP", QImage::Format_RGB888, true},
                                           FormatCase{"bmp1", "BMP", QImage::Format_Mono, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// GIF, which Qt reads but does not write, with a transparent colour.
TEST_F(PictureFileTest, AGifWithATransparentColour)
{
    const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 0)};
    // Black, white, red, transparent (black underneath).
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 0, 1, 2, 3};
    CGreyPicture picture;
    std::string key;
    ASSERT_EQ(Load("picture.gif", logotest::GifPicture(4, 2, colours, indices, 3), &picture, &key), 1) << key;
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 2);
    EXPECT_EQ(picture.grey, (std::vector<uint8_t>{0, 255, 76, 255, 0, 255, 76, 255}));
}

// Transparent parts are paper; the grey is the stored colours' own.
TEST_F(PictureFileTest, APngWithTransparency)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 0, qRgba(0, 0, 0, 128));
    image.setPixel(3, 0, qRgba(0, 219, 0, 255));
    CGreyPicture picture;
    std::string key;
    ASSERT_EQ(Load("alpha.png", Encoded(image, "PNG"), &picture, &key), 1) << key;
    EXPECT_EQ(picture.grey, (std::vector<uint8_t>{0, 255, 127, 128}));
    const CMonoPicture dots = ImgToDots(picture, CImgDotRule{});
    EXPECT_EQ(dots.black, (std::vector<uint8_t>{1, 0, 1, 0}));
}

// A BMP is the logo converter's: a form Qt does not read is read, as the
// converter reads it (its alpha not read).
TEST_F(PictureFileTest, ABmpIsReadAsTheLogoConverterReadsIt)
{
    bmptest::Picture p{3, 2, {{0, 0, 0}, {255, 255, 255}, {0, 219, 0}}, {0, 1, 2, 2, 1, 0}};
    const std::string bmp = bmptest::writeBmp(
        p, {"alpha", 32, bmptest::Packing::AlphaBitFields, false, 40, false, {0xFF0000, 0xFF00, 0xFF}});
    EXPECT_TRUE(QImage::fromData(QByteArray::fromStdString(bmp)).isNull());  // beyond Qt's own reader
    CGreyPicture picture;
    std::string key;
    ASSERT_EQ(Load("alpha fields.bmp", bmp, &picture, &key), 1) << key;
    ASSERT_EQ(picture.width, 3);
    EXPECT_EQ(picture.grey, (std::vector<uint8_t>{0, 255, 128, 128, 255, 0}));
}

namespace {

// A 24-bit BMP of one row, `width` pixels wide.
std::string Wide(int width)
{
    bmptest::Picture p{width, 1, {{255, 255, 255}}, std::vector<uint8_t>(static_cast<size_t>(width), 0)};
    return bmptest::writeBmp(p, {"", 24});
}

struct Refused {
    const char* name;
    std::string bytes;
    const char* key;
};

void PrintTo(const Refused& r, std::ostream* os)
{
    *os << r.name;
}

class RefusedPictures : public PictureFileTest, public ::testing::WithParamInterface<Refused> {};

const Refused kRefused[] = {
    {"Text", "just some text, no picture", "CRDS_ERR_PIC_NOT_PICTURE"},
    {"Empty", "", "CRDS_ERR_PIC_NOT_PICTURE"},
    {"PngTooLarge", logotest::PngClaiming(20000, 20000), "CRDS_ERR_PIC_TOO_LARGE"},
    {"PngCutOff", logotest::PngClaiming(40, 40), "CRDS_ERR_PIC_DAMAGED"},
    {"BmpWiderThanAPictureMay", Wide(IMG_PICTURE_MAX_SIDE + 1), "CRDS_ERR_PIC_TOO_LARGE"},
    {"BmpCutOff", logotest::SmallBmp(24).substr(0, 60), "CRDS_ERR_PIC_CUT_OFF"},
    {"BmpMarkOnly", "BM", "CRDS_ERR_PIC_CUT_OFF"},
    {"BmpHeaderSize", logotest::PatchedBmp(logotest::SmallBmp(24), 14, 20), "CRDS_ERR_PIC_BMP_HEADER"},
    {"BmpTwoBits", logotest::PatchedBmp(logotest::SmallBmp(8), 28, 2, 2), "CRDS_ERR_PIC_BMP_BITS"},
    {"BmpCompression", logotest::PatchedBmp(logotest::SmallBmp(24), 30, 99), "CRDS_ERR_PIC_BMP_COMPRESSION"},
    {"BmpWidthZero", logotest::PatchedBmp(logotest::SmallBmp(24), 18, 0), "CRDS_ERR_PIC_BAD_HEADER"},
    {"BmpMasksZero", logotest::SmallBmp(32, bmptest::Packing::BitFields, {0, 0, 0}), "CRDS_ERR_PIC_BAD_MASKS"},
    {"BmpPaletteIndex", logotest::PatchedBmp(logotest::SmallBmp(8), 46, 1), "CRDS_ERR_PIC_BAD_PALETTE"},
};

}  // namespace

TEST_P(RefusedPictures, SayWhyAndLeaveThePicture)
{
    CGreyPicture picture;
    picture.width = 7;  // untouched by a refusal
    std::string key;
    EXPECT_EQ(Load("refused.pic", GetParam().bytes, &picture, &key), 0);
    EXPECT_EQ(key, GetParam().key);
    EXPECT_EQ(picture.width, 7);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RefusedPictures, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFileTest, AMissingFile)
{
    CGreyPicture picture;
    std::string key;
    EXPECT_EQ(LoadGreyPicture(QPath(dataRoot() / "none.png"), &picture, &key), 0);
    EXPECT_EQ(key, "CRDS_ERR_NO_SOURCEFILENAME");
}

// Dots written as a PNG, one bit a dot, come back as they were.
TEST_F(PictureFileTest, DotsAsAOneBitPng)
{
    CMonoPicture dots;
    dots.width = 19;
    dots.height = 5;
    for (int i = 0; i < dots.width * dots.height; ++i)
        dots.black.push_back(static_cast<uint8_t>(i % 3 == 0));
    std::string png;
    ASSERT_EQ(EncodeMonoPicture(dots, "png", &png), 1);
    const QImage image = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    ASSERT_EQ(image.size(), QSize(19, 5));
    EXPECT_EQ(image.depth(), 1);
    CGreyPicture back;
    std::string key;
    ASSERT_EQ(Load("dots.png", png, &back, &key), 1) << key;
    EXPECT_EQ(ImgToDots(back, CImgDotRule{}).black, dots.black);
    // And as a BMP, the logo export's form.
    std::string bmp;
    ASSERT_EQ(EncodeMonoPicture(dots, "bmp", &bmp), 1);
    EXPECT_EQ(bmp, ImgEncodeBmp(dots));
    ASSERT_EQ(Load("dots.bmp", bmp, &back, &key), 1) << key;
    EXPECT_EQ(ImgToDots(back, CImgDotRule{}).black, dots.black);
}

TEST(PictureSuffixes, EveryReaderAndBmpFirst)
{
    const QStringList suffixes = PictureSuffixes();
    ASSERT_FALSE(suffixes.isEmpty());
    EXPECT_EQ(suffixes.first(), "bmp");
    for (const char* s : {"png", "jpg", "jpeg", "gif", "pbm", "pgm", "ppm"})
        EXPECT_TRUE(suffixes.contains(QString::fromLatin1(s))) << s;
}
