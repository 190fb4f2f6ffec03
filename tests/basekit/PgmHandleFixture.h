/*
 * Builds, for each test, a data root whose files have a fully predictable byte layout, so that
 * tests can check values as well as exact file contents. The definitions text describes the
 * fields, and the row tables are turned into program text by the header and record helpers. SetUp
 * writes these texts to disk first and then points the shared handle at them. Tests look items up
 * through the handle and compare against the raw file text, so the definitions, the row widths and
 * the record length constant have to change together.
 */
#pragma once
// A small model for the program-item tests: definitions, MAINTE and DEFAULT
// program text files written into the test's data root.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "basekit/PgmHandle.h"
#include "support/TestDataRoot.h"

namespace pgmtest {

// File 2 (PLU-like), record-number width 4. Items and their widths:
//  1 name (character field, 8)      2 price (6 digits)       3 tax status (0/1/2/3/6)
//  4 yes/no                         5 number, no FnnI (4)    6 text of 10 in a 12-wide character field
//  7 malformed FnnI (not an item)   8 number of 8 digits living at record 3
// File 36: item 1 the six-byte stamp at record 1, item 2 a number of 4.
// File 14: one number of width 4, record-number width 5.
// File 3: layout only, no program text file.
inline const char* const kDefinitions =
    "; test model\r\n"
    "[PGMFILES]\r\n002=PLU\r\n036=MENU\r\n014=INIT\r\n003=NONE\r\n"
    "\r\n[FIELD_INF]\r\nCHARFIELDS=1,20\r\nPRICEFIELDS=2\r\n"
    "\r\n[FILE0002]\r\nALL_FIELD_NUM=8\r\nPGM_FIELD_NUM=8\r\n"
    "F01N=1,P\r\nF01L=8\r\n"
    "F02N=2,P\r\nF02L=3\r\nF02I=1,0,6\r\n"
    "F03N=3,P\r\nF03L=1\r\nF03I=1, 0, 1, 0/1/2/3/6\r\n"
    "F04N=4,P\r\nF04L=1\r\nF04I=2,0,1\r\n"
    "F05N=5,P\r\nF05L=2\r\n"
    "F06N=20,P\r\nF06L=12\r\nF06I=0,0,10\r\n"
    "F07N=7,P\r\nF07L=1\r\nF07I=5,0,1\r\n"
    "F08N=8,P\r\nF08L=4\r\nF08I=1,3,8\r\n"
    "\r\n[FILE0036]\r\nALL_FIELD_NUM=2\r\nF01N=36\r\nF01L=6\r\nF01I=1,1,12\r\nF02N=37\r\nF02L=2\r\n"
    "\r\n[FILE0014]\r\nALL_FIELD_NUM=1\r\nF01N=40\r\nF01L=2\r\n"
    "\r\n[FILE0003]\r\nALL_FIELD_NUM=1\r\nF01N=1\r\nF01L=8\r\n";

using PluRow = std::array<std::string, 8>;

// Each value fills its whole field: byte fields take two digits per byte, so an F02L of 3 gives a
// 6-digit price, while character fields are padded with spaces. A shorter value would shift the
// records behind it and break the offset arithmetic. Record 3 holds "EEEEEE" as a price that does
// not read as a number.
inline const std::vector<PluRow> kMainteRows = {
    PluRow{"COFFEE  ", "000150", "01", "01", "0012", "ESPRESSO    ", "00", "00000000"},
    PluRow{"TEA     ", "000099", "06", "00", "9999", "            ", "01", "00000000"},
    PluRow{"MILK    ", "EEEEEE", "00", "00", "0000", "LATTE MILK  ", "00", "20240305"},
    PluRow{"milk tea", "001000", "03", "01", "0001", "            ", "00", "00000000"},
    PluRow{"WATER   ", "000001", "02", "00", "0000", "            ", "00", "00000000"},
};

// Same row count and field widths as the MAINTE rows but different names, so a value read from the
// wrong folder shows up.
inline const std::vector<PluRow> kDefaultRows = {
    PluRow{"DEPT 1  ", "000000", "00", "00", "0000", "            ", "00", "00000000"},
    PluRow{"DEPT 2  ", "000010", "00", "01", "0000", "            ", "00", "00000000"},
    PluRow{"DEPT 3  ", "000020", "00", "00", "0000", "            ", "00", "00000000"},
    PluRow{"DEPT 4  ", "000030", "00", "00", "0000", "            ", "00", "00000000"},
    PluRow{"DEPT 5  ", "000040", "00", "00", "0000", "            ", "00", "00000000"},
};

// Both numbers are padded to three digits, so the header keeps one length for file numbers up to
// 999; for file 2 it is 16 + 12 + 20 = 48 bytes.
inline std::string header(int fileNo)
{
    char text[128];
    std::snprintf(text, sizeof text, "\"C\",\"n:P0%03d:\"\r\n\"H\",\"TEST\"\r\n\"F\",\"FILE%03dP.TXT\"\r\n", fileNo,
                  fileNo);
    return text;
}

// Only the record number stands without quotes: record 1 at width 4 with a field "01" becomes
// 0001,"01" and CR LF. Fields are written as given, with no padding or escaping, so the caller
// must supply full widths.
template <class Fields>
std::string record(int recordNo, int width, const Fields& fields)
{
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", width, recordNo);
    std::string line = number;
    for (const std::string& field : fields)
        line += ",\"" + field + "\"";
    return line + "\r\n";
}

// Record numbers start at 1, so row i of the table is record i + 1.
inline std::string pluFile(const std::vector<PluRow>& rows)
{
    std::string text = header(2);
    for (size_t i = 0; i < rows.size(); ++i)
        text += record(static_cast<int>(i) + 1, 4, rows[i]);
    return text;
}

// The 68 comes from the eight values, 8 + 6 + 2 + 2 + 4 + 12 + 2 + 8 = 44, plus a comma and two
// quotes for each of the eight fields, 24.
inline constexpr size_t kPluRecordLength = 74;  // 4 + the fields' 68 + CR LF

class PgmHandleTest : public qv700test::DataRootTest {
protected:
    void SetUp() override
    {
        m_ini = dataRoot() / "STORE001" / "ECR" / "TEST.INI";
        m_mainte = dataRoot() / "STORE001" / "ECR" / "MAINTE";
        m_default = dataRoot() / "MODEL" / "DEFAULT";
        qv700test::writeFile(m_ini, kDefinitions);
        qv700test::writeFile(m_mainte / "FILE002P.TXT", pluFile(kMainteRows));
        // DEFAULT receives file 2 only; files 36 and 14 exist in MAINTE alone.
        qv700test::writeFile(m_default / "FILE002P.TXT", pluFile(kDefaultRows));
        qv700test::writeFile(m_mainte / "FILE036P.TXT",
                             header(36) + record(1, 4, std::array<std::string, 2>{"000000000000", "0000"}) +
                                 record(2, 4, std::array<std::string, 2>{"000000000000", "0042"}));
        // File 14 uses 5-digit record numbers, unlike the 4 digits of the other files, and mixes a
        // numeric value with ones that contain letters.
        std::string init = header(14);
        const char* values[] = {"EEEE", "E1E2", "0012", "EEEE"};
        for (int r = 1; r <= 4; ++r)
            init += record(r, 5, std::array<std::string, 1>{values[r - 1]});
        qv700test::writeFile(m_mainte / "FILE014P.TXT", init);

        // A failed ASSERT here is fatal, so the test body does not run with a handle that is only
        // partly set up.
        ASSERT_EQ(m_handle.SetIniFilePath(m_ini.string().c_str()), 1);
        ASSERT_EQ(m_handle.SetPgmFilePath(m_mainte.string().c_str()), 1);
        ASSERT_EQ(m_handle.SetDefaultPgmFilePath(m_default.string().c_str()), 1);
    }

    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After
    // a failed lookup the test goes on with whatever the structure then holds, starting from
    // zeros.
    tagPGMITEMFINDDATA Find(int fileNo, int itemNo, int recordNo = 1)
    {
        tagPGMITEMFINDDATA find{};
        EXPECT_EQ(m_handle.GetPGMItemFindData(&find, fileNo, itemNo, recordNo), 1) << fileNo << "/" << itemNo;
        return find;
    }

    std::filesystem::path Mainte(int fileNo) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "FILE%03dP.TXT", fileNo);
        return m_mainte / name;
    }
    std::string MainteText(int fileNo) const { return qv700test::readFile(Mainte(fileNo)); }

    // Byte offset of an item's value in the PLU file.
    static size_t PluOffset(const tagPGMITEMFINDDATA& find, int recordNo)
    {
        // Adds the header, the whole records before this one and the 4 digits of the record
        // number; nOffset counts from there. For record 3 that is 48 + 2 * 74 + 4 = 200, plus
        // nOffset.
        return header(2).size() + static_cast<size_t>(recordNo - 1) * kPluRecordLength + 4 +
               static_cast<size_t>(find.nOffset);
    }

    std::filesystem::path m_ini, m_mainte, m_default;
    // The test framework creates a new fixture object per test, so no handle state carries over
    // from one test to the next.
    CPgmHandle m_handle;
};

}  // namespace pgmtest
