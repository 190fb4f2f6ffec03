// The shipped model packages through the converter: the whole archive pack of
// each model, and each program file on its own, come back byte for byte.

#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "rdl/Profile.h"
#include "rdl/SplitData.h"

using namespace convtest;
using qv700test::readFile;
using qv700test::writeFile;

namespace {

struct Model {
    const char* kind;  // ECR or OES
    const char* name;
};

void PrintTo(const Model& m, std::ostream* os)
{
    *os << m.kind << "/" << m.name;
}

class ShippedModels : public ConverterTest, public ::testing::WithParamInterface<Model> {
public:
    void SetUp() override
    {
        ConverterTest::SetUp();
        m_package = qv700test::sourceDir() / "resources" / "models" / GetParam().kind / GetParam().name;
        // A store's copy of the definitions, its binary folder set as the
        // archive library sets it for a conversion.
        m_defs = dataRoot() / "STORE001" / (std::string(GetParam().name) + ".INI");
        fs::create_directories(m_defs.parent_path());
        fs::copy_file(m_package / (std::string(GetParam().name) + ".INI"), m_defs);
        ASSERT_EQ(QV700WritePrivateProfileString("CF", "FOLDER_AUTOPGM", m_binFolder.string().c_str(),
                                                 m_defs.string().c_str()),
                  1);
    }

    std::vector<int> archiveFiles() const
    {
        char list[1024] = {};
        QV700GetPrivateProfileString("CRP_FILES", "FILES", "", list, sizeof list, m_defs.string().c_str());
        return CSplitData(list, ",").Values();
    }

    fs::path defaultFile(int fileNo) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return m_package / "DEFAULT" / name;
    }

    fs::path m_package;
    fs::path m_defs;
};

TEST_P(ShippedModels, TheWholeArchivePackComesBack)
{
    // As the archive library packs: one identification line, then lines 2 on
    // of every program file in the order of the archive file list.
    std::string pack = "\"C\",\"n:P0092:\"\r\n";
    const std::vector<int> files = archiveFiles();
    ASSERT_FALSE(files.empty());
    for (int fileNo : files) {
        const std::string text = readFile(defaultFile(fileNo));
        ASSERT_FALSE(text.empty()) << fileNo;
        pack += text.substr(text.find("\r\n") + 2);
    }
    const fs::path packPath = m_work / "PgmFile.txt";
    const fs::path back = m_work / "Back.txt";
    writeFile(packPath, pack);

    ASSERT_EQ(send(packPath, m_defs), 0) << log();
    const std::string bin = readFile(m_binFolder / "PgmFile.bin");
    EXPECT_EQ(get32(bin, 16), files.size());
    EXPECT_EQ(std::string(bin.c_str() + 24), GetParam().name);
    ASSERT_EQ(receive(back, m_defs), 0) << log();
    EXPECT_TRUE(readFile(back) == pack) << "the pack differs after S and R";
}

TEST_P(ShippedModels, EveryProgramFileOnItsOwnComesBack)
{
    // A program text file is a pack of one file; the logo editor converts
    // them so, and reads the data of its binary at 168.
    for (int fileNo : archiveFiles()) {
        const std::string text = readFile(defaultFile(fileNo));
        const fs::path back = m_work / "Back.txt";
        ASSERT_EQ(send(defaultFile(fileNo), m_defs, "FILE.DAT"), 0) << fileNo << log();
        const std::string bin = readFile(m_binFolder / "FILE.DAT");
        EXPECT_EQ(bin[128], 'H') << fileNo;
        EXPECT_EQ(bin.size(), 168 + get32(bin, 128 + 24)) << fileNo;
        // A logo's data is its picture: width / 8 bytes per row, height rows,
        // within the size the logo editor accepts.
        char key[16];
        char logo[256] = {};
        std::snprintf(key, sizeof key, "FILE%04d", fileNo);
        if (QV700GetPrivateProfileString("G_LOGO", key, "", logo, sizeof logo, m_defs.string().c_str()) > 0) {
            const CSplitData size(logo, ",");
            const size_t data = static_cast<size_t>(size.GetAt(0) / 8 * size.GetAt(1));
            EXPECT_EQ(bin.size(), 168 + data) << fileNo;
            EXPECT_LE(bin.size(), 191 + data) << fileNo;
        }
        ASSERT_EQ(receive(back, m_defs, "FILE.DAT"), 0) << fileNo << log();
        EXPECT_TRUE(readFile(back) == text) << "file " << fileNo << " differs after S and R";
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, ShippedModels,
                         ::testing::Values(Model{"ECR", "QV710"}, Model{"ECR", "QV710AR"}, Model{"OES", "OES70"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
