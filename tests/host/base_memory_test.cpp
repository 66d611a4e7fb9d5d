// Reserved and committed memory on real pages: what a commit makes usable,
// what a decommit gives back, and that failures leave nothing behind.
#include "base_testing.h"
#include "host/base/base.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using MemoryTest = BaseTest;

TEST_F(MemoryTest, CommittedPagesAreWritableAndDecommittedOnesComeBackZeroed) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4 * pageSize, PAG_READ | PAG_WRITE), NO_ERROR);
    char* bytes = static_cast<char*>(block);

    // Commit a range that starts and ends inside pages: both pages are whole.
    ASSERT_EQ(DosSetMem(bytes + 100, pageSize, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
    std::memset(bytes, 0x5A, 2 * pageSize);

    ASSERT_EQ(DosSetMem(bytes + pageSize, pageSize, PAG_DECOMMIT), NO_ERROR);
    EXPECT_EQ(bytes[0], 0x5A) << "decommit reached a page before its range";
    ASSERT_EQ(DosSetMem(bytes + pageSize, pageSize, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    for (ULONG i = 0; i < pageSize; i++)
        ASSERT_EQ(bytes[pageSize + i], 0) << "byte " << i << " survived the decommit";

    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST_F(MemoryTest, ReservedPagesAreNotAccessibleUntilCommitted) {
    // A forked child has none of the blocks: the child runs the test anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 2 * pageSize, PAG_WRITE), NO_ERROR);
    volatile char* bytes = static_cast<char*>(block);
    EXPECT_DEATH(bytes[pageSize] = 1, "");
    ASSERT_EQ(DosSetMem(block, pageSize, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
    bytes[0] = 1;
    EXPECT_DEATH(bytes[pageSize] = 1, "") << "committing one page committed the next";
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

// A child process, which runs another program at once, is given none of
// the blocks: a fork copies no page of them.
TEST_F(MemoryTest, ForkedChildHasNoneOfTheBlocks) {
    GTEST_FLAG_SET(death_test_style, "fast");
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, pageSize, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    volatile char* bytes = static_cast<char*>(block);
    bytes[0] = 1;
    EXPECT_DEATH(bytes[0] = 2, "");
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST_F(MemoryTest, AllocatedWithCommitAndSharedBlocksAreUsableAtOnce) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 10000, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    std::memset(block, 1, 10000);
    // The block covers whole pages, so DosSetMem may name its last page.
    EXPECT_EQ(DosSetMem(static_cast<char*>(block) + 2 * pageSize, 1, PAG_DECOMMIT), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);

    PVOID shared = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&shared, nullptr, 100, OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE),
              NO_ERROR);
    std::memset(shared, 2, 100);
    EXPECT_EQ(DosFreeMem(shared), NO_ERROR);
}

TEST_F(MemoryTest, BadRequestsFailCleanly) {
    PVOID block = nullptr;
    EXPECT_EQ(DosAllocMem(&block, 0, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocMem(&block, pageSize, PAG_COMMIT), ERROR_INVALID_PARAMETER)
        << "a block with no access at all";
    EXPECT_EQ(DosAllocSharedMem(&block, "named", pageSize, PAG_COMMIT | PAG_WRITE),
              ERROR_INVALID_PARAMETER);

    ASSERT_EQ(DosAllocMem(&block, 2 * pageSize, PAG_WRITE), NO_ERROR);
    char* bytes = static_cast<char*>(block);
    EXPECT_EQ(DosSetMem(bytes + pageSize, pageSize + 1, PAG_COMMIT | PAG_DEFAULT),
              ERROR_INVALID_ADDRESS) << "a range running past the block's end";
    EXPECT_EQ(DosSetMem(bytes, pageSize, PAG_COMMIT | PAG_DECOMMIT), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSetMem(bytes, 0, PAG_COMMIT | PAG_DEFAULT), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(DosFreeMem(bytes + pageSize), ERROR_INVALID_ADDRESS) << "not a block's start";
    ASSERT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS) << "released twice";
    EXPECT_EQ(DosSetMem(bytes, pageSize, PAG_COMMIT | PAG_DEFAULT), ERROR_INVALID_ADDRESS)
        << "a released block";
    int local = 0;
    EXPECT_EQ(DosFreeMem(&local), ERROR_INVALID_ADDRESS);
}

// Whether each of count pages from p is in memory.
std::vector<bool> residentPages(const void* p, size_t count) {
    std::vector<unsigned char> state(count);
    EXPECT_EQ(mincore(const_cast<void*>(p), count * pageSize, state.data()), 0);
    std::vector<bool> resident;
    for (unsigned char s : state)
        resident.push_back((s & 1) != 0);
    return resident;
}

int refusingMadvise(void*, size_t, int) {
    errno = EINVAL;
    return -1;
}

TEST_F(MemoryTest, PopulatedPagesAreInMemoryAtOnceAndReadAsZeros) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4 * pageSize, PAG_WRITE), NO_ERROR);
    char* bytes = static_cast<char*>(block);
    ASSERT_EQ(DosSetMem(bytes, 4 * pageSize, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    EXPECT_EQ(residentPages(bytes, 4), std::vector<bool>(4, false)) << "a plain commit brought pages in";

    // The pages under the range and only those, the partial one included.
    ASSERT_EQ(DosSetMem(bytes + pageSize, pageSize + 1, PAG_COMMIT | PAG_WRITE | PAG_POPULATE), NO_ERROR);
    EXPECT_EQ(residentPages(bytes, 4), (std::vector<bool>{false, true, true, false}));
    for (ULONG i = 0; i < 2 * pageSize; i++)
        ASSERT_EQ(bytes[pageSize + i], 0) << "byte " << i;

    // Where the system cannot populate, the commit still holds.
    ASSERT_EQ(DosSetMem(bytes + 3 * pageSize, pageSize, PAG_DECOMMIT), NO_ERROR);
    ASSERT_TRUE(hostSetSyscall("madvise", refusingMadvise));
    EXPECT_EQ(DosSetMem(bytes + 3 * pageSize, pageSize, PAG_COMMIT | PAG_WRITE | PAG_POPULATE), NO_ERROR);
    hostResetSyscalls();
    bytes[3 * pageSize] = 1;

    EXPECT_EQ(DosSetMem(bytes, pageSize, PAG_DECOMMIT | PAG_POPULATE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

// A page cleared is paid for whether it is used or not, so memory comes in
// only where it is touched or populated: a write into a large committed
// block brings in its own page, not the huge page around it, and a populated
// range brings in its pages and no more, on huge pages or not.
TEST_F(MemoryTest, LargeBlocksBringInOnlyThePagesTouchedOrPopulated) {
    constexpr size_t hugePages = hugePageSize / pageSize;
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 3 * hugePageSize, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    char* bytes = static_cast<char*>(block);
    bytes[5 * pageSize] = 1;
    std::vector<bool> expected(hugePages, false);
    expected[5] = true;
    EXPECT_EQ(residentPages(bytes, hugePages), expected) << "a write brought in more than its page";

    // Populated from the second huge page to two pages and a byte past it.
    char* second = bytes + hugePageSize;
    ASSERT_EQ(DosSetMem(second, hugePageSize + 2 * pageSize + 1, PAG_COMMIT | PAG_WRITE | PAG_POPULATE),
              NO_ERROR);
    expected.assign(2 * hugePages, false);
    std::fill(expected.begin(), expected.begin() + hugePages + 3, true);
    EXPECT_EQ(residentPages(second, 2 * hugePages), expected);
    EXPECT_EQ(second[hugePageSize + 2 * pageSize], 0);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

// Stand-ins that fail or record, for walking the error paths.
void* failingMmap(void*, size_t, int, int, int, off_t) {
    errno = ENOMEM;
    return MAP_FAILED;
}
int failingMprotect(void*, size_t, int) {
    errno = EAGAIN;
    return -1;
}
void* unmappedBase;
size_t unmappedSize;
int recordingMunmap(void* addr, size_t length) {
    unmappedBase = addr;
    unmappedSize = length;
    return munmap(addr, length);
}
int failingMunmap(void*, size_t) {
    errno = EINVAL;
    return -1;
}

TEST_F(MemoryTest, FailedReservationReportsErrno) {
    ASSERT_TRUE(hostSetSyscall("mmap", failingMmap));
    PVOID block = nullptr;
    EXPECT_EQ(DosAllocMem(&block, pageSize, PAG_WRITE), APIRET(ENOMEM));
    EXPECT_EQ(block, nullptr);
}

TEST_F(MemoryTest, FailedCommitReleasesTheReservation) {
    ASSERT_TRUE(hostSetSyscall("mprotect", failingMprotect));
    ASSERT_TRUE(hostSetSyscall("munmap", recordingMunmap));
    unmappedBase = nullptr;
    PVOID block = nullptr;
    EXPECT_EQ(DosAllocMem(&block, 3 * pageSize, PAG_COMMIT | PAG_WRITE), APIRET(EAGAIN));
    EXPECT_EQ(block, nullptr);
    EXPECT_NE(unmappedBase, nullptr) << "the reservation was left mapped";
    EXPECT_EQ(unmappedSize, 3 * pageSize);
    EXPECT_EQ(DosFreeMem(unmappedBase), ERROR_INVALID_ADDRESS) << "the block is still listed";
}

TEST_F(MemoryTest, FailedCommitOfAPageIsReportedAndTheBlockStaysUsable) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, pageSize, PAG_WRITE), NO_ERROR);
    ASSERT_TRUE(hostSetSyscall("mprotect", failingMprotect));
    EXPECT_EQ(DosSetMem(block, pageSize, PAG_COMMIT | PAG_DEFAULT), APIRET(EAGAIN));
    hostResetSyscalls();
    EXPECT_EQ(DosSetMem(block, pageSize, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
    static_cast<char*>(block)[0] = 1;
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST_F(MemoryTest, FailedReleaseKeepsTheBlockForAnotherTry) {
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, pageSize, PAG_WRITE), NO_ERROR);
    ASSERT_TRUE(hostSetSyscall("munmap", failingMunmap));
    EXPECT_EQ(DosFreeMem(block), APIRET(EINVAL));
    hostResetSyscalls();
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

TEST_F(MemoryTest, UnknownSyscallNameIsRefused) {
    EXPECT_FALSE(hostSetSyscall("no_such_call", failingMunmap));
}

} // namespace
