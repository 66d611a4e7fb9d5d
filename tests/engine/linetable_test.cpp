// The LineTable's memory scheme: the allocation failure text with the
// host's return code, and reserved blocks that keep exactly the pages in use
// committed, so entry nextFreeLine is writable and the rest is not.
#include "jobfixture.h"

#include "engine/linetable.h"
#include "shell/host/syscalls.h"

#include <sys/mman.h>

#include <cerrno>
#include <string>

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
    EXPECT_STREQ(messageBuffer, "can't allocate 131072 bytes: rc=12");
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

} // namespace
