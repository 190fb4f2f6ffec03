#pragma once
// The converter as the suite meets it: loaded by name from bin/ with
// AecrbsLoadModule, called with the two command lines, run in a current
// directory of its own (where it leaves ECR.LOG) inside the test's data root.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "converter/Plinkw.h"
#include "rdl/Module.h"
#include "support/TestDataRoot.h"

namespace convtest {

namespace fs = std::filesystem;

inline constexpr size_t kFileHeader = 128;
inline constexpr size_t kBlockHeader = 40;

inline uint32_t get32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

inline void put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// Plain bitwise CRC-32 (zip's), independent of the library's table version.
inline uint32_t crc32(const std::string& bytes, size_t from, size_t to, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = from; i < to; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Recomputes every checksum of a binary after a test changed its bytes, so
// that what is tested is the structure check, not the checksum.
inline void reseal(std::string& bin)
{
    const uint32_t files = get32(bin, 16);
    size_t pos = kFileHeader;
    for (uint32_t i = 0; i < files && pos + kBlockHeader <= bin.size(); ++i) {
        const uint32_t data = get32(bin, pos + 24);
        const size_t end = std::min(bin.size(), pos + kBlockHeader + data);
        uint32_t crc = crc32(bin, pos, pos + 36);
        crc = crc32(bin, pos + kBlockHeader, end, crc);
        put32(bin, pos + 36, crc);
        pos = end;
    }
    put32(bin, 116, crc32(bin, kFileHeader, bin.size()));
    put32(bin, 124, crc32(bin, 0, 124));
}

// Lines with CR LF.
inline std::string lines(std::initializer_list<std::string> list)
{
    std::string out;
    for (const std::string& l : list)
        out += l + "\r\n";
    return out;
}

// Members are public: the table-driven tests prepare their cases in free
// functions.
class ConverterTest : public qv700test::DataRootTest {
public:
    void SetUp() override
    {
        m_work = dataRoot() / "work";
        m_binFolder = dataRoot() / "AUTOPGM";
        fs::create_directories(m_work);
        fs::create_directories(m_binFolder);
        m_oldCwd = fs::current_path();
        fs::current_path(m_work);
        m_module = AecrbsLoadModule(PLINKW_MODULE);
        ASSERT_NE(m_module, nullptr) << "libP_LINKW not found beside the test program";
        m_entry = reinterpret_cast<PFN_InitP_LINKW>(AecrbsGetModuleProc(m_module, PLINKW_ENTRY));
        ASSERT_NE(m_entry, nullptr);
    }

    void TearDown() override
    {
        AecrbsFreeModule(m_module);
        fs::current_path(m_oldCwd);
    }

    int call(const std::string& command) { return m_entry(command.c_str(), 0); }

    std::string command(char letter, const fs::path& pack, const std::string& binName, const fs::path& defs) const
    {
        return std::string(1, letter) + " \"" + pack.string() + "\" \"" + binName + "\" -lc -d\"" + defs.string() +
               "\" -T";
    }
    int send(const fs::path& pack, const fs::path& defs, const std::string& binName = "PgmFile.bin")
    {
        return call(command('S', pack, binName, defs));
    }
    int receive(const fs::path& pack, const fs::path& defs, const std::string& binName = "PgmFile.bin")
    {
        return call(command('R', pack, binName, defs));
    }

    std::string log() const { return qv700test::readFile(m_work / "ECR.LOG"); }

    // Names of the files in a folder.
    static std::set<std::string> filesIn(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }

    fs::path m_work;       // current directory of the converter
    fs::path m_binFolder;  // FOLDER_AUTOPGM of the test definitions

private:
    fs::path m_oldCwd;
    HAECRBSMODULE m_module = nullptr;
    PFN_InitP_LINKW m_entry = nullptr;
};

}  // namespace convtest
