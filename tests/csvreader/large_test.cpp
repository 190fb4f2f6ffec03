// Long rows and long files: the file is streamed, so only the row at hand is
// held whatever the size of the file.

#include <unistd.h>

#include <fstream>

#include "support/RowsplitFixture.h"

namespace {

// How far into `path` the process's open descriptor of it has read (the
// kernel's file position), or -1 when no descriptor of it is open.
long long readPosition(const std::filesystem::path& path)
{
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != wanted || ec)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        long long pos = -1;
        while (info >> key)
            if (key == "pos:" && info >> pos)
                return pos;
    }
    return -1;
}

class RowsplitLarge : public csvtest::RowsplitTest {};

TEST_F(RowsplitLarge, OneMegabyteRow)
{
    const std::string field(1 << 20, 'x');
    const csvtest::Result result = readAll(fixture(field + ",\"" + field + "\"\r\n"));
    ASSERT_EQ(result.last, 0) << result.reason;
    ASSERT_EQ(result.rows.size(), 1u);
    ASSERT_EQ(result.rows[0].size(), 2u);
    EXPECT_EQ(result.rows[0][0].text, std::u16string(1 << 20, u'x'));
    EXPECT_EQ(result.rows[0][1].text, std::u16string(1 << 20, u'x'));
}

TEST_F(RowsplitLarge, OneMegabyteRowOfManyColumns)
{
    std::string row;
    const int columns = 200000;
    for (int i = 0; i < columns; ++i)
        row += std::to_string(i % 1000) + ",";
    row += "end";
    const long handle = open(fixture(row));
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Scsv_GetColumnCnt(handle), columns + 1);
    const long size = Scsv_GetLineSize(handle);
    std::vector<char> buffer(static_cast<size_t>(size));
    long used = 0;
    ASSERT_EQ(Scsv_Read(handle, buffer.data(), size, &used), 1);
    const csvtest::Row read = csvtest::walk(buffer.data(), used, columns + 1);
    EXPECT_EQ(read[123456].text, u"456");
    EXPECT_EQ(read.back().text, u"end");
    EXPECT_EQ(Scsv_Read(handle, buffer.data(), size, &used), 0);
    EXPECT_EQ(Scsv_Close(handle), 1);
}

TEST_F(RowsplitLarge, ARowPastTheLimitIsAnError)
{
    // Even a file without a single line end (or with a quote never closed)
    // holds no more than the largest row the buffer size can name.
    const std::string field(SCSV_MAX_LINE_SIZE / 2, 'x');
    const csvtest::Result plain = readAll(fixture("first\n" + field));
    EXPECT_EQ(plain.rows.size(), 1u);
    EXPECT_EQ(plain.error, SCSV_ERR_ROW_TOO_LONG);
    EXPECT_NE(plain.reason.find("line 2"), std::string::npos) << plain.reason;

    const csvtest::Result quoted = readAll(fixture("\"" + field));
    EXPECT_EQ(quoted.error, SCSV_ERR_ROW_TOO_LONG);
}

TEST_F(RowsplitLarge, ManyShortRowsNeedOnlyTheBufferOfOne)
{
    // Far more than the pieces the file is read and decoded in; the row buffer
    // never needs more than the longest row, and the file is read only a
    // bounded distance ahead of the row at hand (never slurped whole).
    const int rows = 400000;
    std::string bytes;
    std::vector<size_t> rowEnds;
    for (int i = 0; i < rows; ++i) {
        bytes += std::to_string(i) + ",\"PLU " + std::to_string(i) + "\",150\r\n";
        rowEnds.push_back(bytes.size());
    }
    const std::filesystem::path path = fixture(bytes);
    const long long kReadAhead = 256 * 1024;
    ASSERT_GT(static_cast<long long>(bytes.size()), 20 * kReadAhead);

    const long handle = open(path);
    ASSERT_GE(handle, 0);
    void* heap = Scsv_HeapCreate();
    Scsv_Buffer buffer = {nullptr, 0};
    long count = 0, largest = 0;
    std::u16string last;
    for (;;) {
        const long size = Scsv_GetLineSize(handle);
        ASSERT_GE(size, 0);
        largest = std::max(largest, size);
        ASSERT_EQ(nAllocBuffer(heap, &buffer, static_cast<unsigned long>(size)), 1);
        long used = 0;
        const long read = Scsv_Read(handle, buffer.pBuffer, static_cast<long>(buffer.nSize), &used);
        ASSERT_GE(read, 0);
        if (read == 0)
            break;
        ++count;
        if (count % 1000 == 1 || count == rows) {
            const long long position = readPosition(path);
            ASSERT_GE(position, 0) << "the reader holds the file open";
            ASSERT_LE(position - static_cast<long long>(rowEnds[count - 1]), kReadAhead) << "row " << count;
        }
        if (count == rows)
            last = csvtest::walk(buffer.pBuffer, used, 3)[1].text;
    }
    EXPECT_EQ(count, rows);
    EXPECT_EQ(last, u"PLU 399999");
    EXPECT_EQ(buffer.nSize, static_cast<unsigned long>(largest));
    EXPECT_LT(largest, 100);
    EXPECT_EQ(Scsv_Close(handle), 1);
    EXPECT_EQ(Scsv_HeapDestroy(heap), 1);
}

}  // namespace
