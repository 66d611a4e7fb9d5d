// The small heap for path-sized buffers: one block reserved at start-up and
// sub-allocated, its pages committed as blocks are handed out.
#include "shell/smallheap.h"

#include "shell/problem.h"

#include <cstdio>

PVOID smallHeap;

namespace {

// Room for eight path buffers of PATH_MAX at once (the two paths, a
// temporary one and the Open Files dialog's three, with room to spare) and
// a page for the sub-allocator's own bookkeeping.
constexpr ULONG smallHeapSize = 9 * 4096;

} // namespace

BOOL createSmallHeap()
{
    if (DosAllocMem(&smallHeap, smallHeapSize, PAG_WRITE) != NO_ERROR)
        return FALSE;
    DosSubSetMem(smallHeap, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, smallHeapSize);
    return TRUE;
}

void* smallAlloc(ULONG size)
{
    PVOID block = nullptr;
    const APIRET rc = DosSubAllocMem(smallHeap, &block, size);
    if (rc == NO_ERROR)
        return block;
    // Not messageBuffer: a comparison may own it while this runs.
    char text[64];
    std::snprintf(text, sizeof text, "can't allocate %u bytes rc=%u", unsigned(size), unsigned(rc));
    showProblem(text);
    return nullptr;
}

void smallFree(void* block, ULONG size)
{
    DosSubFreeMem(smallHeap, block, size);
}
