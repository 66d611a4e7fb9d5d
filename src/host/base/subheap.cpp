// A small first-fit heap inside one reserved block, for path-sized buffers.
// Free space is a list of extents kept in address order; each free extent
// begins with a FreeExtent record, which is why sizes are rounded up to 8
// bytes. Handed-out blocks carry no header: the caller names the size again
// when it gives a block back, so a heap of n bytes holds n bytes of blocks.
// With DOSSUB_SPARSE_OBJ the pages under a block, or under a free extent's
// record, are committed when they are first needed.
#include "host/base/base.h"
#include "host/base/memoryblocks.h"

#include <cstdint>
#include <mutex>

namespace {

constexpr ULONG granule = 8;          // every size and offset is a multiple
constexpr ULONG noExtent = 0xFFFFFFFFu; // end of the free list

struct FreeExtent {
    ULONG size; // bytes in this extent, this record included
    ULONG next; // offset of the next free extent, or noExtent
};
static_assert(sizeof(FreeExtent) == granule);

struct SubHeap {
    char* base;      // the heap's first byte; null for an unused slot
    ULONG size;      // bytes under the heap's control
    ULONG firstFree; // offset of the lowest free extent, or noExtent
    bool sparse;     // pages are committed here as they are used
};

// The program runs two heaps (paths and fonts); tests a few more.
constexpr int maxHeaps = 16;
SubHeap heaps[maxHeaps];
std::mutex heapLock;

SubHeap* findHeap(PVOID base) {
    for (SubHeap& heap : heaps) {
        if (heap.base && heap.base == base)
            return &heap;
    }
    return nullptr;
}

FreeExtent* extentAt(SubHeap* heap, ULONG offset) {
    return reinterpret_cast<FreeExtent*>(heap->base + offset);
}

// Commits the pages under [offset, offset + length) of a sparse heap.
APIRET commit(SubHeap* heap, ULONG offset, ULONG length) {
    if (!heap->sparse)
        return NO_ERROR;
    return DosSetMem(heap->base + offset, length, PAG_COMMIT | PAG_DEFAULT);
}

// Sizes round up to the granule; 0 means the size is unusable.
ULONG roundSize(ULONG cb) {
    if (cb == 0 || cb > noExtent - granule)
        return 0;
    return (cb + granule - 1) / granule * granule;
}

} // namespace

APIRET DosSubSetMem(PVOID pbBase, ULONG flag, ULONG cb) {
    // Only a new heap can be set up: attaching to or growing one is not needed.
    if (flag != DOSSUB_INIT && flag != (DOSSUB_INIT | DOSSUB_SPARSE_OBJ))
        return ERROR_INVALID_PARAMETER;
    ULONG size = cb / granule * granule;
    if (!pbBase || size == 0 || reinterpret_cast<uintptr_t>(pbBase) % granule != 0)
        return ERROR_INVALID_PARAMETER;
    if (!hostBlockHolds(pbBase, size))
        return ERROR_INVALID_ADDRESS;
    std::lock_guard<std::mutex> hold(heapLock);
    SubHeap* heap = findHeap(pbBase);
    for (int i = 0; !heap && i < maxHeaps; i++) {
        if (!heaps[i].base)
            heap = &heaps[i];
    }
    if (!heap)
        return ERROR_NOT_ENOUGH_MEMORY;
    SubHeap candidate = {static_cast<char*>(pbBase), size, 0, (flag & DOSSUB_SPARSE_OBJ) != 0};
    if (APIRET rc = commit(&candidate, 0, granule))
        return rc;
    *extentAt(&candidate, 0) = {size, noExtent};
    *heap = candidate;
    return NO_ERROR;
}

APIRET DosSubAllocMem(PVOID pbBase, PVOID* ppb, ULONG cb) {
    ULONG need = roundSize(cb);
    if (!ppb || need == 0)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> hold(heapLock);
    SubHeap* heap = findHeap(pbBase);
    if (!heap)
        return ERROR_INVALID_ADDRESS;
    ULONG* link = &heap->firstFree;
    while (*link != noExtent) {
        ULONG offset = *link;
        FreeExtent* extent = extentAt(heap, offset);
        if (extent->size < need) {
            link = &extent->next;
            continue;
        }
        // Commit first, so that a failure leaves the heap as it was. The rest
        // of a split extent needs its record's page committed too.
        bool split = extent->size > need;
        if (APIRET rc = commit(heap, offset, split ? need + granule : need))
            return rc;
        if (split) {
            *extentAt(heap, offset + need) = {extent->size - need, extent->next};
            *link = offset + need;
        } else {
            *link = extent->next;
        }
        *ppb = heap->base + offset;
        return NO_ERROR;
    }
    return ERROR_DOSSUB_NOMEM;
}

APIRET DosSubFreeMem(PVOID pbBase, PVOID pb, ULONG cb) {
    ULONG length = roundSize(cb);
    if (length == 0)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> hold(heapLock);
    SubHeap* heap = findHeap(pbBase);
    if (!heap)
        return ERROR_INVALID_ADDRESS;
    // The block must lie wholly inside the heap, on a granule boundary.
    uintptr_t address = reinterpret_cast<uintptr_t>(pb);
    uintptr_t base = reinterpret_cast<uintptr_t>(heap->base);
    if (address < base || address - base >= heap->size || (address - base) % granule != 0 ||
        length > heap->size - (address - base))
        return ERROR_INVALID_ADDRESS;
    ULONG offset = static_cast<ULONG>(address - base);

    // Find the free neighbours; a block that overlaps free space was never
    // handed out as named, or has been given back already.
    ULONG previous = noExtent;
    ULONG next = heap->firstFree;
    while (next != noExtent && next < offset) {
        previous = next;
        next = extentAt(heap, next)->next;
    }
    if ((previous != noExtent && previous + extentAt(heap, previous)->size > offset) ||
        (next != noExtent && offset + length > next))
        return ERROR_DOSSUB_OVERLAP;

    // Join the block to the free extents that touch it on either side.
    if (next != noExtent && offset + length == next) {
        FreeExtent* following = extentAt(heap, next);
        length += following->size;
        next = following->next;
    }
    if (previous != noExtent && previous + extentAt(heap, previous)->size == offset) {
        FreeExtent* preceding = extentAt(heap, previous);
        preceding->size += length;
        preceding->next = next;
        return NO_ERROR;
    }
    *extentAt(heap, offset) = {length, next};
    if (previous == noExtent)
        heap->firstFree = offset;
    else
        extentAt(heap, previous)->next = offset;
    return NO_ERROR;
}

APIRET DosSubUnsetMem(PVOID pbBase) {
    std::lock_guard<std::mutex> hold(heapLock);
    SubHeap* heap = findHeap(pbBase);
    if (!heap)
        return ERROR_INVALID_ADDRESS;
    heap->base = nullptr;
    return NO_ERROR;
}
