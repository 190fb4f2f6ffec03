/*
 * Checks how a program text file is split into header lines and records of equal length, then
 * edited and written back. A table of sample files drives the main test, which measures each
 * sample by a full read, by the static functions that work from the path, and from a buffer in
 * memory, and expects the same answers. The remaining tests cover long headers, files without
 * records, long records, editing in place and overlong paths. An object has to be read before its
 * records can be used or written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QV700txt/PgmFileRW.h"
#include "support/TestDataRoot.h"

using qv700test::DataRootTest;
namespace fs = std::filesystem;

namespace {

// Three header lines of 16, 9 and 20 bytes, CR LF included, so record 1 starts at offset 45.
const std::string kHeaders = "\"C\",\"n:P0007:\"\r\n\"H\",\"x\"\r\n\"F\",\"FILE007P.TXT\"\r\n";

// n records of width w with a text field of 8 and a number field of 4.
std::string records(int n, int width, int first = 1)
{
    std::string out;
    for (int r = first; r < first + n; ++r) {
        char line[64];
        // For width 4 and r = 2 this gives 0002, then "NAME" padded to 8 characters, then "0020".
        // The padding keeps all records equally long, on which finding a record by its number
        // depends.
        std::snprintf(line, sizeof line, "%0*d,\"%-8s\",\"%04d\"\r\n", width, r, "NAME", r * 10);
        out += line;
    }
    return out;
}

// The expected results for one sample. recordLength includes CR LF, and fields counts the record
// number as a field. A recordLength of -1 becomes 4294967295 when cast to uint32_t, the answer for
// a record 1 without a line end.
struct Measure {
    const char* name;
    std::string content;
    int headers;
    int width;
    int recordLength;
    int count;
    int fields;
};

class PgmFileRWTest : public DataRootTest, public ::testing::WithParamInterface<Measure> {};

}  // namespace

TEST_P(PgmFileRWTest, Measures)
{
    const Measure& m = GetParam();
    const auto path = dataRoot() / "FILE007P.TXT";
    qv700test::writeFile(path, m.content);
    CQV700txtPgmFileRW file(path.string().c_str());
    ASSERT_EQ(file.ReadPgmFile(), 1);
    EXPECT_EQ(file.GetHeaderLineCount(), m.headers);
    EXPECT_EQ(file.GetRecordNoWidth(), static_cast<uint32_t>(m.width));
    EXPECT_EQ(file.GetRecordLength(), static_cast<uint32_t>(m.recordLength));
    // The count is not just size divided by length. In RemainderIgnored, 104 bytes follow the
    // headers: four records of 24 and 8 left over. In TrailingLineNotARecord the last line is 24
    // bytes long as well, yet it is not counted.
    EXPECT_EQ(file.GetRecordCount(), m.count);
    // Fields are commas plus one, even for a comma inside quotes: 0001,"A,B" has two commas and
    // gives 3.
    EXPECT_EQ(file.GetFieldCount(), static_cast<uint32_t>(m.fields));
    EXPECT_EQ(file.GetFileSize(), m.content.size());
    // Reading twice answers 0 and keeps the first result.
    EXPECT_EQ(file.ReadPgmFile(), 0);
    EXPECT_EQ(file.GetRecordCount(), m.count);
    // Counted without loading the file, the same; so are the other measures.
    EXPECT_EQ(CQV700txtPgmFileRW::CountRecords(path.string().c_str()), m.count);
    // (A record 1 without its line end is measured by a full read only.)
    PgmFileHead head;
    const bool measured = file.GetRecordLength() != CQV700txtPgmFileRW::NotMeasured;
    ASSERT_EQ(CQV700txtPgmFileRW::MeasureHead(path.string().c_str(), &head), measured ? 1 : 0);
    if (measured) {
        // The header is every byte before record 1: 45 bytes for samples with kHeaders, none for
        // NoHeaders6.
        EXPECT_EQ(head.header, m.content.substr(0, static_cast<size_t>(file.GetDataOffset())));
        EXPECT_EQ(head.recordLength, file.GetRecordLength());
        EXPECT_EQ(head.recordCount, m.count);
        EXPECT_EQ(head.fieldCount, file.GetFieldCount());
        EXPECT_EQ(head.recordNoWidth, file.GetRecordNoWidth());
        EXPECT_EQ(head.fileSize, file.GetFileSize());
    }

    // The same text handed over in memory measures the same, and is written
    // to the object's path.
    PgmTextBuffer text{std::make_unique<char[]>(m.content.size() + 1), m.content.size()};
    // The buffer is one byte longer than the text, and make_unique zeroes it, so a terminating
    // zero remains after the copy.
    std::memcpy(text.bytes.get(), m.content.data(), m.content.size());
    const auto copy = dataRoot() / "FILE008P.TXT";
    CQV700txtPgmFileRW inMemory(copy.string().c_str());
    // The buffer is held by a unique_ptr and has to be moved in; text must not be used afterwards.
    ASSERT_EQ(inMemory.ReadPgmText(std::move(text)), 1);
    EXPECT_EQ(inMemory.GetHeaderLineCount(), m.headers);
    EXPECT_EQ(inMemory.GetRecordLength(), static_cast<uint32_t>(m.recordLength));
    EXPECT_EQ(inMemory.GetRecordCount(), m.count);
    EXPECT_EQ(inMemory.GetFieldCount(), static_cast<uint32_t>(m.fields));
    EXPECT_EQ(inMemory.ReadPgmFile(), 0);
    ASSERT_EQ(inMemory.WritePgmFile(), 1);
    // Compares all bytes, so leftovers that are not counted as records must be written too.
    EXPECT_EQ(qv700test::readFile(copy), m.content);
}

// Header lines beyond the part read first: the count loads the file.
TEST_F(DataRootTest, CountRecordsOfAFileWithLongHeaders)
{
    const auto path = dataRoot() / "FILE007P.TXT";
    qv700test::writeFile(path, "\"C\"," + std::string(70000, 'x') + "\r\n" + records(4, 5));
    EXPECT_EQ(CQV700txtPgmFileRW::CountRecords(path.string().c_str()), 4);
    PgmFileHead head;
    // MeasureHead gives up when record 1 lies beyond the part it reads, here after 70006 header
    // bytes, while CountRecords still finds the 4 records.
    EXPECT_EQ(CQV700txtPgmFileRW::MeasureHead(path.string().c_str(), &head), 0);
    // A missing file gives -1, which keeps it apart from a count of 0.
    EXPECT_EQ(CQV700txtPgmFileRW::CountRecords((dataRoot() / "none.txt").string().c_str()), -1);
}

// Record length of records(..., w): w + ,"NAME    " (11) + ,"0010" (7) + CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, PgmFileRWTest,
    ::testing::Values(Measure{"NoHeaders6", records(3, 6), 0, 6, 26, 3, 3},
                      Measure{"ThreeHeaders4", kHeaders + records(5, 4), 3, 4, 24, 5, 3},
                      Measure{"FiveDigits", kHeaders + records(2, 5), 3, 5, 25, 2, 3},
                      Measure{"ShortTrailingLine", kHeaders + records(3, 4) + "END\r\n", 3, 4, 24, 3, 3},
                      Measure{"TrailingLineNotARecord", kHeaders + records(3, 4) + std::string(22, 'x') + "\r\n", 3, 4,
                              24, 3, 3},
                      Measure{"RemainderIgnored", kHeaders + records(4, 4) + "0005,\"NA", 3, 4, 24, 4, 3},
                      Measure{"CommaInsideAValueCounts", kHeaders + "0001,\"A,B\"\r\n0002,\"C D\"\r\n", 3, 4, 12, 2, 3},
                      Measure{"RecordOneWithoutLineEnd", kHeaders + "0001,\"A\"", 3, 4, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataRootTest, FilesWithoutRecordsFail)
{
    const auto path = dataRoot() / "FILE001P.TXT";
    for (const std::string& content : {std::string("\"C\",\"n:P0001:\"\r\n\"H\",\"no records\""), std::string()}) {
        qv700test::writeFile(path, content);
        CQV700txtPgmFileRW file(path.string().c_str());
        EXPECT_EQ(file.ReadPgmFile(), 0);
    }
    CQV700txtPgmFileRW missing((dataRoot() / "FILE002P.TXT").string().c_str());
    EXPECT_EQ(missing.ReadPgmFile(), 0);
    // Nothing was read, so there is nothing to write and the call fails.
    EXPECT_EQ(missing.WritePgmFile(), 0);
}

TEST_F(DataRootTest, LongRecordsCountAllTheirFields)
{
    std::string record = "0001";
    for (int i = 0; i < 300; ++i)
        record += ",\"ABC\"";  // 1804 characters: longer than a 1 KiB work area
    const auto path = dataRoot() / "FILE003P.TXT";
    qv700test::writeFile(path, kHeaders + record + "\r\n");
    CQV700txtPgmFileRW file(path.string().c_str());
    ASSERT_EQ(file.ReadPgmFile(), 1);
    // The record number plus 300 values.
    EXPECT_EQ(file.GetFieldCount(), 301u);
    EXPECT_EQ(file.GetRecordCount(), 1);
}

TEST_F(DataRootTest, RecordsAreEditedInPlaceAndWrittenBack)
{
    const auto path = dataRoot() / "FILE007P.TXT";
    const std::string content = kHeaders + records(3, 4);
    qv700test::writeFile(path, content);
    CQV700txtPgmFileRW file(path.string().c_str());
    ASSERT_EQ(file.ReadPgmFile(), 1);
    char* r2 = file.GetRecord(2);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(std::string(r2, 4), "0002");
    // Offset 6 skips four digits, a comma and a quote. Exactly 8 bytes are copied, without a
    // terminating zero, so the closing quote and the record length stay as they are.
    std::memcpy(r2 + 6, "COFFEE  ", 8);
    // Records are numbered from 1; 0 and anything past the last one give a null pointer.
    EXPECT_EQ(file.GetRecord(0), nullptr);
    EXPECT_EQ(file.GetRecord(4), nullptr);
    ASSERT_EQ(file.WritePgmFile(), 1);

    std::string expected = content;
    // Record 2 starts at 45 + 24 = 69 and its text value at 75. The edit made through the pointer
    // must show up there and nowhere else.
    expected.replace(kHeaders.size() + 24 + 6, 8, "COFFEE  ");
    EXPECT_EQ(qv700test::readFile(path), expected);
}

TEST_F(DataRootTest, APathLongerThanTheBufferReadsNothing)
{
    // Cut to the buffer, the path would name this other file.
    const fs::path folder = dataRoot() / std::string(200, 'f');
    fs::create_directories(folder);
    // The name is padded so that folder, separator and name add up to 300 characters.
    const std::string cut = (folder / std::string(300 - (folder.string().size() + 1), 'x')).string();
    ASSERT_EQ(cut.size(), 300u);
    // This decoy has a valid record and sits at the path that remains when the long one is cut to
    // fit the buffer with its terminating zero. Reading it would return 1.
    qv700test::writeFile(cut.substr(0, QV700_PATH_BUF - 1), "\"C\",\"n:P0001:\"\r\n0001,\"A\"\r\n");
    CQV700txtPgmFileRW file(cut.c_str());
    EXPECT_EQ(file.ReadPgmFile(), 0);
}
