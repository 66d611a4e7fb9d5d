// Reserved and committed memory on real virtual memory. DosAllocMem reserves
// address space with no access (mmap PROT_NONE) and commits it with mprotect;
// DosSetMem commits or decommits whole pages, a decommitted page giving its
// contents back to the system (madvise MADV_DONTNEED) so that it reads as
// zeros once committed again. munmap needs the length of a block while
// DosFreeMem is given only its address, so every block is kept in a table.
//
// Committed pages read as zeros until written, as on the host, and callers
// may rely on it. Every page a program touches is cleared first, and where
// the virtual machine has handed the memory back to its host since it was
// last used, the host must supply it again: a first touch costs about the
// same for every byte whatever the page size, so what matters is touching
// no byte that is not used. A huge page is cleared whole however little of
// it a caller writes, so blocks are advised against huge pages (also where
// the system would otherwise place them everywhere), and only a range that
// a caller populates, and so writes whole, gets them, over the whole huge
// pages it covers; a block of at least a huge page starts on a huge-page
// boundary so that they line up. PAG_POPULATE brings the range in with one
// call, which costs a fraction of a fault per page.
#include "host/base/base.h"
#include "host/base/memoryblocks.h"
#include "host/base/syscalls.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

struct Block {
    uintptr_t base; // first byte, page aligned
    size_t size;    // whole pages
    int access;     // PROT_* a commit with PAG_DEFAULT gives
};

// The program holds about a dozen blocks at once; the table leaves room for
// far more and refuses an allocation, rather than losing a block, when full.
constexpr size_t maxBlocks = 1024;
constexpr ULONG accessFlags = PAG_READ | PAG_WRITE | PAG_EXECUTE;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif

Block blocks[maxBlocks];
size_t blockCount = 0;
std::mutex blockLock;

// PAG_WRITE implies read access, as on the host: there is no write-only page.
int protectionOf(ULONG flag) {
    int prot = PROT_NONE;
    if (flag & (PAG_READ | PAG_WRITE))
        prot |= PROT_READ;
    if (flag & PAG_WRITE)
        prot |= PROT_WRITE;
    if (flag & PAG_EXECUTE)
        prot |= PROT_EXEC;
    return prot;
}

size_t roundToPages(size_t bytes) {
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

// The block holding [address, address + length); blockLock must be held.
Block* findBlock(uintptr_t address, size_t length) {
    for (size_t i = 0; i < blockCount; i++) {
        Block& block = blocks[i];
        if (address >= block.base && address - block.base <= block.size &&
            length <= block.size - (address - block.base))
            return &block;
    }
    return nullptr;
}

// Address space for size bytes, with no access and no huge pages; a block
// of a huge page or more is placed on a huge-page boundary by reserving more
// and giving back what lies before and after it.
void* reserve(size_t size) {
    constexpr int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    void* block = MAP_FAILED;
    if (size < hugePageSize) {
        block = sysMmap(nullptr, size, PROT_NONE, flags, -1, 0);
    } else {
        void* wide = sysMmap(nullptr, size + hugePageSize, PROT_NONE, flags, -1, 0);
        if (wide == MAP_FAILED)
            return wide;
        uintptr_t start = reinterpret_cast<uintptr_t>(wide);
        uintptr_t aligned = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
        if (aligned > start)
            sysMunmap(wide, aligned - start);
        sysMunmap(reinterpret_cast<void*>(aligned + size), start + hugePageSize - aligned);
        block = reinterpret_cast<void*>(aligned);
    }
    if (block != MAP_FAILED) {
        sysMadvise(block, size, MADV_NOHUGEPAGE);
        // A child of the program (the session bus's look-up forks one) runs
        // another program at once: copying the blocks' page tables into it
        // would only lengthen the fork, which holds the memory map's lock.
        sysMadvise(block, size, MADV_DONTFORK);
    }
    return block;
}

// Brings in the pages of [start, start + length) for writing, on huge pages
// where whole ones fit. Only a way to be faster: where the system cannot,
// the pages still come in when they are first written.
void populate(uintptr_t start, size_t length) {
    uintptr_t hugeStart = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
    uintptr_t hugeEnd = (start + length) / hugePageSize * hugePageSize;
    if (hugeEnd > hugeStart)
        sysMadvise(reinterpret_cast<void*>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE);
    sysMadvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
}

APIRET allocate(PVOID* ppb, ULONG cb, ULONG flag, ULONG allowed) {
    if (!ppb || cb == 0 || (flag & ~allowed) || !(flag & accessFlags))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> hold(blockLock);
    if (blockCount == maxBlocks)
        return ERROR_NOT_ENOUGH_MEMORY;
    size_t size = roundToPages(cb);
    void* base = reserve(size);
    if (base == MAP_FAILED)
        return errno;
    int access = protectionOf(flag);
    if ((flag & PAG_COMMIT) && sysMprotect(base, size, access) != 0) {
        APIRET rc = errno;
        sysMunmap(base, size);
        return rc;
    }
    blocks[blockCount++] = {reinterpret_cast<uintptr_t>(base), size, access};
    *ppb = base;
    return NO_ERROR;
}

} // namespace

bool hostBlockHolds(const void* p, size_t length) {
    std::lock_guard<std::mutex> hold(blockLock);
    return findBlock(reinterpret_cast<uintptr_t>(p), length) != nullptr;
}

APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG flag) {
    return allocate(ppb, cb, flag, accessFlags | PAG_COMMIT);
}

APIRET DosAllocSharedMem(PVOID* ppb, PCSZ pszName, ULONG cb, ULONG flag) {
    // Named blocks exist to be found by other processes, which never happens.
    if (pszName)
        return ERROR_INVALID_PARAMETER;
    return allocate(ppb, cb, flag, accessFlags | PAG_COMMIT | OBJ_GIVEABLE);
}

APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
    ULONG action = flag & (PAG_COMMIT | PAG_DECOMMIT);
    if (cb == 0 || (action != PAG_COMMIT && action != PAG_DECOMMIT) ||
        (flag & ~(accessFlags | PAG_DEFAULT | PAG_COMMIT | PAG_DECOMMIT | PAG_POPULATE)) ||
        (action == PAG_DECOMMIT && (flag & PAG_POPULATE)))
        return ERROR_INVALID_PARAMETER;
    // Every page the range touches is affected.
    uintptr_t first = reinterpret_cast<uintptr_t>(pb) / pageSize * pageSize;
    size_t length = roundToPages(reinterpret_cast<uintptr_t>(pb) - first + cb);
    std::unique_lock<std::mutex> hold(blockLock);
    Block* block = findBlock(first, length);
    if (!block)
        return ERROR_INVALID_ADDRESS;
    void* start = reinterpret_cast<void*>(first);
    if (action == PAG_COMMIT) {
        int access = (flag & accessFlags) ? protectionOf(flag) : block->access;
        if (sysMprotect(start, length, access) != 0)
            return errno;
        // Populated without the lock, which guards only the table: two
        // threads bringing in parts of their arrays clear pages side by side.
        hold.unlock();
        if ((flag & PAG_POPULATE) && (access & PROT_WRITE))
            populate(first, length);
        return NO_ERROR;
    }
    if (sysMadvise(start, length, MADV_DONTNEED) != 0)
        return errno;
    return sysMprotect(start, length, PROT_NONE) == 0 ? NO_ERROR : errno;
}

APIRET DosFreeMem(PVOID pb) {
    std::lock_guard<std::mutex> hold(blockLock);
    uintptr_t base = reinterpret_cast<uintptr_t>(pb);
    for (size_t i = 0; i < blockCount; i++) {
        if (blocks[i].base != base)
            continue;
        if (sysMunmap(pb, blocks[i].size) != 0)
            return errno;
        blocks[i] = blocks[--blockCount];
        return NO_ERROR;
    }
    return ERROR_INVALID_ADDRESS;
}
