// "FILE_INF": the byte layout of a program file's record (GetFileDef), the
// character-field check and the program icon list.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DefinitionsFixture.h"
#include "QV700ini/FileSections.h"

using qv700test::DefinitionsTest;

namespace {

// A failed read does not leave the record untouched: fieldCount keeps the number the section
// announced, and fieldNos lists the entries appended before the bad one, while totalLength is 0.
struct FileDefCase {
    const char* name;
    const char* section;  // the FILE0007 section's keys
    int result;
    int fieldCount;
    int totalLength;
    std::vector<int> fieldNos;  // of the entries appended
};

// In "Complete" the lengths 2 + 3 + 4 give 9, and only the number before the first comma counts,
// so "17,P" is field 17. In "ZeroLength" reading stops at the second field, leaving entry 1 and
// the announced count 3. A count of zero or below is reported as 0 fields. In "RecordTooLong" both
// fields are valid alone, but their sum of 4000000000 does not fit an int, so the call fails after
// both were appended.
const FileDefCase kFileDefs[] = {
    {"Complete", "ALL_FIELD_NUM=3\nF01N=1\nF01L=2\nF02N=17,P\nF02L=3\nF03N=5,P,X\nF03L=4\n", 1, 3, 9, {1, 17, 5}},
    {"OnlyTheCountedFields", "ALL_FIELD_NUM=2\nF01N=1\nF01L=2\nF02N=2\nF02L=3\nF03N=3\nF03L=4\n", 1, 2, 5, {1, 2}},
    {"NoSection", nullptr, 0, 0, 0, {}},
    {"NoFieldCount", "F01N=1\nF01L=2\n", 0, 0, 0, {}},
    {"ZeroFieldCount", "ALL_FIELD_NUM=0\nF01N=1\nF01L=2\n", 0, 0, 0, {}},
    {"NegativeFieldCount", "ALL_FIELD_NUM=-2\nF01N=1\nF01L=2\n", 0, 0, 0, {}},
    {"ZeroLength", "ALL_FIELD_NUM=3\nF01N=1\nF01L=2\nF02N=2\nF02L=0\nF03N=3\nF03L=4\n", 0, 3, 0, {1}},
    {"MissingFieldNumber", "ALL_FIELD_NUM=3\nF01N=1\nF01L=2\nF03N=3\nF03L=4\n", 0, 3, 0, {1}},
    {"ZeroFieldNumber", "ALL_FIELD_NUM=2\nF01N=0,P\nF01L=2\nF02N=2\nF02L=2\n", 0, 2, 0, {}},
    {"FewerFieldsThanCounted", "ALL_FIELD_NUM=4\nF01N=1\nF01L=2\nF02N=2\nF02L=2\nF03N=3\nF03L=2\n", 0, 4, 0, {1, 2, 3}},
    {"RecordTooLong", "ALL_FIELD_NUM=2\nF01N=1\nF01L=2000000000\nF02N=2\nF02L=2000000000\n", 0, 2, 0, {1, 2}},
};

class FileDefTest : public DefinitionsTest, public ::testing::WithParamInterface<FileDefCase> {};

}  // namespace

TEST_P(FileDefTest, ReadsTheRecordLayout)
{
    const FileDefCase& c = GetParam();
    std::string text = "[FIELD_INF]\nCHARFIELDS=17,3\n[FILE0006]\nALL_FIELD_NUM=1\nF01N=9\nF01L=1\n";
    if (c.section)
        text += std::string("[FILE0007]\n") + c.section;
    const std::string path = writeDefinitions(text);

    Record_Information info;
    // The record starts with stale values and eight entries, so the checks below fail if
    // GetFileDef leaves old contents in place or appends behind them, even on its failing paths.
    info.totalLength = info.reserved1 = info.reserved2 = info.reserved3 = info.reserved4 = 55;
    info.fields.resize(8);
    const CQV700iniFILEINF fileInf(path.c_str());
    EXPECT_EQ(fileInf.GetFileDef(7, &info), c.result);
    EXPECT_EQ(info.fileNo, 7);
    EXPECT_EQ(info.fieldCount, c.fieldCount);
    EXPECT_EQ(info.totalLength, c.totalLength);
    EXPECT_EQ(info.reserved1 + info.reserved2 + info.reserved3 + info.reserved4, 0);
    std::vector<int> fieldNos;
    for (const Field_Information& f : info.fields) {
        fieldNos.push_back(f.fieldNo);
        // The character flag comes from CHARFIELDS in the same file, set to 17,3 above, and not
        // from the letters that follow a field number.
        EXPECT_EQ(f.isChar, f.fieldNo == 17 || f.fieldNo == 3 ? 1 : 0) << f.fieldNo;
        EXPECT_EQ(f.reserved1 + f.reserved2, 0);
    }
    EXPECT_EQ(fieldNos, c.fieldNos);
}

INSTANTIATE_TEST_SUITE_P(FileDef, FileDefTest, ::testing::ValuesIn(kFileDefs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, FileDefKeepsTheByteLengths)
{
    const std::string path = writeDefinitions("[FILE0001]\nALL_FIELD_NUM=2\nF01N=4\nF01L=3\nF02N=8,P\nF02L=12\n");
    Record_Information info;
    ASSERT_EQ(CQV700iniFILEINF(path.c_str()).GetFileDef(1, &info), 1);
    ASSERT_EQ(info.fields.size(), 2u);
    EXPECT_EQ(info.fields[0].byteLength, 3);
    EXPECT_EQ(info.fields[1].fieldNo, 8);
    EXPECT_EQ(info.fields[1].byteLength, 12);
    // A null record is answered with 0 even though the section itself is valid.
    EXPECT_EQ(CQV700iniFILEINF(path.c_str()).GetFileDef(1, nullptr), 0);
}

// The file number is padded to at least four digits and never cut. Number 12 reads FILE0012 with
// length 2, not FILE12 with length 1, and 12345 uses its five digits as they are.
TEST_F(DefinitionsTest, FileSectionsAreNamedWithFourDigits)
{
    const std::string path = writeDefinitions(
        "[FILE12]\nALL_FIELD_NUM=1\nF01N=1\nF01L=1\n"
        "[FILE0012]\nALL_FIELD_NUM=1\nF01N=2\nF01L=2\n"
        "[FILE12345]\nALL_FIELD_NUM=1\nF01N=3\nF01L=3\n");
    const CQV700iniFILEINF fileInf(path.c_str());
    Record_Information info;
    ASSERT_EQ(fileInf.GetFileDef(12, &info), 1);
    EXPECT_EQ(info.totalLength, 2);
    ASSERT_EQ(fileInf.GetFileDef(12345, &info), 1);
    EXPECT_EQ(info.totalLength, 3);
}

// One character field is enough for the answer 1. File 1 has only fields 1 and 2 and gives 0,
// while file 2 contains field 5 from CHARFIELDS. A null record gives 0.
TEST_F(DefinitionsTest, CharacterFieldsAskForConversion)
{
    const std::string path = writeDefinitions(
        "[FIELD_INF]\nCHARFIELDS=5\nQTYFIELDS=1\n"
        "[FILE0001]\nALL_FIELD_NUM=2\nF01N=1\nF01L=2\nF02N=2\nF02L=2\n"
        "[FILE0002]\nALL_FIELD_NUM=2\nF01N=1\nF01L=2\nF02N=5,P\nF02L=20\n");
    const CQV700iniFILEINF fileInf(path.c_str());
    Record_Information info;
    ASSERT_EQ(fileInf.GetFileDef(1, &info), 1);
    EXPECT_EQ(fileInf.CkFileCommConv(&info), 0);
    ASSERT_EQ(fileInf.GetFileDef(2, &info), 1);
    EXPECT_EQ(fileInf.CkFileCommConv(&info), 1);
    EXPECT_EQ(fileInf.CkFileCommConv(nullptr), 0);
    // Only the first fieldCount entries count, and never more than are there.
    info.fieldCount = 1;
    EXPECT_EQ(fileInf.CkFileCommConv(&info), 0);
    // The count now claims 50 entries while the vector holds one, so the check has to stop at the
    // vector's size. The entry left is field 1, which is no character field.
    info.fieldCount = 50;
    info.fields.resize(1);
    EXPECT_EQ(fileInf.CkFileCommConv(&info), 0);
}

TEST_F(DefinitionsTest, CharacterFieldsBeyond1023CharactersAreNotSeen)
{
    std::string padding;
    // Each step adds four characters, so the padding ends at 1024: 256 times "900,". The first
    // 1023 characters stop right after the last 900 and before its comma, which keeps 900 whole
    // and leaves the 5 outside.
    while (padding.size() < 1023)
        padding += "900,";
    const std::string path = writeDefinitions("[FIELD_INF]\nCHARFIELDS=" + padding + "5\n" +
                                              "[FILE0001]\nALL_FIELD_NUM=2\nF01N=5\nF01L=2\nF02N=900\nF02L=2\n");
    Record_Information info;
    ASSERT_EQ(CQV700iniFILEINF(path.c_str()).GetFileDef(1, &info), 1);
    EXPECT_EQ(info.fields[0].isChar, 0);
    EXPECT_EQ(info.fields[1].isChar, 1);
}

// Setting the icons replaces the list instead of adding to it, so file 2 is no longer a view file.
// The second object is built from the path alone and proves that the file was written too, with
// DATAFILES still in place. An empty list is stored the same way.
TEST_F(DefinitionsTest, ProgramIconsAreReplacedInMemoryAndInTheFile)
{
    const std::string path = writeDefinitions("[FILE_INF]\nPGMICONS=1,2\nDATAFILES=4\n");
    CQV700iniFILEINF fileInf(path.c_str());
    fileInf.SetPgmIconsValue({30, 1, 7});
    ASSERT_EQ(fileInf.GetPgmIconsValueCount(), 3);
    int value = 0;
    fileInf.GetPgmIconsValueFromIndex(0, &value);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(fileInf.IsViewFile(2), 0);
    EXPECT_NE(qv700test::readFile(path).find("PGMICONS=30,1,7"), std::string::npos);
    const CQV700iniFILEINF reread(path.c_str());
    EXPECT_EQ(reread.GetPgmIconsValueCount(), 3);
    EXPECT_EQ(reread.IsViewFile(7), 1);
    EXPECT_EQ(reread.IsDataFile(4), 1);

    fileInf.SetPgmIconsValue({});
    EXPECT_EQ(fileInf.GetPgmIconsValueCount(), 0);
    EXPECT_EQ(CQV700iniFILEINF(path.c_str()).GetPgmIconsValueCount(), 0);
}

TEST_F(DefinitionsTest, ProgramIconsKeepOnlyWholeNumbersWithin1023Characters)
{
    const std::string path = writeDefinitions("[FILE_INF]\nPGMICONS=1\n");
    CQV700iniFILEINF fileInf(path.c_str());
    // 204 numbers of four digits take 1019 characters; the 205th would pass 1023.
    fileInf.SetPgmIconsValue(std::vector<uint32_t>(300, 1234));
    EXPECT_EQ(fileInf.GetPgmIconsValueCount(), 204);
    const CQV700iniFILEINF reread(path.c_str());
    ASSERT_EQ(reread.GetPgmIconsValueCount(), 204);
    // The last number is checked as well as the count, because a list cut in the middle of a
    // number would end in a wrong file number such as 12 or 123.
    int last = 0;
    reread.GetPgmIconsValueFromIndex(203, &last);
    EXPECT_EQ(last, 1234);
}

// A model of 100 files of 30 fields: every layout is read, and all reads come
// from the runtime's parsed copy of the file rather than from the disk.
TEST_F(DefinitionsTest, ManyLayoutsReadFromTheParsedFile)
{
    namespace fs = std::filesystem;
    std::string text = "[FIELD_INF]\nCHARFIELDS=3\n";
    char line[64];
    for (int file = 1; file <= 100; ++file) {
        std::snprintf(line, sizeof line, "[FILE%04d]\nALL_FIELD_NUM=30\nPGM_FIELD_NUM=30\n", file);
        text += line;
        for (int nn = 1; nn <= 30; ++nn) {
            std::snprintf(line, sizeof line, "F%02dN=%d,P\nF%02dL=%d\n", nn, nn, nn, 1 + nn % 4);
            text += line;
        }
    }
    const std::string path = writeDefinitions(text);
    // The 30 ones give 30. The remainders of nn by 4 make seven full rounds of 6 for nn = 1 to 28,
    // which is 42, and 29 and 30 add 1 + 2. The total is 75, and the integer division 30 / 4 = 7
    // is intended.
    const int expectedTotal = 30 + 30 / 4 * (0 + 1 + 2 + 3) + 3;  // 1 + nn % 4 over nn = 1..30

    // New objects are built on every call, so whatever survives between two calls is held by the
    // runtime and not by them. A file counts as complete only when both readers, GetFileDef and
    // GetPGMFileField, see all of its 30 fields.
    const auto readAll = [&](int& charFiles) {
        const CQV700iniFILEINF fileInf(path.c_str());
        const CQV700iniFILExxxx layout(path.c_str());
        std::vector<FIELD_INFO> fields(30);
        int complete = 0;
        charFiles = 0;
        for (int file = 1; file <= 100; ++file) {
            Record_Information info;
            if (fileInf.GetFileDef(file, &info) == 1 && info.totalLength == expectedTotal &&
                layout.GetPGMFileField(file, fields.data(), layout.GetPGMFieldCnt(file), 0) == 30)
                ++complete;
            charFiles += fileInf.CkFileCommConv(&info);
        }
        return complete;
    };
    int charFiles = 0;
    ASSERT_EQ(readAll(charFiles), 100);
    // Every file has a field 3, the one number in CHARFIELDS, so each of the 100 asks for
    // conversion.
    EXPECT_EQ(charFiles, 100);

    // Same size and time, other content: the parsed copy still answers.
    const fs::file_time_type stamp = fs::last_write_time(path);
    std::string changed = qv700test::readFile(path);
    const size_t at = changed.find("ALL_FIELD_NUM=30");
    // Both texts are 16 characters long, which keeps the file size equal. Only the first match is
    // replaced, so FILE0001 alone loses its fields, and PGM_FIELD_NUM stays 30.
    changed.replace(at, 16, "ALL_FIELD_NUM=00");
    qv700test::writeFile(path, changed);
    // Writing moved the modification time, so it is put back. Otherwise the changed time would
    // cause a fresh read and the parsed copy would not be tested.
    fs::last_write_time(path, stamp);
    EXPECT_EQ(readAll(charFiles), 100);
    // Once the file is seen to change, it is read again.
    fs::last_write_time(path, stamp + std::chrono::seconds(2));
    // FILE0001 now has a field count of zero, so GetFileDef refuses it and 99 files remain
    // complete.
    EXPECT_EQ(readAll(charFiles), 99);
}
