#pragma once
// A small model for the converter tests: three program files, written by the
// test into its data root.
//   file 1: name (character field, 8), price (2 bytes), flag (1 byte)
//   file 2: one field of 4 raw bytes
//   file 70: one field of 6 raw bytes (a logo-like data file)

#include <cstdio>
#include <filesystem>
#include <string>

#include "ConverterFixture.h"

namespace convtest {

inline std::string testDefinitions(const std::string& folder)
{
    return "[CF]\r\nFOLDER_AUTOPGM=" + folder +
           "\r\nBTNSTATE=ON\r\n"
           "[FIELD_INF]\r\nCHARFIELDS=1\r\n"
           "[FILE0001]\r\nALL_FIELD_NUM=3\r\nPGM_FIELD_NUM=3\r\n"
           "F01N=1,P\r\nF01L=8\r\nF02N=2,P\r\nF02L=2\r\nF03N=3,P\r\nF03L=1\r\n"
           "[FILE0002]\r\nALL_FIELD_NUM=1\r\nF01N=95,P\r\nF01L=4\r\n"
           "[FILE0070]\r\nALL_FIELD_NUM=1\r\nF01N=95,P\r\nF01L=6\r\n";
}

inline std::string number(int no, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, no);
    return text;
}

// A record of file 1: name of 8 characters, price of 4 and flag of 2 hex digits.
inline std::string rec1(int no, const std::string& name, const std::string& price, const std::string& flag,
                        int width = 4)
{
    return number(no, width) + ",\"" + name + "\",\"" + price + "\",\"" + flag + "\"";
}
inline std::string rec2(int no, const std::string& hex8, int width = 4)
{
    return number(no, width) + ",\"" + hex8 + "\"";
}
inline std::string rec70(int no, const std::string& hex12, int width = 4)
{
    return number(no, width) + ",\"" + hex12 + "\"";
}

class TestModel : public ConverterTest {
public:
    void SetUp() override
    {
        ConverterTest::SetUp();
        m_defs = dataRoot() / "STORE001" / "TST.INI";
        qv700test::writeFile(m_defs, testDefinitions(m_binFolder.string()));
        m_pack = m_work / "PgmFile.txt";
        m_back = m_work / "Back.txt";
    }

    std::filesystem::path m_defs;
    std::filesystem::path m_pack;  // pack given to S
    std::filesystem::path m_back;  // pack written by R
};

}  // namespace convtest
