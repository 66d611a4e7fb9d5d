// The LineTable's memory scheme: the allocation failure text with the
// host's return code, and reserved blocks that keep exactly the pages in use
// committed, so entry nextFreeLine is writable and the rest is not, also
// in blocks large enough for huge pages.
#include "jobfixture.h"

#include "engine/linetable.h"
#include "host/base/syscalls.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using LineTableTest = JobTest;
using LineTableDeathTest = JobTest;

void* failingMmap(void*, size_t, int, int, int, off_t)
{
    errno = ENOMEM;
    return MAP_FAILED;
}

TEST_F(LineTableTest, FailedAllocationLeavesSizeAndReturnCode)
{
    ASSERT_TRUE(hostSetSyscall("mmap", &failingMmap));
    EXPECT_EQ(allocCommitted(12345), nullptr);
    EXPECT_STREQ(messageBuffer, "can't allocate 12345 bytes: rc=12");
    messageBuffer[0] = 0;
    EXPECT_EQ(allocReserved(halfBlockSize, 10), nullptr);
    EXPECT_EQ(std::string(messageBuffer), "can't allocate " + std::to_string(halfBlockSize) + " bytes: rc=12");
}

TEST_F(LineTableDeathTest, ReservedBlockCommitsOnlyThePagesInUse)
{
    // used 4100 lies in the second page, which stays; the third goes.
    char* block = static_cast<char*>(allocReserved(wordBlockSize, 4100));
    ASSERT_NE(block, nullptr);
    block[4095] = 1;
    block[8191] = 1;
    EXPECT_DEATH(block[8192] = 1, "");

    // Growing commits the tail again; trimming gives it back.
    commitRange(block, 4100, wordBlockSize);
    block[wordBlockSize - 1] = 1;
    decommitTail(block, 4096, wordBlockSize);
    block[8191] = 2;
    EXPECT_DEATH(block[8192] = 1, "");
    EXPECT_EQ(block[4095], 1) << "decommitting the tail must keep the pages before it";
    releaseMemory(block);
}

TEST_F(LineTableTest, FullBlockDecommitsNothing)
{
    char* block = static_cast<char*>(allocReserved(wordBlockSize, wordBlockSize));
    ASSERT_NE(block, nullptr);
    block[wordBlockSize - 1] = 1;
    EXPECT_EQ(block[wordBlockSize - 1], 1);
    releaseMemory(block);
}

// Every reservation and every give-back of address space, in call order.
struct Span {
    uintptr_t start;
    size_t length;
};
std::vector<Span> reserved, returned;

void* recordingMmap(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    void* got = ::mmap(address, length, prot, flags, fd, offset);
    if (got != MAP_FAILED)
        reserved.push_back({reinterpret_cast<uintptr_t>(got), length});
    return got;
}

int recordingMunmap(void* address, size_t length)
{
    returned.push_back({reinterpret_cast<uintptr_t>(address), length});
    return ::munmap(address, length);
}

// Blocks of a huge page and more are placed on a huge-page boundary by
// reserving more than they need: what lies around the block is given back
// at once, the block itself when it is released, and nothing is left.
TEST_F(LineTableDeathTest, LargeBlocksKeepTheSchemeAndLeaveNothingBehind)
{
    constexpr uint32_t huge = 2 * 1024 * 1024;
    for (uint32_t size : {huge - 4096, huge, huge + 12345, 3 * huge}) {
        SCOPED_TRACE(size);
        const uint32_t pages = (size + 4095) / 4096 * 4096;
        reserved.clear();
        returned.clear();
        ASSERT_TRUE(hostSetSyscall("mmap", &recordingMmap));
        ASSERT_TRUE(hostSetSyscall("munmap", &recordingMunmap));
        char* block = static_cast<char*>(allocReserved(size, 4100));
        ASSERT_NE(block, nullptr);
        hostResetSyscalls();
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        if (size >= huge) {
            EXPECT_EQ(at % huge, 0u);
        }

        block[8191] = 1;
        EXPECT_DEATH(block[8192] = 1, "");
        commitRange(block, 4100, size);
        block[size - 1] = 1;
        EXPECT_EQ(block[8191], 1);

        ASSERT_TRUE(hostSetSyscall("munmap", &recordingMunmap));
        releaseMemory(block);
        hostResetSyscalls();
        ASSERT_EQ(reserved.size(), 1u);
        ASSERT_FALSE(returned.empty());
        EXPECT_EQ(returned.back().start, at);
        EXPECT_EQ(returned.back().length, pages);
        // The pieces given back tile the reservation.
        std::sort(returned.begin(), returned.end(),
                  [](const Span& x, const Span& y) { return x.start < y.start; });
        uintptr_t end = reserved[0].start;
        for (const Span& piece : returned) {
            EXPECT_EQ(piece.start, end);
            end = piece.start + piece.length;
        }
        EXPECT_EQ(end, reserved[0].start + reserved[0].length);
    }
}

} // namespace
