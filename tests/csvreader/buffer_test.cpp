// The row buffer in the reader's private heap.

#include "support/RowsplitFixture.h"

namespace {

// One buffer goes through its whole life: first allocation, a smaller request, growth, release and
// reuse.
TEST(RowsplitBuffer, GrowsKeepsItsContentsAndNeverShrinks)
{
    void* heap = Scsv_HeapCreate();
    ASSERT_NE(heap, nullptr);
    Scsv_Buffer buffer = {nullptr, 0};
    ASSERT_EQ(nAllocBuffer(heap, &buffer, 16), 1);
    ASSERT_NE(buffer.pBuffer, nullptr);
    EXPECT_EQ(buffer.nSize, 16u);
    std::memcpy(buffer.pBuffer, "0123456789abcdef", 16);

    char* before = buffer.pBuffer;
    // A request for 8 bytes when 16 are held succeeds without moving or cutting the block.
    EXPECT_EQ(nAllocBuffer(heap, &buffer, 8), 1);
    EXPECT_EQ(buffer.pBuffer, before);
    EXPECT_EQ(buffer.nSize, 16u);

    // Growth may move the block, so the old pointer is not used from here on; only the first 16
    // bytes have known contents to compare.
    ASSERT_EQ(nAllocBuffer(heap, &buffer, 1 << 20), 1);
    EXPECT_EQ(buffer.nSize, 1u << 20);
    EXPECT_EQ(std::memcmp(buffer.pBuffer, "0123456789abcdef", 16), 0);
    buffer.pBuffer[(1 << 20) - 1] = 'z';  // all of it is there

    EXPECT_EQ(Scsv_FreeBuffer(heap, &buffer), 1);
    EXPECT_EQ(buffer.pBuffer, nullptr);
    EXPECT_EQ(buffer.nSize, 0u);
    // The release left a null pointer and size 0, the same state as at the start, so the buffer
    // can be allocated again.
    EXPECT_EQ(nAllocBuffer(heap, &buffer, 0), 1);  // a size of 0 is a valid request
    EXPECT_EQ(Scsv_HeapDestroy(heap), 1);          // and the heap frees what is left
}

TEST(RowsplitBuffer, RefusesWhatIsNotItsOwn)
{
    void* heap = Scsv_HeapCreate();
    void* other = Scsv_HeapCreate();
    Scsv_Buffer buffer = {nullptr, 0};
    ASSERT_EQ(nAllocBuffer(heap, &buffer, 32), 1);
    // Copies the pointer and size, not the bytes, to show at the end that the refused calls
    // changed neither.
    const Scsv_Buffer kept = buffer;

    EXPECT_EQ(nAllocBuffer(nullptr, &buffer, 64), -1);
    EXPECT_EQ(Scsv_GetLastError(), SCSV_ERR_ARGUMENT);
    EXPECT_EQ(nAllocBuffer(heap, nullptr, 64), -1);
#if !defined(_WIN32)
    // Elsewhere than on Windows a heap knows its blocks.
    EXPECT_EQ(nAllocBuffer(other, &buffer, 64), -1);
    EXPECT_EQ(Scsv_FreeBuffer(other, &buffer), -1);
    char local[8];
    // A stack array that no heap handed out; the refusal must leave its pointer as it was.
    Scsv_Buffer foreign = {local, sizeof local};
    EXPECT_EQ(nAllocBuffer(heap, &foreign, 64), -1);
    EXPECT_EQ(foreign.pBuffer, local);
#endif
    EXPECT_EQ(buffer.pBuffer, kept.pBuffer);
    EXPECT_EQ(buffer.nSize, kept.nSize);

    EXPECT_EQ(Scsv_HeapDestroy(other), 1);
    // The block was never released by itself; it goes with its heap, and buffer.pBuffer dangles
    // afterwards.
    EXPECT_EQ(Scsv_HeapDestroy(heap), 1);
#if !defined(_WIN32)
    EXPECT_EQ(Scsv_HeapDestroy(heap), -1);
    EXPECT_EQ(nAllocBuffer(heap, &buffer, 64), -1);
#endif
}

}  // namespace
