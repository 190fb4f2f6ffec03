#pragma once
// The logo converter as the logo editor meets it: loaded by name from bin/,
// called with the shipped hardware description of a logo file, and its binary
// read back by the real converter's R command into the program text file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "converter/ConverterFixture.h"
#include "logoconv/Picmill.h"
#include "rdl/Profile.h"

namespace logotest {

namespace fs = std::filesystem;

// The shipped logo files.
struct Logo {
    int fileNo;
    int width;
    int height;
};
inline void PrintTo(const Logo& logo, std::ostream* os)
{
    *os << "file " << logo.fileNo;
}
inline constexpr Logo kLogo70{70, 360, 120};
inline constexpr Logo kLogo71{71, 384, 128};

// Colours of the test pictures, every one far enough from the threshold 128
// that no 4-bit quantisation of a 16-bit form moves it across: 0 white,
// then dark and light ones mixed.
inline const std::vector<bmptest::Rgb> kColours = {
    {255, 255, 255}, {0, 0, 160},   {255, 0, 0},     {0, 255, 0},   {255, 255, 0}, {255, 0, 255},
    {0, 255, 255},   {64, 64, 64},  {200, 200, 200}, {255, 160, 0}, {120, 60, 20}, {255, 180, 200},
    {20, 30, 90},    {128, 128, 0}, {120, 190, 250}, {0, 0, 0},
};

// A picture that exercises every RLE form: runs, literal spans, alternating
// pairs, white spans and white rows. `rotation` moves which colours the
// indices name (a 1-bit palette whose index 0 is dark, for one).
inline bmptest::Picture testPicture(int width, int height, int bpp, int rotation = 0)
{
    bmptest::Picture p;
    p.width = width;
    p.height = height;
    const size_t n = bpp <= 8 ? std::min<size_t>(size_t{1} << bpp, kColours.size()) : kColours.size();
    for (size_t i = 0; i < n; ++i)
        p.colours.push_back(kColours[(i + rotation) % kColours.size()]);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned v = 0;
            if (y % 10 != 9 && !(x >= 100 && x < 120 && y % 10 < 5)) {
                switch ((x / 16 + y / 4) % 3) {
                    case 0:
                        v = x / 8 + y;
                        break;
                    case 1:
                        v = x * 3 + y * 7;
                        break;
                    default:
                        v = (x % 2) ? y : y + 5;
                        break;
                }
            }
            p.index.push_back(static_cast<uint8_t>(v % n));
        }
    }
    return p;
}

// The records a logo of `logo` gets from a picture: dot rows as hexadecimal,
// printed where the picture's pixel is darker than the threshold.
inline std::vector<std::string> expectedRows(const bmptest::Picture& p, const Logo& logo, int threshold = 128)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::vector<std::string> rows;
    for (int y = 0; y < logo.height; ++y) {
        std::vector<uint8_t> bytes(static_cast<size_t>(logo.width + 7) / 8);
        for (int x = 0; x < logo.width && y < p.height; ++x)
            if (x < p.width && bmptest::greyOf(p.colour(x, y)) < threshold)
                bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        std::string hex;
        for (uint8_t b : bytes)
            hex += std::string{kHex[b >> 4], kHex[b & 15]};
        rows.push_back(hex);
    }
    return rows;
}

class LogoTest : public convtest::ConverterTest {
public:
    void SetUp() override
    {
        ConverterTest::SetUp();
        m_module = AecrbsLoadModule(PICMILL_MODULE);
        ASSERT_NE(m_module, nullptr) << "libPicmill not found beside the test program";
        m_entry = reinterpret_cast<PFN_PicmillMultiFile>(AecrbsGetModuleProc(m_module, PICMILL_ENTRY));
        ASSERT_NE(m_entry, nullptr);
        m_check = reinterpret_cast<PFN_PicmillCheckPicture>(AecrbsGetModuleProc(m_module, PICMILL_CHECK_ENTRY));
        ASSERT_NE(m_check, nullptr);
        m_read = reinterpret_cast<PFN_PicmillReadPicture>(AecrbsGetModuleProc(m_module, PICMILL_READ_ENTRY));
        ASSERT_NE(m_read, nullptr);
        m_reason = reinterpret_cast<PFN_PicmillLastReason>(AecrbsGetModuleProc(m_module, PICMILL_REASON_ENTRY));
        ASSERT_NE(m_reason, nullptr);
        m_binary = m_binFolder / "Logo.bin";
    }

    void TearDown() override
    {
        AecrbsFreeModule(m_module);
        ConverterTest::TearDown();
    }

    static fs::path package(const std::string& model)
    {
        const char* install = std::getenv("QV700_INSTALL_DIR");
        return fs::path(install ? install : ".") / "resources" / "models" / "ECR" / model;
    }

    static fs::path shippedDescription(const std::string& model, const Logo& logo)
    {
        return package(model) / (model + "_" + std::to_string(logo.fileNo) + ".HAD");
    }

    // A copy of a model's definitions and hardware descriptions in the data
    // root, for tests that change them.
    fs::path copyPackage(const std::string& model)
    {
        const fs::path folder = dataRoot() / "PACKAGE" / model;
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(package(model)))
            if (e.is_regular_file())
                fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
        return folder;
    }

    int call(const char* const* paths, int count, const char* binary, const char* had, int width, int height,
             int option = 0)
    {
        return m_entry(paths, count, binary, had, 0, width, height, option);
    }

    // The picture check other picture readers ask first.
    int check(const fs::path& source) { return m_check(source.string().c_str()); }
    // The reason of the last call's refusal.
    int lastReason() { return m_reason(); }
    // The picture's grey levels as the converter reads them, up to `width` x
    // `height` pixels from the top left (the size read comes back in them).
    int read(const fs::path& source, int* width, int* height, std::vector<uint8_t>* grey)
    {
        grey->assign(static_cast<size_t>(std::max(*width, 1)) * static_cast<size_t>(std::max(*height, 1)), 0);
        const int code = m_read(source.string().c_str(), width, height, grey->data());
        if (code == PICMILL_OK)
            grey->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
        return code;
    }
    // The picture's size from its header only.
    int size(const fs::path& source, int* width, int* height)
    {
        return m_read(source.string().c_str(), width, height, nullptr);
    }

    int convert(const std::vector<std::string>& sources, const fs::path& had, int width, int height)
    {
        std::vector<const char*> paths;
        for (const std::string& s : sources)
            paths.push_back(s.c_str());
        return call(paths.data(), static_cast<int>(paths.size()), m_binary.string().c_str(), had.string().c_str(),
                    width, height);
    }

    int convert(const bmptest::Picture& p, const bmptest::Form& f, const std::string& model, const Logo& logo)
    {
        const fs::path source = m_work / "Logo.bmp";
        qv700test::writeFile(source, bmptest::writeBmp(p, f));
        return convert({source.string()}, shippedDescription(model, logo), logo.width, logo.height);
    }

    // The converter's R on the binary, with a store's copy of the model's
    // definitions whose binary folder is the test's: the program text lines.
    std::vector<std::string> receiveText(const std::string& model)
    {
        const fs::path defs = dataRoot() / "STORE001" / (model + ".INI");
        if (!fs::exists(defs)) {
            fs::create_directories(defs.parent_path());
            fs::copy_file(package(model) / (model + ".INI"), defs);
            EXPECT_EQ(QV700WritePrivateProfileString("CF", "FOLDER_AUTOPGM", m_binFolder.string().c_str(),
                                                     defs.string().c_str()),
                      1);
        }
        const fs::path text = m_work / "Logo.txt";
        EXPECT_EQ(receive(text, defs, m_binary.filename().string()), 0) << log();
        return splitLines(qv700test::readFile(text));
    }

    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(at, text.size()) << "the text does not end with CR LF";
        return lines;
    }

    fs::path m_binary;

private:
    HAECRBSMODULE m_module = nullptr;
    PFN_PicmillMultiFile m_entry = nullptr;
    PFN_PicmillCheckPicture m_check = nullptr;
    PFN_PicmillReadPicture m_read = nullptr;
    PFN_PicmillLastReason m_reason = nullptr;
};

}  // namespace logotest
