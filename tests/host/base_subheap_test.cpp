// The sub-allocated heap: first fit, joining of freed neighbours, running
// out, refusing blocks it never handed out, and committing sparse pages.
#include "base_testing.h"
#include "host/base/base.h"

#include <cerrno>
#include <cstring>

namespace {

// A sparse heap over a reservation of the given size, as start-up sets up
// the small heap.
class SubHeapTest : public BaseTest {
protected:
    // Reserves the range without committing it (no PAG_COMMIT), so the sparse heap has to commit
    // pages itself. heapSize is set last, once both calls have succeeded.
    void makeHeap(ULONG size) {
        ASSERT_EQ(DosAllocMem(&base, size, PAG_WRITE), NO_ERROR);
        ASSERT_EQ(DosSubSetMem(base, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, size), NO_ERROR);
        heapSize = size;
    }
    // A test that never called makeHeap leaves base null and has nothing to release. The heap is
    // unset before the memory under it is freed; the result of the unset goes unchecked because a
    // test may already have unset the heap itself.
    void TearDown() override {
        BaseTest::TearDown();
        if (base) {
            DosSubUnsetMem(base);
            DosFreeMem(base);
        }
    }
    // Returns char* so that tests can compare positions in bytes. A failure is recorded but does
    // not stop the test.
    char* take(ULONG cb) {
        PVOID block = nullptr;
        EXPECT_EQ(DosSubAllocMem(base, &block, cb), NO_ERROR) << "taking " << cb;
        return static_cast<char*>(block);
    }
    PVOID base = nullptr;
    ULONG heapSize = 0;
};

TEST_F(SubHeapTest, BlocksComeFromTheLowestHoleThatFits) {
    makeHeap(pageSize);
    char* a = take(64);
    char* b = take(32);
    char* c = take(64);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a, static_cast<char*>(base));
    EXPECT_EQ(b, a + 64);
    EXPECT_EQ(c, b + 32);

    // Leaves a hole of 32 bytes at offset 64, between a and c. 48 bytes do not fit and go behind
    // c, at offset 160; 24 fit and leave 8 at offset 88, which the last request fills exactly.
    ASSERT_EQ(DosSubFreeMem(base, b, 32), NO_ERROR);
    EXPECT_EQ(take(48), c + 64) << "a block larger than the hole went into it";
    EXPECT_EQ(take(24), b) << "the hole was not reused first";
    EXPECT_EQ(take(8), b + 24) << "the hole's rest was lost";
}

TEST_F(SubHeapTest, SizesRoundUpToEightBytes) {
    makeHeap(pageSize);
    // The sizes 1, 9 and 1 take up 8, 16 and 8 bytes, so the blocks start at offsets 0, 8 and 24.
    char* a = take(1);
    char* b = take(9);
    char* c = take(1);
    EXPECT_EQ(b, a + 8);
    EXPECT_EQ(c, b + 16);
    // Freeing names the size that was asked for, not the rounded one.
    EXPECT_EQ(DosSubFreeMem(base, b, 9), NO_ERROR);
    // Fits only if freeing 9 bytes gave back all 16.
    EXPECT_EQ(take(16), b);
}

TEST_F(SubHeapTest, FreedNeighboursJoinIntoOneHole) {
    // The heap keeps no header inside the block: five path buffers of a page
    // each fit a heap of five pages exactly.
    makeHeap(5 * pageSize);
    char* parts[5];
    for (char*& part : parts) {
        part = take(pageSize);
        ASSERT_NE(part, nullptr);
        // Writes every byte, so that a heap record kept inside a handed-out block would be
        // overwritten and the frees below would go wrong.
        std::memset(part, 0x33, pageSize);
    }
    PVOID none = nullptr;
    EXPECT_EQ(DosSubAllocMem(base, &none, 8), ERROR_DOSSUB_NOMEM);

    // Free in an order that joins on the left, on the right and on both sides.
    for (int i : {1, 3, 2, 0, 4})
        ASSERT_EQ(DosSubFreeMem(base, parts[i], pageSize), NO_ERROR) << "part " << i;
    // Parts 1 and 3 are freed alone, 2 joins both, 0 joins on its right and 4 on its left. Only a
    // single hole of all five pages can satisfy this request.
    EXPECT_EQ(take(5 * pageSize), base) << "the freed parts did not join up";
}

TEST_F(SubHeapTest, ExhaustionIsAnErrorAndLeavesTheHeapUsable) {
    makeHeap(pageSize);
    PVOID block = nullptr;
    EXPECT_EQ(DosSubAllocMem(base, &block, pageSize + 1), ERROR_DOSSUB_NOMEM);
    // Leaves exactly 64 bytes: 72 are refused, and the 64 taken next show that the refusal cost
    // nothing.
    char* all = take(pageSize - 64);
    EXPECT_EQ(DosSubAllocMem(base, &block, 72), ERROR_DOSSUB_NOMEM);
    EXPECT_NE(take(64), nullptr);
    // The heap is full by now, yet size 0 is reported as a bad parameter and not as lack of
    // memory.
    EXPECT_EQ(DosSubAllocMem(base, &block, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSubFreeMem(base, all, pageSize - 64), NO_ERROR);
}

TEST_F(SubHeapTest, BlocksItNeverHandedOutAreRefused) {
    makeHeap(2 * pageSize);
    char* a = take(64);
    char* b = take(64);
    int local = 0;
    struct Case {
        const char* what;
        PVOID block;
        ULONG size;
        APIRET expected;
    } cases[] = {
        {"outside the heap", &local, 8, ERROR_INVALID_ADDRESS},
        {"just past the heap's end", static_cast<char*>(base) + heapSize, 8, ERROR_INVALID_ADDRESS},
        {"running past the heap's end", static_cast<char*>(base) + heapSize - 8, 16,
         ERROR_INVALID_ADDRESS},
        {"not on an 8-byte boundary", a + 4, 8, ERROR_INVALID_ADDRESS},
        {"in free space", b + 64, 8, ERROR_DOSSUB_OVERLAP},
        {"overlapping free space", b, 72, ERROR_DOSSUB_OVERLAP},
        {"of size 0", a, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosSubFreeMem(base, c.block, c.size), c.expected) << c.what;

    ASSERT_EQ(DosSubFreeMem(base, a, 64), NO_ERROR);
    EXPECT_EQ(DosSubFreeMem(base, a, 64), ERROR_DOSSUB_OVERLAP) << "freed twice";
    EXPECT_EQ(DosSubFreeMem(&local, b, 64), ERROR_INVALID_ADDRESS) << "not a heap";
    // The hole at offset 0 has only 64 bytes and b still holds 64 to 128, so 128 bytes must land
    // behind b. Had a refused call freed b, the block would start at base instead.
    EXPECT_EQ(take(128), static_cast<char*>(base) + 128) << "a refused free changed the heap";
}

TEST_F(SubHeapTest, SparsePagesAreCommittedAsBlocksReachThem) {
    makeHeap(4 * pageSize);
    char* low = take(pageSize - 8);
    // This block straddles pages 0 and 1, and the rest's record starts page 2.
    char* straddling = take(pageSize + 8);
    // The fills touch every page of the heap; a page left uncommitted would fault here.
    std::memset(low, 1, pageSize - 8);
    std::memset(straddling, 2, pageSize + 8);
    char* last = take(2 * pageSize);
    ASSERT_EQ(last, static_cast<char*>(base) + 2 * pageSize);
    std::memset(last, 3, 2 * pageSize);
    EXPECT_EQ(low[0] + straddling[pageSize + 7] + last[2 * pageSize - 1], 6);
}

// Sets errno as the real call would, since the allocation is expected to return that value as its
// error code.
int failingMprotect(void*, size_t, int) {
    errno = ENOMEM;
    return -1;
}

TEST_F(SubHeapTest, FailedCommitLeavesTheHeapAsItWas) {
    makeHeap(2 * pageSize);
    char* first = take(16);
    ASSERT_TRUE(hostSetSyscall("mprotect", failingMprotect));
    PVOID block = nullptr;
    // The block would run from offset 16 to 16 bytes into page 1, so page 1 has to be committed
    // first, and that fails.
    EXPECT_EQ(DosSubAllocMem(base, &block, pageSize), APIRET(ENOMEM));
    hostResetSyscalls();
    // The same request now succeeds at the same place, which shows that the failed one took no
    // space. The real mprotect must be back before this.
    EXPECT_EQ(take(pageSize), first + 16);
}

TEST_F(SubHeapTest, HeapMustLieInAReservedBlock) {
    // Stack memory, which did not come from DosAllocMem.
    int local[16];
    EXPECT_EQ(DosSubSetMem(local, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, sizeof local),
              ERROR_INVALID_ADDRESS);
    makeHeap(pageSize);
    EXPECT_EQ(DosSubSetMem(base, DOSSUB_INIT, 2 * pageSize), ERROR_INVALID_ADDRESS)
        << "a heap larger than its block";
    EXPECT_EQ(DosSubSetMem(base, DOSSUB_GROW, pageSize), ERROR_INVALID_PARAMETER);
    // Succeeds only if the two refused DosSubSetMem calls left the existing heap in place.
    ASSERT_EQ(DosSubUnsetMem(base), NO_ERROR);
    PVOID block = nullptr;
    EXPECT_EQ(DosSubAllocMem(base, &block, 8), ERROR_INVALID_ADDRESS) << "after unset";
    EXPECT_EQ(DosSubUnsetMem(base), ERROR_INVALID_ADDRESS);
}

} // namespace
