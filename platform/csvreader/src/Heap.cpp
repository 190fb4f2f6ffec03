// Private heaps for row buffers. On Windows they are the system's heaps, so a
// caller may as well pass its own HeapCreate handle; elsewhere a heap is a set
// of blocks that goes with the heap.

#include <cstdlib>

#include "Errors.h"
#include "csvreader/Rowsplit.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <mutex>
#include <set>
#endif

using rowsplit::clearError;
using rowsplit::setError;

namespace {

// Records the argument error and returns the -1 that the callers pass straight on. It also answers
// for a null buffer and for a block the heap does not own.
long badHeap()
{
    setError(SCSV_ERR_ARGUMENT, "not a heap of this reader");
    return -1;
}

long noMemory()
{
    setError(SCSV_ERR_MEMORY, "not enough memory for the buffer");
    return -1;
}

#if !defined(_WIN32)
// Owns every block listed in it: destroying the heap frees whatever is still in the set.
struct Heap {
    std::set<void*> blocks;
};

// Live heaps, so that a stale or foreign heap pointer is refused instead of
// being followed.
std::mutex g_lock;
// Read or change the set only with g_lock held; this function does not take the lock itself.
std::set<Heap*>& liveHeaps()
{
    static std::set<Heap*> heaps;
    return heaps;
}

// The pointer is only compared with the live ones, not followed, so a destroyed heap's address can
// be passed in. The caller must hold g_lock, and keep it for as long as it uses the result.
Heap* lookUp(void* heap)
{
    auto& heaps = liveHeaps();
    auto it = heaps.find(static_cast<Heap*>(heap));
    return it == heaps.end() ? nullptr : *it;
}
#endif

}  // namespace

extern "C" {

#if defined(_WIN32)

void* Scsv_HeapCreate(void)
{
    clearError();
    // Options of 0 keep the heap's own locking on, and a maximum size of 0 lets it grow.
    HANDLE heap = HeapCreate(0, 0, 0);
    if (!heap)
        noMemory();
    return heap;
}

long Scsv_HeapDestroy(void* heap)
{
    clearError();
    return heap && HeapDestroy(static_cast<HANDLE>(heap)) ? 1 : badHeap();
}

long nAllocBuffer(void* heap, Scsv_Buffer* buffer, unsigned long size)
{
    clearError();
    if (!heap || !buffer)
        return badHeap();
    // A buffer that is already large enough keeps its block and its recorded size: asking for 40
    // bytes of a 100-byte buffer leaves nSize at 100.
    if (buffer->pBuffer && buffer->nSize >= size)
        return 1;
    // A request for 0 bytes still gets a real block, so pBuffer is not null after success, while
    // nSize records 0.
    const SIZE_T bytes = size ? size : 1;
    void* block = buffer->pBuffer ? HeapReAlloc(static_cast<HANDLE>(heap), 0, buffer->pBuffer, bytes)
                                  : HeapAlloc(static_cast<HANDLE>(heap), 0, bytes);
    // When HeapReAlloc fails the old block stays valid, and since the buffer is updated only
    // below, the caller still holds its old data.
    if (!block)
        return noMemory();
    buffer->pBuffer = static_cast<char*>(block);
    buffer->nSize = size;
    return 1;
}

long Scsv_FreeBuffer(void* heap, Scsv_Buffer* buffer)
{
    clearError();
    if (!heap || !buffer)
        return badHeap();
    if (buffer->pBuffer && !HeapFree(static_cast<HANDLE>(heap), 0, buffer->pBuffer))
        return badHeap();
    buffer->pBuffer = nullptr;
    buffer->nSize = 0;
    return 1;
}

#else

void* Scsv_HeapCreate(void)
{
    clearError();
    Heap* heap = new (std::nothrow) Heap;
    if (!heap) {
        noMemory();
        return nullptr;
    }
    std::lock_guard guard(g_lock);
    try {
        liveHeaps().insert(heap);
    } catch (...) {
        delete heap;
        noMemory();
        return nullptr;
    }
    return heap;
}

// Frees the blocks along with the heap. Buffers that still point into it are not reset, so their
// pBuffer must not be used afterwards.
long Scsv_HeapDestroy(void* heap)
{
    clearError();
    std::lock_guard guard(g_lock);
    Heap* h = lookUp(heap);
    if (!h)
        return badHeap();
    for (void* block : h->blocks)
        std::free(block);
    liveHeaps().erase(h);
    delete h;
    return 1;
}

long nAllocBuffer(void* heap, Scsv_Buffer* buffer, unsigned long size)
{
    clearError();
    std::lock_guard guard(g_lock);
    Heap* h = lookUp(heap);
    if (!h || !buffer)
        return badHeap();
    // realloc may only be given a block that came from this heap, so a pointer from elsewhere is
    // refused before the size is even looked at.
    if (buffer->pBuffer && !h->blocks.count(buffer->pBuffer))
        return badHeap();
    if (buffer->pBuffer && buffer->nSize >= size)
        return 1;
    if (buffer->pBuffer) {
        // The node of the old block takes the new address, so keeping track
        // allocates nothing and cannot fail after the block has moved.
        auto node = h->blocks.extract(buffer->pBuffer);
        // The size is at least 1 here, because a request no larger than nSize has already
        // returned.
        void* block = std::realloc(buffer->pBuffer, size);
        // If realloc fails the old block lives on, so its address goes back into the set and the
        // buffer stays as it was.
        node.value() = block ? block : buffer->pBuffer;
        h->blocks.insert(std::move(node));
        if (!block)
            return noMemory();
        buffer->pBuffer = static_cast<char*>(block);
    } else {
        void* block = std::malloc(size ? size : 1);
        if (!block)
            return noMemory();
        // A block that cannot be recorded would not be freed with the heap, so it is given back at
        // once.
        try {
            h->blocks.insert(block);
        } catch (...) {
            std::free(block);
            return noMemory();
        }
        buffer->pBuffer = static_cast<char*>(block);
    }
    buffer->nSize = size;
    return 1;
}

long Scsv_FreeBuffer(void* heap, Scsv_Buffer* buffer)
{
    clearError();
    std::lock_guard guard(g_lock);
    Heap* h = lookUp(heap);
    if (!h || !buffer)
        return badHeap();
    if (buffer->pBuffer) {
        // Erasing doubles as the ownership test: the count is 0 for a block of another heap, and
        // nothing is freed then.
        if (!h->blocks.erase(buffer->pBuffer))
            return badHeap();
        std::free(buffer->pBuffer);
    }
    // Clearing the pointer makes a second call on the same buffer harmless: it finds nothing to
    // free and returns 1.
    buffer->pBuffer = nullptr;
    buffer->nSize = 0;
    return 1;
}

#endif

}  // extern "C"
